#pragma once

#include "RGBControllerTypes.h"

#include <cstdint>
#include <vector>

// What sets one product apart in the device model.
struct GaiZhongGaiModel
{
    uint16_t              pid;
    device_type           type;
    const char*           description;
    uint32_t              leds;          // keyboards, keypads and the dial
    uint32_t              rows;
    uint32_t              columns;
    std::vector<uint32_t> cells;         // rows x columns, top row first
    bool                  own_names;     // the 42 PRO's own key list
    uint32_t              hub_channels;  // hubs: zones; 0 otherwise
    uint32_t              hub_max_leds;
};

const GaiZhongGaiModel* GaiZhongGaiModelOf(uint16_t pid);

// The LED names of the shared index space, and the 42 PRO's own list.
extern const char* const GAIZHONGGAI_SHARED_NAMES[90];
extern const char* const GAIZHONGGAI_42_PRO_NAMES[42];
