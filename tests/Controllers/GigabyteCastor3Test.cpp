#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "ModeRows.h"

#include "Controllers/GigabyteAorusWaterforceController/GigabyteAorusCPUCoolerController.h"
#include "Controllers/GigabyteAorusWaterforceController/GigabyteCastor3ControllerDetect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string NAME = "Gigabyte Aorus Waterforce X II 360";

const FakeHid::VirtualDevice COOLER = HidRecord("/dev/hidraw42", 0x0414, 0x7A5E, 0, 0x0000, 0x0002, L"WF-0815");

std::string Out(const std::string& bytes)
{
    return "output 99 " + bytes + " /6144";
}

const std::string TRAILER = Out("b6");

// Sets the mode's colours (their count too), then selects it.
std::function<void(RGBController&)> Select(const std::string& name, std::vector<rgb_color> colours = {},
                                           int brightness = -1, int speed = -1)
{
    return [=](RGBController& d) {
        const int m = ModeIndex(d, name);
        if(!colours.empty())
        {
            d.SetModeColorsCount(m, colours.size());
        }
        for(size_t i = 0; i < colours.size(); i++)
        {
            d.SetModeColor(m, i, colours[i]);
        }
        if(brightness >= 0)
        {
            d.SetModeBrightness(m, brightness);
        }
        if(speed >= 0)
        {
            d.SetModeSpeed(m, speed);
        }
        SelectMode(d, m);
    };
}

std::unique_ptr<RGBController> DetectWithReply(const std::vector<uint8_t>* reply)
{
    return DetectWithReads(DetectGigabyteCastor3Controllers, COOLER, NAME,
                           reply ? std::vector<std::vector<uint8_t>>{*reply} : std::vector<std::vector<uint8_t>>{});
}

class GigabyteCastor3DetectionTest : public HIDFamilyDetectionTest<&DetectGigabyteCastor3Controllers>
{
};
}

TEST(GigabyteCastor3Test, ModeFrames)
{
    const rgb_color c1 = ToRGBColor(1, 2, 3), c2 = ToRGBColor(4, 5, 6), c3 = ToRGBColor(7, 8, 9);
    const std::vector<std::string> off = {Out("c9 01 00 0a 02 01"), Out("cd"), TRAILER};
    const TrafficCase cases[] = {
        {"detection asks for the version", nullptr, {Out("de")}},
        {"Static: speed 5 as 0x64, then its colour", Select("Static", {ToRGBColor(10, 20, 30)}, 7),
         {Out("c9 01 64 07 02 01"), Out("cd 0a 14 1e"), TRAILER}},
        {"Pulse at speed 1", Select("Pulse", {c1}, 10, 1), {Out("c9 02 14 0a 02 01"), Out("cd 01 02 03"), TRAILER}},
        {"Gradient repeats its brightness in byte 5", Select("Gradient", {c1}, 4, 2),
         {Out("c9 06 28 04 04 01"), Out("cd 01 02 03"), TRAILER}},
        {"Color Shift with three colours repeats the last", Select("Color Shift", {c1, c2, c3}),
         {Out("c9 07 64 0a 08 02"), Out("b0 07 01 02 03 04 05 06"), Out("b1 07 07 08 09 07 08 09"),
          Out("b2 07 07 08 09 07 08 09"), Out("b3 07 07 08 09 07 08 09"), TRAILER}},
        {"Switch with its two default colours", Select("Switch"),
         {Out("c9 0d 64 0a 02 01"), Out("b0 0d ff 00 fe 00 ff fb"), Out("b1 0d 00 ff fb 00 ff fb"),
          Out("b2 0d 00 ff fb 00 ff fb"), Out("b3 0d 00 ff fb 00 ff fb"), TRAILER}},
        {"Spectrum Cycle: header and trailer only", Select("Spectrum Cycle", {}, 3, 4),
         {Out("c9 03 50 03 02 01"), TRAILER}},
        {"Rainbow: header and trailer only", Select("Rainbow"), {Out("c9 0a 64 0a 02 01"), TRAILER}},
        {"Off: the fixed sequence, never mode 255", Select("Off"), off},
        {"an LED update sends the active mode, not the LED colour", [](RGBController& d) {
             d.SetColor(0, 0x123456);
             d.UpdateSingleLED(0);
         },
         off},
    };
    ExpectTrafficTable(DetectGigabyteCastor3Controllers, COOLER, NAME, cases);
}

TEST(GigabyteCastor3Test, EmptyColourListsFallBack)
{
    FakeHid::Reset();
    FakeHid::AddDevice(COOLER);
    GigabyteAorusCPUCoolerController cooler(hid_open_path(COOLER.path.c_str()), COOLER.path.c_str());
    FakeHid::ClearReports();
    cooler.SendModeFrame(1, 5, 10, 2, 1, GigabyteAorusCPUCoolerController::COLORS_SINGLE, {});
    cooler.SendModeFrame(11, 5, 10, 2, 1, GigabyteAorusCPUCoolerController::COLORS_EIGHT, {});
    const std::string red_pair = " 0b ff 00 00 ff";
    EXPECT_EQ(HidTraffic(COOLER.path),
              (std::vector<std::string>{Out("c9 01 64 0a 02 01"), Out("cd ff 66"), TRAILER, Out("c9 0b 64 0a 02 01"),
                                        Out("b0" + red_pair), Out("b1" + red_pair), Out("b2" + red_pair),
                                        Out("b3" + red_pair), TRAILER}));
    FakeHid::Reset();
}

TEST(GigabyteCastor3Test, VersionReply)
{
    struct Case
    {
        const char*          what;
        std::vector<uint8_t> reply;    // empty: none
        std::string          version;
    } cases[] = {
        {"after the report id", Bytes("99 de 0c 00"), "12"},
        {"without the report id", Bytes("de 03"), "3"},
        {"a command without its byte", Bytes("99 de"), ""},
        {"one byte", Bytes("de"), ""},
        {"another command", Bytes("99 cd 05"), ""},
        {"no reply", {}, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = DetectWithReply(c.reply.empty() ? nullptr : &c.reply);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetVersion(), c.version);
        EXPECT_EQ(ReadTimeouts(COOLER.path), std::vector<int>{2000});
    }
    FakeHid::Reset();
}

TEST(GigabyteCastor3Test, IdentityModesAndZone)
{
    std::unique_ptr<RGBController> dev = DetectWithReply(nullptr);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), NAME);
    EXPECT_EQ(dev->GetVendor(), "Gigabyte");
    EXPECT_EQ(dev->GetDescription(), "Gigabyte Aorus Waterforce X II 360 AIO Cooler");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_COOLER);
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw42");
    EXPECT_EQ(dev->GetSerial(), "WF-0815");

    const uint32_t MS = MODE_COLORS_MODE_SPECIFIC;
    const ModeRow rows[] = {
        {"Off", 255, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Static", 1, 0x50, 1, 1, 1, MS, 0, 0, 0, 0},
        {"Pulse", 2, 0x51, 1, 1, 1, MS, 0, 1, 5, 5},
        {"Flash", 4, 0x51, 1, 1, 1, MS, 0, 1, 5, 5},
        {"Double Flash", 5, 0x51, 1, 1, 1, MS, 0, 1, 5, 5},
        {"Spectrum Cycle", 3, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 5, 5},
        {"Gradient", 6, 0x51, 1, 1, 1, MS, 0, 1, 5, 5},
        {"Color Shift", 7, 0x51, 1, 8, 8, MS, 0, 1, 5, 5},
        {"Wave", 8, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 5, 5},
        {"Rainbow", 10, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 5, 5},
        {"Tri-Color", 11, 0x51, 1, 3, 3, MS, 0, 1, 5, 5},
        {"Spin", 12, 0x51, 1, 3, 3, MS, 0, 1, 5, 5},
        {"Switch", 13, 0x51, 1, 2, 2, MS, 0, 1, 5, 5},
    };
    // ExpectModeRows checks black lists; the default colours are checked below.
    for(mode& m : dev->modes)
    {
        std::fill(m.colors.begin(), m.colors.end(), 0);
    }
    ExpectModeRows(dev->modes, rows);
    EXPECT_EQ(dev->modes[1].brightness_min, 1u);
    EXPECT_EQ(dev->modes[1].brightness_max, 10u);
    EXPECT_EQ(dev->modes[1].brightness, 10u);
    dev.reset();

    dev = DetectWithReply(nullptr);
    EXPECT_EQ(dev->modes[7].colors, (std::vector<rgb_color>{0x0000FF, 0x0072FF, 0x00FFFF, 0x00FF00, 0xFFFF00,
                                                             0xFF0000, 0xFF00FF, 0x8080FF}));
    EXPECT_EQ(dev->modes[10].colors, (std::vector<rgb_color>{0xFF0000, 0xFF007D, 0xFF00FF}));
    EXPECT_EQ(dev->modes[11].colors, (std::vector<rgb_color>{0xFE00FF, 0xFBFF00, 0x00FFFF}));
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].name, "LED Ring");
    EXPECT_EQ(dev->GetLEDName(0), "LED Ring");
    dev.reset();
    FakeHid::Reset();
}

TEST_F(GigabyteCastor3DetectionTest, RegistrationAndOpenFailure)
{
    const HIDRegistration rows[] = {{NAME.c_str(), 0x0414, 0x7A5E, 0, 0x0000, 0x0002}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(DetectOnFake(DetectGigabyteCastor3Controllers, COOLER, NAME, true), nullptr);
}
