#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HidTrafficWaits.h"
#include "IdentityRow.h"
#include "ManualClock.h"
#include "AdapterTables.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/LGMonitorController/LGMonitorControllerDetect.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <map>
#include <thread>

using namespace std::chrono_literals;

namespace
{
const char* PATH = "/dev/hidraw9";

const FakeHid::VirtualDevice MONITOR = HidRecord(PATH, 0x043E, 0x9A8A, 1, 0xFF01, 0x01, L"LG-SN-1");

const std::string POWER_ON = "output 00 53 43 cf 02 02 01 00 de 45 44 /65";
const std::string MODE_8   = "output 00 53 43 ca 02 02 03 08 d1 45 44 /65";

// LED index -> the red, green and blue bytes it carries; unlisted LEDs are black.
using LedBytes = std::map<std::size_t, std::array<uint8_t, 3>>;

// A 48-LED frame of the given LED colours.
std::vector<std::string> Frame(const LedBytes& leds, uint8_t checksum)
{
    std::vector<uint8_t> m = {0x53, 0x43, 0xC1, 0x02, 0x91, 0x00};
    m.resize(150, 0);
    for(const auto& [index, rgb] : leds)
    {
        std::copy(rgb.begin(), rgb.end(), m.begin() + static_cast<std::ptrdiff_t>(6 + 3 * index));
    }
    m.insert(m.end(), {checksum, 0x45, 0x44});
    m.resize(192, 0);
    std::vector<std::string> out;
    for(std::size_t off = 0; off < 192; off += 64)
    {
        std::vector<uint8_t> r = {0x00};
        r.insert(r.end(), m.begin() + static_cast<std::ptrdiff_t>(off), m.begin() + static_cast<std::ptrdiff_t>(off + 64));
        out.push_back(TrafficLine("output", r, 65));
    }
    return out;
}

std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for(const auto& p : parts)
    {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// A monitor whose first keep-alive upload has gone out; the clock moves only
// when a test says so.
class LGMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dev = DetectOnFake(DetectLGMonitorControllers, MONITOR, "LG 27GN950-B Monitor");
        ASSERT_NE(dev, nullptr);
        ASSERT_TRUE(WaitForTraffic(PATH, Frame({}, 0x42)[2], 1));
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        first_upload = HidTraffic(PATH);
        FakeHid::ClearReports();
    }
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    std::vector<std::string> After(const std::function<void()>& act)
    {
        FakeHid::ClearReports();
        act();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(PATH);
    }

    ManualClock                    clock;
    std::unique_ptr<RGBController> dev;
    std::vector<std::string>       first_upload;
};

using LGMonitorDetection = HIDFamilyDetectionTest<&DetectLGMonitorControllers>;
}

TEST_F(LGMonitorTest, IdentityModesAndZone)
{
    ExpectIdentity(*dev, {"LG 27GN950-B Monitor", "LG", "LG Monitor", "", "LG-SN-1", "HID: /dev/hidraw9",
                          DEVICE_TYPE_MONITOR});
    const ModeRow rows[] = {
        {"Direct", 8, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 1, 0x250, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Spectrum Cycle", 5, 0x210, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Rainbow Wave", 6, 0x210, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Off", 0, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, rows);
    ExpectBrightnessRanges(dev->modes, 1, 12, 12, true);
    const ZoneRow zones[] = {{"Screen", ZONE_TYPE_LINEAR, 48, 48, 48, 0}};
    ExpectZoneRows(dev->zones, zones);
    std::vector<std::string> names, expected_names;
    for(const led& l : dev->leds)
    {
        names.push_back(l.name);
        EXPECT_EQ(l.value, 0u);
    }
    for(int i = 1; i <= 48; i++)
    {
        expected_names.push_back("LED " + std::to_string(i));
    }
    EXPECT_EQ(names, expected_names);
}

TEST_F(LGMonitorTest, MessagesOnTheWire)
{
    // The first upload powers the lighting on and enters per-LED mode.
    EXPECT_EQ(first_upload, Concat({{POWER_ON, MODE_8}, Frame({}, 0x42)}));

    EXPECT_EQ(After([&] {
                  dev->SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
                  dev->SetColor(1, ToRGBColor(0x44, 0x55, 0x66));
                  dev->SetColor(47, ToRGBColor(0x77, 0x88, 0x99));
                  dev->UpdateLEDs();
              }),
              Frame({{0, {0x11, 0x22, 0x33}}, {1, {0x44, 0x55, 0x66}}, {47, {0x77, 0x88, 0x99}}}, 0x53));

    dev->SetModeColor(1, 0, ToRGBColor(0x11, 0x22, 0x33));
    dev->SetModeBrightness(1, 7);
    EXPECT_EQ(After([&] { SelectMode(*dev, 1); }),
              (std::vector<std::string>{"output 00 53 43 ca 02 02 03 01 d8 45 44 /65",
                                        "output 00 53 43 cf 02 02 01 07 d9 45 44 /65",
                                        "output 00 53 43 cd 02 04 01 11 22 33 da 45 44 /65"}));
    // Leaving Direct clears the per-LED flag, not the power.
    dev->SetAllColors(0);
    EXPECT_EQ(After([&] { dev->UpdateLEDs(); }), Concat({{MODE_8}, Frame({}, 0x42)}));

    EXPECT_EQ(After([&] { SelectMode(*dev, 2); }),
              (std::vector<std::string>{"output 00 53 43 ca 02 02 03 05 dc 45 44 /65",
                                        "output 00 53 43 cf 02 02 01 0c d2 45 44 /65"}));
    EXPECT_EQ(After([&] { SelectMode(*dev, 4); }),
              (std::vector<std::string>{"output 00 53 43 cf 02 02 02 00 dd 45 44 /65"}));
    // After Off the next upload powers on again.
    EXPECT_EQ(After([&] { dev->UpdateLEDs(); }), Concat({{POWER_ON, MODE_8}, Frame({}, 0x42)}));
    // Selecting Direct sends nothing by itself.
    EXPECT_TRUE(After([&] { SelectMode(*dev, 0); }).empty());
}

TEST_F(LGMonitorTest, KeepaliveOnlyInDirect)
{
    clock.Advance(400ms);
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(HidTraffic(PATH).empty());
    clock.Advance(120ms);
    ASSERT_TRUE(WaitForTraffic(PATH, Frame({}, 0x42)[2], 1));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(HidTraffic(PATH), Frame({}, 0x42));

    SelectMode(*dev, 2);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    FakeHid::ClearReports();
    for(int i = 0; i < 5; i++)
    {
        clock.Advance(300ms);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_TRUE(HidTraffic(PATH).empty());
    EXPECT_TRUE(SilentAfterDestruction(dev, clock, PATH, 600ms));
}

TEST_F(LGMonitorDetection, RegistrationAndAFailedOpen)
{
    const HIDRegistration expected[] = {{"LG 27GN950-B Monitor", 0x043E, 0x9A8A, 1, 0xFF01, 0x01}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, expected));
    EXPECT_EQ(DetectOnFake(DetectLGMonitorControllers, MONITOR, "LG 27GN950-B Monitor", true), nullptr);
    FakeHid::Reset();
}
