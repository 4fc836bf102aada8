#pragma once

#include "RGBControllerTypes.h"

#include <cstdint>
#include <vector>

// The four-zone keyboard backlight of HP Omen laptops, behind the BIOS
// command interface: a backlight switch and a colour table that is read,
// changed in four places and written back.
class HPOmenLaptopController
{
public:
    // Colours in the table start here, three bytes per zone.
    static constexpr std::size_t COLOR_TABLE_FIRST = 25;
    static constexpr std::size_t ZONE_COUNT        = 4;

    HPOmenLaptopController() = default;

    // One BIOS call: 0 on success, 1 on failure. On success, when `output` is
    // given, it holds the reply bytes.
    int  ExecuteBiosCommand(uint32_t command, uint32_t command_type, const std::vector<uint8_t>& input,
                            std::vector<uint8_t>* output);
    bool HasBacklight();
    // The keyboard type byte plus 1; 0 when it cannot be read.
    int  GetKeyboardType();
    // 1 switches the backlight on, 0 off; other values send nothing.
    void SetBacklight(uint8_t value);
    // Colours in LED order (WASD, left, middle, right); fewer than four send nothing.
    void SetColors(const std::vector<rgb_color>& colors);
};
