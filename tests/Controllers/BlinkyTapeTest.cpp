#include "DeviceIdle.h"
#include "FakeSerialPort.h"
#include "FakeSysfs.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "IdentityRow.h"
#include "ZoneRows.h"

#include "Controllers/BlinkyTapeController/BlinkyTapeControllerDetect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
std::unique_ptr<RGBController> DetectOn(const std::string& port)
{
    SerialDeviceInfo    info{0x1D50, 0x605E, port, ""};
    DetectedControllers found = DetectBlinkyTapeControllers(&info, "BlinkyTape");
    EXPECT_EQ(found.size(), 1u);
    return std::unique_ptr<RGBController>(found.empty() ? nullptr : found[0]);
}

// What one LED update with these colours writes, the zone sized to them first.
std::string Frame(FakeSerialPty& pty, RGBController& device, const std::vector<rgb_color>& colors)
{
    device.ResizeZone(0, static_cast<int>(colors.size()));
    EXPECT_TRUE(WaitForDeviceIdle(device));
    pty.ClearWritten();
    device.colors = colors;
    device.UpdateLEDs();
    EXPECT_TRUE(WaitForDeviceIdle(device));
    EXPECT_TRUE(pty.WaitForWritten(3 * colors.size() + 1));
    std::this_thread::sleep_for(10ms);
    return HexOfString(pty.Written());
}
}

using BlinkyTapeDetection = SerialFamilyDetectionTest<&DetectBlinkyTapeControllers>;

TEST_F(BlinkyTapeDetection, RegisteredForItsUsbIdAndFoundByAPass)
{
    ExpectSingleSerialRegistration(records, "BlinkyTape", 0x1D50, 0x605E);

    FakeSysfs sysfs;
    // Tty names no machine has, so a real strip is never opened.
    sysfs.AddUsbTty("ttyUSB-lumivex-test0", 0x1D50, 0x605E);
    sysfs.AddUsbTty("ttyUSB-lumivex-test1", 0x1D50, 0x605F);
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"BlinkyTape"});
    EXPECT_EQ(ControllerLocations(), std::vector<std::string>{""}) << "no such port here";
}

TEST(BlinkyTape, IdentityAndZone)
{
    FakeSerialPty                  pty;
    std::unique_ptr<RGBController> device = DetectOn(pty.Path());
    ASSERT_NE(device, nullptr);
    ExpectIdentity(*device, {"BlinkyTape", "Blinkinlabs", "BlinkyTape Controller Device", "", "", "COM: " + pty.Path(),
                             DEVICE_TYPE_LEDSTRIP});
    const ZoneRow rows[] = {{"Addressable RGB Header", ZONE_TYPE_LINEAR, 0, 512, 0, 0x3E}};
    ExpectZoneRows(device->zones, rows);

    device->ResizeZone(0, 60);
    ASSERT_TRUE(WaitForDeviceIdle(*device));
    ASSERT_EQ(device->leds.size(), 60u);
    EXPECT_EQ(device->leds.front().name, "Addressable RGB Header, LED 0");
    EXPECT_EQ(device->leds.back().name, "Addressable RGB Header, LED 59");
    EXPECT_EQ(device->colors.size(), 60u);
}

TEST(BlinkyTape, FramesCapValuesBelowTheEndByte)
{
    FakeSerialPty                  pty;
    std::unique_ptr<RGBController> device = DetectOn(pty.Path());
    ASSERT_NE(device, nullptr);
    struct Case
    {
        const char*            what;
        std::vector<rgb_color> colors;
        std::string            frame;
    };
    const Case cases[] = {
        {"white is capped at 254", {ToRGBColor(255, 255, 255), ToRGBColor(10, 20, 30)}, "fe fe fe 0a 14 1e ff"},
        {"no LEDs: the end byte alone", {}, "ff"},
        {"254 stays", {ToRGBColor(254, 0, 255)}, "fe 00 fe ff"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Frame(pty, *device, c.colors), c.frame);
    }
}

TEST(BlinkyTape, UnopenablePortGivesADeviceThatSendsNothing)
{
    std::unique_ptr<RGBController> lost = DetectOn("/nonexistent/ttyBlinky");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->location, "");
    lost->ResizeZone(0, 2);
    lost->UpdateLEDs();
    EXPECT_TRUE(WaitForDeviceIdle(*lost));

    FakeSerialPty                  pty;
    FakeSerialPty                  other;
    std::unique_ptr<RGBController> first  = DetectOn(pty.Path());
    std::unique_ptr<RGBController> second = DetectOn(other.Path());
    EXPECT_EQ(first->location, "COM: " + pty.Path());
    EXPECT_EQ(second->location, "COM: " + other.Path());
}
