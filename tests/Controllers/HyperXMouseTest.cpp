#include "Backstop.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ManualClock.h"
#include "ModeRows.h"
#include "AdapterTables.h"

#include "Controllers/HyperXMouseController/HyperXPulsefire/HyperXPulsefireControllerDetect.h"
#include "Controllers/HyperXMouseController/HyperXPulsefireDart/HyperXPulsefireDartControllerDetect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char* PATH = "/dev/hidraw5";

struct PulsefireModel
{
    const char*     what;
    FamilyDetect    detect;
    uint16_t        vid, pid;
    const char*     name;
    const char*     description;
    size_t          leds;
    // The frame of the colours Distinct(i); its last line marks a whole frame.
    std::vector<std::string> frame;
    Clock::duration threshold;
};

// LED i shines 01+i, 41+i, 81+i: a distinct value in every channel of every LED.
rgb_color Distinct(size_t i)
{
    return ToRGBColor(0x01 + i, 0x41 + i, 0x81 + i);
}

const std::vector<PulsefireModel>& Models()
{
    // The Surge's planes: red, green and blue of strip LEDs 0-31, then the logo (LED 32).
    static const std::string surge_planes =
        "01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f 20 "
        "41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 51 52 53 54 55 56 57 58 59 5a 5b 5c 5d 5e 5f 60 "
        "81 82 83 84 85 86 87 88 89 8a 8b 8c 8d 8e 8f 90 91 92 93 94 95 96 97 98 99 9a 9b 9c 9d 9e 9f a0";
    static const std::vector<PulsefireModel> models = {
        {"FPS Pro", DetectHyperXPulsefireFPSProControllers, 0x0951, 0x16D7, "HyperX Pulsefire FPS Pro",
         "HyperX Pulsefire FPS Pro Device", 1, {"feature 07 0a 01 41 81 00 00 00 a0 /264"}, 50ms},
        {"Core (HP)", DetectHyperXPulsefireFPSProControllers, 0x03F0, 0x0D8F, "HyperX Pulsefire Core (HP)",
         "HyperX Pulsefire FPS Pro Device", 1, {"feature 07 0a 01 41 81 00 00 00 a0 /264"}, 50ms},
        {"Haste", DetectHyperXPulsefireHasteControllers, 0x0951, 0x1727, "HyperX Pulsefire Haste",
         "HyperX Pulsefire Haste Device", 1,
         {"feature 00 04 f2 00 00 00 00 00 02 /65", "feature 00 81 01 41 81 00 00 00 02 /65"}, 50ms},
        // scroll wheel (colour 0), then logo (colour 1)
        {"Raid", DetectHyperXPulsefireRaidControllers, 0x0951, 0x16E4, "HyperX Pulsefire Raid",
         "HyperX Pulsefire Raid Device", 2, {"feature 07 0a 01 41 81 02 42 82 a0 /264"}, 1s},
        {"Surge", DetectHyperXPulsefireSurgeControllers, 0x0951, 0x16D3, "HyperX Pulsefire Surge",
         "HyperX Pulsefire Surge Device", 33,
         {"feature 07 14 00 a0 00 00 00 00 " + surge_planes + " 00 00 00 00 21 61 a1 /264"}, 50ms},
    };
    return models;
}

struct PulsefireTest : ::testing::Test
{
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    void Make(const PulsefireModel& m)
    {
        dev.reset();
        FakeHid::VirtualDevice v{PATH, m.vid, m.pid};
        dev = DetectOnFake(m.detect, v, m.name);
        ASSERT_NE(dev, nullptr);
        // The first keep-alive check asks for a frame at once.
        for(int i = 0; i < BACKSTOP_MS && FakeHid::Reports(PATH).size() < m.frame.size(); i++)
        {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(FakeHid::Reports(PATH).size(), m.frame.size());
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        for(size_t i = 0; i < dev->colors.size(); i++)
        {
            dev->colors[i] = Distinct(i);
        }
        FakeHid::ClearReports();
    }

    ManualClock                    clock;
    std::unique_ptr<RGBController> dev;
};
}

TEST_F(PulsefireTest, IdentityAndFrames)
{
    for(const PulsefireModel& m : Models())
    {
        SCOPED_TRACE(m.what);
        Make(m);
        EXPECT_EQ(dev->name, m.name);
        EXPECT_EQ(dev->vendor, "HyperX");
        EXPECT_EQ(dev->description, m.description);
        EXPECT_EQ(dev->location, std::string("HID: ") + PATH);
        EXPECT_EQ(dev->type, DEVICE_TYPE_MOUSE);
        // The Raid alone offers a brightness, and its Direct has the value 0.
        const bool    raid     = std::string(m.name).find("Raid") != std::string::npos;
        const ModeRow direct[] = {{"Direct", raid ? 0 : 0xFFFF, raid ? 0x30u : 0x20u, 0, 0, 0, MODE_COLORS_PER_LED, 0,
                                   0, 0, 0}};
        ExpectModeRows(dev->modes, direct);
        ExpectBrightnessRanges(dev->modes, 0, raid ? 100u : 0u, raid ? 100u : 0u);
        EXPECT_EQ(dev->leds.size(), m.leds);
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(PATH), m.frame);
    }
}

TEST_F(PulsefireTest, ZoneNames)
{
    Make(Models()[4]);
    ASSERT_EQ(dev->zones.size(), 2u);
    EXPECT_EQ(dev->zones[0].name, "LED Strip");
    EXPECT_EQ(dev->zones[0].type, ZONE_TYPE_LINEAR);
    EXPECT_EQ(dev->leds[0].name, "LED Strip LED 1");
    EXPECT_EQ(dev->leds[31].name, "LED Strip LED 32");
    EXPECT_EQ(dev->leds[32].name, "Logo");
    Make(Models()[3]);
    ASSERT_EQ(dev->zones.size(), 2u);
    EXPECT_EQ(dev->leds[0].name, "Scroll Wheel");
    EXPECT_EQ(dev->leds[1].name, "Logo");
    EXPECT_EQ(dev->modes[0].value, 0);
    EXPECT_EQ(dev->modes[0].brightness_max, 100u);
}

TEST_F(PulsefireTest, RaidBrightnessSendsNothing)
{
    Make(Models()[3]);
    dev->modes[0].brightness = 10;
    dev->UpdateMode();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_TRUE(HidTraffic(PATH).empty());
}

TEST_F(PulsefireTest, KeepaliveResendsAfterTheModelsThreshold)
{
    for(const PulsefireModel& m : Models())
    {
        SCOPED_TRACE(m.what);
        Make(m);
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        FakeHid::ClearReports();
        clock.Advance(m.threshold - 10ms);
        std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(HidTraffic(PATH).empty());
        clock.Advance(20ms);
        EXPECT_TRUE(WaitForTraffic(PATH, m.frame.back(), 1));
        ASSERT_TRUE(WaitForDeviceIdle(*dev));

        // Once the adapter is gone nothing more reaches the mouse.
        EXPECT_TRUE(SilentAfterDestruction(dev, clock, PATH, m.threshold * 2));
    }
}

namespace
{
using PulsefireDetectionTest =
    HIDFamilyDetectionTest<&DetectHyperXPulsefireFPSProControllers, &DetectHyperXPulsefireHasteControllers,
                           &DetectHyperXPulsefireRaidControllers, &DetectHyperXPulsefireSurgeControllers>;
}

TEST_F(PulsefireDetectionTest, RegistrationsHPTwinsIncluded)
{
    const HIDRegistration expected[] = {
        {"HyperX Pulsefire Core", 0x0951, 0x16DE, 1, 0xFF01},
        {"HyperX Pulsefire FPS Pro", 0x0951, 0x16D7, 1, 0xFF01},
        {"HyperX Pulsefire Haste", 0x0951, 0x1727, 3, 0xFF90},
        {"HyperX Pulsefire Raid", 0x0951, 0x16E4, 1, 0xFF01, 0x0001},
        {"HyperX Pulsefire Surge", 0x0951, 0x16D3, 1, 0xFF01},
        {"HyperX Pulsefire Core (HP)", 0x03F0, 0x0D8F, 1, 0xFF01},
        {"HyperX Pulsefire Haste", 0x03F0, 0x0F8F, 3, 0xFF90},
        {"HyperX Pulsefire Surge (HP)", 0x03F0, 0x0490, 1, 0xFF01},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, expected));
}

/*---------------------------------------------------------*\
| Pulsefire Dart                                            |
\*---------------------------------------------------------*/
namespace
{
void DartColours(RGBController& d)
{
    d.colors = {ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x44, 0x55, 0x66)};
}
}

TEST(PulsefireDartTest, ModeUpdatesAndSave)
{
    ManualClock       clock;
    const TrafficCase cases[] = {
        {"Direct: scroll wheel, then logo",
         [](RGBController& d) {
             DartColours(d);
             d.UpdateMode();
         },
         {"output 00 d2 10 00 08 11 22 33 11 22 33 64 /65", "output 00 d2 00 00 08 44 55 66 44 55 66 64 /65"}},
        {"Breathing at the slow end",
         [](RGBController& d) {
             DartColours(d);
             d.modes[1].speed = 100;
             d.SetActiveMode(1);
         },
         {"output 00 d2 10 20 08 11 22 33 11 22 33 64 64 /65", "output 00 d2 00 20 08 44 55 66 44 55 66 64 64 /65"}},
        {"Spectrum Cycle: both LEDs, colour 0",
         [](RGBController& d) {
             DartColours(d);
             d.modes[2].brightness = 40;
             d.modes[2].speed      = 0;
             d.SetActiveMode(2);
         },
         {"output 00 d2 20 12 08 11 22 33 11 22 33 28 /65"}},
        {"one LED under Spectrum Cycle",
         [](RGBController& d) {
             DartColours(d);
             d.SetActiveMode(2);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.UpdateSingleLED(1);
         },
         {"output 00 d2 20 12 08 44 55 66 44 55 66 64 32 /65"}},
        {"one LED under Direct",
         [](RGBController& d) {
             DartColours(d);
             d.UpdateSingleLED(1);
         },
         {"output 00 d2 00 00 08 44 55 66 44 55 66 64 /65"}},
        {"save", [](RGBController& d) { d.SaveMode(); }, {"output 00 de ff /65"}},
    };
    ExpectTrafficTable(DetectHyperXPulsefireDartControllers, {"/dev/hidraw2", 0x0951, 0x16E1},
                       "HyperX Pulsefire Dart (Wireless)", cases);
}

TEST(PulsefireDartTest, IdentityAndRegistrations)
{
    auto dev = DetectOnFake(DetectHyperXPulsefireDartControllers, {"/dev/hidraw2", 0x03F0, 0x088E},
                            "HyperX Pulsefire Dart (Wired)");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->description, "HyperX Pulsefire Dart Device");
    const ModeRow modes[] = {
        {"Direct", 0x00, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 0x20, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 100, 0, 50},
        {"Spectrum Cycle", 0x12, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 100, 0, 50},
        {"Reactive", 0x30, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 100, 0, 50},
    };
    ExpectModeRows(dev->modes, modes);
    ExpectBrightnessRanges(dev->modes, 0, 100, 100);
    ASSERT_EQ(dev->leds.size(), 2u);
    EXPECT_EQ(dev->leds[0].name, "Scroll Wheel");
    EXPECT_EQ(dev->leds[0].value, 0x10u);
    EXPECT_TRUE(HidTraffic("/dev/hidraw2").empty());
    dev.reset();
    FakeHid::Reset();
}

namespace
{
using PulsefireDartDetectionTest = HIDFamilyDetectionTest<&DetectHyperXPulsefireDartControllers>;
}

TEST_F(PulsefireDartDetectionTest, RegistrationsHPTwinsIncluded)
{
    const HIDRegistration expected[] = {
        {"HyperX Pulsefire Dart (Wired)", 0x0951, 0x16E2, 1, 0xFF13},
        {"HyperX Pulsefire Dart (Wireless)", 0x0951, 0x16E1, 2, 0xFF00},
        {"HyperX Pulsefire Dart (Wired)", 0x03F0, 0x088E, 1, 0xFF13},
        {"HyperX Pulsefire Dart (Wireless)", 0x03F0, 0x068E, 2, 0xFF00},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, expected));
}
