/*
 * Detects a liquid cooler on a fake HID node and checks its zone, LEDs, modes and reports. Device
 * updates go out on another thread, so the traffic helpers wait for it to become idle before
 * reading what was recorded. The traffic cases mainly pin down when a mode report is left out: a
 * repeat of the last mode sent is dropped, but a changed speed or a failed write makes it go out
 * again. These tests have no fixture, so each one resets the fake itself at its end.
 */
#include "AsusAuraUSBTestSupport.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/AsusAuraUSBController/AsusAuraRyuoAIOController/AsusAuraRyuoAIOControllerDetect.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Built by a lambda run on the spot, because the usage fields are assigned by name and the
// finished object is const.
const FakeHid::VirtualDevice RYUO = [] {
    FakeHid::VirtualDevice v{"/dev/hidraw60", 0x0B05, 0x1887};
    v.usage_page = 0xFF72;
    v.usage      = 0x00A1;
    return v;
}();

const char* const RYUO_NAME   = "ASUS ROG Ryuo AIO";
const char* const RYUJIN_NAME = "ASUS ROG Ryujin AIO";

// The cooler as detection builds it, its firmware and table answered.
std::unique_ptr<RGBController> DetectCooler(const char* name)
{
    return DetectOnFake(DetectAsusAuraRyuoAIOControllers, RYUO, name, false, [&] {
        QueueAuraReplies(RYUO.path, AuraFirmwareReply("AURA-AIO-0102"), AuraConfigReply(AuraTable(0)));
    });
}

// What an action sends once the update thread is idle.
std::vector<std::string> Traffic(RGBController& d, const std::function<void(RGBController&)>& act)
{
    // Drops the requests sent during detection, so that the result holds the reports of the action
    // alone.
    FakeHid::ClearReports();
    act(d);
    EXPECT_TRUE(WaitForDeviceIdle(d));
    return HidTraffic(RYUO.path);
}

void SelectAndWait(RGBController& d, const char* mode_name)
{
    // Waiting after each selection makes a repeat meet a mode that was already handled, not one
    // still pending. A failed assertion leaves only this helper, not its caller.
    SelectMode(d, ModeIndexOrFail(d, mode_name));
    ASSERT_TRUE(WaitForDeviceIdle(d));
}
}

TEST(AsusAuraUSBCoolerTest, LEDCountAndNamesFollowTheDeviceName)
{
    struct Case
    {
        const char* name;
        uint32_t    leds;
    };
    // The node is the Ryuo one for all three names, so the LED count follows the name and not the
    // product id. The third name, with a lower-case ryujin, gets 12 LEDs and not 5.
    for(const Case& c : {Case{RYUJIN_NAME, 5}, Case{RYUO_NAME, 12}, Case{"ASUS ROG ryujin", 12}})
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RGBController> d = DetectCooler(c.name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->name, c.name);
        EXPECT_EQ(d->vendor, "ASUS");
        EXPECT_EQ(d->type, DEVICE_TYPE_COOLER);
        EXPECT_EQ(d->description, "ASUS Liquid Cooler with 120mm and 240mm radiators.");
        EXPECT_EQ(d->location, "HID: /dev/hidraw60");
        EXPECT_EQ(d->version, "");
        ASSERT_EQ(d->zones.size(), 1u);
        EXPECT_EQ(d->zones[0].name, std::string(c.name) + " Zone 0");
        EXPECT_EQ(d->zones[0].leds_count, c.leds);
        EXPECT_EQ(d->zones[0].leds_max, c.leds);
        std::vector<std::pair<std::string, uint32_t>> leds;
        for(uint32_t j = 0; j < c.leds; j++)
        {
            leds.emplace_back(std::string(c.name) + " Zone 0 LED " + std::to_string(j), j);
        }
        EXPECT_EQ(LEDNamesAndValues(d->leds), leds);
    }
    FakeHid::Reset();
}

TEST(AsusAuraUSBCoolerTest, ModeTable)
{
    std::unique_ptr<RGBController> d = DetectCooler(RYUO_NAME);
    ASSERT_NE(d, nullptr);
    ExpectAuraCoolerModes(d->modes);
    // The device is destroyed before the fake it talks through is reset.
    d.reset();
    FakeHid::Reset();
}

TEST(AsusAuraUSBCoolerTest, Traffic)
{
    const std::string twelve_red = [] {
        std::string s = "output ec 40 80 00 0c";
        for(int i = 0; i < 12; i++)
        {
            s += " ff 00 00";
        }
        // HidTraffic leaves out trailing zero bytes, so the expected text must too: the last red
        // LED ends in ff, without its two zeros.
        return TrimTrailingZeroBytes(s + " /65");
    }();
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            traffic;
    };
    const Case cases[] = {
        {"Direct once, then the LEDs in one report",
         [](RGBController& d) {
             SelectAndWait(d, "Direct");
             // The repeated selection adds no report, so one ff mode report comes before the
             // colours. Twelve LEDs of three bytes give 36 values, 01 to 24 in hex.
             SelectAndWait(d, "Direct");
             SetDistinctColors(d);
             d.UpdateLEDs();
         },
         {"output ec 3b 00 22 ff /65",
          "output ec 40 80 00 0c 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f 20 21 22 23 24 /65"}},
        {"a single LED sends its zone",
         [](RGBController& d) {
             d.SetAllColors(ToRGBColor(0xFF, 0, 0));
             d.UpdateSingleLED(11);
             // Index 12 is one past the last LED. The two calls together leave one report, which
             // carries all twelve LEDs.
             d.UpdateSingleLED(12);
         },
         {twelve_red}},
        {"Static: colour in bytes 5-7",
         [](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Static");
             d.SetModeColor(idx, 0, ToRGBColor(0x10, 0x20, 0x40));
             SelectMode(d, idx);
         },
         {"output ec 3b 00 22 01 10 20 40 /65"}},
        {"Rainbow twice sends once; a new speed sends again",
         [](RGBController& d) {
             SelectAndWait(d, "Rainbow");
             SelectAndWait(d, "Rainbow");
             // Speed is byte 9 of the report, counted from 0: 02 before this call and 01 after it.
             // The mode byte stays 05, so the check for repeats has to cover the speed as well.
             d.SetModeSpeed(ModeIndexOrFail(d, "Rainbow"), 1);
             SelectAndWait(d, "Rainbow");
         },
         {"output ec 3b 00 22 05 00 00 00 00 02 /65", "output ec 3b 00 22 05 00 00 00 00 01 /65"}},
        {"a mode that did not go out is sent again",
         [](RGBController& d) {
             // The failed write is listed in the traffic too. The first selection fails, the
             // second sends the same bytes again and the third is dropped as a repeat, hence two
             // reports for three selections.
             FakeHid::FailNext(RYUO.path, FakeHid::Report::Write);
             SelectAndWait(d, "Spectrum");
             SelectAndWait(d, "Spectrum");
             SelectAndWait(d, "Spectrum");
         },
         {"output ec 3b 00 22 04 00 00 00 00 02 /65", "output ec 3b 00 22 04 00 00 00 00 02 /65"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new cooler for each case, because the device remembers the last mode it sent and would
        // carry that into the next case.
        std::unique_ptr<RGBController> d = DetectCooler(RYUO_NAME);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Traffic(*d, c.act), c.traffic);
    }
    FakeHid::Reset();
}
