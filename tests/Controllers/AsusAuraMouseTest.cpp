/*
 * Checks a table-driven mouse family from its model data up to the reports on the wire. The tables
 * are compared row by row, the controller's methods are called directly on a fake node, and the
 * adapter is built through detection and driven by table cases. A product id selects modes, zones,
 * ranges and report layout, though two ids are shared by different mice and need the interface or
 * the detector name as well. The tests share one fake HID layer, which is reset between
 * controllers, and adapter traffic may be cleared only once the device is idle.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "ModeRows.h"

#include "Controllers/AsusAuraUSBController/AsusAuraMouseController/AsusAuraMouseController.h"
#include "Controllers/AsusAuraUSBController/AsusAuraMouseController/AsusAuraMouseControllerDetect.h"
#include "Controllers/AsusAuraUSBController/AsusAuraMouseController/AsusAuraMouseDevices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <span>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The defaults fit most of the registered mice; callers pass the interface where a model sits on
// another one. The path is fixed, and the helpers and traffic checks below rely on it.
FakeHid::VirtualDevice Mouse(uint16_t pid, int interface = 0, uint16_t usage_page = 0xFF01)
{
    FakeHid::VirtualDevice v{"/dev/hidraw30", 0x0B05, pid};
    v.interface_number = interface;
    v.usage_page       = usage_page;
    return v;
}

// A controller on a fresh fake node.
std::unique_ptr<AuraMouseController> OpenController(uint16_t pid)
{
    FakeHid::Reset();
    FakeHid::AddDevice(Mouse(pid));
    // The node has to exist before this call, and the product id given to the controller has to be
    // the node's own, because the controller picks its report layout by it.
    hid_device* handle = hid_open_path("/dev/hidraw30");
    return std::make_unique<AuraMouseController>(handle, "/dev/hidraw30", pid, "mouse");
}

// Keeps the order of the modes, so a comparison also catches modes that are right but listed in
// the wrong place.
std::vector<std::pair<std::string, int>> ModeNamesAndValues(const RGBController& d)
{
    std::vector<std::pair<std::string, int>> out;
    for(const mode& m : d.modes)
    {
        out.emplace_back(m.name, m.value);
    }
    return out;
}

// Pairs zone i with LED i, which fits mice whose zones hold one LED each, and returns the zone
// name with the LED's value. The LED has to be called like its zone with " LED" added.
std::vector<std::pair<std::string, uint32_t>> ZoneNamesAndValues(const RGBController& d)
{
    std::vector<std::pair<std::string, uint32_t>> out;
    for(const zone& z : d.zones)
    {
        out.emplace_back(z.name, z.leds_count == 1 ? 0u : 99u);
    }
    // Bounded by both lists, so a missing LED or zone ends the loop early instead of reading past
    // the shorter one.
    for(size_t i = 0; i < d.leds.size() && i < out.size(); i++)
    {
        EXPECT_EQ(d.leds[i].name, out[i].first + " LED");
        out[i].second = d.leds[i].value;
    }
    return out;
}

using Modes = std::vector<std::pair<std::string, int>>;
using Zones = std::vector<std::pair<std::string, uint32_t>>;

// The numbers are zone codes and not positions: a mouse without a logo lists Scroll Wheel 1 first.
const Zones THREE_ZONES = {{"Logo", 0}, {"Scroll Wheel", 1}, {"Underglow", 2}};

// A mode's value is its position in the model's kind list, and the kind at that position gives the
// name. {0, 1, 2, 4} puts Reactive at value 3, while {0, 1, 2, 0xFF, 4, 0xFF, 6} skips two
// positions and gives Reactive 4 and Battery 6. Value 0 is called Direct, unless the model has a
// separate Direct mode with value 0xFE; then it is Static. The dock also calls it Static, but has
// no Direct.
TEST(AsusAuraMouseTest, ModelTableToDevice)
{
    struct Case
    {
        const char* name;
        uint16_t    pid;
        int         interface;
        Modes       modes;
        Zones       zones;
    };
    const Case cases[] = {
        {"ASUS ROG Chakram X USB", 0x1A18, 0,
         {{"Direct", 0xFE}, {"Static", 0}, {"Breathing", 1}, {"Spectrum Cycle", 2}, {"Rainbow Wave", 3},
          {"Reactive", 4}, {"Comet", 5}, {"Battery", 6}},
         THREE_ZONES},
        {"ASUS ROG Gladius II Core", 0x18DD, 0,
         {{"Direct", 0}, {"Breathing", 1}, {"Spectrum Cycle", 2}, {"Reactive", 3}},
         {{"Logo", 0}, {"Scroll Wheel", 1}}},
        {"ASUS ROG Gladius II Origin PNK LTD", 0x18CD, 2,
         {{"Direct", 0}, {"Breathing", 1}, {"Spectrum Cycle", 2}, {"Rainbow Wave", 3}, {"Reactive", 4}, {"Comet", 5}},
         {{"Scroll Wheel", 1}, {"Underglow", 2}}},
        {"Asus ROG Spatha X Dock", 0x1979, 0,
         {{"Static", 0}, {"Breathing", 1}, {"Spectrum Cycle", 2}, {"Reactive", 4}, {"Battery", 6}},
         {{"Dock", 4}}},
        {"ASUS ROG Keris Wireless USB", 0x195E, 0,
         {{"Direct", 0}, {"Breathing", 1}, {"Spectrum Cycle", 2}, {"Reactive", 4}, {"Battery", 6}},
         {{"Logo", 0}, {"Scroll Wheel", 1}}},
        {"ASUS ROG Strix Impact II Wireless USB", 0x1947, 0,
         {{"Direct", 0}, {"Breathing", 1}, {"Spectrum Cycle", 2}, {"Reactive", 3}, {"Battery", 6}},
         {{"Logo", 0}, {"Scroll Wheel", 1}}},
        // One product id, two mice: the interface tells them apart.
        {"ASUS ROG Gladius II Wireless", 0x189E, 1,
         {{"Direct", 0}, {"Breathing", 1}, {"Spectrum Cycle", 2}, {"Reactive", 4}, {"Battery", 6}},
         {{"Logo", 0}, {"Scroll Wheel", 1}}},
        {"ASUS ROG Strix Impact II Gundam", 0x189E, 0,
         {{"Direct", 0}, {"Breathing", 1}, {"Spectrum Cycle", 2}, {"Reactive", 3}}, THREE_ZONES},
        {"unknown", 0x1234, 0, {}, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The name takes part in the choice: product id 0x1979 gives the dock's single zone and
        // five modes only because it is detected under the dock's name.
        std::unique_ptr<RGBController> d =
            DetectOnFake(DetectAsusAuraMouseControllers, Mouse(c.pid, c.interface), c.name);
        // Holds for the unknown product id too: the device is still built, with empty mode and
        // zone lists.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(ModeNamesAndValues(*d), c.modes);
        EXPECT_EQ(ZoneNamesAndValues(*d), c.zones);
        EXPECT_EQ(d->type, DEVICE_TYPE_MOUSE);
        EXPECT_EQ(d->description, "ASUS Aura Mouse Device");
        EXPECT_EQ(d->location, "HID: /dev/hidraw30");
    }
    FakeHid::Reset();
}

// The model and LED layout tables as the protocol's tables give them, whole.
TEST(AsusAuraMouseTest, ModelAndLayoutTables)
{
    // speed min, max; brightness min, max; wireless; version format; direct; zones; mode kinds
    const std::map<uint32_t, AuraMouseModel> models = {
    {0x18DD, {0, 0, 0, 4, 0, 1, 0, {0x00, 0x01}, {0x00, 0x01, 0x02, 0x04}}},
    {0x1845, {255, 1, 0, 4, 0, 0, 0, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05}}},
    {0x1877, {255, 1, 0, 4, 0, 0, 0, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05}}},
    {0x18B1, {255, 1, 0, 4, 0, 0, 0, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05}}},
    {0x18CD, {255, 1, 0, 4, 0, 0, 0, {0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05}}},
    {0x189E, {0, 0, 0, 4, 1, 1, 0, {0x00, 0x01}, {0x00, 0x01, 0x02, 0xFF, 0x04, 0xFF, 0x06}}},
    {0x18A0, {0, 0, 0, 4, 1, 1, 0, {0x00, 0x01}, {0x00, 0x01, 0x02, 0xFF, 0x04, 0xFF, 0x06}}},
    {0x197B, {255, 1, 0, 100, 0, 1, 0, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}}},
    {0x1C8D, {0, 0, 0, 100, 0, 1, 0, {0x00, 0x01}, {0x00, 0x01, 0x02, 0xFF, 0x04}}},
    {0x197D, {255, 1, 0, 100, 0, 1, 0, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}}},
    {0x197F, {255, 1, 0, 100, 1, 1, 0, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}}},
    {0x1981, {255, 1, 0, 100, 1, 1, 0, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}}},
    {0x1A70, {255, 1, 0, 100, 0, 2, 1, {0x00}, {0x00, 0x01, 0x02, 0xFF, 0x04, 0xFF, 0x06}}},
    {0x1A72, {255, 1, 0, 100, 1, 2, 1, {0x00}, {0x00, 0x01, 0x02, 0xFF, 0x04, 0xFF, 0x06}}},
    {0x18E5, {15, 1, 0, 4, 1, 1, 0, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}}},
    {0x18E3, {15, 1, 0, 4, 0, 1, 0, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}}},
    {0x1958, {0, 0, 0, 4, 0, 1, 0, {0x00, 0x01}, {0x00, 0x01, 0x02, 0x04}}},
    {0x1A18, {15, 1, 0, 100, 0, 2, 1, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}}},
    {0x1A1A, {15, 1, 0, 100, 1, 2, 1, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}}},
    {0x1977, {15, 1, 0, 100, 0, 1, 1, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}}},
    {0x1979, {15, 1, 0, 100, 1, 1, 1, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}}},
    {0x1846, {255, 1, 0, 4, 0, 0, 0, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05}}},
    {0x1906, {15, 1, 0, 4, 0, 1, 0, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}}},
    {0x1908, {15, 1, 0, 4, 1, 1, 0, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}}},
    {0x1847, {0, 0, 0, 4, 0, 4, 0, {0x00}, {0x00, 0x01, 0x02, 0xFF, 0x04}}},
    {0x18E1, {0, 0, 0, 4, 0, 1, 0, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x04}}},
    {0x1956, {0, 0, 0, 4, 0, 1, 0, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x04}}},
    {0x19D2, {0, 0, 0, 4, 0, 1, 0, {0x00, 0x01, 0x02}, {0x00, 0x01, 0x02, 0x04}}},
    {0x1947, {0, 0, 0, 4, 0, 1, 0, {0x00, 0x01}, {0x00, 0x01, 0x02, 0x04, 0xFF, 0xFF, 0x06}}},
    {0x1949, {0, 0, 0, 4, 1, 1, 0, {0x00, 0x01}, {0x00, 0x01, 0x02, 0x04, 0xFF, 0xFF, 0x06}}},
    {0x1A88, {0, 0, 0, 100, 0, 1, 1, {0x00, 0x01}, {0x00, 0x01, 0x02, 0xFF, 0x04}}},
    {0x195C, {0, 0, 0, 4, 0, 1, 0, {0x00, 0x01}, {0x00, 0x01, 0x02, 0x04}}},
    {0x195E, {0, 0, 0, 4, 0, 1, 0, {0x00, 0x01}, {0x00, 0x01, 0x02, 0xFF, 0x04, 0xFF, 0x06}}},
    {0x1960, {0, 0, 0, 4, 1, 1, 0, {0x00, 0x01}, {0x00, 0x01, 0x02, 0xFF, 0x04, 0xFF, 0x06}}},
    {0x1962, {0, 0, 0, 4, 1, 1, 0, {0x00, 0x01}, {0x00, 0x01, 0x02, 0xFF, 0x04, 0xFF, 0x06}}},
    {0x1A66, {0, 0, 0, 100, 0, 1, 1, {0x00}, {0x00, 0x01, 0x02, 0xFF, 0x04, 0xFF, 0x06}}},
    {0x1A68, {0, 0, 0, 100, 1, 2, 1, {0x00}, {0x00, 0x01, 0x02, 0xFF, 0x04, 0xFF, 0x06}}},
    {0x1910, {0, 0, 0, 4, 0, 1, 0, {0x00}, {0x00, 0x01, 0x02, 0x04}}},
    {0x1A9B, {0, 0, 0, 100, 0, 1, 0, {0x00}, {0x00, 0x01, 0x02, 0x04}}},
    {0x1898, {0, 0, 0, 4, 0, 3, 0, {0x00}, {0x00, 0x01, 0x02, 0x04}}},
    {0xFFFF, {0, 0, 0, 100, 0, 1, 0, {0x04}, {0x00, 0x01, 0x02, 0xFF, 0x04, 0xFF, 0x06}}},
    };
    // Together with the lookups below, equal sizes prove that the table has no additional rows;
    // the loop alone would miss them.
    ASSERT_EQ(aura_mouse_models.size(), models.size());
    for(const auto& [pid, want] : models)
    {
        SCOPED_TRACE(testing::Message() << std::hex << "product id 0x" << pid);
        // at() throws for a missing key, so the key is checked first and the failure names the
        // product id.
        ASSERT_EQ(aura_mouse_models.count(pid), 1u);
        const AuraMouseModel& got = aura_mouse_models.at(pid);
        // speed_min may be larger than speed_max, as in 255 and 1. The pair must not be sorted or
        // swapped on the way.
        EXPECT_EQ(got.speed_min, want.speed_min);
        EXPECT_EQ(got.speed_max, want.speed_max);
        EXPECT_EQ(got.brightness_min, want.brightness_min);
        EXPECT_EQ(got.brightness_max, want.brightness_max);
        EXPECT_EQ(got.wireless, want.wireless);
        EXPECT_EQ(got.version_format, want.version_format);
        EXPECT_EQ(got.direct, want.direct);
        EXPECT_EQ(got.zone_codes, want.zone_codes);
        EXPECT_EQ(got.mode_kinds, want.mode_kinds);
    }
    // Maps a zone code to the physical LEDs it lights. In each row the physical indexes cover 0 to
    // led_count - 1 once: on 0x1A18 zone 2 has 0 to 6, zone 0 has 7 and zone 1 has 8, nine in all.
    const std::map<uint16_t, AuraMouseLedLayout> layouts = {
    {0x1A70, {1, {{0, {0}}}}},
    {0x1A72, {1, {{0, {0}}}}},
    {0x1A66, {1, {{0, {0}}}}},
    {0x1A68, {1, {{0, {0}}}}},
    {0x1979, {5, {{0, {0}}, {1, {1}}, {2, {2, 3, 4}}}}},
    {0x1977, {5, {{0, {0}}, {1, {1}}, {2, {2, 3, 4}}}}},
    {0x1A18, {9, {{0, {7}}, {1, {8}}, {2, {0, 1, 2, 3, 4, 5, 6}}}}},
    {0x1A1A, {9, {{0, {7}}, {1, {8}}, {2, {0, 1, 2, 3, 4, 5, 6}}}}},
    {0x1A88, {2, {{0, {0}}, {1, {1}}}}},
    };
    ASSERT_EQ(aura_mouse_led_layouts.size(), layouts.size());
    for(const auto& [pid, want] : layouts)
    {
        SCOPED_TRACE(testing::Message() << std::hex << "product id 0x" << pid);
        ASSERT_EQ(aura_mouse_led_layouts.count(pid), 1u);
        EXPECT_EQ(aura_mouse_led_layouts.at(pid).led_count, want.led_count);
        EXPECT_EQ(aura_mouse_led_layouts.at(pid).physical_leds, want.physical_leds);
    }
    // Zone codes index this array, so the order of the names is part of the contract: 3 is "All"
    // and 4 is "Dock".
    const std::vector<std::string> zone_names(aura_mouse_zone_names, aura_mouse_zone_names + 5);
    EXPECT_EQ(zone_names, (std::vector<std::string>{"Logo", "Scroll Wheel", "Underglow", "All", "Dock"}));
}

// Follows the model numbers into complete mode rows. Rainbow Wave is the one mode here with a
// speed, and it starts midway: 8 between 15 and 1, 128 between 255 and 1. Brightness starts at its
// maximum.
TEST(AsusAuraMouseTest, ModeRanges)
{
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/value; brightness
    const uint32_t      PER_LED = MODE_COLORS_PER_LED, NONE = MODE_COLORS_NONE, LEFT = MODE_DIRECTION_LEFT;
    // The separate Direct mode with value 0xFE has no brightness range. Where Direct has value 0,
    // as in the next table, it has one like the other modes.
    const BrightModeRow chakram_x[] = {
        {{"Direct", 0xFE, 0x20, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 0, 0},
        {{"Static", 0, 0x130, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 100, 100},
        {{"Breathing", 1, 0x130, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 100, 100},
        {{"Spectrum Cycle", 2, 0x110, 0, 0, 0, NONE, 0, 0, 0, 0}, 0, 100, 100},
        {{"Rainbow Wave", 3, 0x113, 0, 0, 0, NONE, LEFT, 15, 1, 8}, 0, 100, 100},
        {{"Reactive", 4, 0x130, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 100, 100},
        {{"Comet", 5, 0x1D2, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, LEFT, 0, 0, 0}, 0, 100, 100},
        {{"Battery", 6, 0x110, 0, 0, 0, NONE, 0, 0, 0, 0}, 0, 100, 100},
    };
    const BrightModeRow gladius_ii[] = {
        {{"Direct", 0, 0x130, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 4, 4},
        {{"Breathing", 1, 0x130, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 4, 4},
        {{"Spectrum Cycle", 2, 0x110, 0, 0, 0, NONE, 0, 0, 0, 0}, 0, 4, 4},
        {{"Rainbow Wave", 3, 0x113, 0, 0, 0, NONE, LEFT, 255, 1, 128}, 0, 4, 4},
        {{"Reactive", 4, 0x130, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 4, 4},
        {{"Comet", 5, 0x1D2, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, LEFT, 0, 0, 0}, 0, 4, 4},
    };
    // The dock has no Rainbow Wave and no Comet, and the values 3 and 5 stay unused instead of
    // being closed up.
    const BrightModeRow dock[] = {
        {{"Static", 0, 0x130, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 100, 100},
        {{"Breathing", 1, 0x130, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 100, 100},
        {{"Spectrum Cycle", 2, 0x110, 0, 0, 0, NONE, 0, 0, 0, 0}, 0, 100, 100},
        {{"Reactive", 4, 0x130, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 100, 100},
        {{"Battery", 6, 0x110, 0, 0, 0, NONE, 0, 0, 0, 0}, 0, 100, 100},
    };
    struct Case
    {
        const char*                    name;
        FakeHid::VirtualDevice         node;
        // A span only points at the rows, so the arrays above have to live as long as the cases
        // do.
        std::span<const BrightModeRow> modes;
    };
    const Case cases[] = {
        {"ASUS ROG Chakram X USB", Mouse(0x1A18), chakram_x},
        {"ASUS ROG Gladius II", Mouse(0x1845, 2), gladius_ii},
        {"Asus ROG Spatha X Dock", Mouse(0x1979), dock},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RGBController> d = DetectOnFake(DetectAsusAuraMouseControllers, c.node, c.name);
        ASSERT_NE(d, nullptr);
        ExpectModeRows(d->modes, c.modes);
        // Without any selection the first mode of the list is the active one.
        EXPECT_EQ(d->active_mode, 0);
    }
    FakeHid::Reset();
}

// Builds a reply of zeros with `bytes` placed at `at`. std::copy checks no bounds, so `at` plus
// the number of bytes must not exceed `size`.
std::vector<uint8_t> Reply(size_t at, std::vector<uint8_t> bytes, size_t size = 65)
{
    std::vector<uint8_t> r(size, 0);
    std::copy(bytes.begin(), bytes.end(), r.begin() + static_cast<long>(at));
    return r;
}

// The format decides how the bytes become text, and the wireless flag moves the place they are
// read from. Formats 1 and 2 read three bytes backwards, so 02 01 00 gives " 0.01.02", with the
// first number padded by a space; they differ in the wireless start, 13 or 14. Format 4 reads
// forwards in decimal: 10, 20, 30 gives "10.20.30". A missing or short reply and an unknown format
// give an empty string.
TEST(AsusAuraMouseTest, VersionFormats)
{
    struct Case
    {
        const char*          what;
        int                  format;
        uint8_t              wireless;
        std::vector<uint8_t> reply;    // empty: none comes
        std::string          version;
    };
    const Case cases[] = {
        {"format 0: four characters", 0, 0, Reply(4, {'A', 'B', 'C', 'D'}), "ABCD"},
        {"format 0 wireless", 0, 1, Reply(13, {'W', 'X', 'Y', 'Z'}), "WXYZ"},
        {"format 1 wired", 1, 0, Reply(4, {0x02, 0x01, 0x00}), " 0.01.02"},
        {"format 1 wireless from 13", 1, 1, Reply(13, {0x03, 0x02, 0x01}), " 1.02.03"},
        {"format 2 wireless from 14", 2, 1, Reply(14, {0x03, 0x02, 0x01}), " 1.02.03"},
        {"format 2 wired from 4", 2, 0, Reply(4, {0x0A, 0x0B, 0x1C}), "1C.0B.0A"},
        {"format 3 digits", 3, 0, Reply(4, {'1', '2', '3', '4'}), "0.12.34"},
        {"format 4 decimal", 4, 0, Reply(5, {1, 2, 3}), " 1.02.03"},
        {"format 4 wireless from 14", 4, 1, Reply(14, {10, 20, 30}), "10.20.30"},
        {"format outside 0-4", 5, 0, Reply(4, {1, 2, 3, 4}), ""},
        {"no reply", 1, 0, {}, ""},
        {"a short reply", 1, 1, Reply(4, {1, 2, 3}, 15), ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The same product id serves all the cases, since format and wireless flag are passed to
        // GetVersion as arguments.
        auto ctl = OpenController(0x1A18);
        if(!c.reply.empty())
        {
            FakeHid::QueueReply("/dev/hidraw30", FakeHid::Report::Read, c.reply);
        }
        // The short reply has 15 bytes, while wireless format 1 needs bytes 13 to 15. The last one
        // is missing, so nothing may be returned, not even a partial version.
        EXPECT_EQ(ctl->GetVersion(c.wireless, c.format), c.version);
        // The request does not depend on format or flag, and it is sent even for a format that
        // cannot be decoded.
        EXPECT_EQ(HidTraffic("/dev/hidraw30"), std::vector<std::string>{"output 00 12 /65"});
        // The reply is waited for, but not for ever.
        EXPECT_EQ(ReadTimeouts("/dev/hidraw30"), std::vector<int>{AuraMouseController::VERSION_READ_TIMEOUT_MS});
    }
    FakeHid::Reset();
}

// A mode report is preceded by a drain: reads with timeout 0 go on until one comes back empty, and
// only then is the report sent and its answer awaited for 10 ms. Without the drain an old report
// could be taken for the answer.
TEST(AsusAuraMouseTest, ModeReportLayoutsAndDrain)
{
    auto ctl = OpenController(0x1A18);
    FakeHid::QueueReply("/dev/hidraw30", FakeHid::Report::Read, Reply(0, {0x51}));
    FakeHid::QueueReply("/dev/hidraw30", FakeHid::Report::Read, Reply(0, {0x52}));
    // Zone 2, mode 5, one colour, then direction and random flag, speed 7 and brightness 100.
    // Brightness comes last in the call but goes before the colour in the report, as 0x64.
    ctl->SendUpdate(2, 5, 0x11, 0x22, 0x33, 1, 1, 7, 100);
    EXPECT_EQ(HidTraffic("/dev/hidraw30"),
              std::vector<std::string>{"output 00 51 28 02 00 05 64 11 22 33 01 01 07 /65"});
    // Both waiting reports dropped, one empty read, then the reply's 10 ms.
    EXPECT_EQ(ReadTimeouts("/dev/hidraw30"), (std::vector<int>{0, 0, 0, 10}));

    ctl = OpenController(0x18CD);
    // The arguments are the same as before, so the different report is due to the product id: this
    // layout has a zero byte before the colour and three more after it, which moves the last three
    // settings back by four bytes.
    ctl->SendUpdate(2, 5, 0x11, 0x22, 0x33, 1, 1, 7, 100);
    EXPECT_EQ(HidTraffic("/dev/hidraw30"),
              std::vector<std::string>{"output 00 51 28 02 00 05 64 00 11 22 33 00 00 00 01 01 07 /65"});
    // Nothing was waiting this time, so the drain is a single empty read.
    EXPECT_EQ(ReadTimeouts("/dev/hidraw30"), (std::vector<int>{0, 10}));
    ctl.reset();
    FakeHid::Reset();
}

// A direct frame starts with the number of LEDs in the report and the index of its first LED, and
// holds up to five colours. Nine LEDs therefore take two reports: five from index 0, then four
// from index 5.
TEST(AsusAuraMouseTest, DirectFramesAndSave)
{
    const rgb_color C0 = ToRGBColor(0x11, 0x22, 0x33), C1 = ToRGBColor(0x44, 0x55, 0x66),
                    C2 = ToRGBColor(0x77, 0x88, 0x99);
    struct Case
    {
        const char*              what;
        uint16_t                 pid;
        std::vector<std::string> traffic;
    };
    // In the second Chakram X report the indexes 5 and 6 are the rest of the underglow with C2,
    // then 7 is the logo with C0 and 8 the wheel with C1. The physical order is not the order of
    // the colours passed in.
    const Case cases[] = {
        {"Chakram X: 9 LEDs as 5 + 4, underglow on 0-6", 0x1A18,
         {"output 00 51 29 05 00 00 77 88 99 77 88 99 77 88 99 77 88 99 77 88 99 /65",
          "output 00 51 29 04 00 05 77 88 99 77 88 99 11 22 33 44 55 66 /65"}},
        {"Spatha X: LED 2 on physical 2-4", 0x1977,
         {"output 00 51 29 05 00 00 11 22 33 44 55 66 77 88 99 77 88 99 77 88 99 /65"}},
        {"AimPoint: one LED", 0x1A70, {"output 00 51 29 01 00 00 11 22 33 /65"}},
        {"no layout: nothing", 0x18DD, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto ctl = OpenController(c.pid);
        // Three colours are passed to each mouse. Those without a zone in the layout are ignored,
        // so the one-LED model sends C0 alone.
        ctl->SendDirect({C0, C1, C2});
        EXPECT_EQ(HidTraffic("/dev/hidraw30"), c.traffic);
        // Direct frames neither drain nor wait for an answer, unlike the mode reports. A read
        // added here would slow down each frame.
        EXPECT_TRUE(ReadTimeouts("/dev/hidraw30").empty());
    }
    auto ctl = OpenController(0x1A18);
    ctl->SaveMode();
    EXPECT_EQ(HidTraffic("/dev/hidraw30"), std::vector<std::string>{"output 00 50 03 /65"});
    ctl.reset();
    FakeHid::Reset();
}

// Leaves brightness and colours as they are, so the expected reports carry the starting
// brightness, 04 or 64 depending on the model.
void Select(RGBController& d, const char* name)
{
    SelectMode(d, ModeIndexOrFail(d, name));
}

// Gives LED k a colour that contains k in all three channels. LED 1 becomes 11 21 31, which shows
// in the traffic which LED a report was made from.
void ColorZones(RGBController& d)
{
    for(uint32_t k = 0; k < d.leds.size(); k++)
    {
        d.SetColor(k, ToRGBColor(0x10 + k, 0x20 + k, 0x30 + k));
    }
}

// Drives the adapter and checks which zone code it addresses. A per-LED mode sends one report per
// zone, as the colours differ. Other modes send one report to code 3 on a mouse with three zones,
// but to the zone's own code where there is just one: 0 for the logo, 4 for the dock.
TEST(AsusAuraMouseTest, AdapterTraffic)
{
    struct Case
    {
        const char*            device;
        FakeHid::VirtualDevice node;
        std::vector<TrafficCase> cases;
    };
    const std::vector<Case> devices = {
        {"ASUS ROG Gladius II", Mouse(0x1845, 2),
         {{"detection asks for the version", nullptr, {"output 00 12 /65"}},
          {"per-LED mode: one report per zone with its colour",
           [](RGBController& d) {
               // The colours are set first, because the reports sent by the selection already have
               // to contain them.
               ColorZones(d);
               Select(d, "Breathing");
           },
           {"output 00 51 28 00 00 01 04 10 20 30 /65", "output 00 51 28 01 00 01 04 11 21 31 /65",
            "output 00 51 28 02 00 01 04 12 22 32 /65"}},
          {"Spectrum Cycle to all zones", [](RGBController& d) { Select(d, "Spectrum Cycle"); },
           {"output 00 51 28 03 00 02 04 /65"}},
          {"Rainbow Wave with its speed and direction",
           [](RGBController& d) {
               int idx = ModeIndexOrFail(d, "Rainbow Wave");
               // Right is sent as 01. The 80 after the zero random flag is the starting speed of
               // 128.
               d.SetModeDirection(idx, MODE_DIRECTION_RIGHT);
               SelectMode(d, idx);
           },
           {"output 00 51 28 03 00 03 04 00 00 00 01 00 80 /65"}},
          {"Comet sends its colour",
           [](RGBController& d) {
               int idx = ModeIndexOrFail(d, "Comet");
               // The direction stays at its starting value, left, and goes out as 00 like the flag
               // and the speed after it. These trailing zeros are not printed, so the line ends
               // with the colour.
               d.SetModeColor(idx, 0, ToRGBColor(0xAA, 0xBB, 0xCC));
               SelectMode(d, idx);
           },
           {"output 00 51 28 03 00 05 04 aa bb cc /65"}},
          {"Comet random: flag 1, colour 0",
           [](RGBController& d) {
               int idx = ModeIndexOrFail(d, "Comet");
               d.SetModeColor(idx, 0, ToRGBColor(0xAA, 0xBB, 0xCC));
               // The colour set just before stays stored in the mode, yet must not be sent: a
               // random Comet has zeros there and the flag 01 after the direction byte.
               d.SetModeColorMode(idx, MODE_COLORS_RANDOM);
               SelectMode(d, idx);
           },
           {"output 00 51 28 03 00 05 04 00 00 00 00 01 /65"}},
          {"save resends the mode, then saves",
           [](RGBController& d) {
               Select(d, "Spectrum Cycle");
               // Waiting and clearing separate the report of the selection from the equal one that
               // the save sends again; otherwise the list would have three lines.
               ASSERT_TRUE(WaitForDeviceIdle(d));
               FakeHid::ClearReports();
               d.SaveMode();
           },
           {"output 00 51 28 03 00 02 04 /65", "output 00 50 03 /65"}}}},
        {"ASUS ROG Strix Impact", Mouse(0x1847, 2),
         {{"Spectrum Cycle to the logo", [](RGBController& d) { Select(d, "Spectrum Cycle"); },
           {"output 00 51 28 00 00 02 04 /65"}}}},
        {"Asus ROG Spatha X Dock", Mouse(0x1979),
         {{"Spectrum Cycle to the dock", [](RGBController& d) { Select(d, "Spectrum Cycle"); },
           {"output 00 51 28 04 00 02 64 /65"}}}},
        {"Asus ROG Spatha X USB", Mouse(0x1977),
         {{"Direct: a mode update sends nothing",
           [](RGBController& d) {
               // Another mode is made active first, so that choosing Direct is a real change and
               // the empty list does not merely reflect a selection that had nothing to do.
               Select(d, "Static");
               ASSERT_TRUE(WaitForDeviceIdle(d));
               FakeHid::ClearReports();
               Select(d, "Direct");
           },
           {}},
          {"Direct: a zone update sends the frame",
           [](RGBController& d) {
               ColorZones(d);
               // One zone is named, but the whole frame goes out. The colour of LED 2 appears
               // three times, since it covers the physical LEDs 2 to 4.
               d.UpdateZoneLEDs(1);
           },
           {"output 00 51 29 05 00 00 10 20 30 11 21 31 12 22 32 12 22 32 12 22 32 /65"}},
          {"Direct: a save sends only the save report", [](RGBController& d) { d.SaveMode(); },
           {"output 00 50 03 /65"}}}},
    };
    for(const Case& c : devices)
    {
        SCOPED_TRACE(c.device);
        ExpectTrafficTable(DetectAsusAuraMouseControllers, c.node, c.device, c.cases);
    }
    FakeHid::Reset();
}

TEST(AsusAuraMouseTest, OpenFailureBuildsNothing)
{
    // The last argument makes opening the node fail, and detection has to answer that with a null
    // pointer instead of a controller without a handle.
    EXPECT_EQ(DetectOnFake(DetectAsusAuraMouseControllers, Mouse(0x1A18), "ASUS ROG Chakram X USB", true), nullptr);
    FakeHid::Reset();
}

using AsusAuraMouseDetectionTest = HIDFamilyDetectionTest<&DetectAsusAuraMouseControllers>;

// The expected registrations. Product ids 0x189E and 0x1979 occur twice: the first pair differs in
// interface and usage page, while the two Spatha X entries differ in nothing but the name.
std::vector<HIDRegistration> MouseRows()
{
    struct Row
    {
        const char* name;
        int         pid;
        int         interface;
        int         page;
    };
    const Row rows[] = {
        {"ASUS ROG Gladius II Core", 0x18DD, 0, 0xFF01},
        {"ASUS ROG Gladius II", 0x1845, 2, 0xFF01},
        {"ASUS ROG Gladius II Origin", 0x1877, 2, 0xFF01},
        {"ASUS ROG Gladius II Origin PNK LTD", 0x18CD, 2, 0xFF01},
        {"ASUS ROG Gladius II Origin COD", 0x18B1, 2, 0xFF01},
        {"ASUS ROG Gladius II Wireless", 0x189E, 1, 0xFF13},
        {"ASUS ROG Gladius II Wireless", 0x18A0, 2, 0xFF01},
        {"ASUS ROG Gladius III", 0x197B, 0, 0xFF01},
        {"ASUS ROG Gladius III Core", 0x1C8D, 0, 0xFF01},
        {"ASUS ROG Gladius III Wireless USB", 0x197D, 0, 0xFF01},
        {"ASUS ROG Gladius III Wireless 2.4Ghz", 0x197F, 0, 0xFF01},
        {"ASUS ROG Gladius III Wireless Bluetooth", 0x1981, 0, 0xFF01},
        {"ASUS ROG Gladius III Wireless AimPoint USB", 0x1A70, 0, 0xFF01},
        {"ASUS ROG Gladius III Wireless AimPoint 2.4Ghz", 0x1A72, 0, 0xFF01},
        {"ASUS ROG Chakram (Wireless)", 0x18E5, 0, 0xFF01},
        {"ASUS ROG Chakram (Wired)", 0x18E3, 0, 0xFF01},
        {"ASUS ROG Chakram Core", 0x1958, 0, 0xFF01},
        {"ASUS ROG Chakram X USB", 0x1A18, 0, 0xFF01},
        {"ASUS ROG Chakram X 2.4GHz", 0x1A1A, 0, 0xFF01},
        {"Asus ROG Spatha X USB", 0x1977, 0, 0xFF01},
        {"Asus ROG Spatha X 2.4GHz", 0x1979, 0, 0xFF01},
        {"Asus ROG Spatha X Dock", 0x1979, 0, 0xFF01},
        {"ASUS ROG Pugio", 0x1846, 2, 0xFF01},
        {"ASUS ROG Pugio II (Wired)", 0x1906, 0, 0xFF01},
        {"ASUS ROG Pugio II (Wireless)", 0x1908, 0, 0xFF01},
        {"ASUS ROG Strix Impact", 0x1847, 2, 0xFF01},
        {"ASUS ROG Strix Impact II", 0x18E1, 0, 0xFF01},
        {"ASUS ROG Strix Impact II Gundam", 0x189E, 0, 0xFF01},
        {"ASUS ROG Strix Impact II Electro Punk", 0x1956, 0, 0xFF01},
        {"ASUS ROG Strix Impact II Moonlight White", 0x19D2, 0, 0xFF01},
        {"ASUS ROG Strix Impact II Wireless USB", 0x1947, 0, 0xFF01},
        {"ASUS ROG Strix Impact II Wireless 2.4 Ghz", 0x1949, 0, 0xFF01},
        {"ASUS ROG Strix Impact III", 0x1A88, 0, 0xFF01},
        {"ASUS ROG Keris", 0x195C, 0, 0xFF01},
        {"ASUS ROG Keris Wireless USB", 0x195E, 0, 0xFF01},
        {"ASUS ROG Keris Wireless 2.4Ghz", 0x1960, 0, 0xFF01},
        {"ASUS ROG Keris Wireless Bluetooth", 0x1962, 0, 0xFF01},
        {"ASUS ROG Keris Wireless AimPoint USB", 0x1A66, 0, 0xFF01},
        {"ASUS ROG Keris Wireless AimPoint 2.4Ghz", 0x1A68, 0, 0xFF01},
        {"ASUS TUF Gaming M3", 0x1910, 1, 0xFF01},
        {"ASUS TUF Gaming M3 Gen II", 0x1A9B, 2, 0xFF01},
        {"ASUS TUF Gaming M5", 0x1898, 2, 0xFF01},
    };
    std::vector<HIDRegistration> out;
    for(const Row& r : rows)
    {
        // The vendor id is the same for the whole family, so it is added here and left out of the
        // rows.
        out.push_back({r.name, 0x0B05, r.pid, r.interface, r.page});
    }
    return out;
}

// Two detectors match the same node of product id 0x1979. The pass has to give one controller,
// from the 2.4GHz entry, and the dock's entry gets its turn only when the other is switched off.
TEST_F(AsusAuraMouseDetectionTest, RegistrationsAndTheDock)
{
    const std::vector<HIDRegistration> rows = MouseRows();
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));

    FakeHid::VirtualDevice spatha_x = Mouse(0x1979);
    // A path of its own keeps this node apart from the one that the other helpers use.
    spatha_x.path = "/dev/hidraw40";
    FakeHid::AddDevice(spatha_x);
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Asus ROG Spatha X 2.4GHz"});

    // Detectors are switched off by their registered name, so the key has to match the row in
    // MouseRows exactly. The node stays in place, and the second pass differs from the first in
    // this setting alone.
    SetDetectorSettings({{"detectors", {{"Asus ROG Spatha X 2.4GHz", false}}}});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Asus ROG Spatha X Dock"});
}
}
