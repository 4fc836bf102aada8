/*
 * Runs the mouse detector against a fake HID device and checks the bytes it writes, the model it
 * builds and its registration. Expected lighting reports come from one helper, so a table row
 * states just the mode byte, colours, brightness and speed. The identity test also makes one
 * report fail and looks for the log line. Both tests that detect directly use one device record,
 * whose interface and usage match the registration row.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/LaviewTechnologyController/LaviewTechnologyControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const char* PATH = "/dev/hidraw15";

const FakeHid::VirtualDevice MOUSE = [] {
    FakeHid::VirtualDevice v{PATH, 0x22D4, 0x1503};
    v.interface_number    = 1;
    v.usage_page          = 0xFF01;
    v.usage               = 0x02;
    v.manufacturer_string = L"Laview Technology";
    v.serial_number       = L"GL-5";
    v.release_number      = 0x0102;
    return v;
}();

const std::string PALETTE = "ff 00 00 ff a5 00 ff ff 00 00 ff 00 00 7f ff 00 00 ff 8b 00 ff";

// The lighting report as HidTraffic shows it.
std::string Report(uint8_t mode, const std::string& colors, uint8_t brightness, uint8_t speed)
{
    // The buffer is the six given bytes zero-filled to 64. Colours begin at 17, so the 21-byte
    // palette ends at 37, before brightness at 56 and speed at 58. A colour list longer than 39
    // bytes would be overwritten there.
    std::vector<uint8_t> r = Bytes("a1 0c 00 00 00 01", 64);
    r[16]                  = mode;
    std::vector<uint8_t> c = Bytes(colors);
    std::copy(c.begin(), c.end(), r.begin() + 17);
    r[56] = brightness;
    r[58] = speed;
    // Trailing zeros go because the traffic lines leave them out; the /64 still states the full
    // size. With brightness 50 and speed 0 the last byte kept is 56, so 57 remain. empty() is
    // asked first because back() on an empty vector is undefined.
    while(!r.empty() && r.back() == 0)
    {
        r.pop_back();
    }
    return "feature " + Hex(r) + " /64";
}

class LaviewDetectionTest : public HIDFamilyDetectionTest<&DetectLaviewTechnologyControllers>
{
};
}

TEST(LaviewTechnologyTest, Traffic)
{
    // SelectMode takes a position in the mode list, while Report takes the byte sent: position 8
    // is Off with byte 0, 5 is Breathing with 4, 3 is Wave with 20.
    const TrafficCase cases[] = {
        {"Off: mode 0, no brightness or speed, the palette", [](RGBController& d) { SelectMode(d, 8); },
         {Report(0, PALETTE, 0, 0)}},
        {"Custom carries the LED's colour", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x12, 0x34, 0x56));
             SelectMode(d, 0);
         },
         {Report(1, "12 34 56", 50, 0)}},
        {"a colour change in Custom resends the whole report", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x01, 0x02, 0x03));
             d.UpdateLEDs();
         },
         {Report(1, "01 02 03", 50, 0)}},
        {"Breathing carries its own colour, speed and brightness unscaled", [](RGBController& d) {
             d.SetModeSpeed(5, 100);
             d.SetModeBrightness(5, 100);
             SelectMode(d, 5);
         },
         {Report(4, "ff 00 00", 100, 100)}},
        {"Wave shows the palette", [](RGBController& d) { SelectMode(d, 3); }, {Report(20, PALETTE, 50, 50)}},
    };
    ExpectTrafficTable(DetectLaviewTechnologyControllers, MOUSE, "Glorious Model I", cases);
}

TEST(LaviewTechnologyTest, IdentityFromTheRecordAndAFailedReportIsLogged)
{
    LogRecorder                    log;
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLaviewTechnologyControllers, MOUSE, "Glorious Model I");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetVendor(), "Laview Technology");
    EXPECT_EQ(dev->GetSerial(), "GL-5");
    // The release number 0x0102 is reported in decimal: 1 * 256 + 2 = 258.
    EXPECT_EQ(dev->GetVersion(), "258");
    EXPECT_EQ(dev->GetDescription(), "Glorious Device");
    const ModeRow modes[] = {
        {"Custom", 1, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Flashing", 2, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 100, 50},
        {"Chase", 17, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 100, 50},
        {"Wave", 20, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 100, 50},
        {"Spectrum Cycle", 6, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 100, 50},
        {"Breathing", 4, 0x51, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 1, 100, 50},
        {"Spectrum Breathing", 21, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 100, 50},
        {"Rainbow Wave", 16, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 100, 50},
        {"Off", 0, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(WithBlackColours(dev->modes), modes);
    const BrightnessRow brightness[] = {{0, 100, 50}, {0, 100, 50}, {0, 100, 50}, {0, 100, 50}, {0, 100, 50},
                                        {0, 100, 50}, {0, 100, 50}, {0, 100, 50}, {0, 0, 0}};
    ExpectModeBrightness(dev->modes, brightness);
    // One entry per mode, in list order. Breathing, the sixth, holds red, which reads 0x0000FF
    // because an rgb_color keeps red in its low byte.
    const std::vector<std::vector<rgb_color>> colours = {{}, {}, {}, {}, {}, {0x0000FF}, {}, {}, {}};
    EXPECT_EQ(ModeColours(dev->modes), colours);

    // Armed after detection, so the failure hits the report of the single-LED update.
    FakeHid::FailNext(PATH, FakeHid::Report::Feature);
    dev->UpdateSingleLED(0);
    EXPECT_TRUE(log.Has(LL_ERROR, "[Glorious Model I] Failure to send report (fake hidapi error)!"));
    dev.reset();
    FakeHid::Reset();
}

TEST_F(LaviewDetectionTest, RegistrationFindsTheMouse)
{
    const HIDRegistration rows[] = {{"Glorious Model I", 0x22D4, 0x1503, 1, 0xFF01, 0x02}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{"Glorious Model I"});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Glorious Model I"});
}
