/*
 * Tests the hub on three levels: the protocol object's report bytes and status parsing, detection
 * with its firmware check, and the adapter that maps zones and modes to those reports. Four
 * addressable headers are channels 0 to 3 and the RGB header is channel 4, with its own report
 * layout and mode codes. Detection asks the first header for its state and sends nothing else, so
 * a queued reply decides the starting mode. Adapter tests then clear that traffic, act, wait until
 * the device is idle and compare the reports in order. The fake's state is global, so controllers
 * are destroyed before it is reset.
 */
#include "AdapterHelpers.h"
#include "AdapterTables.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "RGBControllerHelpers.h"

#include "Controllers/CoolerMasterController/CMARGBController/CMARGBController.h"
#include "Controllers/CoolerMasterController/CMARGBController/CMARGBControllerDetect.h"
#include "Controllers/CoolerMasterController/CMARGBController/RGBController_CMARGBController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace
{
const char* const PATH       = "/dev/hidraw31";
const char* const NAME       = "Cooler Master ARGB";
// The two serials detection accepts. The serial decides the reported version and the first mode:
// "0023" with "Custom" here, "0028" with "Direct" for the newer one.
const wchar_t*    OLD_SERIAL = L"A202011171238";
const wchar_t*    NEW_SERIAL = L"A202105291658";

FakeHid::VirtualDevice Hub(const std::wstring& serial = NEW_SERIAL)
{
    FakeHid::VirtualDevice v{PATH, 0x2516, 0x1011, serial};
    v.manufacturer_string = L"Cooler Master";
    v.product_string      = L"ARGB LED Controller";
    // Interface, usage page and usage repeat the values of the detector's registration.
    v.interface_number    = 0;
    v.usage_page          = 0xFF00;
    v.usage               = 0x01;
    return v;
}

// The last 01 is the port byte of header 1. Port bytes are single bits, 1 << channel, so header 3
// is asked with 04.
const std::string STATUS_REQUEST = "output 00 80 0b 01 01 /65";

// A status reply for an addressable header: code, colour flag, speed,
// brightness, red, green, blue from byte 4 on.
std::vector<uint8_t> HeaderStatus(const std::string& fields)
{
    // Four zero bytes go in front, so the first field lands at byte 4, and the reply is filled up
    // to the full 65 bytes.
    return Bytes("00 00 00 00 " + fields, 65);
}

// The adapter of a detected hub whose first header answers `reply` (none: a
// silent hub).
std::unique_ptr<RGBController> DetectHub(const std::optional<std::vector<uint8_t>>& reply = std::nullopt,
                                         const std::wstring&                        serial = NEW_SERIAL)
{
    // The callback queues the reply within the detection helper, so it is ready when the
    // controller asks; without a reply the status read finds nothing.
    return DetectOnFake(DetectCoolerMasterARGBControllers, Hub(serial), NAME, false, [&] {
        if(reply)
        {
            // Tied to the status request, so the reply is given to a read that follows this
            // question and to no earlier one.
            FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("00 80 0b 01 01"), *reply);
        }
    });
}

// A protocol object on a fresh fake hub.
class CMARGBProtocolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an earlier test may have left before the device is added.
        FakeHid::Reset();
        FakeHid::AddDevice(Hub());
        controller = std::make_unique<CMARGBController>(hid_open_path(PATH), PATH);
    }
    void TearDown() override
    {
        // The controller holds a handle on the fake device, so it has to go before the fake's
        // state does.
        controller.reset();
        FakeHid::Reset();
    }

    // Has no idle wait, unlike the adapter tests: it calls the protocol object directly and reads
    // the reports as soon as `act` returns.
    std::vector<std::string> Traffic(const std::function<void(CMARGBController&)>& act)
    {
        FakeHid::ClearReports();
        act(*controller);
        return HidTraffic(PATH);
    }

    std::unique_ptr<CMARGBController> controller;
};

// Waits because a resize sends a count report, which would otherwise mix with whatever the test
// does next.
void ResizeAndWait(RGBController& d, int zone, int size)
{
    d.ResizeZone(zone, size);
    ASSERT_TRUE(WaitForDeviceIdle(d));
}

// Looks the mode up by name, so the tests do not depend on its position. The assertion leaves only
// this helper, not the calling test.
void SelectAndWait(RGBController& d, const std::string& mode)
{
    d.SetActiveMode(ModeIndexOrFail(d, mode));
    ASSERT_TRUE(WaitForDeviceIdle(d));
}
}

// Byte 1 numbers the reports of a frame from 0 and has 0x80 added in the last one, so a single
// report shows 80 and the last of three shows 82. The first report also carries 07, the channel
// and the LED count, which leaves 60 bytes for colours; later ones hold 63. For 48 LEDs that is 60
// + 63 + 21 = 144 bytes.
TEST_F(CMARGBProtocolTest, DirectFramesChainAcrossReports)
{
    struct Case
    {
        uint8_t                  channel;
        // Zero LEDs send no report at all. 20 LEDs fill the first report exactly, and the 21st
        // opens a second one.
        uint32_t                 leds;
        std::vector<std::string> traffic;
    } cases[] = {
        {0, 0, {}},
        {0, 1, {"output 00 80 07 00 01 01 02 03 /65"}},
        {1, 20, {"output 00 80 07 01 14" + CountingBytes(1, 60) + " /65"}},
        {2, 21, {"output 00 00 07 02 15" + CountingBytes(1, 60) + " /65", "output 00 81 3d 3e 3f /65"}},
        // The channel number, not the port byte, rides in the frame; LEDs
        // 41 and 62 are split between reports.
        {3, 48,
         {"output 00 00 07 03 30" + CountingBytes(1, 60) + " /65", "output 00 01" + CountingBytes(61, 63) + " /65",
          "output 00 82" + CountingBytes(124, 21) + " /65"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.leds) + " LEDs");
        const std::vector<rgb_color> colors = CountingColors(c.leds);
        EXPECT_EQ(Traffic([&](CMARGBController& p) { p.SetLedsDirect(c.channel, colors.data(), c.leds); }),
                  c.traffic);
    }
}

// An effect takes two reports, one that selects and one with the values. On an addressable header
// these are the port byte, mode, colour flag, speed, brightness and colour. The flag is 10 for the
// given colour and 00 for random ones. Header 4 shows port byte 08, which is 1 << 3, and a count
// of 30 shows as 1e.
TEST_F(CMARGBProtocolTest, CountAndEffectReportsCarryThePortByte)
{
    struct Case
    {
        const char*                              what;
        std::function<void(CMARGBController&)>   act;
        std::vector<std::string>                 traffic;
    } cases[] = {
        {"LED count of header 4", [](CMARGBController& p) { p.SetLedCount(3, 30); },
         {"output 00 80 0d 02 08 1e 01 /65"}},
        {"a fixed colour on header 4", [](CMARGBController& p) { p.SetMode(3, 4, 3, 0x80, false, 0x11, 0x22, 0x33); },
         {"output 00 80 01 01 /65", "output 00 80 0b 02 08 04 10 03 80 11 22 33 /65"}},
        {"random colours on header 1", [](CMARGBController& p) { p.SetMode(0, 9, 1, 0xFF, true, 0, 0, 0); },
         {"output 00 80 01 01 /65", "output 00 80 0b 02 01 09 00 01 ff /65"}},
        {"passthrough on header 2", [](CMARGBController& p) { p.SetMode(1, 0xFF, 0, 0, false, 0, 0, 0); },
         {"output 00 80 01 02 /65", "output 00 80 0b 02 02 ff 10 /65"}},
        {"the RGB header's effect", [](CMARGBController& p) { p.SetMode(4, 2, 4, 0x40, false, 0xAA, 0xBB, 0xCC); },
         {"output 00 80 01 03 /65", "output 00 80 04 02 10 04 40 aa bb cc /65"}},
        {"passthrough on the RGB header", [](CMARGBController& p) { p.SetMode(4, 0xFF, 0, 0, true, 0, 0, 0); },
         {"output 00 80 01 04 /65", "output 00 80 01 ff /65"}},
        {"direct mode is one report on every channel",
         [](CMARGBController& p) {
             // The report names no channel, so five calls, the RGB header's included, give five
             // identical reports with the other arguments dropped.
             for(uint8_t channel = 0; channel < 5; channel++)
             {
                 p.SetMode(channel, 0xFE, 1, 2, false, 3, 4, 5);
             }
         },
         std::vector<std::string>(5, "output 00 80 01 01 02 /65")},
        {"a channel past the RGB header sends nothing",
         [](CMARGBController& p) {
             // Channel 4 is the last one, so 5 is the first value that must be turned away, by
             // both the count and the mode call.
             p.SetLedCount(5, 1);
             p.SetMode(5, 4, 0, 0, false, 0, 0, 0);
         },
         {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Traffic(c.act), c.traffic);
    }
}

TEST_F(CMARGBProtocolTest, StatusReplyFields)
{
    struct Case
    {
        const char*                         what;
        uint8_t                             channel;
        std::optional<std::vector<uint8_t>> reply;
        std::string                         request;
        bool                                read;
        // The values expected after the call; where the read fails they stay at the 0xEE they were
        // given beforehand.
        uint8_t                             mode, speed, brightness;
        bool                                random;
        rgb_color                           color;
    } cases[] = {
        {"header 3, fixed colour", 2, HeaderStatus("0a 10 02 80 11 22 33"), "output 00 80 0b 01 04 /65", true, 10, 2,
         0x80, false, ToRGBColor(0x11, 0x22, 0x33)},
        {"header 1, random", 0, HeaderStatus("09 00 04 ff 00 00 00"), STATUS_REQUEST, true, 9, 4, 0xFF, true, 0},
        {"the RGB header's fields sit a byte earlier", 4, Bytes("00 00 00 03 01 01 7f 44 55 66", 65),
         "output 00 80 0a 01 /65", true, 3, 1, 0x7F, false, ToRGBColor(0x44, 0x55, 0x66)},
        {"no reply", 0, std::nullopt, STATUS_REQUEST, false, 0xEE, 0xEE, 0xEE, false, 0xEEEEEE},
        {"a reply cut before the blue byte", 0, Bytes("00 00 00 00 0a 10 02 80 11 22"), STATUS_REQUEST, false, 0xEE,
         0xEE, 0xEE, false, 0xEEEEEE},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // With nothing queued, the read ends without a reply.
        if(c.reply)
        {
            FakeHid::QueueReply(PATH, FakeHid::Report::Read, *c.reply);
        }
        // Filled with a value no reply in the table contains, so a failed read that still wrote to
        // an output would be noticed. The cut reply shows it matters: it has ten bytes, and blue
        // would be the eleventh.
        uint8_t mode = 0xEE, speed = 0xEE, brightness = 0xEE, red = 0xEE, green = 0xEE, blue = 0xEE;
        bool    random = false;
        bool    read   = false;
        EXPECT_EQ(Traffic([&](CMARGBController& p) {
                      read = p.GetStatus(c.channel, mode, speed, brightness, random, red, green, blue);
                  }),
                  std::vector<std::string>{c.request});
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(speed, c.speed);
        EXPECT_EQ(brightness, c.brightness);
        EXPECT_EQ(random, c.random);
        // Three untouched 0xEE bytes pack into the 0xEEEEEE the failing cases expect.
        EXPECT_EQ(ToRGBColor(red, green, blue), c.color);
        // One read per call, with a limit of 250 milliseconds, so a silent hub delays the caller
        // by no more than that single wait.
        EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>{250});
    }
}

// Gives the shared detection fixture a suite name of its own, bound to this detector.
class CMARGBDetectionTest : public HIDFamilyDetectionTest<&DetectCoolerMasterARGBControllers>
{
};

TEST_F(CMARGBDetectionTest, RegistrationAndFirmwareGate)
{
    const HIDRegistration ROWS[] = {{NAME, 0x2516, 0x1011, 0, 0xFF00, 0x01}};
    // A fatal failure inside the helper would only return from the helper; this wrapper ends the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, ROWS));

    struct Case
    {
        // The match is exact: one more digit, a lower-case first letter or an empty serial is
        // refused.
        std::wstring serial;
        const char*  version;    // null: refused
        const char*  first_mode;
    } cases[] = {
        {OLD_SERIAL, "0023", "Custom"},
        {NEW_SERIAL, "0028", "Direct"},
        {L"A2021052916580", nullptr, nullptr},
        {L"a202011171238", nullptr, nullptr},
        {L"", nullptr, nullptr},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.version ? c.version : "refused"));
        // Created anew for each case, so the error count starts at zero.
        LogRecorder                    log;
        std::unique_ptr<RGBController> dev = DetectHub(std::nullopt, c.serial);
        EXPECT_EQ(log.Count(LL_ERROR, "[CMARGBController] Unsupported firmware version"), c.version ? 0u : 1u);
        // A refused hub must have its handle closed again; an accepted one keeps it while `dev`
        // lives.
        EXPECT_EQ(FakeHid::OpenHandles(PATH), c.version ? 1 : 0);
        // Once this holds, a non-null `dev` also means a non-null version, so the comparisons
        // below never see a null text.
        ASSERT_EQ(dev != nullptr, c.version != nullptr);
        if(dev)
        {
            EXPECT_EQ(dev->GetVersion(), c.version);
            EXPECT_EQ(dev->GetModeName(0), c.first_mode);
        }
    }
    FakeHid::Reset();
}

TEST(CMARGBAdapterTest, IdentityZonesAndModes)
{
    // The hub is silent here, so what follows is the state the adapter has when nothing could be
    // read back.
    std::unique_ptr<RGBController> dev = DetectHub();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "Cooler Master ARGB LED Controller");
    EXPECT_EQ(dev->GetVendor(), "Cooler Master");
    EXPECT_EQ(dev->GetDescription(), "Cooler Master ARGB Controller Device");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LEDSTRIP);
    EXPECT_EQ(dev->GetLocation(), std::string("HID: ") + PATH);
    EXPECT_EQ(dev->GetSerial(), "A202105291658");
    // One question is all that detection sends: no mode, colour or LED count goes to the hub
    // before the user changes something.
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{STATUS_REQUEST});

    ASSERT_EQ(dev->zones.size(), 5u);
    for(uint32_t z = 0; z < 4; z++)
    {
        SCOPED_TRACE(z);
        EXPECT_EQ(dev->zones[z].name, "Addressable RGB Header " + std::to_string(z + 1));
        EXPECT_EQ(dev->zones[z].type, ZONE_TYPE_LINEAR);
        EXPECT_EQ(dev->zones[z].leds_count, 0u);
        EXPECT_EQ(dev->zones[z].leds_min, 0u);
        EXPECT_EQ(dev->zones[z].leds_max, 48u);
        EXPECT_EQ(dev->zones[z].flags, 0x3Eu);
        // With -1 a header has no mode of its own and follows the device's.
        EXPECT_EQ(dev->zones[z].active_mode, -1);
        std::vector<std::string> names;
        for(const mode& m : dev->zones[z].modes)
        {
            names.push_back(m.name);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Off", "Reload", "Recoil", "Breathing", "Refill", "Demo",
                                                   "Rainbow Wave", "Fill Flow", "Rainbow", "Static"}));
    }
    const zone& rgb = dev->zones[4];
    EXPECT_EQ(rgb.name, "RGB Header");
    EXPECT_EQ(rgb.type, ZONE_TYPE_SINGLE);
    EXPECT_EQ(rgb.leds_count, 1u);
    EXPECT_EQ(rgb.flags, 0u);
    EXPECT_EQ(rgb.active_mode, -1);
    // The addressable headers start empty, which leaves the RGB header's LED as the only one. Its
    // value is the zone index 4.
    ASSERT_EQ(dev->leds.size(), 1u);
    EXPECT_EQ(dev->leds[0].name, "RGB Header");
    EXPECT_EQ(dev->leds[0].value, 4u);

    // Flag sets shared by the rows. COLOR is PLAIN with 0xC0 added, on the modes that have a
    // colour to set. STATIC lacks the 0x01 of the modes with a speed from 0 to 4, and its speed
    // columns are all zero.
    const uint32_t COLOR = 0xD1, PLAIN = 0x11, STATIC = 0x50;
    const ModeRow  DEVICE_MODES[] = {
        {"Direct", 0xFE, 0x420, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Passthrough", 0xFF, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Off", 11, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Reload", 2, COLOR, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Recoil", 3, COLOR, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Breathing", 4, COLOR, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Refill", 5, COLOR, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Demo", 6, PLAIN, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Rainbow Wave", 1, PLAIN, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Fill Flow", 8, PLAIN, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Rainbow", 9, PLAIN, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Static", 10, STATIC, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, DEVICE_MODES);
    // The RGB header numbers its modes differently: Breathing is 3 here and 4 on the addressable
    // headers, Static 5 against 10, Off 6 against 11. A code must therefore not be passed from one
    // kind to the other.
    const ModeRow RGB_MODES[] = {
        {"Off", 6, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Mirage", 1, COLOR, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Flash", 2, COLOR, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Breathing", 3, COLOR, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Static", 5, STATIC, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
    };
    ExpectModeRows(rgb.modes, RGB_MODES);
    ExpectBrightnessRanges(dev->modes, 0, 255, 255, true);
    ExpectBrightnessRanges(rgb.modes, 0, 255, 255, true);
    // The addressable headers carry copies of the device modes from "Off" on.
    for(uint32_t z = 0; z < 4; z++)
    {
        SCOPED_TRACE(z);
        // Skips Direct and Passthrough, which exist for the device only; 10 of the 12 rows remain.
        ExpectModeRows(dev->zones[z].modes, std::span(DEVICE_MODES).subspan(2));
        ExpectBrightnessRanges(dev->zones[z].modes, 0, 255, 255, true);
    }
    // Index 0 is Direct, the mode that stays selected when the status read gets no answer.
    EXPECT_EQ(dev->active_mode, 0);
    dev.reset();
    FakeHid::Reset();
}

// The code in the reply picks a device mode by its value, 0a giving Static, and the other fields
// are stored only where that mode has them: Static ignores speed 3, Rainbow ignores the colour. A
// speed of 9 is kept although the mode's range ends at 4.
TEST(CMARGBAdapterTest, FirstHeaderIsReadBack)
{
    struct Case
    {
        const char*                         what;
        std::optional<std::vector<uint8_t>> reply;
        const char*                         mode;
        uint32_t                            speed, brightness, color_mode;
        rgb_color                           color;
    } cases[] = {
        {"Static with its colour and brightness", HeaderStatus("0a 10 03 40 11 22 33"), "Static", 0, 0x40,
         MODE_COLORS_MODE_SPECIFIC, ToRGBColor(0x11, 0x22, 0x33)},
        {"Breathing with random colours, speed taken unchecked", HeaderStatus("04 00 09 80 44 55 66"), "Breathing", 9,
         0x80, MODE_COLORS_RANDOM, ToRGBColor(0x44, 0x55, 0x66)},
        {"Rainbow: no colour to take", HeaderStatus("09 00 01 20 44 55 66"), "Rainbow", 1, 0x20, MODE_COLORS_NONE, 0},
        {"an unknown code 7 selects nothing", HeaderStatus("07 10 01 20 44 55 66"), "Direct", 0, 0,
         MODE_COLORS_PER_LED, 0},
        {"a silent hub selects nothing", std::nullopt, "Direct", 0, 0, MODE_COLORS_PER_LED, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = DetectHub(c.reply);
        ASSERT_NE(dev, nullptr);
        // Asserted first, since the fields below would say little if they came from another mode.
        ASSERT_EQ(dev->GetModeName(static_cast<uint32_t>(dev->active_mode)), c.mode);
        const mode& m = dev->modes[static_cast<std::size_t>(dev->active_mode)];
        EXPECT_EQ(m.speed, c.speed);
        EXPECT_EQ(m.brightness, c.brightness);
        EXPECT_EQ(m.color_mode, c.color_mode);
        // Modes without colours yield black, so one comparison serves all the rows.
        EXPECT_EQ(ModeColorOrBlack(m, 0), c.color);
        // Read back, not sent.
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{STATUS_REQUEST});
        dev.reset();
    }
    FakeHid::Reset();
}

TEST(CMARGBAdapterTest, ResizedHeaderIsToldItsCountAndRebuilt)
{
    std::unique_ptr<RGBController> dev = DetectHub();
    ASSERT_NE(dev, nullptr);
    // A choice made before the resize, to see whether it is still there after the zones are
    // rebuilt.
    dev->zones[4].active_mode = 2;
    FakeHid::ClearReports();
    ResizeAndWait(*dev, 2, 30);
    // Header 3 has port byte 04, which is 1 << 2, and 30 LEDs are 1e.
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"output 00 80 0d 02 04 1e 01 /65"});
    // 30 LEDs on header 3 and the one of the RGB header.
    ASSERT_EQ(dev->leds.size(), 31u);
    EXPECT_EQ(dev->zones[2].leds_count, 30u);
    // The zones before this one are empty, so it begins at 0, and the RGB header moves to 30,
    // behind its LEDs.
    EXPECT_EQ(dev->zones[2].start_idx, 0u);
    EXPECT_EQ(dev->zones[4].start_idx, 30u);
    for(uint32_t i = 0; i < 30; i++)
    {
        EXPECT_EQ(dev->leds[i].name, "Addressable RGB Header 3, LED " + std::to_string(i + 1));
        // An LED's value is the index of its zone, so all of these carry 2.
        EXPECT_EQ(dev->leds[i].value, 2u);
    }
    EXPECT_EQ(dev->leds[30].name, "RGB Header");
    // Per-zone modes and choices survive the rebuild.
    EXPECT_EQ(dev->zones[2].modes.size(), 10u);
    EXPECT_EQ(dev->zones[4].modes.size(), 5u);
    EXPECT_EQ(dev->zones[4].active_mode, 2);

    // A size past the header's 48 is held to it, on the wire too.
    FakeHid::ClearReports();
    ResizeAndWait(*dev, 0, 300);
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"output 00 80 0d 02 01 30 01 /65"});
    EXPECT_EQ(dev->zones[0].leds_count, 48u);
    // 48 + 30 + 1; a header that kept the requested 300 would show here as well.
    EXPECT_EQ(dev->leds.size(), 79u);

    // Every LED, named by its header and valued by its zone index.
    ResizeAndWait(*dev, 3, 2);
    // Header 2 is still empty and adds no names. Numbering starts at 1 again on each header.
    std::vector<std::string> names = NumberedLEDNames(
        {{"Addressable RGB Header 1", 48}, {"Addressable RGB Header 3", 30}, {"Addressable RGB Header 4", 2}}, ", LED ");
    names.push_back("RGB Header");
    ExpectLEDNames(dev->leds, names);
    // 48 zeros, 30 twos, two threes and the RGB header's 4, in zone order.
    std::vector<uint32_t> values(48, 0);
    values.insert(values.end(), 30, 2);
    values.insert(values.end(), {3, 3, 4});
    EXPECT_EQ(LEDValues(*dev), values);
    dev.reset();
    FakeHid::Reset();
}

TEST(CMARGBAdapterTest, LEDUpdates)
{
    const TrafficCase cases[] = {
        {"Direct: the headers' frames, then the RGB header as a static effect",
         [](RGBController& d) {
             // With 21 LEDs on header 1 and 2 on header 4, the RGB header's LED has index 23.
             // Colours count up by three per LED, so header 4 starts at 0x40 (3 * 21 + 1) and the
             // RGB header at 0x46 (3 * 23 + 1). The empty headers send nothing.
             ResizeAndWait(d, 0, 21);
             ResizeAndWait(d, 3, 2);
             // The resizes above sent their count reports, which are not part of the update.
             FakeHid::ClearReports();
             SetDistinctColors(d);
             d.UpdateLEDs();
         },
         {"output 00 00 07 00 15" + CountingBytes(1, 60) + " /65", "output 00 81 3d 3e 3f /65",
          "output 00 80 07 03 02" + CountingBytes(0x40, 6) + " /65", "output 00 80 01 03 /65",
          "output 00 80 04 05 10 00 ff 46 47 48 /65"}},
        {"one LED of header 1 resends the whole header",
         [](RGBController& d) {
             ResizeAndWait(d, 0, 3);
             FakeHid::ClearReports();
             // Only the second LED gets a colour, yet the frame counts three LEDs: the black first
             // one leads it, and the zeros of the third are trimmed from the text.
             d.SetColor(1, ToRGBColor(0, 0, 0x33));
             d.UpdateSingleLED(1);
         },
         {"output 00 80 07 00 03 00 00 00 00 00 33 /65"}},
        {"outside Direct LED updates send nothing",
         [](RGBController& d) {
             ResizeAndWait(d, 0, 3);
             SelectAndWait(d, "Static");
             // Selecting Static sent its own reports; from here on the list has to stay empty for
             // whole, zone and single updates alike.
             FakeHid::ClearReports();
             d.SetAllColors(ToRGBColor(0xFF, 0, 0));
             d.UpdateLEDs();
             // Lets the first update run out, so that each of the three calls is handled
             // separately.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.UpdateZoneLEDs(0);
             d.UpdateSingleLED(0);
         },
         {}},
    };
    ExpectTrafficTable(DetectCoolerMasterARGBControllers, Hub(), NAME, cases);
}

TEST(CMARGBAdapterTest, ModeUpdates)
{
    // Stores the colour in the device's mode without sending it; selecting the mode afterwards
    // does that.
    const auto color_of = [](RGBController& d, const std::string& mode, rgb_color c) {
        d.SetModeColor(static_cast<uint32_t>(ModeIndexOrFail(d, mode)), 0, c);
    };
    const TrafficCase cases[] = {
        {"Breathing on every header, the RGB header's own code 3",
         [&](RGBController& d) {
             color_of(d, "Breathing", ToRGBColor(0x11, 0x22, 0x33));
             // Set before the selection, so speed 4 is already in the reports. Each of the four
             // headers gets a pair that differs only in its port byte, 01, 02, 04 and 08, and the
             // RGB header's pair comes last.
             d.SetModeSpeed(static_cast<uint32_t>(ModeIndexOrFail(d, "Breathing")), 4);
             SelectAndWait(d, "Breathing");
         },
         {"output 00 80 01 01 /65", "output 00 80 0b 02 01 04 10 04 ff 11 22 33 /65", "output 00 80 01 01 /65",
          "output 00 80 0b 02 02 04 10 04 ff 11 22 33 /65", "output 00 80 01 01 /65",
          "output 00 80 0b 02 04 04 10 04 ff 11 22 33 /65", "output 00 80 01 01 /65",
          "output 00 80 0b 02 08 04 10 04 ff 11 22 33 /65", "output 00 80 01 03 /65",
          "output 00 80 04 03 10 04 ff 11 22 33 /65"}},
        {"Direct: one report per header and the RGB header off, whatever the zones chose",
         [](RGBController& d) {
             // Header 1 is set to Reload and the RGB header to Static, yet neither shows in the
             // traffic: Direct overrides the zones' own modes, and the RGB header is sent its Off
             // code 06.
             d.zones[0].active_mode = 1;
             d.zones[4].active_mode = 4;
             d.UpdateMode();
         },
         {"output 00 80 01 01 02 /65", "output 00 80 01 01 02 /65", "output 00 80 01 01 02 /65",
          "output 00 80 01 01 02 /65", "output 00 80 01 03 /65", "output 00 80 04 06 10 /65"}},
    };
    ExpectTrafficTable(DetectCoolerMasterARGBControllers, Hub(), NAME, cases);
}

// The RGB header has only five effects, so device modes it lacks are replaced: Rainbow and Fill
// Flow by Mirage, Demo and Recoil by Flash, Refill by Static. Modes without a colour arrive with
// the random flag 00. Speed and brightness are carried over, as in Refill's 02 ff.
TEST(CMARGBAdapterTest, RGBHeaderFollowsTheDeviceMode)
{
    const rgb_color BLUE = ToRGBColor(0, 0, 0xCC);
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::string                         select, effect;    // the RGB header's two reports
    } cases[] = {
        {"Rainbow: Mirage with random colours", [](RGBController& d) { SelectAndWait(d, "Rainbow"); },
         "output 00 80 01 03 /65", "output 00 80 04 01 00 02 ff /65"},
        {"Fill Flow: Mirage with random colours", [](RGBController& d) { SelectAndWait(d, "Fill Flow"); },
         "output 00 80 01 03 /65", "output 00 80 04 01 00 02 ff /65"},
        {"Demo: Flash with random colours", [](RGBController& d) { SelectAndWait(d, "Demo"); },
         "output 00 80 01 03 /65", "output 00 80 04 02 00 02 ff /65"},
        {"Recoil: Flash in its colour",
         [&](RGBController& d) {
             d.SetModeColor(static_cast<uint32_t>(ModeIndexOrFail(d, "Recoil")), 0, BLUE);
             SelectAndWait(d, "Recoil");
         },
         "output 00 80 01 03 /65", "output 00 80 04 02 10 02 ff 00 00 cc /65"},
        {"Refill: Static", [](RGBController& d) { SelectAndWait(d, "Refill"); }, "output 00 80 01 03 /65",
         "output 00 80 04 05 10 02 ff /65"},
        {"Static keeps its random choice",
         [](RGBController& d) {
             // The random choice reaches the RGB header as flag 00 where the other Static reports
             // have 10.
             d.SetModeColorMode(static_cast<uint32_t>(ModeIndexOrFail(d, "Static")), MODE_COLORS_RANDOM);
             SelectAndWait(d, "Static");
         },
         "output 00 80 01 03 /65", "output 00 80 04 05 00 00 ff /65"},
        {"Off: the RGB header's Off", [](RGBController& d) { SelectAndWait(d, "Off"); }, "output 00 80 01 03 /65",
         "output 00 80 04 06 10 /65"},
        {"Passthrough", [](RGBController& d) { SelectAndWait(d, "Passthrough"); }, "output 00 80 01 04 /65",
         "output 00 80 01 ff 10 /65"},
        {"the zone mode Flash over the device's Static",
         [&](RGBController& d) {
             // Index 2 in the RGB header's own list is Flash. Its colour and speed 3 come from the
             // zone's copy of the mode, so the device's Static leaves this header alone.
             d.zones[4].active_mode = 2;
             d.zones[4].modes[2].colors[0] = BLUE;
             d.zones[4].modes[2].speed     = 3;
             SelectAndWait(d, "Static");
         },
         "output 00 80 01 03 /65", "output 00 80 04 02 10 03 ff 00 00 cc /65"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = DetectHub();
        ASSERT_NE(dev, nullptr);
        FakeHid::ClearReports();
        c.act(*dev);
        std::vector<std::string> t = HidTraffic(PATH);
        // Two reports for each of the four headers and two for the RGB header. Asserted because
        // the line below steps back two places from the end.
        ASSERT_EQ(t.size(), 10u);
        EXPECT_EQ(std::vector<std::string>(t.end() - 2, t.end()), (std::vector<std::string>{c.select, c.effect}));
        dev.reset();
    }
    FakeHid::Reset();
}

TEST(CMARGBAdapterTest, ZoneModeUpdateSendsOneHeader)
{
    std::unique_ptr<RGBController> dev = DetectHub();
    ASSERT_NE(dev, nullptr);
    // Gives the device a mode that is not Direct, since Direct would override the header's own
    // choice.
    SelectAndWait(*dev, "Static");
    FakeHid::ClearReports();
    // Header 2 runs its own Recoil while the others keep the device's Static.
    dev->SetZoneModeColor(1, 2, 0, ToRGBColor(0x01, 0x02, 0x03));
    // Index 2 in the header's list (Off, Reload, Recoil) is Recoil, which has code 3 on the wire.
    // The colour was stored beforehand and goes out with it.
    dev->SetZoneActiveMode(1, 2);
    // There are only zones 0 to 4, so this call must add nothing.
    dev->UpdateZoneMode(7);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // A single pair with port byte 02, which is header 2; the other headers are not sent their
    // Static again.
    EXPECT_EQ(HidTraffic(PATH),
              (std::vector<std::string>{"output 00 80 01 01 /65", "output 00 80 0b 02 02 03 10 02 ff 01 02 03 /65"}));
    dev.reset();
    FakeHid::Reset();
}
