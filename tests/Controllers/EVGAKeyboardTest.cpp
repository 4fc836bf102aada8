#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"

#include "Controllers/EVGAUSBController/EVGAKeyboardController.h"
#include "Controllers/EVGAUSBController/EVGAUSBControllerDetect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

namespace
{
FakeHid::VirtualDevice Keyboard(uint16_t pid)
{
    return HidRecord("/dev/hidraw4", 0x3842, pid, 1, 0x0008, 0x004B);
}

std::unique_ptr<RGBController> Detect(uint16_t pid = 0x2608)
{
    return DetectOnFake(DetectEVGAKeyboardControllers, Keyboard(pid), "EVGA Z15 Keyboard");
}

std::vector<std::vector<uint8_t>> Sent()
{
    std::vector<std::vector<uint8_t>> out;
    for(const FakeHid::Report& r : FakeHid::Reports("/dev/hidraw4"))
    {
        out.push_back(r.bytes);
    }
    return out;
}

std::vector<std::vector<uint8_t>> After(RGBController& d, const std::function<void(RGBController&)>& act)
{
    FakeHid::ClearReports();
    act(d);
    EXPECT_TRUE(WaitForDeviceIdle(d));
    return Sent();
}

// The first four bytes of each report: release, selection, mode report...
std::vector<std::string> Heads(const std::vector<std::vector<uint8_t>>& reports)
{
    std::vector<std::string> out;
    for(const std::vector<uint8_t>& r : reports)
    {
        out.push_back(Hex(r.data(), 4) + " /" + std::to_string(r.size()));
    }
    return out;
}

// Data bytes and checksum add up to zero.
uint8_t Total(const std::vector<uint8_t>& r)
{
    uint8_t sum = 0;
    for(size_t i = 7; i < r.size(); i++)
    {
        sum = static_cast<uint8_t>(sum + r[i]);
    }
    return sum;
}

const std::string RELEASE = "06 ea 02 00 /792";

class EVGAKeyboardDetectionTest
    : public HIDFamilyDetectionTest<&DetectEVGAKeyboardControllers>
{
};
}

TEST(EVGAKeyboardTest, StartUpSendsTheTwoCommands)
{
    std::unique_ptr<RGBController> d = Detect();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(HidTraffic("/dev/hidraw4"),
              (std::vector<std::string>{"feature 07 ea 02 1b 00 00 00 fe 02 /136", "feature 07 ea 02 03 /136"}));
}

TEST(EVGAKeyboardTest, PerKeyReportFillsTheModelsSlots)
{
    const struct
    {
        uint16_t pid;
        size_t   leds;
        size_t   zones;
    } cases[] = {{0x2608, 108, 1}, {0x260E, 108, 1}, {0x260A, 132, 4}, {0x2610, 132, 4}};
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.pid);
        std::unique_ptr<RGBController> d = Detect(c.pid);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->leds.size(), c.leds);
        EXPECT_EQ(d->zones.size(), c.zones);

        const auto sent = After(*d, [](RGBController& k) { k.UpdateLEDs(); });
        ASSERT_EQ(sent.size(), 1u);
        const std::vector<uint8_t>& r = sent[0];
        ASSERT_EQ(r.size(), 792u);
        EXPECT_EQ(Hex(r.data(), 4), "06 ea 02 01");
        std::set<size_t> filled(EVGA_KEYBOARD_SLOTS, EVGA_KEYBOARD_SLOTS + c.leds);
        for(size_t slot = 0; slot < 196; slot++)
        {
            const uint8_t lead = filled.count(slot) ? 0xFF : 0x00;
            ASSERT_EQ(Hex(&r[8 + 4 * slot], 4), Hex({lead, 0, 0, 0})) << "slot " << slot;
        }
        // No LED lands in slot 17, on either model.
        EXPECT_EQ(Hex(&r[8 + 4 * 17], 4), "00 00 00 00");
        // 0 minus (filled slots x 0xFF)
        EXPECT_EQ(r[7], static_cast<uint8_t>(0 - c.leds * 0xFF));
    }
    EXPECT_EQ(std::set<uint8_t>(EVGA_KEYBOARD_SLOTS + 108, EVGA_KEYBOARD_SLOTS + 132),
              (std::set<uint8_t>{160, 161, 162, 163, 164, 165, 166, 167, 168, 176, 177, 178, 179, 180, 181, 182,
                                 183, 184, 0, 21, 43, 65, 82, 102}));
}

TEST(EVGAKeyboardTest, PerKeyColourLandsInItsSlot)
{
    std::unique_ptr<RGBController> d = Detect(0x260A);
    ASSERT_NE(d, nullptr);
    const auto sent = After(*d, [](RGBController& k) {
        k.SetColor(0, ToRGBColor(0x12, 0x34, 0x56));      // Escape, slot 1
        k.SetColor(131, ToRGBColor(0xAB, 0xCD, 0xEF));    // Macro 5, slot 102
        k.UpdateSingleLED(0);
    });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Hex(&sent[0][8 + 4], 4), "ff 12 34 56");
    EXPECT_EQ(Hex(&sent[0][8 + 4 * 102], 4), "ff ab cd ef");
    EXPECT_EQ(Total(sent[0]), 0);
}

TEST(EVGAKeyboardTest, EffectReports)
{
    struct Case
    {
        const char*                                what;
        const char*                                mode_name;
        std::function<void(::mode&)>               tweak;
        std::string                                selection;    // bytes 8 and 9
        uint8_t                                    command;
        std::vector<std::pair<size_t, uint8_t>>    bytes;
    };
    const Case cases[] = {
        {"3x3 reactive: speed in tens", "Reactive (3x3 Key)", nullptr, "07 02", 0x12,
         {{12, 2}, {24, 0xF4}, {25, 0x01}, {26, 7}}},
        {"static red", "Static", [](mode& m) { m.colors = {0x0000FF}; }, "01 00", 0x0D,
         {{24, 0xFF}, {25, 0xFF}, {26, 0x00}, {27, 0x00}}},
        {"breathing: no colour count", "Breathing", [](mode& m) { m.colors = {0x00FF00, 0xFF0000}; }, "02 00", 0x0E,
         {{24, 0x88}, {25, 0x13}, {26, 0x0A}, {27, 0xFF}, {29, 0xFF}, {31, 0x0A}, {32, 0xFF}, {35, 0xFF}}},
        {"rainbow wave down", "Rainbow Wave", [](mode& m) { m.direction = MODE_DIRECTION_DOWN; }, "05 01", 0x11,
         {{12, 1}, {27, 0xFF}}},
        {"spiral left", "Spiral", nullptr, "04 01", 0x10, {{11, 1}, {12, 0}}},
        {"flashing", "Flashing", nullptr, "03 00", 0x0F, {{26, 7}, {27, 0x0A}, {28, 0x0A}, {29, 0xFF}, {33, 0xFF}}},
        {"star shining: brightness in place of the count", "Star Shining", [](mode& m) { m.brightness = 0x40; },
         "06 00", 0x13, {{26, 0x40}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> d = Detect();
        ASSERT_NE(d, nullptr);
        const int idx = ModeIndex(*d, c.mode_name);
        ASSERT_GE(idx, 0);
        if(c.tweak)
        {
            c.tweak(d->modes[idx]);
        }
        const auto sent = After(*d, [&](RGBController& k) { SelectMode(k, idx); });
        ASSERT_EQ(sent.size(), 4u);
        EXPECT_EQ(Heads(sent)[1], RELEASE);
        EXPECT_EQ(Hex(&sent[2][8], 2), c.selection);
        const std::vector<uint8_t>& r = sent[3];
        EXPECT_EQ(r[3], c.command);
        EXPECT_EQ(r[8], 0x80);
        for(const auto& [offset, value] : c.bytes)
        {
            EXPECT_EQ(r[offset], value) << "offset " << offset;
        }
        EXPECT_EQ(Total(sent[2]), 0);
        EXPECT_EQ(Total(r), 0);
    }
}

TEST(EVGAKeyboardTest, LeavingDirectReleasesPerKeyControl)
{
    std::unique_ptr<RGBController> d = Detect();
    ASSERT_NE(d, nullptr);
    const int stat = ModeIndex(*d, "Static");
    const int wave = ModeIndex(*d, "Rainbow Wave");
    const std::string select = "07 ea 02 0c /136";

    // The first mode update after start-up leaves Direct.
    EXPECT_EQ(Heads(After(*d, [](RGBController& k) { SelectMode(k, 0); })), std::vector<std::string>{RELEASE});
    EXPECT_EQ(Heads(After(*d, [](RGBController& k) { SelectMode(k, 0); })), std::vector<std::string>{RELEASE});
    EXPECT_EQ(Heads(After(*d, [&](RGBController& k) { SelectMode(k, stat); })),
              (std::vector<std::string>{RELEASE, RELEASE, select, "07 ea 02 0d /136"}));
    EXPECT_EQ(Heads(After(*d, [&](RGBController& k) { SelectMode(k, wave); })),
              (std::vector<std::string>{RELEASE, select, "07 ea 02 11 /136"}));
    EXPECT_TRUE(Heads(After(*d, [](RGBController& k) { SelectMode(k, 0); })).empty());

    std::unique_ptr<RGBController> fresh = Detect();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Heads(After(*fresh, [&](RGBController& k) { SelectMode(k, stat); })),
              (std::vector<std::string>{RELEASE, RELEASE, select, "07 ea 02 0d /136"}));
}

TEST(EVGAKeyboardTest, RandomColoursComeFromTheGenerator)
{
    std::unique_ptr<RGBController> d = Detect();
    ASSERT_NE(d, nullptr);
    const int idx             = ModeIndex(*d, "Static");
    d->modes[idx].color_mode  = MODE_COLORS_RANDOM;
    std::srand(7);
    const rgb_color expected = static_cast<rgb_color>(std::rand() % 0xFFFFFF);
    std::srand(7);
    const auto sent = After(*d, [&](RGBController& k) { SelectMode(k, idx); });
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(Hex(&sent[3][25], 3), Hex({static_cast<uint8_t>(RGBGetRValue(expected)),
                                         static_cast<uint8_t>(RGBGetGValue(expected)),
                                         static_cast<uint8_t>(RGBGetBValue(expected))}));
}

TEST(EVGAKeyboardTest, SaveSendsTheSaveReport)
{
    std::unique_ptr<RGBController> d = Detect();
    ASSERT_NE(d, nullptr);
    FakeHid::ClearReports();
    d->SaveMode();
    EXPECT_EQ(HidTraffic("/dev/hidraw4"), std::vector<std::string>{"feature 04 ea 02 12 /17"});
}

TEST(EVGAKeyboardTest, ZonesOfTheZ20)
{
    std::unique_ptr<RGBController> d = Detect(0x2610);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->zones.size(), 4u);
    const zone& keys = d->zones[0];
    EXPECT_EQ(keys.name, "Keyboard");
    EXPECT_EQ(keys.type, ZONE_TYPE_MATRIX);
    ASSERT_EQ(keys.matrix_map.map.size(), 6u * 21u);
    EXPECT_EQ(keys.matrix_map.map[1], 0xFFFFFFFFu);
    EXPECT_EQ(keys.matrix_map.map[5 * 21 + 19], 103u);
    EXPECT_EQ(d->zones[3].name, "Macro Keys");
    EXPECT_EQ(d->zones[3].matrix_map.width, 6u);
    EXPECT_EQ(d->leds[46].name, "Key: \\ (ANSI)");
    EXPECT_EQ(d->leds[108].name, "Key: Right LED 1");
    EXPECT_EQ(d->leds[126].name, "Key: Feature Button");
    EXPECT_EQ(d->leds[131].name, "Key: Macro 5");
    EXPECT_EQ(d->leds[131].value, 131u);
    EXPECT_EQ(d->description, "EVGA Keyboard Device");
    EXPECT_EQ(d->location, "HID: /dev/hidraw4");
}

TEST_F(EVGAKeyboardDetectionTest, RegistrationsFindTheKeyboards)
{
    const HIDRegistration rows[] = {
        {"EVGA Z15 Keyboard", 0x3842, 0x2608, 1, 0x0008, 0x004B},
        {"EVGA Z15 Keyboard", 0x3842, 0x260E, 1, 0x0008, 0x004B},
        {"EVGA Z20 Keyboard", 0x3842, 0x260A, 1, 0x0008, 0x004B},
        {"EVGA Z20 Keyboard", 0x3842, 0x2610, 1, 0x0008, 0x004B},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    const std::vector<std::string> expected = AddHIDDevicesFor(rows, 10);
    RunPass();
    EXPECT_EQ(ControllerNames(), expected);
}
