#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeSerialPort.h"
#include "FamilyDetection.h"

#include "Controllers/DygmaRaiseController/DygmaRaiseController.h"
#include "Controllers/DygmaRaiseController/DygmaRaiseControllerDetect.h"
#include "RGBController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
std::unique_ptr<RGBController> DetectOn(const FakeSerialPty& pty)
{
    return TakeSingleAdapter(DetectDygmaRaiseControllersWithLookup([&](uint16_t vid, uint16_t pid) {
        EXPECT_EQ(vid, 0x1209);
        EXPECT_EQ(pid, 0x2201);
        return std::vector<std::string>{pty.Path()};
    }));
}
}

TEST(DygmaRaiseTest, ThemeLineCarriesEveryLED)
{
    struct Case
    {
        const char* what;
        rgb_color   color;
        size_t      bytes;
    };
    const Case cases[] = {{"all black", ToRGBColor(0, 0, 0), 802}, {"all white", ToRGBColor(255, 255, 255), 1594}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeSerialPty                  pty;
        std::unique_ptr<RGBController> dev = DetectOn(pty);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetLocation(), "COM: " + pty.Path());
        ASSERT_EQ(dev->colors.size(), 132u);
        std::fill(dev->colors.begin(), dev->colors.end(), c.color);
        dev->UpdateLEDs();
        ASSERT_TRUE(pty.WaitForWritten(c.bytes));
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        const std::string line = pty.Written();
        EXPECT_EQ(line.size(), c.bytes);
        EXPECT_EQ(line.rfind("led.theme ", 0), 0u);
        EXPECT_EQ(line.back(), '\n');
    }
}

TEST(DygmaRaiseTest, TwoLEDsLine)
{
    const rgb_color two[] = {ToRGBColor(255, 0, 0), ToRGBColor(0, 0, 255)};
    EXPECT_EQ(DygmaRaiseController::ThemeLine(two, 2), "led.theme 255 0 0 0 0 255\n");
}

TEST(DygmaRaiseTest, ZonesAndPorts)
{
    FakeSerialPty                  pty;
    std::unique_ptr<RGBController> dev = DetectOn(pty);
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(dev->zones.size(), 3u);
    EXPECT_EQ(dev->zones[0].leds_count, 69u);
    EXPECT_EQ(dev->zones[1].leds_count, 62u);
    // The underglow's corners: the left half's top right and the right half's bottom right.
    EXPECT_EQ(dev->zones[1].matrix_map.map[5], 7u);
    EXPECT_EQ(dev->zones[1].matrix_map.map[3 * 14 + 13], 61u);
    EXPECT_EQ(dev->zones[1].matrix_map.map[10 * 14 + 13], 54u);
    EXPECT_EQ(dev->GetLEDName(68), "Key: T7");
    EXPECT_EQ(dev->GetLEDName(131), "Neuron");

    EXPECT_TRUE(DetectDygmaRaiseControllersWithLookup([](uint16_t, uint16_t) { return std::vector<std::string>{}; })
                    .empty());
    // Ports that are not there: each still gives a device whose writes do nothing.
    DetectedControllers two = DetectDygmaRaiseControllersWithLookup(
        [](uint16_t, uint16_t) { return std::vector<std::string>{"/nonexistent/ttyACM7", "", "/nonexistent/ttyACM8"}; });
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0]->GetLocation(), "COM: /nonexistent/ttyACM7");
    EXPECT_EQ(two[1]->GetLocation(), "COM: /nonexistent/ttyACM8");
    for(RGBController* c : two)
    {
        delete c;
    }
}

TEST(DygmaRaiseTest, PlainRegistration)
{
    const std::vector<PlainDetectorRecord> records = RegisteredPlainRecords({&DetectDygmaRaiseControllers});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "Dygma Raise");
    EXPECT_TRUE(records[0].default_enabled);
}
