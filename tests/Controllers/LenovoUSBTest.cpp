/*
 * Checks the Lenovo laptop lighting driver against a fake HID device, first the report protocol
 * and then the adapter that detection builds. The protocol tests hold a LenovoUSBController
 * directly and compare the feature reports it sends with expected hex text. The adapter tests
 * detect a laptop with queued information replies, then look at its model text, zones, log lines
 * and the reports its updates produce. Both halves share one device path and the fake's global
 * record, so a test clears the reports before the step it measures and fixtures reset the fake
 * afterwards. Adapter updates run on another thread and are waited for before the record is read.
 */
#include "FakeHidapi.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "ZoneRows.h"

#include "Controllers/LenovoControllers/LenovoDetect.h"
#include "Controllers/LenovoControllers/LenovoUSBController/LenovoUSBController.h"
#include "LogManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The fake device, the controllers and the traffic queries must use the same path, or the record
// read back would belong to another device.
const char* PATH = "/dev/hidraw3";

// `n` LED entries with ids from `first_id`, each coloured 33 22 11.
std::vector<LenovoLedColor> Entries(unsigned n, uint8_t first_id = 1)
{
    std::vector<LenovoLedColor> leds;
    for(unsigned i = 0; i < n; i++)
    {
        // The id is narrowed to a byte, so a run that passes 0xFF goes on from 0x00. EntryBytes
        // masks its ids in the same way, which keeps input and expected text in step.
        leds.push_back({static_cast<uint8_t>(first_id + i), ToRGBColor(0x33, 0x22, 0x11)});
    }
    return leds;
}

// "id 33 22 11" for each of `n` ids from `first_id`.
std::string EntryBytes(unsigned n, unsigned first_id = 1)
{
    std::string out;
    char        buf[16];
    for(unsigned i = 0; i < n; i++)
    {
        // The leading blank lets the result be appended straight to a report header: EntryBytes(2,
        // 0x2A) gives " 2a 33 22 11 2b 33 22 11".
        snprintf(buf, sizeof(buf), " %02x 33 22 11", (first_id + i) & 0xFF);
        out += buf;
    }
    return out;
}

class LenovoUSBProtocolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake's state is global, so it is emptied before the device is added, and the device
        // has to exist before hid_open_path can find it.
        FakeHid::Reset();
        FakeHid::AddDevice(FakeHid::VirtualDevice{PATH, 0x048D, 0xC968});
        controller = std::make_unique<LenovoUSBController>(hid_open_path(PATH), PATH, 0xC968, "Lenovo Legion 7 Gen 6");
    }

    void TearDown() override
    {
        // The controller goes first, so that its destructor runs while the fake still knows the
        // device behind its handle.
        controller.reset();
        FakeHid::Reset();
    }

    std::unique_ptr<LenovoUSBController> controller;
};
}

TEST_F(LenovoUSBProtocolTest, OpensOnConstructionAndKeepsItsIdentity)
{
    // This traffic comes from SetUp: constructing the controller is enough to send the b2 report.
    // The hex text leaves out trailing zero bytes, and /192 gives the full report length.
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"feature 07 b2 /192"}));
    // Name, product id and location are the constructor arguments handed back, with the location
    // as the bare path.
    EXPECT_EQ(controller->GetName(), "Lenovo Legion 7 Gen 6");
    EXPECT_EQ(controller->GetProductId(), 0xC968);
    EXPECT_EQ(controller->GetLocation(), PATH);

    FakeHid::ClearReports();
    controller->SendCloseCommand();
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"feature 07 b1 /192"}));
}

// A report is 192 bytes: a header of four (report id 07, command, entry count, zero) and room for
// 47 entries of four bytes, since 4 + 47 * 4 = 192. A 48th entry therefore needs a second report
// with its own header and a count of 1. The command byte is 0xA0 plus the group.
TEST_F(LenovoUSBProtocolTest, LedColoursGoOutInReportsOfFortySeven)
{
    struct Case
    {
        const char*                                   what;
        std::function<void(LenovoUSBController&)>     act;
        std::vector<std::string>                      traffic;
    } cases[] = {
        {"47 entries fill one report", [](LenovoUSBController& c) { c.SetGroupLeds(1, Entries(47)); },
         {"feature 07 a1 2f 00" + EntryBytes(47) + " /192"}},
        {"48 entries: a second report with one", [](LenovoUSBController& c) { c.SetGroupLeds(1, Entries(48)); },
         {"feature 07 a1 2f 00" + EntryBytes(47) + " /192", "feature 07 a1 01 00 30 33 22 11 /192"}},
        {"an empty list sends nothing", [](LenovoUSBController& c) { c.SetGroupLeds(1, {}); }, {}},
        {"group 3 as a3", [](LenovoUSBController& c) { c.SetGroupLeds(3, Entries(2, 0x2A)); },
         {"feature 07 a3 02 00 2a 33 22 11 2b 33 22 11 /192"}},
        {"group 0 as a0", [](LenovoUSBController& c) { c.SetGroupLeds(0, Entries(1, 0x2A)); },
         {"feature 07 a0 01 00 2a 33 22 11 /192"}},
        {"one LED", [](LenovoUSBController& c) { c.SetSingleLed(4, 0x07, ToRGBColor(0xFF, 0x00, 0x80)); },
         {"feature 07 a4 01 00 07 ff 00 80 /192"}},
        {"a group past 0x5f wraps", [](LenovoUSBController& c) { c.SetSingleLed(0x61, 0x01, 0); },
         {"feature 07 01 01 00 01 /192"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The controller is shared by the whole table, so the open report and the traffic of
        // earlier rows must be dropped before the row acts.
        FakeHid::ClearReports();
        c.act(*controller);
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
    }
}

TEST_F(LenovoUSBProtocolTest, ReadInformationAsksAndReturnsTheReplyWithItsId)
{
    FakeHid::ClearReports();
    FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, Bytes("07 04 00 00 29 55"));
    // The result is as long as the reply, here six bytes, and is not padded to the 192 that were
    // asked for.
    EXPECT_EQ(Hex(controller->ReadInformation(4)), "07 04 00 00 29 55");
    std::vector<FakeHid::Report> reports = FakeHid::Reports(PATH);
    ASSERT_EQ(reports.size(), 2u);
    // Two transfers make one read: a feature report naming the index, then a get-feature. hidapi
    // takes the report id from the first byte of the get buffer, so that buffer has to start with
    // 07.
    EXPECT_EQ(reports[0].bytes, Bytes("07 04", 192));
    EXPECT_EQ(reports[1].kind, FakeHid::Report::GetFeature);
    EXPECT_EQ(reports[1].bytes, Bytes("07"));
    EXPECT_EQ(reports[1].length, 192u);

    // Nothing to read: an empty result, not the preset buffer.
    EXPECT_TRUE(controller->ReadInformation(1).empty());
    // The 300-byte reply is longer than the read buffer, so the result stops at 192 bytes.
    FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, Bytes("07 01 00 00 64", 300));
    EXPECT_EQ(controller->ReadInformation(1).size(), 192u);
}

TEST_F(LenovoUSBProtocolTest, FailedSendsLogOneDebugLine)
{
    LogRecorder log;
    log.Clear();
    FakeHid::FailNext(PATH, FakeHid::Report::Feature, -1, 2);
    // 48 entries span two reports, yet exactly one log line of any level may result. The a2 in the
    // text is the command byte for group 2.
    controller->SetGroupLeds(2, Entries(48));
    EXPECT_EQ(log.Texts(LL_DEBUG), (std::vector<std::string>{"[Lenovo Controller] Failure to send report a2"}));
    EXPECT_EQ(log.CountAll(), 1u);
}

namespace
{
FakeHid::VirtualDevice Laptop(uint16_t pid)
{
    return HidRecord(PATH, 0x048D, pid, 0, 0xFF89, 0x07);
}

// One information reply: the value in byte 4, or a reply of four bytes that
// stops short of it.
struct InfoReply
{
    uint8_t index;
    // An int rather than a byte, so that -1 stays distinct from the 256 values a reply can hold,
    // 0xFF included.
    int     value;    // -1: the short reply
};

constexpr int SHORT = -1;

std::vector<uint8_t> ReplyBytes(const InfoReply& r)
{
    // {4, 0x31} becomes 07 04 00 00 31 followed by zeros up to the report size, while {4, SHORT}
    // stays at 07 04 00 00, which leaves byte 4 absent rather than zero.
    std::vector<uint8_t> reply = {0x07, r.index, 0x00, 0x00};
    if(r.value != SHORT)
    {
        reply.push_back(static_cast<uint8_t>(r.value));
        reply.resize(LenovoUSBController::REPORT_SIZE, 0);
    }
    return reply;
}

// Detects the laptop with each reply queued for the request of its index;
// a request nothing answers fails.
std::unique_ptr<RGBController> DetectLaptop(uint16_t pid, const std::vector<InfoReply>& replies = {},
                                            bool open_fails = false)
{
    return DetectOnFake(DetectLenovoUSBControllers, Laptop(pid), "Lenovo Laptop", open_fails, [&] {
        for(const InfoReply& r : replies)
        {
            // Tying a reply to the request bytes 07 and index means the order of `replies` does
            // not matter, and a reply for an index the driver does not ask for cannot be mistaken
            // for another one.
            FakeHid::QueueReplyAfter(PATH, FakeHid::Report::GetFeature, {0x07, r.index}, ReplyBytes(r));
        }
    });
}

// Sets the log level for one scope.
class ScopedLogLevel
{
public:
    // The old level is taken in the initializer list, before the body overwrites it; the
    // destructor puts it back even when a failed ASSERT leaves the test early.
    explicit ScopedLogLevel(unsigned int level) : saved(LogManager::Get()->GetLogLevel())
    {
        LogManager::Get()->SetLogLevel(level, true);
    }
    ~ScopedLogLevel() { LogManager::Get()->SetLogLevel(saved, true); }

private:
    unsigned int saved;
};

// The exchange of one information read.
std::vector<std::string> InfoRead(uint8_t index)
{
    // An information read is two lines in the exchange: the request carrying the index, and the
    // get, whose line shows only the report id.
    char line[32];
    snprintf(line, sizeof(line), "feature 07 %02x /192", index);
    return {line, "get 07 /192"};
}

// "command count" of every LED colours report sent since the last clear.
std::vector<std::string> ReportHeads()
{
    std::vector<std::string> out;
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        // The size check keeps the range of bytes 1 and 2 inside the report. Byte 0 is the report
        // id and is left out, so a full keyboard report reads "a1 2f", 0x2f being 47 entries.
        if(r.kind == FakeHid::Report::Feature && r.bytes.size() > 2)
        {
            out.push_back(Hex(std::vector<uint8_t>(r.bytes.begin() + 1, r.bytes.begin() + 3)));
        }
    }
    return out;
}

// Colours every LED 33 22 11 and runs `act` on the device with the traffic cleared.
std::vector<std::string> UpdateTraffic(RGBController& dev, const std::function<void(RGBController&)>& act)
{
    dev.SetAllColors(ToRGBColor(0x33, 0x22, 0x11));
    FakeHid::ClearReports();
    act(dev);
    // The update is sent from the device's own thread, so reading the traffic without this wait
    // could catch it half done. The record is not cleared afterwards, which lets a caller follow
    // up with ReportHeads.
    EXPECT_TRUE(WaitForDeviceIdle(dev));
    return HidTraffic(PATH);
}

class LenovoUSBAdapterTest : public ::testing::Test
{
protected:
    void TearDown() override { FakeHid::Reset(); }
};
}

// Which report matters depends on the product id: 0xC935 takes its size from report 1 and its
// layout from report 4, 0xC956 uses 4, 0xC968 uses 7, and the other two use 1. A missing or short
// reply falls back to ANSI, and to 17 inches on 0xC935. The same byte can mean opposite layouts:
// 0x8F is ANSI on 0xC957 but ISO on 0xC967, and 0x91 the reverse, so those rows cannot be merged.
TEST_F(LenovoUSBAdapterTest, ModelLayoutAndSizeFromInformationReplies)
{
    struct Case
    {
        uint16_t               pid;
        std::vector<InfoReply> replies;
        const char*            description;
        uint32_t               keyboard_leds;
        uint32_t               keyboard_height, keyboard_width;
    } cases[] = {
        {0xC935, {{1, 0x64}, {4, 0x30}}, "Lenovo Y740 15\" ISO", 89, 7, 16},
        {0xC935, {{1, 0x64}, {4, 0x31}}, "Lenovo Y740 15\" ANSI", 90, 7, 16},
        {0xC935, {{1, 0x65}, {4, 0x10}}, "Lenovo Y740 17\" ISO", 103, 6, 19},
        {0xC935, {{1, SHORT}, {4, 0x0F}}, "Lenovo Y740 17\" ANSI", 104, 6, 19},
        {0xC935, {}, "Lenovo Y740 17\" ANSI", 104, 6, 19},
        {0xC956, {{4, 0x28}}, "Lenovo Y750 ISO", 143, 13, 21},
        {0xC956, {{4, 0x29}}, "Lenovo Y750 JAPAN", 149, 13, 21},
        {0xC956, {{4, 0x2A}}, "Lenovo Y750 ANSI", 145, 13, 21},
        {0xC956, {{4, SHORT}}, "Lenovo Y750 ANSI", 145, 13, 21},
        {0xC968, {{7, 0x10}}, "Lenovo Y760 ISO", 143, 13, 21},
        {0xC968, {{7, 0x29}}, "Lenovo Y760 JAPAN", 149, 13, 21},
        {0xC968, {{7, 0x2A}}, "Lenovo Y760 ANSI", 145, 13, 21},
        {0xC968, {{4, 0x29}}, "Lenovo Y760 ANSI", 145, 13, 21},    // the wrong report says nothing
        {0xC957, {{1, 0x97}}, "Lenovo Y750S JAPAN", 149, 13, 21},
        {0xC957, {{1, 0x91}}, "Lenovo Y750S ISO", 143, 13, 21},
        {0xC957, {{1, 0x8F}}, "Lenovo Y750S ANSI", 145, 13, 21},
        {0xC967, {{1, 0x97}}, "Lenovo Y760S JAPAN", 149, 13, 21},
        {0xC967, {{1, 0x8F}}, "Lenovo Y760S ISO", 143, 13, 21},
        {0xC967, {{1, 0x91}}, "Lenovo Y760S ANSI", 145, 13, 21},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        SCOPED_TRACE(c.pid);
        std::unique_ptr<RGBController> dev = DetectLaptop(c.pid, c.replies);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetDescription(), c.description);
        ASSERT_FALSE(dev->zones.empty());
        const zone& keyboard = dev->zones[0];
        EXPECT_EQ(keyboard.name, "Keyboard");
        EXPECT_EQ(keyboard.type, ZONE_TYPE_MATRIX);
        EXPECT_EQ(keyboard.leds_count, c.keyboard_leds);
        EXPECT_EQ(keyboard.matrix_map.height, c.keyboard_height);
        EXPECT_EQ(keyboard.matrix_map.width, c.keyboard_width);
        // The map has a cell for each grid position, not for each LED: 13 * 21 is 273 cells for
        // 145 ANSI keys. The widening to size_t comes before the multiplication.
        EXPECT_EQ(keyboard.matrix_map.map.size(), size_t{c.keyboard_height} * c.keyboard_width);
    }
}

TEST_F(LenovoUSBAdapterTest, IdentityModeAndZonesOfALegion7Gen6)
{
    // With no reply queued the layout falls back to ANSI, which is where the 145 keyboard LEDs
    // below come from.
    std::unique_ptr<RGBController> dev = DetectLaptop(0xC968);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {"Lenovo Laptop", "Lenovo", "Lenovo Y760 ANSI", "", "", "", DEVICE_TYPE_KEYBOARD});
    ASSERT_EQ(dev->modes.size(), 1u);
    EXPECT_EQ(dev->modes[0].name, "Direct");
    EXPECT_EQ(dev->modes[0].value, 0);
    EXPECT_EQ(dev->modes[0].flags, 0x20u);
    EXPECT_EQ(dev->modes[0].color_mode, MODE_COLORS_PER_LED);
    EXPECT_TRUE(dev->modes[0].colors.empty());

    const ZoneRow zones[] = {
        {"Keyboard", ZONE_TYPE_MATRIX, 145, 145, 145, 0},
        {"Logo", ZONE_TYPE_LINEAR, 13, 13, 13, 0},
        {"Left vent", ZONE_TYPE_LINEAR, 27, 27, 27, 0},
        {"Right vent", ZONE_TYPE_LINEAR, 27, 27, 27, 0},
        {"Back Right vent", ZONE_TYPE_LINEAR, 26, 26, 26, 0},
        {"Back Left vent", ZONE_TYPE_LINEAR, 26, 26, 26, 0},
        {"Neon", ZONE_TYPE_LINEAR, 99, 99, 99, 0},
    };
    ExpectZoneRows(dev->zones, zones);
    // The zone sizes add up: 145 + 13 + 27 + 27 + 26 + 26 + 99 = 363. The logo therefore starts at
    // index 145, the left vent at 158 and the neon strip at 264.
    ASSERT_EQ(dev->leds.size(), 363u);
    EXPECT_EQ(dev->colors.size(), 363u);
    // Zone 0 is the keyboard, the one zone here that has a matrix.
    for(size_t z = 1; z < dev->zones.size(); z++)
    {
        EXPECT_TRUE(dev->zones[z].matrix_map.map.empty());
    }
    // The group rides above the LED id: logo group 2, vents 3, neon 4.
    EXPECT_EQ(dev->leds[145].value, 0x0201u);
    EXPECT_EQ(dev->leds[145].name, "Logo Bottom Left");
    EXPECT_EQ(dev->leds[158].value, 0x0301u);
    EXPECT_EQ(dev->leds[362].value, 0x0463u);
    EXPECT_EQ(dev->leds[362].name, "Neon LED 99 Top Right");
}

TEST_F(LenovoUSBAdapterTest, InformationReadsByLogLevel)
{
    struct Case
    {
        uint16_t             pid;
        std::vector<uint8_t> reads;    // below the trace level
    } cases[] = {
        {0xC935, {1, 4}}, {0xC956, {4}}, {0xC957, {1}}, {0xC967, {1}}, {0xC968, {7}},
    };
    const std::vector<std::string> open = {"feature 07 b2 /192"};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        for(unsigned int level : {LL_DEBUG, LL_TRACE})
        {
            SCOPED_TRACE(level);
            // The level has to be set before detection, when the reads and dumps happen. Locals
            // unwind in reverse, so the device is gone before the old level returns.
            ScopedLogLevel                 scoped(level);
            LogRecorder                    log;
            std::unique_ptr<RGBController> dev = DetectLaptop(c.pid, {{c.reads[0], 0x42}});
            ASSERT_NE(dev, nullptr);

            std::vector<std::string> expected = open;
            if(level == LL_TRACE)
            {
                // At trace level indexes 1 to 7 are read first for the dumps, and the model's own
                // reads still follow. 0xC935 thus makes nine reads there, and two at debug level.
                for(uint8_t index = 1; index <= 7; index++)
                {
                    const std::vector<std::string> read = InfoRead(index);
                    expected.insert(expected.end(), read.begin(), read.end());
                }
            }
            for(uint8_t index : c.reads)
            {
                const std::vector<std::string> read = InfoRead(index);
                expected.insert(expected.end(), read.begin(), read.end());
            }
            EXPECT_EQ(HidExchange(PATH), expected);

            // The dumps come at trace level only, and hold the reply as it came.
            const std::vector<std::string> dumps = log.Texts(LL_TRACE, "[Lenovo Controller] Read values");
            // Seven dumps, although one index at most has a reply queued: an unanswered read is
            // still logged, while the model's own later reads add no dump.
            EXPECT_EQ(dumps.size(), level == LL_TRACE ? 7u : 0u);
            if(level == LL_TRACE)
            {
                char first[80];
                snprintf(first, sizeof(first), "[Lenovo Controller] Read values [%02x]: 07 %02x 00 00 42 00", c.reads[0],
                         c.reads[0]);
                EXPECT_EQ(log.Count(LL_TRACE, first), 1u);
            }
            EXPECT_EQ(log.Count(LL_DEBUG, "[Lenovo Controller] detected: " + dev->GetDescription()), 1u);
            EXPECT_EQ(log.Count(LL_DEBUG, "[Lenovo Controller] adding zone: Keyboard with "), 1u);
        }
    }
}

TEST_F(LenovoUSBAdapterTest, UpdatesGoOutAsGroupRuns)
{
    // A 17-inch ANSI Y740: keyboard and the four one-LED zones are one group run.
    std::unique_ptr<RGBController> y740 = DetectLaptop(0xC935, {{1, 0x65}});
    ASSERT_NE(y740, nullptr);
    ASSERT_EQ(y740->leds.size(), 108u);
    UpdateTraffic(*y740, [](RGBController& d) { d.UpdateLEDs(); });
    // Zones of the same group are joined before the split: 104 keyboard LEDs and four single ones
    // are 108 entries, sent as 47 + 47 + 14.
    EXPECT_EQ(ReportHeads(), (std::vector<std::string>{"a1 2f", "a1 2f", "a1 0e"}));
    // The Logo zone follows the keyboard: its one LED is 0x96.
    EXPECT_EQ(UpdateTraffic(*y740, [](RGBController& d) { d.UpdateSingleLED(104); }),
              (std::vector<std::string>{"feature 07 a1 01 00 96 33 22 11 /192"}));
    // 108 is the first index past the last LED and far past the last zone. Both calls must send
    // nothing.
    for(uint32_t out_of_range : {108u, 0xFFFFFFFFu})
    {
        EXPECT_TRUE(UpdateTraffic(*y740, [&](RGBController& d) { d.UpdateSingleLED(out_of_range); }).empty());
        EXPECT_TRUE(UpdateTraffic(*y740, [&](RGBController& d) { d.UpdateZoneLEDs(out_of_range); }).empty());
    }
    // Both laptops sit on the same path, so the first is released before the second is detected
    // there.
    y740.reset();

    std::unique_ptr<RGBController> gen6 = DetectLaptop(0xC968);
    ASSERT_NE(gen6, nullptr);
    UpdateTraffic(*gen6, [](RGBController& d) { d.UpdateLEDs(); });
    // Runs split by group: the keyboard's 145 are 47 * 3 + 4, the logo's 13 fit one report, the
    // four vents together are 106 = 47 + 47 + 12, and the neon's 99 are 47 + 47 + 5.
    EXPECT_EQ(ReportHeads(), (std::vector<std::string>{"a1 2f", "a1 2f", "a1 2f", "a1 04", "a2 0d", "a3 2f", "a3 2f",
                                                       "a3 0c", "a4 2f", "a4 2f", "a4 05"}));
    // A zone update sends that zone alone, not its whole group. The left vent takes ids 1 to 27 of
    // group 3, so the right vent's 27 entries start at id 28.
    EXPECT_EQ(UpdateTraffic(*gen6, [](RGBController& d) { d.UpdateZoneLEDs(3); }),
              (std::vector<std::string>{"feature 07 a3 1b 00" + EntryBytes(27, 28) + " /192"}));

    // Going away: the close command, after the update thread has stopped.
    FakeHid::ClearReports();
    gen6.reset();
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"feature 07 b1 /192"}));
}

TEST_F(LenovoUSBAdapterTest, NothingWhenTheOpenFails)
{
    EXPECT_EQ(DetectLaptop(0xC968, {}, true), nullptr);
    // Not even the open command may go out when there is no handle to send it on.
    EXPECT_TRUE(FakeHid::Reports(PATH).empty());
}
