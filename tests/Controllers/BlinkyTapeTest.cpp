/*
 * Tests an LED strip on a serial port by letting the controller write into a pseudo-terminal and
 * reading the bytes back. A frame is three bytes per LED followed by ff, so colour values have to
 * stay below ff. The zone starts empty and must be sized before colours are set; updates finish in
 * their own time, which is why the frame helper waits both for the device and for the bytes.
 */
#include "DeviceIdle.h"
#include "FakeSerialPort.h"
#include "FakeSysfs.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "IdentityRow.h"
#include "ModeRows.h"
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
// Takes ownership of the raw pointer that detection returns. An empty result becomes null, for the
// caller to check.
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
    // Cleared only after the resize has settled, so nothing it may have written counts towards the
    // frame.
    pty.ClearWritten();
    device.colors = colors;
    device.UpdateLEDs();
    EXPECT_TRUE(WaitForDeviceIdle(device));
    // Three bytes per LED and the end byte: two LEDs make 7, none makes 1.
    EXPECT_TRUE(pty.WaitForWritten(3 * colors.size() + 1));
    // The wait above ends once enough bytes are there; this pause lets surplus ones arrive and
    // spoil the comparison.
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
    // Differs from the registered product id by one and must not add a second controller.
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
    // The zone begins with no LEDs and can be sized up to 512.
    const ZoneRow rows[] = {{"Addressable RGB Header", ZONE_TYPE_LINEAR, 0, 512, 0, 0x3E}};
    ExpectZoneRows(device->zones, rows);
    const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(device->modes, modes);
    ExpectModeBrightness(device->modes, std::vector<BrightnessRow>{{0, 0, 0}});

    device->ResizeZone(0, 60);
    ASSERT_TRUE(WaitForDeviceIdle(*device));
    std::vector<std::pair<std::string, uint32_t>> leds;
    for(int i = 0; i < 60; i++)
    {
        leds.emplace_back("Addressable RGB Header, LED " + std::to_string(i), 0);
    }
    EXPECT_EQ(LEDNamesAndValues(device->leds), leds);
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
        {"red, green, blue of each LED in order",
         {ToRGBColor(0x01, 0x02, 0x03), ToRGBColor(0x04, 0x05, 0x06), ToRGBColor(0x07, 0x08, 0x09)},
         "01 02 03 04 05 06 07 08 09 ff"},
    };
    // One device serves all the cases, so the zone also shrinks and grows between frames, from two
    // LEDs to none and up again.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Frame(pty, *device, c.colors), c.frame);
    }
}

TEST(BlinkyTape, UnopenablePortGivesADeviceThatSendsNothing)
{
    // A port that cannot be opened still gives a controller, with an empty location. Resizing and
    // updating it must come to rest instead of hanging.
    std::unique_ptr<RGBController> lost = DetectOn("/nonexistent/ttyBlinky");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->location, "");
    lost->ResizeZone(0, 2);
    lost->UpdateLEDs();
    EXPECT_TRUE(WaitForDeviceIdle(*lost));

    FakeSerialPty                  pty;
    FakeSerialPty                  other;
    // Two strips are open at the same time, and each keeps its own port as its location.
    std::unique_ptr<RGBController> first  = DetectOn(pty.Path());
    std::unique_ptr<RGBController> second = DetectOn(other.Path());
    EXPECT_EQ(first->location, "COM: " + pty.Path());
    EXPECT_EQ(second->location, "COM: " + other.Path());
}
