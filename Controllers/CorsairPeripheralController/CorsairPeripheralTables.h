#pragma once

// The LED lists of the first-generation Corsair keyboards, with each LED's
// byte in the colour planes, their matrix maps, and the mouse LED names.

#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Keyboard models the firmware reply names by product id; each has its own
// LED list and plane positions.
enum corsair_peripheral_keyboard_model : int
{
    CORSAIR_MODEL_OTHER        = 0,
    CORSAIR_MODEL_K95_PLATINUM = 1,
    CORSAIR_MODEL_K95          = 2,
    CORSAIR_MODEL_K55          = 3,    // three zones, no frame
    CORSAIR_MODEL_K70_MK2      = 4,
    CORSAIR_MODEL_K68          = 5,
    CORSAIR_MODEL_K70_LUX      = 6,
};

// One colour plane of a keyboard frame; every position in the lists is below it.
constexpr std::size_t CORSAIR_PERIPHERAL_PLANE_SIZE = 168;

struct CorsairPeripheralKey
{
    const char* name;
    uint8_t     position;    // byte in each colour plane
};

// Every LED of a full-frame keyboard model, in LED order (the matrix zone
// first, then the K95 RGB PLATINUM's light bar); empty for the K55 RGB.
std::span<const CorsairPeripheralKey> CorsairPeripheralKeyboardLEDs(int keyboard_model);

// How many of those LEDs the "Keyboard" zone holds (the rest are the light bar).
std::size_t CorsairPeripheralKeyZoneSize(int keyboard_model);

// The "Keyboard" zone's matrix map: zone LED indices, 0xFFFFFFFF for no key.
matrix_map CorsairPeripheralKeyboardMap(int keyboard_model);

// The 15 LED names of a mouse, chosen by the exact device name.
std::vector<std::string> CorsairPeripheralMouseLEDNames(const std::string& device_name);
