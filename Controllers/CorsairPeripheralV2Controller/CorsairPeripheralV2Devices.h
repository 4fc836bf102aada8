#pragma once

// Every device the second-generation Corsair peripheral protocol drives: its
// product id, kind, report length, lighting zones and, for keyboards, how the
// key matrix is assembled with the keyboard layout manager.

#include "KeyboardLayoutManager.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <vector>

// A zone of a device. Single and Linear zones hold rows x cols LEDs; for a
// Matrix zone rows and cols are the size of its matrix map.
struct CorsairV2ZoneEntry
{
    const char* name;
    uint32_t    type;
    uint8_t     rows;
    uint8_t     cols;
};

// How a keyboard's keys are built: the key blocks (a keyboard_size mask), the
// device's key code of each key of that base list (its LED position in the
// colour buffer), and the edits applied afterwards.
struct CorsairV2KeyboardLayoutEntry
{
    uint32_t                  size;
    layout_values             values;
    std::vector<keyboard_led> edits;
};

constexpr std::size_t CORSAIR_V2_MAX_ZONES = 6;

struct CorsairV2DeviceTableEntry
{
    uint16_t                                                  pid;    // the device itself, also behind a receiver
    uint32_t                                                  type;
    uint8_t                                                   rows;   // LED grid; informational
    uint8_t                                                   cols;
    std::array<const CorsairV2ZoneEntry*, CORSAIR_V2_MAX_ZONES> zones;  // a null entry ends the list
    const CorsairV2KeyboardLayoutEntry*                       layout; // null without a matrix zone
    uint8_t                                                   read_address_id;
    uint16_t                                                  packet_length;  // report id included
};

constexpr uint16_t CORSAIR_V2_DEVICE_COUNT = 34;

// The table, complete on first use and constant afterwards.
const std::array<CorsairV2DeviceTableEntry, CORSAIR_V2_DEVICE_COUNT>& CorsairV2DeviceTable();
