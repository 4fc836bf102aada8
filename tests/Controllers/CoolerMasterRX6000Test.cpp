/*
 * Checks the Radeon controller on a fake HID device: which modes each of two product IDs offers,
 * and which reports a mode change or an LED update sends. Card clears the fake, adds the device
 * and builds the adapter; TrafficOf then runs one action and returns the reports it caused,
 * without those sent during construction. A mode change other than Off is a sequence of reports,
 * so the tests compare order as well as bytes.
 */
#include "AdapterHelpers.h"
#include "CoolerMasterTestSupport.h"
#include "FakeHidapi.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/CoolerMasterController/CMR6000Controller/CMR6000Controller.h"
#include "Controllers/CoolerMasterController/CMR6000Controller/RGBController_CMR6000Controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw5";

// Returns a new adapter on an emptied fake, so no state passes from one case to the next. The
// product ID goes to the controller as well, since the mode list depends on it, and the two
// strings come back joined as the description "AMD RX".
std::unique_ptr<RGBController_CMR6000Controller> Card(uint16_t pid)
{
    FakeHid::Reset();
    FakeHid::VirtualDevice v{PATH, 0x2516, pid};
    v.manufacturer_string = L"AMD";
    v.product_string      = L"RX";
    FakeHid::AddDevice(v);
    return std::make_unique<RGBController_CMR6000Controller>(new CMR6000Controller(hid_open_path(PATH), PATH, pid));
}

std::vector<std::string> TrafficOf(RGBController& dev, const std::function<void(RGBController&)>& act)
{
    return CMTrafficOf(PATH, dev, act);
}

// The 2c reports spell out 17 bytes before this tail of 48, which gives the full 65.
const std::string TAIL = RepeatBytes(48, "ff") + " /65";

class CoolerMasterRX6000Test : public ::testing::Test
{
protected:
    // An adapter local to the test body is already gone at this point, so the fake is not emptied
    // under a live one.
    void TearDown() override { FakeHid::Reset(); }
};
}

TEST_F(CoolerMasterRX6000Test, ModesByProduct)
{
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/default
    const ModeRow rows[] = {
        {"Off", 0xFF, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Direct", 0x00, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 255},
        {"Spectrum Cycle", 0x02, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 150, 104, 128},
        {"Breathing", 0x01, 0xC1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 60, 38, 49},
        {"Rainbow Wave", 0x07, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 120, 96, 107},
        {"Bounce", 0x08, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 150, 104, 128},
        {"Chase", 0x09, 0x53, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 150, 104, 128},
        {"Swirl", 0x0A, 0x53, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 150, 104, 128},
    };
    // Breathing, the fourth row, has no brightness range. That is why its report carries ff where
    // Spectrum Cycle, which starts at 127, carries 7f.
    const BrightnessRow brightness[] = {{0, 0, 0},     {0, 255, 255}, {0, 255, 127}, {0, 0, 0},
                                        {0, 255, 255}, {0, 255, 255}, {0, 255, 255}, {0, 255, 255}};
    // Both products share one table: 0x014D has its first four rows and 0x015B all eight. Modes
    // for the larger product alone therefore have to stay at the end.
    struct Case
    {
        uint16_t pid;
        size_t   modes;
    } cases[] = {{0x014D, 4}, {0x015B, 8}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        auto card = Card(c.pid);
        ExpectModeRows(card->modes, std::span<const ModeRow>(rows, c.modes));
        ExpectModeBrightness(card->modes, std::span<const BrightnessRow>(brightness, c.modes));
        EXPECT_EQ(card->modes[card->active_mode].name, "Direct");
        EXPECT_EQ(card->name, "AMD RX 6xxx GPU");
        EXPECT_EQ(card->vendor, "Cooler Master");
        EXPECT_EQ(card->type, DEVICE_TYPE_GPU);
        EXPECT_EQ(card->description, "AMD RX");
        const ZoneRow zones[] = {{"GPU", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
        ExpectZoneRows(card->zones, zones);
        EXPECT_EQ(LEDNamesAndValues(card->leds), (std::vector<std::pair<std::string, uint32_t>>{{"Logo", 0}}));
    }
}

TEST_F(CoolerMasterRX6000Test, ReportSequences)
{
    // The a0 report repeats the mode value fifteen times after its fixed start: 01 for Breathing,
    // 02 for Spectrum Cycle.
    const std::string a0_breathing = "output 00 51 a0 01 00 00 03 00 00 05 06" + RepeatBytes(15, "01") + " /65";
    struct Case
    {
        uint16_t                                pid;
        const char*                             name;
        // Changes the mode before it is set; null leaves it as built.
        std::function<void(::mode&)>            adjust;
        std::vector<std::string>                traffic;
    } cases[] = {
        {0x014D, "Off", nullptr, {"output 00 41 43 /65"}},
        // Random colours: flag A0; no brightness flag: 255.
        {0x014D, "Breathing", [](::mode& m) { m.color_mode = MODE_COLORS_RANDOM; },
         {"output 00 41 80 /65", "output 00 51 2c 01 00 01 31 a0 03 ff ff 11 22 33 00 00 00" + TAIL, a0_breathing,
          "output 00 51 28 00 00 e0 /65"}},
        {0x015B, "Breathing", nullptr,
         {"output 00 41 80 /65", "output 00 51 9c 01 00 11 22 33 /65",
          "output 00 51 2c 01 00 01 31 20 03 ff ff 11 22 33 00 00 00" + TAIL, a0_breathing,
          "output 00 51 28 00 00 e0 /65"}},
        {0x014D, "Spectrum Cycle", nullptr,
         {"output 00 41 80 /65", "output 00 51 2c 01 00 02 80 00 ff ff 7f ff ff ff 00 00 00" + TAIL,
          "output 00 51 a0 01 00 00 03 00 00 05 06" + RepeatBytes(15, "02") + " /65", "output 00 51 28 00 00 e0 /65"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto      card = Card(c.pid);
        const int idx  = ModeIndex(*card, c.name);
        // A reference, so the edits below reach the card's own mode; a copy would leave the
        // traffic unchanged.
        mode&     m    = card->modes[idx];
        // Off and Spectrum Cycle have no colours to set.
        if(!m.colors.empty())
        {
            m.colors[0] = ToRGBColor(0x11, 0x22, 0x33);
        }
        if(c.adjust)
        {
            c.adjust(m);
        }
        // A colour that occurs in none of the expected reports: it would show up if a mode sent
        // the LED colour in place of its own.
        card->colors[0] = ToRGBColor(0x44, 0x55, 0x66);
        EXPECT_EQ(TrafficOf(*card, [&](RGBController& d) { d.SetActiveMode(idx); }), c.traffic);
    }
}

// Chase has two colours. The 9c report carries both, while the 2c report after it holds just the
// first and leaves the second place 00 00 00.
TEST_F(CoolerMasterRX6000Test, ChaseCarriesPatternAndDirection)
{
    auto      card              = Card(0x015B);
    const int idx               = ModeIndex(*card, "Chase");
    card->modes[idx].direction  = MODE_DIRECTION_RIGHT;
    // Exactly two colours, the minimum and maximum of this mode.
    card->modes[idx].colors     = {ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x44, 0x55, 0x66)};
    const auto traffic          = TrafficOf(*card, [&](RGBController& d) { d.SetActiveMode(idx); });
    // Must be fatal, because the checks below index into the list.
    ASSERT_EQ(traffic.size(), 5u);
    EXPECT_EQ(traffic[1], "output 00 51 9c 01 00 11 22 33 44 55 66 /65");
    EXPECT_EQ(traffic[2], "output 00 51 2c 01 00 09 80 01 c3 ff ff 11 22 33 00 00 00" + TAIL);
}

// Direct is active from the start, so an LED update is enough to send it. The LED colour takes
// bytes 11 to 13 of the 2c report, where the other modes put their own colour, and no 9c report is
// sent: four reports against the five of Chase.
TEST_F(CoolerMasterRX6000Test, DirectSendsTheLedColour)
{
    auto card       = Card(0x014D);
    card->colors[0] = ToRGBColor(0x44, 0x55, 0x66);
    const auto traffic = TrafficOf(*card, [](RGBController& d) { d.UpdateLEDs(); });
    ASSERT_EQ(traffic.size(), 4u);
    EXPECT_EQ(traffic[1], "output 00 51 2c 01 00 00 ff 00 ff ff ff 44 55 66 00 00 00" + TAIL);
}
