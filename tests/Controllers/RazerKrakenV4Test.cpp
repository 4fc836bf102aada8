#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyTraffic.h"
#include "HidTraffic.h"
#include "ManualClock.h"
#include "ModeRows.h"

#include "Controllers/RazerKrakenV4Controller/RazerKrakenV4ControllerDetect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const std::string PATH = "/dev/hidraw9";

FakeHid::VirtualDevice KrakenV4(uint16_t pid)
{
    return HidRecord(PATH, 0x1532, pid, 5, 0xFF14, 0x0001);
}

std::function<void(RGBController&)> UpdateAll()
{
    return [](RGBController& d) {
        for(uint32_t i = 0; i < d.leds.size(); i++)
        {
            d.SetColor(i, ToRGBColor(i + 1, 0x10 + i, 0x20 + i));
        }
        d.UpdateLEDs();
    };
}

std::string Frame(uint8_t length, uint8_t last, uint32_t count, uint8_t connection)
{
    std::vector<uint8_t> r(64, 0);
    r[0] = 0x02;
    r[2] = 0x60;
    r[6] = length;
    r[7] = 0x0F;
    r[8] = 0x03;
    r[9] = connection;
    r[14] = last;
    for(uint32_t i = 0; i < count; i++)
    {
        r[15 + 3 * i] = static_cast<uint8_t>(i + 1);
        r[16 + 3 * i] = static_cast<uint8_t>(0x10 + i);
        r[17 + 3 * i] = static_cast<uint8_t>(0x20 + i);
    }
    return TrafficLine("output", r, 64);
}

class RazerKrakenV4Test : public ::testing::Test
{
protected:
    ManualClock clock;
};
}

TEST_F(RazerKrakenV4Test, SixtyFourByteReports)
{
    const auto wave = SelectNamedMode("Wave", [](mode& m) { m.brightness = 255; });
    const TrafficCase wired[] = {
        {"detection queries firmware then serial", nullptr,
         {"output 02 00 60 00 00 00 04 00 00 00 02 /64", "output 02 00 60 00 00 00 04 /64"}},
        {"Wave at full brightness", wave,
         {"output 02 00 60 00 00 00 05 00 00 00 c0 00 01 04 /64", "output 02 00 60 00 00 00 05 00 00 00 c1 00 01 ff /64"}},
        {"LED update in Direct", UpdateAll(), {Frame(0x20, 0x08, 9, 0x00)}},
        {"LED update in Wave sends nothing",
         [](RGBController& d) {
             SelectMode(d, ModeIndexOrFail(d, "Wave"));
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.UpdateLEDs();
         },
         {}},
        {"Direct alone sends nothing",
         [](RGBController& d) {
             SelectMode(d, ModeIndexOrFail(d, "Wave"));
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             SelectMode(d, ModeIndexOrFail(d, "Direct"));
         },
         {}},
    };
    ExpectTrafficTable(DetectRazerKrakenV4Controllers, KrakenV4(0x056B), "Razer Kraken V4 (Wired)", wired);

    const TrafficCase wireless[] = {
        {"Wave carries the connection byte", wave,
         {"output 02 00 60 00 00 00 05 00 00 80 c0 00 01 04 /64", "output 02 00 60 00 00 00 05 00 00 80 c1 00 01 ff /64"}},
    };
    ExpectTrafficTable(DetectRazerKrakenV4Controllers, KrakenV4(0x056C), "Razer Kraken V4 (Wireless)", wireless);

    const TrafficCase kitty[] = {
        {"ten LEDs", UpdateAll(), {Frame(0x23, 0x09, 10, 0x80)}},
    };
    ExpectTrafficTable(DetectRazerKrakenV4Controllers, KrakenV4(0x0588), "Razer Kraken Kitty V3 Pro (Wireless)", kitty);
}

TEST_F(RazerKrakenV4Test, IdentityAndLEDs)
{
    std::vector<uint8_t> firmware(64, 0);
    firmware[13] = 1;
    firmware[14] = 2;
    firmware[15] = 3;
    firmware[16] = 4;
    std::vector<uint8_t> serial(64, 0);
    const std::string    text = "SN\x1D\x1E" "ABCDEFGHIJK";
    std::copy(text.begin(), text.end(), serial.begin() + 13);

    auto dev = DetectWithReads(DetectRazerKrakenV4Controllers, KrakenV4(0x0587), "Razer Kraken Kitty V3 Pro (Wired)",
                               {firmware, serial});
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetVersion(), "v1.2.3.4");
    EXPECT_EQ(dev->GetSerial(), "SN \x1E" "ABCDEFGHIJK");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_HEADSET);
    EXPECT_EQ(LEDNames(*dev), (std::vector<std::string>{"Headset LED 1", "Headset LED 2", "Headset LED 3", "Headset LED 4",
                                               "Headset LED 5", "Headset LED 6", "Headset LED 7", "Headset LED 8",
                                               "Headset LED 9", "Ears"}));
    const BrightModeRow modes[] = {
        {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 0, 0},
        {{"Wave", 1, 0x10, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_RIGHT, 0, 0, 0}, 0, 255, 255},
    };
    ExpectModeRows(dev->modes, modes);

    dev = DetectOnFake(DetectRazerKrakenV4Controllers, KrakenV4(0x056B), "Razer Kraken V4 (Wired)");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetVersion(), "v0.0.0.0") << "no answer";
    EXPECT_EQ(dev->GetSerial(), std::string(15, ' '));
    EXPECT_EQ(dev->leds.size(), 9u);
    dev.reset();
    FakeHid::Reset();
}
