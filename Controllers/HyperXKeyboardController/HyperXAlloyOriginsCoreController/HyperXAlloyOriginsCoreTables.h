/*
 * Shares the keyboard's key codes, layout values, ABNT2 overlay and zone name with the adapter,
 * which picks the overlay by the reported variant.
 */
#pragma once

#include "KeyboardLayoutManager/KeyboardLayoutManager.h"

#include <cstdint>
#include <map>
#include <vector>

extern const std::vector<uint32_t>                     HyperXAlloyOriginsCoreKeyCodes;
extern const layout_values                             HyperXAlloyOriginsCoreLayoutValues;
extern const std::map<int, std::vector<keyboard_led>>  HyperXAlloyOriginsCoreABNT2Overlay;
extern const char* const                               HyperXAlloyOriginsCoreZoneName;
