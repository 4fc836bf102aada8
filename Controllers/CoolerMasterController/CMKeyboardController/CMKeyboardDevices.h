#pragma once

// The Cooler Master keyboard models: product id, the one zone every model has
// and the key layout the layout builder makes its LEDs from. LED values are
// the slots of the protocols' colour frames.

#include "KeyboardLayoutManager.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct cm_keyboard_zone
{
    std::string name;
    zone_type   type;
};

// Size mask, per-key codes with regional overrides, and the edit list that
// adds the LEDs outside the standard key blocks.
using cm_keyboard_layout = keyboard_zone_layout;

struct cm_keyboard_device
{
    uint16_t                  product_id;
    const cm_keyboard_zone*   zone;
    const cm_keyboard_layout* layout;
};

extern const std::span<const cm_keyboard_device> cm_keyboard_device_list;

// Index of the first entry with this product id.
std::optional<std::size_t> FindCMKeyboardDevice(uint16_t product_id);
