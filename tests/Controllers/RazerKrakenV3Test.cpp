/*
 * Checks the reports, modes and zones of the Razer Kraken V3 controller on a fake HID device.
 * Selecting a mode sends an effect report and then a brightness report, and in Direct an LED
 * update adds one report with the colours of all LEDs. In Wave and Breathing an LED update sends
 * nothing. Firmware and serial are read with 37-byte reports, while everything else uses 15 bytes.
 */
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyTraffic.h"
#include "HidTraffic.h"
#include "ManualClock.h"
#include "ModeRows.h"

#include "Controllers/RazerKrakenV3Controller/RazerKrakenV3ControllerDetect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const std::string PATH = "/dev/hidraw8";

FakeHid::VirtualDevice KrakenV3(uint16_t pid)
{
    return HidRecord(PATH, 0x1532, pid, 3, 0x000C, 0x0001);
}

std::function<void(RGBController&)> DirectThenUpdate(std::vector<rgb_color> colors)
{
    return [=](RGBController& d) {
        // Direct has to be selected first, because an LED update sends colours only in that mode.
        // The reports of the selection are not cleared, so they belong to the expected traffic.
        SelectMode(d, ModeIndexOrFail(d, "Direct"));
        for(std::size_t i = 0; i < colors.size(); i++)
        {
            d.SetColor(static_cast<uint32_t>(i), colors[i]);
        }
        d.UpdateLEDs();
    };
}

class RazerKrakenV3Test : public ::testing::Test
{
protected:
    ManualClock clock;
};
}

TEST_F(RazerKrakenV3Test, FifteenByteReports)
{
    const std::string DIRECT = "output 40 01 00 0f 08 /15";
    const std::string FULL   = "output 40 02 00 00 ff /15";
    // Brightness is sent as it is set, so 128 becomes 80 in hex. Breathing carries its colours
    // inside the effect report, three bytes each, and is still followed by a full brightness
    // report. The bare LED update relies on its case starting in Wave, not in the Direct mode of
    // the row before.
    const TrafficCase hypersense[] = {
        {"detection only reads firmware and serial", nullptr,
         {"output 04 20 02 00 30 /37", "output 04 20 16 7f /37"}},
        {"Wave at 128", SelectNamedMode("Wave", [](mode& m) { m.brightness = 128; }),
         {"output 40 01 00 0f 03 /15", "output 40 02 00 00 80 /15"}},
        {"Direct then an LED update", DirectThenUpdate({ToRGBColor(1, 2, 3)}),
         {DIRECT, FULL, "output 40 03 00 01 02 03 /15"}},
        {"LED update in Wave sends nothing", [](RGBController& d) { d.UpdateLEDs(); }, {}},
        {"Breathing red and blue",
         SelectNamedMode("Breathing", [](mode& m) { m.colors = {ToRGBColor(0xFF, 0, 0), ToRGBColor(0, 0, 0xFF)}; }),
         {"output 40 01 01 00 02 02 ff 00 00 00 00 ff /15", FULL}},
        {"LED update in Breathing sends nothing",
         [](RGBController& d) {
             SelectMode(d, ModeIndexOrFail(d, "Breathing"));
             // The mode's own reports must be out before they are cleared; otherwise a late one
             // would count as traffic of the update.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.UpdateLEDs();
         },
         {}},
    };
    ExpectTrafficTable(DetectRazerKrakenV3Controllers, KrakenV3(0x0533), "Razer Kraken V3 HyperSense", hypersense);

    // Four LEDs fill the report exactly: 3 header bytes and 4 times 3 colour bytes make 15.
    const TrafficCase kitty[] = {
        {"four LEDs in zone order",
         DirectThenUpdate({ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6), ToRGBColor(7, 8, 9), ToRGBColor(10, 11, 12)}),
         {DIRECT, FULL, "output 40 03 00 01 02 03 04 05 06 07 08 09 0a 0b 0c /15"}},
    };
    ExpectTrafficTable(DetectRazerKrakenV3Controllers, KrakenV3(0x0554), "Razer Kraken Kitty V2 Pro", kitty);
}

TEST_F(RazerKrakenV3Test, ModesAndZonesByModel)
{
    struct Case
    {
        uint16_t                 pid;
        std::vector<std::string> modes;
        std::vector<std::string> zones;
    } cases[] = {
        {0x0533, {"Wave", "Direct", "Breathing"}, {"Headset 0 1"}},
        {0x0537, {"Wave", "Direct"}, {"Headset 0 1"}},
        {0x0549, {"Wave", "Direct"}, {"Headset 0 1"}},
        {0x0554, {"Wave", "Direct"}, {"Left Cat Ear 0 1", "Right Cat Ear 0 1", "Left Logo 0 1", "Right Logo 0 1"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        auto dev = DetectOnFake(DetectRazerKrakenV3Controllers, KrakenV3(c.pid), "Kraken V3");
        ASSERT_NE(dev, nullptr);
        std::vector<std::string> zones;
        for(const zone& z : dev->zones)
        {
            // Joins name, type and LED count into one text, so "Headset 0 1" is a zone of type 0
            // with one LED.
            zones.push_back(z.name + " " + std::to_string(z.type) + " " + std::to_string(z.leds_count));
        }
        const BrightModeRow all_modes[] = {
            {{"Wave", 1, 0x10, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_RIGHT, 0, 0, 0}, 0, 255, 255},
            {{"Direct", 0, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 255, 255},
            // No brightness range, but full brightness goes out after it.
            {{"Breathing", 2, 0x40, 1, 2, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0}, 0, 0, 255},
        };
        // Compares only as many rows as the case lists modes. This works because Breathing, which
        // only 0x0533 has, comes last: two names select Wave and Direct, three select all rows.
        ExpectModeRows(dev->modes, std::span<const BrightModeRow>(all_modes, c.modes.size()));
        EXPECT_EQ(zones, c.zones);
        EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_HEADSET);
        EXPECT_EQ(dev->GetDescription(), "Razer Device");
        // No replies are queued here, so the serial consists of its 22 padding spaces.
        EXPECT_EQ(dev->GetSerial(), std::string(22, ' ')) << "no answer";
    }
    FakeHid::Reset();
}
