#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"

#include "Controllers/DuckyKeyboardController/DuckyKeyboardControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
using namespace std::chrono_literals;

const char* PATH      = "/dev/hidraw26";
const char* FULL_NAME = "Ducky Shine 7/Ducky One 2 RGB";
const char* TKL_NAME  = "Ducky One 2 RGB TKL";

FakeHid::VirtualDevice Keyboard(uint16_t pid)
{
    FakeHid::VirtualDevice v{PATH, 0x04D9, pid};
    v.interface_number = 1;
    v.serial_number    = L"DK-9";
    return v;
}

const std::string START = "output 00 56 81 00 00 01 00 00 00 08 00 00 00 aa aa aa aa /65";
const std::string END   = "output 00 51 28 00 00 ff /65";

class DuckyDetectionTest : public HIDFamilyDetectionTest<&DetectDuckyKeyboardControllers>
{
};
}

TEST(DuckyKeyboardTest, IdentityZoneAndInitialisation)
{
    struct Case
    {
        uint16_t    pid;
        const char* name;
        uint32_t    leds;
        uint32_t    columns;
    };
    const Case cases[] = {{0x0348, FULL_NAME, 132, 23}, {0x0356, TKL_NAME, 108, 19}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeClock                      clock;
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectDuckyKeyboardControllers, Keyboard(c.pid), c.name);
        ASSERT_NE(dev, nullptr);
        ExpectIdentity(*dev, {c.name, "Ducky", "Ducky Keyboard Device", "", "DK-9", "HID: /dev/hidraw26",
                              DEVICE_TYPE_KEYBOARD});
        ASSERT_EQ(dev->modes.size(), 1u);
        EXPECT_EQ(dev->modes[0].value, 0xFFFF);
        ASSERT_EQ(dev->zones.size(), 1u);
        EXPECT_EQ(dev->zones[0].leds_count, c.leds);
        EXPECT_EQ(dev->zones[0].matrix_map.height, 6u);
        ASSERT_EQ(dev->zones[0].matrix_map.width, c.columns);
        EXPECT_EQ(dev->zones[0].matrix_map.map[4 * c.columns + 17], 100u);    // Up Arrow
        EXPECT_EQ(dev->GetLEDName(107), "Key: Right Arrow");
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"output 00 41 01 /65"});
        EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>{2ms});
        dev.reset();
    }
    FakeHid::Reset();
}

TEST(DuckyKeyboardTest, ColourBlockInTenReports)
{
    struct Case
    {
        uint16_t    pid;
        std::size_t data5_zeros_from;    // first payload byte of data report 5 past the last LED
        bool        data6_has_colours;
    };
    // 132 LEDs fill block bytes 0-395; 108 LEDs 0-323.
    const Case cases[] = {{0x0348, 65, true}, {0x0356, 5 + 324 - 280, false}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        FakeClock                      clock;
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectDuckyKeyboardControllers, Keyboard(c.pid), "Ducky");
        ASSERT_NE(dev, nullptr);
        // Block byte j holds j (mod 256).
        for(uint32_t i = 0; i < dev->GetLEDCount(); i++)
        {
            dev->SetColor(i, ToRGBColor(3 * i, 3 * i + 1, 3 * i + 2));
        }
        FakeHid::ClearReports();
        clock.ClearSleeps();
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));

        const std::vector<std::string>          traffic = HidTraffic(PATH);
        const std::vector<std::vector<uint8_t>> reports = OutputReports(PATH);
        ASSERT_EQ(reports.size(), 10u);
        EXPECT_EQ(traffic.front(), START);
        EXPECT_EQ(traffic.back(), END);
        EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(10, 2ms));

        const std::vector<uint8_t>& data0 = reports[1];
        EXPECT_EQ(Hex({data0.begin(), data0.begin() + 25}),
                  "00 56 83 00 00 01 00 00 00 80 01 00 c1 00 00 00 00 ff ff ff ff 00 00 00 00");
        EXPECT_EQ(data0[25], 0);
        EXPECT_EQ(data0[26], 1);
        EXPECT_EQ(data0[64], 39);
        for(std::size_t k = 1; k < 8; k++)
        {
            EXPECT_EQ(Hex({reports[1 + k].begin(), reports[1 + k].begin() + 5}),
                      Hex({0x00, 0x56, 0x83, static_cast<uint8_t>(k), 0x00}));
        }
        EXPECT_EQ(reports[2][5], 40);    // data 1 goes on at block byte 40
        const std::vector<uint8_t>& data5 = reports[6];
        for(std::size_t at = c.data5_zeros_from; at < 65; at++)
        {
            EXPECT_EQ(data5[at], 0) << at;
        }
        const std::vector<uint8_t>& data6 = reports[7];    // block bytes 340-399
        EXPECT_EQ(data6[5], c.data6_has_colours ? (340 & 0xFF) : 0);
        EXPECT_EQ(data6[60], c.data6_has_colours ? (395 & 0xFF) : 0);
        EXPECT_EQ(Hex({data6.begin() + 61, data6.end()}), "00 00 00 00");
        EXPECT_EQ(traffic[8], "output 00 56 83 07 /65");
        dev.reset();
    }
    FakeHid::Reset();
}

TEST_F(DuckyDetectionTest, RegistrationsFindBothKeyboards)
{
    const HIDRegistration rows[] = {{TKL_NAME, 0x04D9, 0x0356, 1}, {FULL_NAME, 0x04D9, 0x0348, 1}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 50), (std::vector<std::string>{TKL_NAME, FULL_NAME}));
    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{TKL_NAME, FULL_NAME}));
}
