#include "AsusAuraMouseDevices.h"

namespace
{
using K = std::vector<uint8_t>;

// Mode lists by mode number.
const K MODES_4       = {0, 1, 2, 4};
const K MODES_4_GAP   = {0, 1, 2, 0xFF, 4};
const K MODES_6       = {0, 1, 2, 3, 4, 5};
const K MODES_7       = {0, 1, 2, 3, 4, 5, 6};
const K MODES_GAPS    = {0, 1, 2, 0xFF, 4, 0xFF, 6};
const K MODES_LATE    = {0, 1, 2, 4, 0xFF, 0xFF, 6};

const K LOGO_SCROLL      = {0, 1};
const K LOGO_SCROLL_GLOW = {0, 1, 2};
const K LOGO             = {0};

AuraMouseModel Row(uint8_t smin, uint8_t smax, uint8_t bmax, uint8_t wireless, int format, uint8_t direct, K zones,
                   K kinds)
{
    return {smin, smax, 0, bmax, wireless, format, direct, std::move(zones), std::move(kinds)};
}

// The Strix Impact II Gundam, which shares its product id with the Gladius II
// Wireless: the Strix Impact II's values.
constexpr uint16_t GUNDAM_PID       = 0x189E;
constexpr int      GUNDAM_INTERFACE = 0;
const AuraMouseModel gundam          = Row(0, 0, 4, 0, 1, 0, LOGO_SCROLL_GLOW, MODES_4);

const AuraMouseModel      empty_model{};
const AuraMouseLedLayout  empty_layout{};
}

const std::map<uint32_t, AuraMouseModel> aura_mouse_models = {
    {0x18DD, Row(0, 0, 4, 0, 1, 0, LOGO_SCROLL, MODES_4)},
    {0x1845, Row(255, 1, 4, 0, 0, 0, LOGO_SCROLL_GLOW, MODES_6)},
    {0x1877, Row(255, 1, 4, 0, 0, 0, LOGO_SCROLL_GLOW, MODES_6)},
    {0x18B1, Row(255, 1, 4, 0, 0, 0, LOGO_SCROLL_GLOW, MODES_6)},
    {0x18CD, Row(255, 1, 4, 0, 0, 0, {1, 2}, MODES_6)},
    {0x189E, Row(0, 0, 4, 1, 1, 0, LOGO_SCROLL, MODES_GAPS)},
    {0x18A0, Row(0, 0, 4, 1, 1, 0, LOGO_SCROLL, MODES_GAPS)},
    {0x197B, Row(255, 1, 100, 0, 1, 0, LOGO_SCROLL_GLOW, MODES_7)},
    {0x1C8D, Row(0, 0, 100, 0, 1, 0, LOGO_SCROLL, MODES_4_GAP)},
    {0x197D, Row(255, 1, 100, 0, 1, 0, LOGO_SCROLL_GLOW, MODES_7)},
    {0x197F, Row(255, 1, 100, 1, 1, 0, LOGO_SCROLL_GLOW, MODES_7)},
    {0x1981, Row(255, 1, 100, 1, 1, 0, LOGO_SCROLL_GLOW, MODES_7)},
    {0x1A70, Row(255, 1, 100, 0, 2, 1, LOGO, MODES_GAPS)},
    {0x1A72, Row(255, 1, 100, 1, 2, 1, LOGO, MODES_GAPS)},
    {0x18E5, Row(15, 1, 4, 1, 1, 0, LOGO_SCROLL_GLOW, MODES_7)},
    {0x18E3, Row(15, 1, 4, 0, 1, 0, LOGO_SCROLL_GLOW, MODES_7)},
    {0x1958, Row(0, 0, 4, 0, 1, 0, LOGO_SCROLL, MODES_4)},
    {0x1A18, Row(15, 1, 100, 0, 2, 1, LOGO_SCROLL_GLOW, MODES_7)},
    {0x1A1A, Row(15, 1, 100, 1, 2, 1, LOGO_SCROLL_GLOW, MODES_7)},
    {0x1977, Row(15, 1, 100, 0, 1, 1, LOGO_SCROLL_GLOW, MODES_7)},
    {0x1979, Row(15, 1, 100, 1, 1, 1, LOGO_SCROLL_GLOW, MODES_7)},
    {0x1846, Row(255, 1, 4, 0, 0, 0, LOGO_SCROLL_GLOW, MODES_6)},
    {0x1906, Row(15, 1, 4, 0, 1, 0, LOGO_SCROLL_GLOW, MODES_7)},
    {0x1908, Row(15, 1, 4, 1, 1, 0, LOGO_SCROLL_GLOW, MODES_7)},
    {0x1847, Row(0, 0, 4, 0, 4, 0, LOGO, MODES_4_GAP)},
    {0x18E1, Row(0, 0, 4, 0, 1, 0, LOGO_SCROLL_GLOW, MODES_4)},
    {0x1956, Row(0, 0, 4, 0, 1, 0, LOGO_SCROLL_GLOW, MODES_4)},
    {0x19D2, Row(0, 0, 4, 0, 1, 0, LOGO_SCROLL_GLOW, MODES_4)},
    {0x1947, Row(0, 0, 4, 0, 1, 0, LOGO_SCROLL, MODES_LATE)},
    {0x1949, Row(0, 0, 4, 1, 1, 0, LOGO_SCROLL, MODES_LATE)},
    {0x1A88, Row(0, 0, 100, 0, 1, 1, LOGO_SCROLL, MODES_4_GAP)},
    {0x195C, Row(0, 0, 4, 0, 1, 0, LOGO_SCROLL, MODES_4)},
    {0x195E, Row(0, 0, 4, 0, 1, 0, LOGO_SCROLL, MODES_GAPS)},
    {0x1960, Row(0, 0, 4, 1, 1, 0, LOGO_SCROLL, MODES_GAPS)},
    {0x1962, Row(0, 0, 4, 1, 1, 0, LOGO_SCROLL, MODES_GAPS)},
    {0x1A66, Row(0, 0, 100, 0, 1, 1, LOGO, MODES_GAPS)},
    {0x1A68, Row(0, 0, 100, 1, 2, 1, LOGO, MODES_GAPS)},
    {0x1910, Row(0, 0, 4, 0, 1, 0, LOGO, MODES_4)},
    {0x1A9B, Row(0, 0, 100, 0, 1, 0, LOGO, MODES_4)},
    {0x1898, Row(0, 0, 4, 0, 3, 0, LOGO, MODES_4)},
    {AURA_MOUSE_DOCK_PID, Row(0, 0, 100, 0, 1, 0, {AURA_MOUSE_ZONE_DOCK}, MODES_GAPS)},
};

namespace
{
const AuraMouseLedLayout ONE_LED   = {1, {{0, {0}}}};
const AuraMouseLedLayout SPATHA_X  = {5, {{0, {0}}, {1, {1}}, {2, {2, 3, 4}}}};
const AuraMouseLedLayout CHAKRAM_X = {9, {{0, {7}}, {1, {8}}, {2, {0, 1, 2, 3, 4, 5, 6}}}};
const AuraMouseLedLayout TWO_LEDS  = {2, {{0, {0}}, {1, {1}}}};
}

const std::map<uint16_t, AuraMouseLedLayout> aura_mouse_led_layouts = {
    {0x1A70, ONE_LED},   {0x1A72, ONE_LED},   {0x1A66, ONE_LED},  {0x1A68, ONE_LED},  {0x1979, SPATHA_X},
    {0x1977, SPATHA_X},  {0x1A18, CHAKRAM_X}, {0x1A1A, CHAKRAM_X}, {0x1A88, TWO_LEDS},
};

const char* const aura_mouse_zone_names[5] = {"Logo", "Scroll Wheel", "Underglow", "All", "Dock"};

const AuraMouseModel& AuraMouseModelFor(uint32_t product_id, int interface)
{
    if(product_id == GUNDAM_PID && interface == GUNDAM_INTERFACE)
    {
        return gundam;
    }
    auto it = aura_mouse_models.find(product_id);
    return it == aura_mouse_models.end() ? empty_model : it->second;
}

const AuraMouseLedLayout& AuraMouseLayoutFor(uint16_t product_id)
{
    auto it = aura_mouse_led_layouts.find(product_id);
    return it == aura_mouse_led_layouts.end() ? empty_layout : it->second;
}

std::string AuraMouseZoneName(uint8_t code)
{
    return code < std::size(aura_mouse_zone_names) ? aura_mouse_zone_names[code] : "";
}
