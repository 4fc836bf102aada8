#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "FakeSysfs.h"
#include "HIDFamilyDetection.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"
#include "ZoneRows.h"

#include "Controllers/ASRockPolychromeUSBController/ASRockPolychromeUSBControllerDetect.h"
#include "Controllers/ASRockPolychromeUSBController/RGBController_PolychromeUSB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw5";

// Zones 0 (1 LED), 2 (20 LEDs) and 4 (PCH, 1 LED); zone 1 reads 0x1E, so it is absent.
const char* DEFAULT_COUNTS  = "01 1e 14 1e 01 1e 1e 1e";
const uint8_t DEFAULT_PRESENT = 0x17;

void ScriptConfig(const std::string& counts, uint8_t rgswap, uint8_t present)
{
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("00 14 00 02"), Bytes("00 14 00 02 " + counts));
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("00 14 00 03"), {0x00, 0x14, 0x00, 0x03, rgswap});
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("00 14 00 01"), {0x00, 0x14, 0x00, 0x01, present});
}

// Reply bytes 4-8: mode, three colour bytes in the zone's order, speed.
void ScriptZone(uint8_t zone, const std::string& state)
{
    std::vector<uint8_t> reply = {0x00, 0x11, 0x00, zone};
    std::vector<uint8_t> tail  = Bytes(state);
    reply.insert(reply.end(), tail.begin(), tail.end());
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x11, 0x00, zone}, reply);
}

// One direct-frame report: the given leading bytes, zeros, and 0x65 in byte 64.
std::string FrameReport(const std::string& head)
{
    std::vector<uint8_t> report = Bytes(head);
    report.resize(65, 0);
    report[64] = 0x65;
    return "output " + Hex(report) + " /65";
}

class PolychromeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice({PATH, 0x26CE, 0x01A2});
        sysfs.SetDmi("board_name", "B650E Steel Legend");
        LoadSettings();
    }
    void TearDown() override
    {
        dev.reset();
        SetPolychromeUSBSettingsManager(nullptr);
        FakeHid::Reset();
    }

    void LoadSettings()
    {
        settings = std::make_unique<SettingsManager>();
        settings->LoadSettings(config_dir.File("Lumivex.json"));
        SetPolychromeUSBSettingsManager(settings.get());
    }

    void Make(const std::string& counts = DEFAULT_COUNTS, uint8_t rgswap = 0, uint8_t present = DEFAULT_PRESENT)
    {
        dev.reset();
        ScriptConfig(counts, rgswap, present);
        hid_device_info info{};
        info.path                 = const_cast<char*>(PATH);
        DetectedControllers found = DetectPolychromeUSBControllers(&info, "ASRock Polychrome USB");
        ASSERT_EQ(found.size(), 1u);
        dev.reset(static_cast<RGBController_PolychromeUSB*>(found[0]));
    }

    std::vector<std::string> ZoneNames()
    {
        std::vector<std::string> names;
        for(const zone& z : dev->zones)
        {
            names.push_back(z.name + " " + std::to_string(z.leds_count) + "/" + std::to_string(z.leds_max));
        }
        return names;
    }

    void SelectMode(int index)
    {
        FakeHid::ClearReports();
        dev->SetActiveMode(index);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
    }

    FakeSysfs                                    sysfs;
    FakeClock                                    clock;
    TempConfigDir                                config_dir;
    std::unique_ptr<SettingsManager>             settings;
    std::unique_ptr<RGBController_PolychromeUSB> dev;
};
}

TEST_F(PolychromeTest, StartReadsTheLayoutTellsTheColourOrderAndReadsEachZone)
{
    ScriptZone(2, "02 ff 00 00 e0");
    Make(DEFAULT_COUNTS, 0x04);

    EXPECT_EQ(dev->GetName(), "ASRock B650E Steel Legend");
    EXPECT_EQ(dev->GetVendor(), "ASRock");
    EXPECT_EQ(dev->GetDescription(), "ASRock Polychrome USB Device");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw5");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_MOTHERBOARD);
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 14 00 02 /65", "output 00 14 00 03 /65", "output 00 14 00 01 /64",
                                                          "output 00 15 00 03 04 /65", "output 00 11 /65", "output 00 11 00 02 /65",
                                                          "output 00 11 00 04 /65"}));
    // Every request waits a bounded time for its answer.
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        if(r.kind == FakeHid::Report::Read)
        {
            EXPECT_EQ(r.timeout_ms, 250);
            EXPECT_EQ(r.length, 64u);
        }
    }

    EXPECT_EQ(ZoneNames(), (std::vector<std::string>{"RGB LED 1 Header 1/1", "Addressable Header 1 20/100", "PCH 1/1"}));
    EXPECT_EQ(dev->zones[0].flags, 0u);
    EXPECT_EQ(dev->zones[1].flags, 0x3Eu);
    std::vector<std::pair<std::string, uint32_t>> leds = {{"RGB LED 1 Header, LED 1", 0}};
    for(int n = 1; n <= 20; n++)
    {
        leds.emplace_back("Addressable Header 1, LED " + std::to_string(n), 1);
    }
    leds.emplace_back("PCH, LED 1", 2);
    EXPECT_EQ(LEDNamesAndValues(dev->leds), leds);
    // The zone's reported colour, read red first because its device bit is set.
    EXPECT_EQ(dev->colors[1], ToRGBColor(0xFF, 0x00, 0x00));
    // First zone's mode code 0 is the active mode.
    EXPECT_EQ(dev->GetActiveMode(), 0);
}

TEST_F(PolychromeTest, ZonePresenceAndBoundedCounts)
{
    struct Case
    {
        const char* what;
        const char* counts;
        uint8_t     present;
        std::vector<std::string> zones;
    } cases[] = {
        {"presence bit with count 0x1E is not listed", "01 1e 14 1e 01 1e 1e 1e", 0x02, {}},
        {"count without presence bit is not listed", "01 01 14 1e 01 1e 1e 1e", 0x01, {"RGB LED 1 Header 1/1"}},
        {"counts past 100 are held to 100", "ff 1e c8 1e 1e 1e 1e 40", 0x85,
         {"RGB LED 1 Header 100/100", "Addressable Header 1 100/100", "Addressable Header 3/Audio 64/100"}},
        {"short reply: no counts, no zones", "01", 0xFF, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make(c.counts, 0, c.present);
        EXPECT_EQ(ZoneNames(), c.zones);
        EXPECT_EQ(dev->GetActiveMode(), 0);
    }

    // No reply at all: nothing present, and the device is still built.
    dev.reset();
    hid_device_info info{};
    info.path = const_cast<char*>(PATH);
    DetectedControllers found = DetectPolychromeUSBControllers(&info, "");
    ASSERT_EQ(found.size(), 1u);
    dev.reset(static_cast<RGBController_PolychromeUSB*>(found[0]));
    EXPECT_TRUE(dev->zones.empty());

    FakeHid::FailOpen(PATH);
    EXPECT_TRUE(DetectPolychromeUSBControllers(&info, "").empty());
}

TEST_F(PolychromeTest, ColourOrderSettings)
{
    // No section yet: written with every zone name; the on-board areas take the device's bits.
    Make(DEFAULT_COUNTS, 0x7F);
    nlohmann::json expected = {{"RGSwap",
                                {{"RGB LED 1 Header", false}, {"RGB LED 2 Header", false},
                                 {"Addressable Header 1", false}, {"Addressable Header 2", false}, {"PCH", true},
                                 {"IO Cover", true}, {"PCB", true}, {"Addressable Header 3/Audio", false}}}};
    EXPECT_EQ(settings->GetSettings("ASRock Polychrome USB"), expected);
    LoadSettings();
    EXPECT_EQ(settings->GetSettings("ASRock Polychrome USB"), expected);    // saved to the file

    // The next start reads them back and changes nothing.
    Make(DEFAULT_COUNTS, 0x7F);
    EXPECT_EQ(settings->GetSettings("ASRock Polychrome USB"), expected);

    struct Case
    {
        const char*    what;
        nlohmann::json rgswap;
        uint8_t        device_mask;
        const char*    sent;
    } cases[] = {
        {"a setting turns a zone red first", {{"Addressable Header 1", true}}, 0x00, "output 00 15 00 03 04 /65"},
        {"device bit or setting", {{"RGB LED 1 Header", false}}, 0x01, "output 00 15 00 03 01 /65"},
        {"absent zones send no bit", {{"PCB", true}}, 0x00, "output 00 15 00 03 /65"},
        {"a value that is not a boolean is ignored", {{"Addressable Header 1", "yes"}, {"PCH", 1}}, 0x00,
         "output 00 15 00 03 /65"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        settings->SetSettings("ASRock Polychrome USB", {{"RGSwap", c.rgswap}});
        FakeHid::ClearReports();
        Make(DEFAULT_COUNTS, c.device_mask);
        EXPECT_EQ(HidTraffic(PATH)[3], c.sent);
        EXPECT_EQ(settings->GetSettings("ASRock Polychrome USB")["RGSwap"], c.rgswap);
    }
}

TEST_F(PolychromeTest, Modes)
{
    Make();
    struct Row
    {
        const char* name;
        int32_t     value;
        uint32_t    flags;
        uint32_t    speed_min, speed_max, speed;
        uint32_t    color_mode;
    } rows[] = {
        {"Off", 0, 0x00, 0, 0, 0, MODE_COLORS_NONE},           {"Static", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED},
        {"Breathing", 2, 0x21, 255, 0, 224, MODE_COLORS_PER_LED}, {"Strobe", 3, 0x21, 255, 0, 224, MODE_COLORS_PER_LED},
        {"Spectrum Cycle", 4, 0x01, 255, 0, 224, MODE_COLORS_NONE}, {"Random", 5, 0x01, 255, 0, 224, MODE_COLORS_NONE},
        {"Music", 5, 0x10, 0, 0, 0, MODE_COLORS_NONE},         {"Wave", 7, 0x01, 255, 0, 224, MODE_COLORS_NONE},
        {"Spring", 8, 0x01, 255, 0, 224, MODE_COLORS_NONE},    {"Stack", 9, 0x01, 255, 0, 224, MODE_COLORS_NONE},
        {"Cram", 10, 0x01, 255, 0, 224, MODE_COLORS_NONE},     {"Scan", 11, 0x01, 255, 0, 224, MODE_COLORS_NONE},
        {"Neon", 12, 0x00, 0, 0, 0, MODE_COLORS_NONE},         {"Water", 13, 0x01, 255, 0, 224, MODE_COLORS_NONE},
        {"Rainbow", 14, 0x01, 255, 0, 224, MODE_COLORS_NONE},  {"Direct", 15, 0x20, 0, 0, 0, MODE_COLORS_PER_LED},
    };
    ASSERT_EQ(dev->modes.size(), std::size(rows));
    for(size_t i = 0; i < std::size(rows); i++)
    {
        const mode& m = dev->modes[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(m.name, rows[i].name);
        EXPECT_EQ(m.value, rows[i].value);
        EXPECT_EQ(m.flags, rows[i].flags);
        EXPECT_EQ(m.speed_min, rows[i].speed_min);
        EXPECT_EQ(m.speed_max, rows[i].speed_max);
        EXPECT_EQ(m.speed, rows[i].speed);
        EXPECT_EQ(m.brightness_min, 0u);
        EXPECT_EQ(m.brightness_max, 0u);
        EXPECT_EQ(m.colors_min, 0u);
        EXPECT_EQ(m.colors_max, 0u);
        EXPECT_EQ(m.direction, 0u);
        EXPECT_EQ(m.color_mode, rows[i].color_mode);
    }
}

TEST_F(PolychromeTest, StartingMode)
{
    struct Case
    {
        const char* what;
        const char* counts;
        uint8_t     present;
        const char* zone0;
        int         active;
    } cases[] = {
        {"one zone starts Off whatever it reports", "01 1e 1e 1e 1e 1e 1e 1e", 0x01, "07 00 00 00 00", 0},
        {"two zones take the first zone's code", "01 01 1e 1e 1e 1e 1e 1e", 0x03, "07 00 00 00 00", 7},
        {"a code past 15 is held to Direct", "01 01 1e 1e 1e 1e 1e 1e", 0x03, "20 00 00 00 00", 15},
        {"a short reply reads as Off", "01 01 1e 1e 1e 1e 1e 1e", 0x03, "", 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptZone(0, c.zone0);
        Make(c.counts, 0, c.present);
        EXPECT_EQ(dev->GetActiveMode(), c.active);
    }
}

TEST_F(PolychromeTest, DirectFrameAtStartIsByteExact)
{
    // Zones with leds_max 1, 1, 100 and 100: 202 LEDs plus 8 of padding, 630 bytes.
    ScriptZone(0, "0f 22 11 33 e0");
    ScriptZone(1, "0f 44 55 66 e0");    // red first: device bit 1
    ScriptZone(2, "0f 02 01 03 e0");
    Make("01 01 02 00 1e 1e 1e 1e", 0x02, 0x0F);
    EXPECT_EQ(dev->GetActiveMode(), 15);

    std::vector<std::string> traffic = HidTraffic(PATH);
    ASSERT_EQ(traffic.size(), 8u + 12u);
    std::vector<std::string> frame(traffic.begin() + 8, traffic.end());
    EXPECT_EQ(frame[0], FrameReport("00 10 00 ff e3 00 00 ff 00 22 11 33 44 55 66 02 01 03 02 01 03"));
    for(size_t i = 1; i < frame.size(); i++)
    {
        EXPECT_EQ(frame[i], FrameReport("00 10 00 ff e4")) << i;
    }

    // Later frames carry the current colours in each zone's order.
    dev->colors = {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6), ToRGBColor(7, 8, 9), ToRGBColor(10, 11, 12)};
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    traffic = HidTraffic(PATH);
    ASSERT_EQ(traffic.size(), 12u);
    EXPECT_EQ(traffic[0], FrameReport("00 10 00 ff e3 00 00 ff 00 02 01 03 04 05 06 08 07 09 0b 0a 0c"));

    // Single-LED updates send the zone's first colour as a set-zone request, also in Direct.
    FakeHid::ClearReports();
    dev->UpdateSingleLED(3);
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 10 00 02 0f 08 07 09 e0 ff /65"}));
}

TEST_F(PolychromeTest, SelectingModes)
{
    // One addressable zone of 10 LEDs, red first: (100 + 8) x 3 = 324 bytes = 54 + 4 x 57 + 42.
    Make("1e 1e 0a 1e 1e 1e 1e 1e", 0x04, 0x04);
    dev->SetAllColors(ToRGBColor(0x10, 0x20, 0x30));

    // Direct turns the device's colour order off and puts the zone in mode 15.
    SelectMode(15);
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 15 00 03 /65", "output 00 10 00 02 0f 10 20 30 00 ff /65"}));

    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<std::string> frame = HidTraffic(PATH);
    ASSERT_EQ(frame.size(), 6u);
    std::string leds;
    for(int i = 0; i < 10; i++)
    {
        leds += " 10 20 30";
    }
    EXPECT_EQ(frame[0], FrameReport("00 10 00 ff e3 00 00 ff 00" + leds));
    std::vector<FakeHid::Report> reports = FakeHid::Reports(PATH);
    size_t writes = 0;
    for(const FakeHid::Report& r : reports)
    {
        writes += r.kind == FakeHid::Report::Write;
        if(r.kind == FakeHid::Report::Write)
        {
            EXPECT_EQ(r.bytes[64], 0x65);
        }
    }
    EXPECT_EQ(writes, 6u);

    // Any other mode sends the per-zone order, then the mode with its speed.
    SelectMode(2);
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 15 00 03 04 /65", "output 00 10 00 02 02 10 20 30 e0 ff /65"}));
    dev->modes[2].speed = 0x40;
    SelectMode(2);
    EXPECT_EQ(HidTraffic(PATH)[1], "output 00 10 00 02 02 10 20 30 40 ff /65");

    // Colour updates outside Direct repeat the zone's mode with its first colour.
    dev->SetAllColors(ToRGBColor(1, 2, 3));
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 10 00 02 02 01 02 03 40 ff /65"}));
}

TEST_F(PolychromeTest, DirectFrameRunsOnIntoTheNextReport)
{
    // 20 lit LEDs, red first: the first report takes 18 (54 bytes), the second the last two.
    Make("1e 1e 14 1e 1e 1e 1e 1e", 0x04, 0x04);
    SelectMode(15);
    std::string first, second;
    for(int i = 0; i < 20; i++)
    {
        uint8_t v = static_cast<uint8_t>(i + 1);
        dev->colors[i] = ToRGBColor(v, 0x40 + v, 0x80 + v);
        (i < 18 ? first : second) += " " + Hex(std::vector<uint8_t>{v, static_cast<uint8_t>(0x40 + v), static_cast<uint8_t>(0x80 + v)});
    }
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<std::string> frame = HidTraffic(PATH);
    ASSERT_EQ(frame.size(), 6u);
    EXPECT_EQ(frame[0], FrameReport("00 10 00 ff e3 00 00 ff 00" + first));
    EXPECT_EQ(frame[1], FrameReport("00 10 00 ff e4" + second));
    EXPECT_EQ(frame[2], FrameReport("00 10 00 ff e4"));
}

TEST_F(PolychromeTest, AModeThatDidNotGoOutIsNotRemembered)
{
    Make("1e 1e 0a 1e 1e 1e 1e 1e", 0, 0x04);
    dev->SetAllColors(ToRGBColor(0x10, 0x20, 0x30));
    SelectMode(15);

    // Both writes of the switch to Breathing fail: nothing is read after them,
    // and the zone is still taken to be in Direct.
    FakeHid::FailNext(PATH, FakeHid::Report::Write, -1, 2);
    SelectMode(2);
    std::vector<FakeHid::Report> reports = FakeHid::Reports(PATH);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].kind, FakeHid::Report::Write);
    EXPECT_EQ(reports[1].kind, FakeHid::Report::Write);

    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(HidTraffic(PATH).size(), 6u);    // a direct frame
}

TEST_F(PolychromeTest, ResizingAnAddressableZoneSendsEveryCount)
{
    ScriptZone(2, "01 00 00 00 00");
    Make(DEFAULT_COUNTS);
    FakeHid::ClearReports();
    ScriptZone(0, "");    // an empty reply must not move the count to another zone
    dev->ResizeZone(1, 35);
    std::vector<std::string> traffic = HidTraffic(PATH);
    ASSERT_FALSE(traffic.empty());
    EXPECT_EQ(traffic[0], "output 00 15 00 02 01 1e 23 1e 01 1e 1e 1e /65");
    EXPECT_EQ(ZoneNames(), (std::vector<std::string>{"RGB LED 1 Header 1/1", "Addressable Header 1 35/100", "PCH 1/1"}));

    FakeHid::ClearReports();
    dev->ResizeZone(1, 250);
    EXPECT_EQ(HidTraffic(PATH)[0], "output 00 15 00 02 01 1e 64 1e 01 1e 1e 1e /65");
    EXPECT_EQ(dev->zones[1].leds_count, 100u);

    // Fixed zones are not resizable.
    FakeHid::ClearReports();
    dev->ResizeZone(0, 5);
    EXPECT_TRUE(HidTraffic(PATH).empty());
}

/*---------------------------------------------------------*\
| Registrations through the detection manager               |
\*---------------------------------------------------------*/
namespace
{
class PolychromeDetectionTest : public HIDFamilyDetectionTest<&DetectPolychromeUSBControllers>
{
};
}

TEST_F(PolychromeDetectionTest, EveryRegisteredIdIsFound)
{
    const HIDRegistration rows[] = {
        {"ASRock Deskmini Addressable LED Strip", 0x26CE, 0x01A6, -1, -1, -1},
        {"ASRock Polychrome USB", 0x26CE, 0x01A2, -1, -1, -1},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));

    FakeSysfs sysfs;
    sysfs.SetDmi("board_name", "X670E Taichi");
    SetPolychromeUSBSettingsManager(settings.get());
    FakeHid::AddDevice({"/dev/hidraw1", 0x26CE, 0x01A6});
    FakeHid::AddDevice({"/dev/hidraw2", 0x26CE, 0x01A2});
    FakeHid::AddDevice({"/dev/hidraw3", 0x26CE, 0x01A3});    // no registration
    RunPass();
    SetPolychromeUSBSettingsManager(nullptr);

    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"ASRock X670E Taichi", "ASRock X670E Taichi"}));
    EXPECT_TRUE(FakeHid::Reports("/dev/hidraw3").empty());
    // The colour-order section was written through the manager's store.
    EXPECT_TRUE(settings->GetSettings("ASRock Polychrome USB").contains("RGSwap"));
}
