/*
 * Fills one device with fixed values and builds expected byte strings to compare against.
 * FillDescriptionFixture sets up mode, zones and segment as local objects and copies each into its
 * parent once it is complete. DescriptionBytes turns readable tokens into bytes, writing its
 * numbers and string lengths through Put.
 */
#include "DescriptionFixture.h"

#include <sstream>
#include <stdexcept>

void FillDescriptionFixture(RGBController& d)
{
    d.type        = DEVICE_TYPE_KEYBOARD;
    d.name        = "Kb";
    d.vendor      = "V";
    d.description = "D";
    d.version     = "1";
    d.serial      = "S";
    d.location    = "L";

    mode wave;
    wave.name           = "Wave";
    wave.value          = 2;
    wave.flags          = MODE_FLAG_HAS_DIRECTION_DIAGONAL | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_SPEED;
    wave.speed_min      = 1;
    wave.speed_max      = 5;
    wave.brightness_min = 0;
    wave.brightness_max = 100;
    wave.colors_min     = 1;
    wave.colors_max     = 2;
    wave.speed          = 3;
    wave.brightness     = 50;
    wave.direction      = MODE_DIRECTION_UP_RIGHT;
    wave.color_mode     = MODE_COLORS_MODE_SPECIFIC;
    wave.colors         = {0xFF};
    // The braces copy `wave`, so a field set on it after this line would not reach the device.
    d.modes             = {wave};
    d.active_mode       = 0;

    zone keys;
    keys.name       = "Keys";
    keys.type       = ZONE_TYPE_MATRIX;
    // Equal minimum and maximum give this zone a fixed size of two, matching its two matrix cells;
    // the strip below ranges from 1 to 10.
    keys.leds_min   = 2;
    keys.leds_max   = 2;
    keys.leds_count = 2;
    const uint32_t cells[] = {0, 1};
    keys.matrix_map.Set(1, 2, cells);

    zone strip;
    strip.name         = "Strip";
    strip.display_name = "Desk";
    strip.type         = ZONE_TYPE_SEGMENTED;
    strip.leds_min     = 1;
    strip.leds_max     = 10;
    strip.leds_count   = 3;
    strip.flags        = ZONE_FLAG_RESIZE_EFFECTS_ONLY;
    segment seg;
    seg.name       = "Seg";
    seg.type       = ZONE_TYPE_SEGMENTED;
    seg.leds_count = 3;
    seg.flags      = 5;
    const uint32_t seg_cell[] = {0};
    seg.matrix_map.Set(1, 1, seg_cell);
    strip.segments = {seg};
    mode fixed;
    fixed.name       = "Static";
    fixed.value      = 3;
    fixed.flags      = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
    fixed.colors_min = 1;
    fixed.colors_max = 1;
    fixed.color_mode = MODE_COLORS_MODE_SPECIFIC;
    fixed.colors     = {0xFF00};
    strip.modes       = {fixed};
    strip.active_mode = 0;
    // Both zones are copied here, so the strip's segments and modes have to be in place before
    // this line.
    d.zones           = {keys, strip};

    d.leds              = {{"A", 10}, {"B", 11}, {"C", 20}};
    d.led_display_names = {"X"};
    d.flags             = CONTROLLER_FLAG_LOCAL;
    d.display_name      = "Mine";
    d.configuration     = "{}";
    d.colors            = {0x11, 0x22, 0x33};
    d.SetupColors();
}

namespace
{
// Appends the low `bytes` bytes of `value`, lowest first: 0x1234 with 2 bytes gives 34 12. Higher
// bytes are dropped.
void Put(std::vector<unsigned char>& out, uint64_t value, int bytes)
{
    for(int i = 0; i < bytes; i++)
    {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}
}

std::vector<unsigned char> DescriptionBytes(const std::string& tokens)
{
    std::vector<unsigned char> out;
    std::istringstream         in(tokens);
    std::string                token;
    // Tokens are split at whitespace, so the text of an "s" or "ls" token cannot hold a space.
    // Only the first colon separates kind from argument; later ones stay in the text.
    while(in >> token)
    {
        size_t      colon = token.find(':');
        std::string kind  = token.substr(0, colon);
        std::string arg   = token.substr(colon + 1);
        if(kind == "s" || kind == "ls")
        {
            // The length counts the closing NUL: "s:Kb" gives 03 00 4b 62 00, and an empty text
            // still has length 1.
            Put(out, arg.size() + 1, kind == "s" ? 2 : 4);
            out.insert(out.end(), arg.begin(), arg.end());
            out.push_back(0);
        }
        else if(kind == "u16" || kind == "u32" || kind == "i32")
        {
            // Base 0 lets stoll read the 0x prefix, and also takes a leading 0 as octal. A
            // negative value keeps its two's complement bits, so "i32:-1" gives ff ff ff ff.
            Put(out, static_cast<uint64_t>(std::stoll(arg, nullptr, 0)), kind == "u16" ? 2 : 4);
        }
        else
        {
            throw std::invalid_argument("bad token " + token);
        }
    }
    return out;
}
