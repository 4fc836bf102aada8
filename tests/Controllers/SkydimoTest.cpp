/*
 * Tests the serial Skydimo controller over pseudo terminals that answer its identification query.
 * A controller sends the query when it is constructed, takes its model from the reply, and derives
 * LED count, matrix map and zone limits from the model table. The map and frame tests use the
 * controller directly through Identified, while the fixture goes through the detector to obtain a
 * full RGB device. That device also has a keep-alive thread running on a manual clock, so time
 * must be advanced by hand, even while the device is being deleted.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeSerialPort.h"
#include "FakeSysfs.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "ManualClock.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/SkydimoSerialController/SkydimoSerialController.h"
#include "Controllers/SkydimoSerialController/SkydimoSerialControllerDetect.h"
#include "Controllers/SkydimoSerialController/SkydimoSerialTables.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// Sent by the controller to identify a device. The scripted reply is tied to these exact bytes,
// and the identification test checks that nothing else is written.
const std::string QUERY = "Moni-A";

// A pty that answers the identification query with `reply`.
std::unique_ptr<FakeSerialPty> Answering(const std::string& reply)
{
    auto pty = std::make_unique<FakeSerialPty>();
    // Scripted before anyone opens the port, because the query goes out during construction of the
    // controller.
    pty->ScriptReply(QUERY, reply);
    return pty;
}

// A controller identified as `model` on its own pty.
struct Identified
{
    // The members are initialised in declaration order, so the pty and its reply exist when the
    // controller opens the path. The check is an EXPECT because fatal assertions cannot be used in
    // a constructor.
    explicit Identified(const std::string& model) : pty(Answering(model + "\r\n")), controller(pty->Path())
    {
        EXPECT_TRUE(controller.IsIdentified());
    }

    uint32_t Cell(uint32_t row, uint32_t column) const
    {
        // The map is stored row by row. On the 14 by 27 map of SK0121, row 13 and column 26 give
        // index 13 * 27 + 26 = 377, the last cell. An index past the end throws, but a column
        // beyond the width would silently land in the next row.
        return controller.GetMatrixMap().at(row * controller.GetMatrixWidth() + column);
    }

    // Must stay declared before the controller, which takes its path from it and is destroyed
    // first.
    std::unique_ptr<FakeSerialPty> pty;
    SkydimoSerialController        controller;
};

class SkydimoTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if(dev)
        {
            // A plain reset could hang: the keep-alive thread waits on the manual clock, which
            // stands still unless someone advances it.
            EXPECT_TRUE(DeleteWhileAdvancing(dev, clock, 500ms));
        }
    }

    // The device the detector builds on a pty answering `reply`, or null.
    std::unique_ptr<RGBController>& Detect(const std::string& reply)
    {
        // The previous device is removed before the pty beneath it is replaced, since its last
        // frame still goes to that port.
        if(dev)
        {
            EXPECT_TRUE(DeleteWhileAdvancing(dev, clock, 500ms));
        }
        pty = Answering(reply);
        SerialDeviceInfo    info{0x1A86, 0x7523, pty->Path(), ""};
        DetectedControllers found = DetectSkydimoSerialControllers(&info, "Skydimo Serial");
        // The adapter is stored in the fixture and returned by reference, so TearDown can still
        // delete it. A second call replaces what an earlier reference shows.
        dev = TakeSingleAdapter(found);
        return dev;
    }

    // Bytes written since the last call, once `count` have come.
    std::string Take(size_t count)
    {
        // The count is a minimum, so surplus bytes that have already arrived are returned too and
        // make an exact comparison fail. After a timeout the failure is recorded and whatever came
        // is still returned.
        EXPECT_TRUE(pty->WaitForWritten(count));
        std::string written = pty->Written();
        // Cleared so that the next call returns just newer frames.
        pty->ClearWritten();
        return written;
    }

    ManualClock                    clock;    // outlives the device and its keep-alive thread
    std::unique_ptr<FakeSerialPty> pty;
    std::unique_ptr<RGBController> dev;
};
}

using SkydimoDetection = SerialFamilyDetectionTest<&DetectSkydimoSerialControllers>;

// Checks the registered USB ids, then runs a detection pass over a fake sysfs tree. The listed tty
// carries matching ids but has no device behind it, so the debug line proves that the detector was
// reached and gave up without creating a controller.
TEST_F(SkydimoDetection, RegisteredForItsUsbBridge)
{
    ExpectSingleSerialRegistration(records, "Skydimo Serial", 0x1A86, 0x7523);

    FakeSysfs   sysfs;
    LogRecorder log;
    // A tty name no machine has, so a real adapter is never opened.
    sysfs.AddUsbTty("ttyUSB-lumivex-test", 0x1A86, 0x7523);
    RunPass();
    EXPECT_TRUE(ControllerNames().empty());
    EXPECT_TRUE(log.Has(LL_DEBUG, "[SkydimoSerialController] Failed to open serial port /dev/ttyUSB-lumivex-test"));
}

// A reply is a model and, after a comma, raw serial bytes. The model is turned to upper case and
// the serial is shown as hex, so the bytes 0x12 0xAB become "12AB"; without any the serial is
// "000000". An unlisted model that starts with SK is still accepted.
TEST_F(SkydimoTest, Identification)
{
    struct Case
    {
        const char*  what;
        std::string  reply;
        const char*  name;      // null: no device
        const char*  serial;
        unsigned int level;     // of the line that explains a refusal
        const char*  line;
    };
    // The three refusals differ in how they are logged. A misplaced comma in a reply that begins
    // with SK is reported at debug level, while a foreign device and a reply that is too short
    // appear at trace level.
    const Case cases[] = {
        {"lower case with CR LF", "sk0121\r\n", "Skydimo SK0121", "000000", 0, nullptr},
        {"serial after the comma", "SK0121,\x12\xab\r\n", "Skydimo SK0121", "12AB", 0, nullptr},
        {"nothing after the comma", "SK0121,\r\n", "Skydimo SK0121", "000000", 0, nullptr},
        {"unknown model", "SK9999\n", "Skydimo SK9999", "000000", 0, nullptr},
        {"comma at 4", "SK01,21\r\n", nullptr, nullptr, LL_DEBUG, "Invalid identification response from "},
        {"not a Skydimo", "AB0121\r\n", nullptr, nullptr, LL_TRACE, "Ignoring non-Skydimo serial device at "},
        {"short reply", "SK01\r\n", nullptr, nullptr, LL_TRACE, "No Skydimo identification response from "},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogRecorder                     log;
        std::unique_ptr<RGBController>& device = Detect(c.reply);
        // Holds for accepted and refused devices alike: detection sends no colour frame.
        EXPECT_EQ(pty->Written(), QUERY);
        if(!c.name)
        {
            EXPECT_EQ(device, nullptr);
            EXPECT_TRUE(log.Has(c.level, std::string("[SkydimoSerialController] ") + c.line + pty->Path()));
            // A refused device has nothing further to compare.
            continue;
        }
        ASSERT_NE(device, nullptr);
        ExpectIdentity(*device, {c.name, "Skydimo", "Skydimo Serial Device", "", c.serial, "Serial: " + pty->Path(),
                                 DEVICE_TYPE_LEDSTRIP});
        const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
        ExpectModeRows(device->modes, modes);
    }
}

// Rebuilds the full map of three models from their sides and compares every cell, including the
// empty ones. In SK0121 LEDs 0 to 12 climb the right edge, 13 to 37 run leftwards along the top,
// and 38 to 50 go down the left edge.
TEST(SkydimoMaps, WholeScreenMaps)
{
    // A side: `count` LEDs from (row, column), each the next LED index, one step of (drow, dcolumn) apart.
    struct Run
    {
        uint32_t row, column;
        int      drow, dcolumn;
        uint32_t count;
    };
    struct Case
    {
        const char*      model;
        uint32_t         height, width;
        std::vector<Run> runs;
    };
    const Case cases[] = {
        {"SK0121", 14, 27, {{13, 26, -1, 0, 13}, {0, 25, 0, -1, 25}, {1, 0, 1, 0, 13}}},
        {"SK0L21", 15, 27, {{13, 26, -1, 0, 13}, {0, 25, 0, -1, 25}, {1, 0, 1, 0, 13}, {14, 1, 0, 1, 25}}},
        {"SK0201", 22, 39, {{20, 0, -1, 0, 20}, {1, 38, 1, 0, 20}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        // Starting with no LED anywhere means that corners and the interior must be empty in the
        // real map too.
        std::vector<uint32_t> expected(c.height * c.width, SkydimoSerialController::NO_LED);
        // Declared outside the loop over the sides, so numbering continues from one side to the
        // next.
        uint32_t              led = 0;
        for(const Run& run : c.runs)
        {
            for(uint32_t i = 0; i < run.count; i++)
            {
                // A negative step turns into a large unsigned number, and the addition wraps back
                // to the right value. From row 13 with a step of -1, i = 3 gives row 10.
                const uint32_t row    = run.row + static_cast<uint32_t>(run.drow * static_cast<int>(i));
                const uint32_t column = run.column + static_cast<uint32_t>(run.dcolumn * static_cast<int>(i));
                expected[row * c.width + column] = led++;
            }
        }
        Identified id(c.model);
        EXPECT_EQ(id.controller.GetMatrixMap(), expected);
    }
}

// Pins the ends of each side with positions written out by hand, so an error in the run arithmetic
// of the test above would not hide here. The unlit corners are listed as well: SK0L21 has a bottom
// row, LEDs 51 to 75, that stops one cell short of both corners.
TEST(SkydimoMaps, ScreenEdges)
{
    struct Cell
    {
        uint32_t row, column, led;
    };
    struct Case
    {
        const char*       model;
        uint32_t          height, width;
        std::vector<Cell> cells;
    };
    constexpr uint32_t NONE = SkydimoSerialController::NO_LED;
    const Case         cases[] = {
        {"SK0121", 14, 27, {{13, 26, 0}, {1, 26, 12}, {0, 25, 13}, {0, 1, 37}, {1, 0, 38}, {13, 0, 50}, {0, 0, NONE},
                            {0, 26, NONE}}},
        {"SK0L21", 15, 27, {{13, 26, 0}, {0, 25, 13}, {13, 0, 50}, {14, 1, 51}, {14, 25, 75}, {0, 0, NONE},
                            {0, 26, NONE}, {14, 0, NONE}, {14, 26, NONE}}},
        {"SK0201", 22, 39, {{20, 0, 0}, {1, 0, 19}, {1, 38, 20}, {20, 38, 39}, {0, 0, NONE}, {21, 38, NONE}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        Identified id(c.model);
        EXPECT_EQ(id.controller.GetMatrixHeight(), c.height);
        EXPECT_EQ(id.controller.GetMatrixWidth(), c.width);
        for(const Cell& cell : c.cells)
        {
            EXPECT_EQ(id.Cell(cell.row, cell.column), cell.led) << cell.row << "," << cell.column;
        }
    }
}

// A complete copy of the model table, in the same order, so that any edit to it must be made twice
// on purpose. In each row the total equals the sum of the four sides, for example 13 + 25 + 13 +
// 25 = 76 for SK0L21. SK0410 is the one row without sides, and has a maximum of 300 instead.
TEST(SkydimoMaps, ModelTable)
{
    struct Row
    {
        const char* model;
        int         layout;
        uint32_t    a, b, c, d, total, max_leds;
    };
    const Row rows[] = {
        {"SK0121", 2, 13, 25, 13, 0, 51, 0},
        {"SK0124", 2, 14, 26, 14, 0, 54, 0},
        {"SK0127", 2, 17, 31, 17, 0, 65, 0},
        {"SK0132", 2, 20, 37, 20, 0, 77, 0},
        {"SK0134", 2, 15, 41, 15, 0, 71, 0},
        {"SK0149", 2, 19, 69, 19, 0, 107, 0},
        {"SK0201", 4, 20, 20, 0, 0, 40, 0},
        {"SK0202", 4, 30, 30, 0, 0, 60, 0},
        {"SK0204", 4, 25, 25, 0, 0, 50, 0},
        {"SK0402", 1, 72, 0, 0, 0, 72, 0},
        {"SK0403", 1, 96, 0, 0, 0, 96, 0},
        {"SK0404", 1, 144, 0, 0, 0, 144, 0},
        {"SK0410", 0, 0, 0, 0, 0, 0, 300},
        {"SK0801", 1, 2, 0, 0, 0, 2, 0},
        {"SK0802", 1, 18, 0, 0, 0, 18, 0},
        {"SK0803", 1, 10, 0, 0, 0, 10, 0},
        {"SK0901", 1, 14, 0, 0, 0, 14, 0},
        {"SK0E01", 1, 16, 0, 0, 0, 16, 0},
        {"SK0F01", 4, 29, 29, 0, 0, 58, 0},
        {"SK0F02", 4, 25, 25, 0, 0, 50, 0},
        {"SK0H01", 1, 2, 0, 0, 0, 2, 0},
        {"SK0H02", 1, 4, 0, 0, 0, 4, 0},
        {"SK0K01", 1, 120, 0, 0, 0, 120, 0},
        {"SK0K02", 1, 15, 0, 0, 0, 15, 0},
        {"SK0L21", 3, 13, 25, 13, 25, 76, 0},
        {"SK0L24", 3, 14, 26, 14, 26, 80, 0},
        {"SK0L27", 3, 17, 31, 17, 31, 96, 0},
        {"SK0L32", 3, 20, 37, 20, 37, 114, 0},
        {"SK0L34", 3, 15, 41, 15, 41, 112, 0},
        {"SK0M01", 1, 24, 0, 0, 0, 24, 0},
        {"SK0N01", 1, 256, 0, 0, 0, 256, 0},
        {"SK0N02", 1, 1024, 0, 0, 0, 1024, 0},
        {"SK0N03", 1, 253, 0, 0, 0, 253, 0},
        {"SK0S01", 1, 32, 0, 0, 0, 32, 0},
        {"SKA124", 2, 18, 34, 18, 0, 70, 0},
        {"SKA127", 2, 20, 41, 20, 0, 81, 0},
        {"SKA132", 2, 25, 45, 25, 0, 95, 0},
        {"SKA134", 2, 21, 51, 21, 0, 93, 0},
        {"SKB124", 3, 18, 34, 18, 34, 104, 0},
        {"SKB127", 3, 20, 41, 20, 41, 122, 0},
        {"SKB132", 3, 25, 44, 25, 44, 138, 0},
        {"SKB134", 3, 21, 50, 21, 50, 142, 0},
    };
    const std::span<const SkydimoModelInfo> models = SkydimoModels();
    // Fatal on a mismatch, because the loop indexes both lists by the same position.
    ASSERT_EQ(models.size(), std::size(rows));
    for(size_t i = 0; i < std::size(rows); i++)
    {
        const Row&              r = rows[i];
        const SkydimoModelInfo& m = models[i];
        SCOPED_TRACE(r.model);
        // Compares the text; EXPECT_EQ would compare the two pointers.
        EXPECT_STREQ(m.model, r.model);
        EXPECT_EQ(static_cast<int>(m.layout), r.layout);
        EXPECT_EQ(std::make_tuple(m.side_a, m.side_b, m.side_c, m.side_d, m.total, m.max_leds),
                  std::make_tuple(r.a, r.b, r.c, r.d, r.total, r.max_leds));
    }
}

// Builds a controller for each table entry and counts the occupied cells of its map. If two LEDs
// of a matrix model fell on one cell, the count would drop below the total, which makes this a
// check against overlapping sides.
TEST(SkydimoMaps, EveryModelPlacesItsTotal)
{
    ASSERT_EQ(SkydimoModels().size(), 42u);
    LogRecorder log;
    for(const SkydimoModelInfo& model : SkydimoModels())
    {
        SCOPED_TRACE(model.model);
        Identified id(model.model);
        const bool variable = model.layout == SKYDIMO_LAYOUT_VARIABLE;
        EXPECT_EQ(id.controller.IsVariableLength(), variable);
        // A variable-length model has no LEDs until its zone is given a size.
        EXPECT_EQ(id.controller.GetLEDCount(), variable ? 0u : model.total);
        uint32_t placed = 0;
        for(uint32_t cell : id.controller.GetMatrixMap())
        {
            // The comparison adds 1 for a cell with an LED and 0 for an empty one.
            placed += cell != SkydimoSerialController::NO_LED;
        }
        // Lines and variable-length models have no screen map, so no cell may be occupied for
        // them.
        const bool matrix = model.layout != SKYDIMO_LAYOUT_VARIABLE && model.layout != SKYDIMO_LAYOUT_LINE;
        EXPECT_EQ(placed, matrix ? model.total : 0u);
    }
    EXPECT_EQ(log.Count(LL_ERROR), 0u);
}

// Fixed models have equal minimum, maximum and current size. Unknown models and SK0410 start at 0
// and can grow, to 150 and 300.
TEST_F(SkydimoTest, ZonesAndSizes)
{
    struct Case
    {
        const char* what;
        const char* model;
        ZoneRow     zone;
        uint32_t    resize_to;
        uint32_t    after;
        bool        warned;
    };
    // The limit is inclusive: 150 is accepted and 151 is not. A refused size leaves the zone at
    // its previous 0 instead of being cut down to 150.
    const Case cases[] = {
        {"screen matrix", "SK0121", {"Output 1", ZONE_TYPE_MATRIX, 51, 51, 51, 0}, 51, 51, false},
        {"fixed line", "SK0402", {"Output 1", ZONE_TYPE_LINEAR, 72, 72, 72, 0}, 72, 72, false},
        {"unknown model up to 150", "SK9999", {"Output 1", ZONE_TYPE_LINEAR, 0, 150, 0, 0x3E}, 150, 150, false},
        {"151 refused", "SK9999", {"Output 1", ZONE_TYPE_LINEAR, 0, 150, 0, 0x3E}, 151, 0, true},
        {"SK0410 up to 300", "SK0410", {"Output 1", ZONE_TYPE_LINEAR, 0, 300, 0, 0x3E}, 300, 300, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController>& device = Detect(std::string(c.model) + "\r\n");
        ASSERT_NE(device, nullptr);
        const ZoneRow rows[] = {c.zone};
        ExpectZoneRows(device->zones, rows);

        // Created after detection, so that it records what the resize logs.
        LogRecorder log;
        device->ResizeZone(0, static_cast<int>(c.resize_to));
        ASSERT_TRUE(WaitForDeviceIdle(*device));
        EXPECT_EQ(device->zones[0].leds_count, c.after);
        EXPECT_EQ(device->leds.size(), c.after);
        // The message must appear once for the refused size and not at all for the accepted ones.
        EXPECT_EQ(log.Count(LL_WARNING, "Ignoring invalid LED count 151 for SK9999 (valid range 0-150)"),
                  c.warned ? 1u : 0u);
    }
    // The reference names the fixture's device, so this call deletes the one from the last case
    // first.
    std::unique_ptr<RGBController>& three = Detect("SK9999\r\n");
    three->ResizeZone(0, 3);
    ASSERT_TRUE(WaitForDeviceIdle(*three));
    ASSERT_EQ(three->leds.size(), 3u);
    EXPECT_EQ(three->leds[0].name, "Output 1, LED 1");
    EXPECT_EQ(three->leds[2].name, "Output 1, LED 3");
    EXPECT_EQ(three->zones[0].matrix_map.width, 0u);
}

// A frame is six header bytes and three bytes per LED, in red, green, blue order. The last header
// byte is the number of LEDs less one: 150 LEDs give 149 = 0x95 and 6 + 450 = 456 bytes. The
// number sent is the smaller of the count asked for and the colours supplied, so 5 asked with 2
// colours sends 2.
TEST(SkydimoFrames, HeaderCountsTheLEDsSent)
{
    struct Case
    {
        const char* what;
        size_t      colors;
        uint32_t    count;
        std::string header;
        size_t      length;
    };
    // With no LEDs the count byte stays 0 instead of wrapping to 0xFF. One LED gives the same
    // header, so the length is what separates the two cases.
    const Case cases[] = {
        {"150 LEDs", 150, 150, "41 64 61 00 00 95", 456},
        {"no LEDs", 0, 0, "41 64 61 00 00 00", 6},
        {"more asked than there are colours", 2, 5, "41 64 61 00 00 01", 12},
        {"fewer asked than there are colours", 4, 1, "41 64 61 00 00 00", 9},
    };
    Identified id("SK0410");
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Also removes the identification query, which would otherwise precede the first frame.
        id.pty->ClearWritten();
        EXPECT_TRUE(id.controller.SendFrame(std::vector<rgb_color>(c.colors, ToRGBColor(1, 2, 3)), c.count));
        ASSERT_TRUE(id.pty->WaitForWritten(c.length));
        // The wait returns once enough bytes have come. This short real pause lets surplus ones
        // arrive, so that the exact size check can catch them.
        std::this_thread::sleep_for(10ms);
        const std::string written = id.pty->Written();
        EXPECT_EQ(written.size(), c.length);
        EXPECT_EQ(HexOfString(written.substr(0, 6)), c.header);
        if(c.length > 6)
        {
            EXPECT_EQ(HexOfString(written.substr(6, 3)), "01 02 03");
        }
    }

    // A port that cannot be opened leaves a controller that is not identified and reports failure
    // from SendFrame without throwing.
    SkydimoSerialController closed("/nonexistent/ttySkydimo");
    EXPECT_FALSE(closed.SendFrame({ToRGBColor(1, 2, 3)}, 1));
    EXPECT_FALSE(closed.IsIdentified());
}

// Follows one device of four LEDs through idle time, an update and its deletion. Manual clock
// steps decide when a keep-alive frame is due, while the short real sleeps give the thread a
// chance to send one too early.
TEST_F(SkydimoTest, KeepAliveAfterIdleAndBlackOnExit)
{
    std::unique_ptr<RGBController>& device = Detect("SK0H02\r\n");    // four LEDs
    ASSERT_NE(device, nullptr);
    // Six header bytes and four LEDs of three bytes make 18, the amount to wait for with each
    // frame.
    const size_t FRAME = 6 + 3 * 4;
    pty->ClearWritten();
    for(size_t i = 0; i < 4; i++)
    {
        // The colours are stored without requesting an update, so the first frame seen must come
        // from the keep-alive. The last LED, i = 3, gets 0xAA, 0xBB, 0xCC.
        device->colors[i] = ToRGBColor(static_cast<uint8_t>(0x11 + 0x33 * i), static_cast<uint8_t>(0x22 + 0x33 * i),
                                       static_cast<uint8_t>(0x33 + 0x33 * i));
    }
    const std::string colours = "41 64 61 00 00 03 11 22 33 44 55 66 77 88 99 aa bb cc";

    clock.Advance(1300ms);
    // Silence cannot be waited for, so the thread is given some real time before the port is
    // checked.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(pty->Written(), "") << "1.3 s idle";
    clock.Advance(200ms);
    EXPECT_EQ(HexOfString(Take(FRAME)), colours) << "1.5 s idle: the colours again";
    // The keep-alive frame is served in full before the update: a request made
    // while the update thread still serves one is folded into it.
    ASSERT_TRUE(WaitForDeviceIdle(*device));

    // An update 0.5 s later keeps the next look quiet.
    clock.Advance(500ms);
    device->UpdateLEDs();
    EXPECT_EQ(HexOfString(Take(FRAME)), colours);
    // The idle time is counted from the update and not from the previous keep-alive frame. Here
    // 1.5 s have passed since that frame but just 1.0 s since the update, and the port must still
    // be quiet.
    clock.Advance(1000ms);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(pty->Written(), "") << "1.0 s after the update";
    clock.Advance(500ms);
    EXPECT_EQ(HexOfString(Take(FRAME)), colours) << "1.5 s after the update";

    // Deleted through the helper so that the clock keeps moving while the keep-alive thread ends.
    // The pty belongs to the fixture and survives, which lets the last frame be read afterwards.
    ASSERT_TRUE(DeleteWhileAdvancing(dev, clock, 500ms));
    // The header still counts four LEDs, followed by twelve zero bytes.
    EXPECT_EQ(HexOfString(Take(FRAME)), "41 64 61 00 00 03 00 00 00 00 00 00 00 00 00 00 00 00")
        << "black once the device is gone";
}
