/*
 * Checks, byte for byte, the HID reports that the desk and monitor controllers write to a fake
 * device, and the mode, zone and LED tables their adapters expose. AddDevice registers the fake
 * under PATH, a controller opens that path, and the expected report strings are built with Pages
 * and Concat and compared with the captured traffic. The controllers keep state between calls:
 * whether software mode is on decides if a switch report precedes the next frame or effect. The
 * order of calls inside a test therefore matters, and ClearReports empties the captured traffic
 * without touching that state.
 */
#include "CoolerMasterTestSupport.h"
#include "CountingColors.h"
#include "FakeHidapi.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/CoolerMasterController/CMGD160Controller/CMGD160Controller.h"
#include "Controllers/CoolerMasterController/CMGD160Controller/RGBController_CMGD160Controller.h"
#include "Controllers/CoolerMasterController/CMMonitorController/CMMonitorController.h"
#include "Controllers/CoolerMasterController/CMMonitorController/RGBController_CMMonitorController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw4";

// The record points into the device, which therefore outlives the call.
hid_device_info AddDevice(uint16_t pid)
{
    // The device object is static and reused, so a record obtained from an earlier call must not
    // be used once this runs again.
    FakeHid::Reset();
    static FakeHid::VirtualDevice v;
    v               = FakeHid::VirtualDevice{PATH, 0x2516, pid};
    v.serial_number = L"M1";
    FakeHid::AddDevice(v);
    return FakeHid::InfoOf(v);
}

std::vector<std::string> TrafficOf(RGBController& dev, const std::function<void(RGBController&)>& act)
{
    return CMTrafficOf(PATH, dev, act);
}

// Value and name must both match, because the monitor gives "Off" and "Spectrum cycle" the same
// value 0x00. A miss records a non-fatal failure and returns 0, so the calling test goes on with
// the first mode.
int ModeIndex(const RGBController& dev, int32_t value, const std::string& name)
{
    for(std::size_t i = 0; i < dev.modes.size(); i++)
    {
        if(dev.modes[i].value == value && dev.modes[i].name == name)
        {
            return static_cast<int>(i);
        }
    }
    ADD_FAILURE() << name;
    return 0;
}

// A frame's seven pages: page 0 with its header, then 1 to 5 and 0x86. Each
// page's colour bytes come from `data` (hex, per page, may be empty).
std::vector<std::string> Pages(const std::string& header, const std::vector<std::string>& data)
{
    // Each string in data starts with its own space because it is appended directly, and data must
    // hold seven entries since it is indexed without a check. The first 00 is the report number
    // and the next byte the page id. Page 0 with header "07 02 02 01 80" and no colours gives
    // "output 00 00 07 02 02 01 80 /65".
    std::vector<std::string> out;
    const char*              ids[] = {"00", "01", "02", "03", "04", "05", "86"};
    for(std::size_t p = 0; p < 7; p++)
    {
        out.push_back("output 00 " + std::string(ids[p]) + (p == 0 ? " " + header : "") + data[p] + " /65");
    }
    return out;
}

// Takes the first list by value, so a frame passed in stays unchanged and can be appended again.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The desk's or the monitor's adapter on a fresh fake device.
std::unique_ptr<RGBController> MakeAdapter(bool desk)
{
    // Registering the device comes before hid_open_path, which needs PATH to exist. Each call also
    // resets the fake, so an adapter made earlier should be gone by then.
    hid_device_info info = AddDevice(desk ? 0x01A9 : 0x01BB);
    if(desk)
    {
        return std::make_unique<RGBController_CMGD160Controller>(
            new CMGD160Controller(hid_open_path(PATH), info, "Cooler Master GD160 ARGB Gaming Desk"));
    }
    return std::make_unique<RGBController_CMMonitorController>(
        new CMMonitorController(hid_open_path(PATH), info, "Cooler Master GM27-FQS ARGB Monitor"));
}

class CoolerMasterDeskMonitorTest : public ::testing::Test
{
protected:
    // Runs after the test body, when its local controllers are already destroyed, so no device or
    // report carries over into the next test.
    void TearDown() override { FakeHid::Reset(); }
};
}

TEST_F(CoolerMasterDeskMonitorTest, MonitorFramesSwitchSoftwareModeOnce)
{
    hid_device_info     info = AddDevice(0x01BB);
    CMMonitorController cm(hid_open_path(PATH), info, "GM27");
    // Opening the monitor sends nothing, unlike the desk, which writes three reports on
    // construction.
    EXPECT_TRUE(HidTraffic(PATH).empty());
    EXPECT_EQ(cm.GetSerialString(), "M1");

    // 47 colours, LED i (3i+1, 3i+2, 3i+3): 58 bytes in page 0, 63 in page 1, the last 20 in page 2.
    const std::vector<rgb_color> colours = CountingColors(47);
    const std::string page0 = " 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f 20 21 22 23 24 25 26 27 28 29 2a 2b 2c 2d 2e 2f 30 31 32 33 34 35 36 37 38 39 3a";
    const std::string page1 = " 3b 3c 3d 3e 3f 40 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 51 52 53 54 55 56 57 58 59 5a 5b 5c 5d 5e 5f 60 61 62 63 64 65 66 67 68 69 6a 6b 6c 6d 6e 6f 70 71 72 73 74 75 76 77 78 79";
    const std::string page2 = " 7a 7b 7c 7d 7e 7f 80 81 82 83 84 85 86 87 88 89 8a 8b 8c 8d";
    // Of the 65 bytes in a report, page 0 spends seven on report number, page id and the five
    // header bytes, leaving 58 for colour. Later pages spend two and leave 63. So 47 colours are
    // 141 bytes: 58 + 63 + 20. The unused pages are still sent, as zeros that the traffic text
    // leaves out.
    const std::vector<std::string> data = {page0, page1, page2, "", "", "", ""};
    const auto direct = Pages("07 02 02 01 80", data);

    cm.SendDirect(colours);
    cm.SendDirect(colours);
    // The switch report appears once, ahead of the first frame. The second frame goes out without
    // it because software mode is already on.
    EXPECT_EQ(HidTraffic(PATH), Concat(Concat({"output 00 80 07 02 02 00 01 /65"}, direct), direct));

    FakeHid::ClearReports();
    const uint8_t colour[] = {0x11, 0x22, 0x33};
    // The first effect after direct frames must leave software mode, hence the extra report ending
    // in 02 02. The second effect finds it off and sends its own report alone.
    cm.SetMode(0x03, colour, 2, 0x80);
    cm.SetMode(0x06, colour, 2, 0x80);
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 80 07 02 02 /65",
                                                           "output 00 80 0b 02 02 03 08 02 80 11 22 33 /65",
                                                           "output 00 80 0f 02 02 06 00 02 80 11 22 33 /65"}));
    FakeHid::ClearReports();
    // Custom frames use the same seven pages but no switch report, and the brightness 0x40 ends
    // the header.
    cm.SendCustom(colours, 0x40);
    EXPECT_EQ(HidTraffic(PATH), Pages("10 02 02 80 40", data));

    // 145 colours fill the frame; the 146th and later are not sent.
    FakeHid::ClearReports();
    // Seven pages hold 58 + 6 * 63 = 436 bytes, which is 145 whole colours and one spare byte. The
    // last page starts at byte 373, one byte into a colour, so it opens with 02 03, followed by 20
    // full colours.
    cm.SendDirect(std::vector<rgb_color>(200, ToRGBColor(1, 2, 3)));
    const auto traffic = HidTraffic(PATH);
    // SetMode left software mode off, so a switch report comes before the seven pages, eight in
    // all. The assertion is fatal because back() needs a non-empty list.
    ASSERT_EQ(traffic.size(), 8u);
    EXPECT_EQ(traffic.back(), "output 00 86 02 03" + RepeatBytes(20, "01 02 03") + " /65");
}

TEST_F(CoolerMasterDeskMonitorTest, DeskFramesFillBothSections)
{
    hid_device_info   info = AddDevice(0x01A9);
    CMGD160Controller cm(hid_open_path(PATH), info, "GD160");
    // The constructor writes these three reports. Later checks clear them first so that they don't
    // mix with frame traffic.
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 80 11 /65", "output 00 80 0b 01 02 /65",
                                                           "output 00 80 18 01 02 /65"}));
    // 100 colours, LED i (3i+1, 3i+2, 3i+3) in bytes: 96 fill section 1's 288 bytes, 4 the first 12 of section 2.
    const std::vector<rgb_color> hundred = CountingColors(100);
    // Byte k of the stream holds k + 1 cut to eight bits, so after ff the values go on from 00.
    // Section 1 takes 58 + 3 * 63 + 41 = 288 bytes and ends at 0x20, and section 2 starts afresh
    // on its own page 0 with 0x21.
    const std::vector<std::string> front = {
        " 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f 20 21 22 23 24 25 26 27 28 29 2a 2b 2c 2d 2e 2f 30 31 32 33 34 35 36 37 38 39 3a",
        " 3b 3c 3d 3e 3f 40 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 51 52 53 54 55 56 57 58 59 5a 5b 5c 5d 5e 5f 60 61 62 63 64 65 66 67 68 69 6a 6b 6c 6d 6e 6f 70 71 72 73 74 75 76 77 78 79",
        " 7a 7b 7c 7d 7e 7f 80 81 82 83 84 85 86 87 88 89 8a 8b 8c 8d 8e 8f 90 91 92 93 94 95 96 97 98 99 9a 9b 9c 9d 9e 9f a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 aa ab ac ad ae af b0 b1 b2 b3 b4 b5 b6 b7 b8",
        " b9 ba bb bc bd be bf c0 c1 c2 c3 c4 c5 c6 c7 c8 c9 ca cb cc cd ce cf d0 d1 d2 d3 d4 d5 d6 d7 d8 d9 da db dc dd de df e0 e1 e2 e3 e4 e5 e6 e7 e8 e9 ea eb ec ed ee ef f0 f1 f2 f3 f4 f5 f6 f7",
        " f8 f9 fa fb fc fd fe ff 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f 20",    // ends at byte 287
        "", ""};
    const std::vector<std::string> back = {" 21 22 23 24 25 26 27 28 29 2a 2b 2c", "", "", "", "", "", ""};

    FakeHid::ClearReports();
    cm.SetLedsDirect(hundred, 0x07, 0x01, 0xFF, 1);
    cm.SetLedsDirect(hundred, 0x07, 0x01, 0xFF, 1);
    const auto frame = Concat(Pages("07 02 01 01 ff", front), Pages("07 02 02 01 ff", back));
    EXPECT_EQ(frame.size(), 14u);
    // Both sections are switched before any page is sent, and each frame is then seven pages for
    // section 1 followed by seven for section 2.
    EXPECT_EQ(HidTraffic(PATH), Concat(Concat({"output 00 80 07 02 01 00 01 /65", "output 00 80 07 02 02 00 01 /65"},
                                              frame),
                                       frame));
    // Colours past 192 are not sent.
    const std::vector<rgb_color> colours(200, ToRGBColor(1, 2, 3));
    // The 58 bytes of page 0 end one byte into a colour. As 63 is a multiple of three, each
    // following page starts with the same leftover 02 03.
    const std::string            full0 = RepeatBytes(19, "01 02 03") + " 01";
    const std::string            full  = " 02 03" + RepeatBytes(20, "01 02 03") + " 01";
    const std::string            last  = " 02 03" + RepeatBytes(13, "01 02 03");    // ends at byte 287
    const auto section1 = [&](const std::string& header) {
        return Pages(header, {full0, full, full, full, last, "", ""});
    };
    FakeHid::ClearReports();
    cm.SetLedsDirect(colours, 0x07, 0x01, 0xFF, 1);
    // No switch reports here, since the earlier direct frames left software mode on. Both sections
    // carry 96 colours, so 192 of the 200 are used.
    EXPECT_EQ(HidTraffic(PATH), Concat(section1("07 02 01 01 ff"), section1("07 02 02 01 ff")));

    FakeHid::ClearReports();
    const uint8_t colour[] = {0x11, 0x22, 0x33};
    cm.SetMode(0x06, 1, 0x80, colour);
    // Both sections leave software mode first, and only then does each receive the effect.
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 80 07 02 01 /65", "output 00 80 07 02 02 /65",
                                                           "output 00 80 0f 02 01 06 00 01 80 11 22 33 /65",
                                                           "output 00 80 0f 02 02 06 00 01 80 11 22 33 /65"}));
}

TEST_F(CoolerMasterDeskMonitorTest, AdapterHooksByModeValue)
{
    // Rows with zero reports are modes whose selection sends nothing; their colours go out on a
    // later LED update.
    struct Case
    {
        bool                     desk;
        int32_t                  value;
        const char*              name;
        std::size_t              reports;    // reports the mode change sends
        std::string              first;      // the first of them
    } cases[] = {
        {true, 0x06, "Off", 2, "output 00 80 0f 02 01 06 /65"},
        {true, 0x03, "Breathing", 2, "output 00 80 0b 02 01 03 08 02 ff 11 22 33 /65"},
        {true, 0xFE, "Custom", 0, ""},
        {true, 0xFF, "Direct", 0, ""},
        {false, 0x00, "Off", 1, "output 00 80 0b 02 02 00 08 /65"},
        {false, 0x00, "Spectrum cycle", 1, "output 00 80 0b 02 02 00 08 02 ff /65"},
        // Custom sends the colours at once.
        {false, 0xFE, "Custom", 7, "output 00 00 10 02 02 80 ff /65"},
        {false, 0xFF, "Direct", 0, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RGBController> dev = MakeAdapter(c.desk);
        EXPECT_EQ(dev->colors.size(), c.desk ? 192u : 47u);
        const int idx = ModeIndex(*dev, c.value, c.name);
        if(!dev->modes[idx].colors.empty())
        {
            // Modes without colours of their own have an empty list, so writing element 0 there
            // would be out of range.
            dev->modes[idx].colors[0] = ToRGBColor(0x11, 0x22, 0x33);
        }
        // The count covers just what the mode change sends, so the desk's three startup reports
        // are not in it.
        const auto traffic = TrafficOf(*dev, [&](RGBController& d) { d.SetActiveMode(idx); });
        // Fatal on mismatch, so traffic[0] below is read only when a report exists.
        ASSERT_EQ(traffic.size(), c.reports);
        if(c.reports)
        {
            EXPECT_EQ(traffic[0], c.first);
        }
    }
}

TEST_F(CoolerMasterDeskMonitorTest, DeskLedHookBytes)
{
    hid_device_info                 info = AddDevice(0x01A9);
    RGBController_CMGD160Controller dev(new CMGD160Controller(hid_open_path(PATH), info, "Desk"));
    EXPECT_EQ(dev.zones[1].name, "Back Desk");
    EXPECT_EQ(dev.leds[96].name, "Back LED 1");
    // LED values restart at 0 in the second zone, although the LED is at index 96 of the whole
    // list.
    EXPECT_EQ(dev.leds[96].value, 0u);
    const int custom                = ModeIndex(dev, 0xFE, "Custom");
    dev.modes[custom].brightness    = 128;
    dev.SetActiveMode(custom);
    // Brightness 128 arrives as the final 80 of the custom header, and no switch report precedes
    // the page.
    EXPECT_EQ(TrafficOf(dev, [](RGBController& d) { d.UpdateLEDs(); }).front(), "output 00 00 10 02 01 80 80 /65");
    dev.SetActiveMode(0);
    const auto direct = TrafficOf(dev, [](RGBController& d) { d.UpdateLEDs(); });
    // Two switch reports plus seven pages for each of the two sections make 16, so index 2 is the
    // first page of section 1.
    ASSERT_EQ(direct.size(), 16u);
    EXPECT_EQ(direct[2], "output 00 00 07 02 01 01 ff /65");
}

TEST_F(CoolerMasterDeskMonitorTest, ModeZoneAndLEDTables)
{
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/default
    auto rows = [](const char* spectrum, int32_t off) {
        return std::vector<ModeRow>{
            {"Direct", 0xFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
            {spectrum, 0x00, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
            {"Reload", 0x01, 0x251, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
            {"Recoil", 0x02, 0x251, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
            {"Breathing", 0x03, 0x251, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
            {"Refill", 0x04, 0x251, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
            {"Custom", 0xFE, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
            {"Off", off, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        };
    };
    // Rows follow the mode order above: the first and last, Direct and Off, have no brightness
    // range, and the six between run from 0 to 255 and start at 255.
    const std::vector<BrightnessRow> brightness = {{0, 0, 0},     {0, 255, 255}, {0, 255, 255}, {0, 255, 255},
                                                   {0, 255, 255}, {0, 255, 255}, {0, 255, 255}, {0, 0, 0}};
    using LEDs = std::vector<std::pair<std::string, uint32_t>>;
    // Names count from 1 and values from 0, so "Back LED " yields "Back LED 1" with value 0. An
    // empty prefix gives the monitor's plain number names.
    auto numbered = [](const std::string& prefix, uint32_t n) {
        LEDs leds;
        for(uint32_t i = 0; i < n; i++)
        {
            leds.emplace_back(prefix + std::to_string(i + 1), i);
        }
        return leds;
    };
    LEDs desk_leds = numbered("Front LED ", 96);
    for(const auto& l : numbered("Back LED ", 96))
    {
        desk_leds.push_back(l);
    }
    struct Case
    {
        bool                 desk;
        std::vector<ModeRow> modes;
        std::vector<ZoneRow> zones;
        LEDs                 leds;
        const char*          vendor;
        device_type          type;
        const char*          description;
    } cases[] = {
        {true, rows("Spectrum Cycle", 0x06),
         {{"Front Desk", ZONE_TYPE_LINEAR, 96, 96, 96, 0}, {"Back Desk", ZONE_TYPE_LINEAR, 96, 96, 96, 0}}, desk_leds,
         "Cooler Master", DEVICE_TYPE_ACCESSORY, "Cooler Master GD160 Gaming Desk Device"},
        {false, rows("Spectrum cycle", 0x00), {{"Monitor", ZONE_TYPE_LINEAR, 47, 47, 47, 0}}, numbered("", 47),
         "CoolerMaster", DEVICE_TYPE_MONITOR, "CoolerMaster Monitor Device"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        // The adapter is destroyed at the end of each pass, before the next MakeAdapter resets the
        // fake device.
        std::unique_ptr<RGBController> dev = MakeAdapter(c.desk);
        ExpectModeRows(dev->modes, c.modes);
        ExpectModeBrightness(dev->modes, brightness);
        ExpectZoneRows(dev->zones, c.zones);
        EXPECT_EQ(LEDNamesAndValues(dev->leds), c.leds);
        EXPECT_EQ(dev->vendor, c.vendor);
        EXPECT_EQ(dev->type, c.type);
        EXPECT_EQ(dev->description, c.description);
        EXPECT_EQ(dev->active_mode, 0);
    }
}
