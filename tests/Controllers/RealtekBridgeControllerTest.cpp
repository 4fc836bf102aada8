#include "AdapterHelpers.h"
#include "FamilyDetectionFixture.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HexBytes.h"
#include "ModeRows.h"
#include "RealtekTestChip.h"

#include "Controllers/RealtekBridgeController/RGBController_RealtekBridge.h"
#include "Controllers/RealtekBridgeController/RealtekBridgeController.h"
#include "Controllers/RealtekBridgeController/RealtekBridgeControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
const char* PATH = "/dev/hidraw8";
using Lines      = std::vector<std::string>;

class RealtekBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice({PATH, 0x0BDA, 0x9210});
    }
    void TearDown() override
    {
        dev.reset();
        controller.reset();
        FakeHid::Reset();
    }

    void Script(int32_t led_count, uint16_t brightness_word = 0xFF00)
    {
        chip.StatusOk();
        std::vector<uint8_t> header(64, 0);
        for(int i = 0; i < 4; i++)
        {
            header[24 + i] = static_cast<uint8_t>(static_cast<uint32_t>(led_count) >> (8 * i));
        }
        header[28] = static_cast<uint8_t>(brightness_word);
        header[29] = static_cast<uint8_t>(brightness_word >> 8);
        chip.Data(RealtekTestChip::Read(REALTEK_FN_LED_CONFIG_READ), 64, header);
    }

    void MakeController(int32_t led_count)
    {
        Script(led_count);
        controller = std::make_unique<RealtekBridgeController>(HidDevice::OpenPath(PATH).Release(), info);
        FakeHid::ClearReports();
    }

    void MakeDevice(int32_t led_count, uint16_t brightness_word = 0xFF00)
    {
        Script(led_count, brightness_word);
        chip.Probe(1);
        DetectedControllers found = DetectRealtekBridgeControllers(&info, "RTL9210");
        ASSERT_EQ(found.size(), 1u);
        dev.reset(static_cast<RGBController_RealtekBridge*>(found[0]));
        FakeHid::ClearReports();
    }

    // Colour of frame k of LED i in the host's table, as "rr gg bb".
    std::string Frame(int led, int k)
    {
        std::vector<uint8_t> t = controller->GetFrameTable();
        return Hex(&t[161 * led + 32 + 3 * k], 3);
    }
    std::string EntryHead(int led)
    {
        std::vector<uint8_t> t = controller->GetFrameTable();
        return Hex(&t[161 * led], 11);
    }

    FakeClock                                    clock;
    RealtekTestChip                              chip{PATH};
    hid_device_info                              info = RealtekInfo(PATH, 0x9210, L"RTL9210 NVMe");
    std::unique_ptr<RealtekBridgeController>     controller;
    std::unique_ptr<RGBController_RealtekBridge> dev;
};
}

TEST_F(RealtekBridgeTest, DetectionStartsInPerLEDControl)
{
    Script(8, 0x8000);
    chip.Probe(1);
    DetectedControllers found = DetectRealtekBridgeControllers(&info, "RTL9210");
    ASSERT_EQ(found.size(), 1u);
    dev.reset(static_cast<RGBController_RealtekBridge*>(found[0]));
    Lines ex = chip.Exchanges();
    ASSERT_GE(ex.size(), 5u);
    EXPECT_EQ(Lines(ex.begin(), ex.begin() + 5), (Lines{"R 0092 0 0 ac004000 96", "R 02cc 0 0 0 64",
                                                         "R 02cc 0 0 40 3220", "W 014c 1 0 0 1 : 59 /64",
                                                         "R 04cc 6 0 0 1"}));
    EXPECT_EQ(dev->GetName(), "RTL9210 NVMe");
    EXPECT_EQ(dev->GetDescription(), "RealtekStorage Device");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw8");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_STORAGE);
    const uint32_t      SPEC    = MODE_COLORS_MODE_SPECIFIC, NONE = MODE_COLORS_NONE;
    const BrightModeRow modes[] = {
        {{"Direct", 0, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 255, 0x80},
        {{"Static", 1, 0x50, 1, 1, 1, SPEC, 0, 0, 0, 0}, 0, 255, 0x80},
        {{"Blink", 2, 0x51, 1, 1, 1, SPEC, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Breathing", 3, 0x51, 1, 1, 1, SPEC, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Spectrum", 4, 0x11, 0, 0, 0, NONE, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Scroll", 5, 0x51, 1, 1, 1, SPEC, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Rainbow Scroll", 6, 0x11, 0, 0, 0, NONE, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Running Water", 7, 0x51, 1, 1, 1, SPEC, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Sliding", 8, 0x11, 0, 0, 0, NONE, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Newton Cradle", 9, 0x11, 0, 0, 0, NONE, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Meteor", 10, 0x51, 1, 1, 1, SPEC, 0, 1, 100, 50}, 0, 255, 0x80},
    };
    ExpectModeRows(dev->modes, modes);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].name, "strip");
    EXPECT_EQ(dev->zones[0].leds_count, 8u);
    EXPECT_EQ(dev->zones[0].leds_max, 8u);
    EXPECT_EQ(dev->zones[0].flags, 0u);
    EXPECT_EQ(LEDNames(*dev), (std::vector<std::string>{"led 1", "led 2", "led 3", "led 4", "led 5", "led 6", "led 7", "led 8"}));

    FakeHid::ClearReports();
    dev.reset();
    EXPECT_EQ(chip.Exchanges(), (Lines{"W 014c 0 0 0 1 : 59 /64"}));
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);

    chip.StatusOk();
    chip.Probe(0);
    EXPECT_TRUE(DetectRealtekBridgeControllers(&info, "RTL9210").empty());
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
}

TEST_F(RealtekBridgeTest, LEDCountFromTheHeaderIsBoundedToTheTable)
{
    struct Case
    {
        int32_t  header;
        uint32_t leds;
    } cases[] = {{20, 20}, {21, 20}, {0x7FFFFFFF, 20}, {-1, 0}, {0, 0}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.header);
        MakeDevice(c.header);
        EXPECT_EQ(dev->zones[0].leds_count, c.leds);
        EXPECT_EQ(dev->colors.size(), c.leds);
        dev.reset();
    }
}

TEST_F(RealtekBridgeTest, DirectFramesAndBrightness)
{
    MakeDevice(3);
    dev->SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
    dev->SetColor(1, ToRGBColor(0x44, 0x55, 0x66));
    dev->SetColor(2, ToRGBColor(0x77, 0x88, 0x99));
    dev->modes[0].brightness = 200;
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    Lines ex = chip.Exchanges();
    ASSERT_EQ(ex.size(), 3u);
    EXPECT_EQ(ex[0], "W 014c 1 0 0 1 : 59 /64");
    EXPECT_EQ(ex[1].substr(0, 16), "W 024c 0 0 0 64 ");
    EXPECT_NE(ex[1].find(" c8 /64"), std::string::npos);    // 200 << 8 at offset 28
    EXPECT_EQ(ex[2], "W 034c 6 0 3 9 : 59 22 33 44 55 66 77 88 99 /64");

    // The switch goes out before every frame; the header only on a change.
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(chip.Exchanges(), (Lines{"W 014c 1 0 0 1 : 59 /64", "W 034c 6 0 3 9 : 59 22 33 44 55 66 77 88 99 /64"}));
}

TEST_F(RealtekBridgeTest, EffectTables)
{
    MakeController(5);
    // Scroll over five LEDs: eight frames, each LED on its way out and back.
    EXPECT_EQ(controller->SetMode(5, {ToRGBColor(0xAA, 0xBB, 0xCC)}, 50, 255), 0);
    EXPECT_EQ(EntryHead(0), "02 08 ec 13 00 00 00 00 04 00 00");
    EXPECT_EQ(Frame(0, 0), "aa bb cc");
    EXPECT_EQ(Frame(0, 7), "00 00 00");
    EXPECT_EQ(Frame(1, 1), "aa bb cc");
    EXPECT_EQ(Frame(1, 7), "aa bb cc");
    EXPECT_EQ(Frame(4, 4), "aa bb cc");
    EXPECT_EQ(Frame(4, 3), "00 00 00");
    Lines ex = chip.Exchanges();
    ASSERT_EQ(ex.size(), 3u);
    EXPECT_EQ(ex[1].substr(0, 23), "W 024c 0 0 40 3220 : 57");
    EXPECT_NE(ex[1].find("/4096"), std::string::npos);
    EXPECT_EQ(ex[2], "W 014c 0 0 0 1 : 59 /64");

    // Meteor at speed 50 over four LEDs: timing 5100 / 200 and step 2550 / 4.
    controller.reset();
    MakeController(4);
    controller->SetMode(10, {ToRGBColor(1, 2, 3)}, 50, 255);
    EXPECT_EQ(EntryHead(3), "04 02 00 00 00 00 19 19 06 7d 02");

    // Newton cradle over eight LEDs: the middle LED is red in frames 3 to 6.
    controller.reset();
    MakeController(8);
    controller->SetMode(9, {}, 50, 255);
    EXPECT_EQ(EntryHead(4).substr(0, 5), "02 0a");
    for(int k = 0; k < 10; k++)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(Frame(4, k), (k >= 3 && k <= 6) ? "ff 00 00" : "00 ff 00");
    }
    EXPECT_EQ(Frame(0, 0), "ff 80 00");
    EXPECT_EQ(Frame(0, 9), "ff 80 00");
    EXPECT_EQ(Frame(7, 4), "00 00 ff");
    EXPECT_EQ(Frame(7, 5), "00 00 ff");

    // Twenty LEDs: every effect fits the 43 frames of an entry.
    controller.reset();
    MakeController(20);
    struct Count { uint8_t effect; uint8_t frames; } counts[] = {{5, 38}, {7, 40}, {8, 20}, {6, 38}, {9, 34}};
    for(const Count& c : counts)
    {
        controller->SetMode(c.effect, {ToRGBColor(9, 9, 9)}, 50, 255);
        EXPECT_EQ(controller->GetFrameTable()[161 * 19 + 1], c.frames) << int(c.effect);
    }
    controller->SetMode(6, {}, 50, 255);
    EXPECT_EQ(Frame(0, 0), "ff 00 00");    // hue 0 of the scrolling rainbow
    controller->SetMode(8, {}, 50, 255);
    EXPECT_EQ(Frame(0, 5), "7f ff 00");    // hue 90 = 5 x 360 / 20
}

TEST_F(RealtekBridgeTest, ModesWithoutLEDsAndUnknownEffects)
{
    MakeController(0);
    // Everything but the cradle writes an all-zero table; the cradle writes nothing.
    EXPECT_EQ(controller->SetMode(10, {ToRGBColor(1, 2, 3)}, 50, 255), 0);
    Lines ex = chip.Exchanges();
    ASSERT_EQ(ex.size(), 3u);
    EXPECT_EQ(ex[1], "W 024c 0 0 40 3220 : 57 /4096");

    FakeHid::ClearReports();
    EXPECT_EQ(controller->SetMode(9, {}, 50, 255), 0);
    EXPECT_EQ(chip.Exchanges(), (Lines{"W 014c 0 0 0 1 : 59 /64"}));

    // An effect the chip does not know, with an unchanged brightness, sends nothing and fails.
    FakeHid::ClearReports();
    EXPECT_EQ(controller->SetMode(11, {}, 50, 255), -1);
    EXPECT_TRUE(chip.Exchanges().empty());
}

TEST(RealtekBridgeHsv, IntegerConversion)
{
    struct Case { uint32_t h; uint8_t s, v; rgb_color want; } cases[] = {
        {0, 255, 255, ToRGBColor(255, 0, 0)},
        {120, 255, 255, ToRGBColor(0, 255, 0)},
        {240, 255, 255, ToRGBColor(0, 0, 255)},
        {90, 255, 255, ToRGBColor(0x7F, 0xFF, 0)},
        {400, 0, 77, ToRGBColor(77, 77, 77)},
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(RealtekBridgeHsvToRgb(c.h, c.s, c.v), c.want) << c.h;
    }
}

/*---------------------------------------------------------*\
| Registration through the detection manager                |
\*---------------------------------------------------------*/
namespace
{
class RealtekBridgeDetectionTest : public FamilyDetectionFixture
{
protected:
    RealtekBridgeDetectionTest() : FamilyDetectionFixture({"RTL9220", "RTL9201", "RTL9210"}) {}
};
}

TEST_F(RealtekBridgeDetectionTest, EveryBridgeIsFound)
{
    const HIDRegistration rows[] = {{"RTL9220", 0x0BDA, 0x9220, -1, 0xFF00, 1},
                                    {"RTL9201", 0x0BDA, 0x9201, -1, 0xFF00, 1},
                                    {"RTL9210", 0x0BDA, 0x9210, -1, 0xFF00, 1}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    struct Node { const char* path; uint16_t pid; uint16_t usage_page; const wchar_t* product; } nodes[] = {
        {"/dev/hidraw1", 0x9220, 0xFF00, L"RTL9220"},
        {"/dev/hidraw2", 0x9201, 0xFF00, L"RTL9201"},
        {"/dev/hidraw3", 0x9210, 0xFF00, L"RTL9210"},
        {"/dev/hidraw4", 0x9211, 0xFF00, L"Other bridge"},
        {"/dev/hidraw5", 0x9210, 0x0001, L"Keyboard page"},
    };
    for(const Node& n : nodes)
    {
        FakeHid::VirtualDevice d{n.path, 0x0BDA, n.pid};
        d.usage_page     = n.usage_page;
        d.usage          = 1;
        d.product_string = n.product;
        FakeHid::AddDevice(d);
        RealtekTestChip chip(n.path);
        chip.StatusOk();
        chip.Probe(1);
    }
    RunPass();
    std::vector<std::string> names = ControllerNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"RTL9201", "RTL9210", "RTL9220"}));
    EXPECT_TRUE(FakeHid::Reports("/dev/hidraw4").empty());
    EXPECT_TRUE(FakeHid::Reports("/dev/hidraw5").empty());
}
