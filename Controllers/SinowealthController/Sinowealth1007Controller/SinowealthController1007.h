#pragma once

#include "RGBControllerTypes.h"

#include <hidapi/hidapi.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The ZET Fury Pro keeps its lighting in the 59-byte feature report 4: every
// change reads it, patches the mode, colour-option and colour bytes and
// writes it back.
class SinowealthController1007
{
public:
    static constexpr std::size_t CONFIG_REPORT_SIZE = 59;
    static constexpr std::size_t LED_COUNT          = 7;

    // Owns the handle.
    SinowealthController1007(hid_device* handle, std::string path, std::string name);
    ~SinowealthController1007();

    SinowealthController1007(const SinowealthController1007&)            = delete;
    SinowealthController1007& operator=(const SinowealthController1007&) = delete;

    std::string  GetLocation() const;
    std::string  GetName() const;
    unsigned int GetLEDCount() const;
    std::string  GetSerialString();

    // Writes the stored mode and colour-option bytes with these colours.
    void SetLEDColors(const std::vector<rgb_color>& colors);
    // `level` is the speed or brightness (0: the middle step). With `per_led`
    // the bytes are only kept for the next SetLEDColors.
    void SetMode(uint8_t mode, uint8_t level, uint8_t direction, const std::vector<rgb_color>& colors,
                 uint8_t color_option, bool per_led);

private:
    void WriteConfig(const std::vector<rgb_color>& colors);

    hid_device*                                     handle;
    std::string                                     location;
    std::string                                     name;
    uint8_t                                         mode_byte   = 0x62;
    uint8_t                                         option_byte = 0;
    std::array<uint8_t, CONFIG_REPORT_SIZE>         config{};
    std::array<uint8_t, 3 * LED_COUNT>              color_bytes{};
};
