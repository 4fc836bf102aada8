#pragma once

// Pieces both SRGBmods controllers share.

#include "RGBController.h"
#include "hid/HidDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t SRGBMODS_REPORT_SIZE     = 65;
constexpr uint32_t    SRGBMODS_LEDS_PER_REPORT = 20;
constexpr const char* SRGBMODS_VENDOR          = "srgbmods.net";

// The serial number string (at most 128 characters) as UTF-8, "" when it cannot be read.
std::string SRGBmodsSerial(hid_device* dev);

// Red, green, blue of LEDs 20 x (number - 1) onwards, from byte 5 of the report.
void        SRGBmodsPutLeds(uint8_t* report, const rgb_color* colors, uint32_t count, uint32_t number);

// Rebuilds `count` user-sized zones of at most `leds_max` LEDs each, named
// "Addressable RGB Header n", and their LEDs; led_zones (when given) gets each
// LED's zone index. Ends with SetupColors.
void        SetupSRGBmodsZones(RGBController& device, uint32_t count, uint32_t leds_max, std::vector<uint32_t>* led_zones);
