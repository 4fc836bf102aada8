#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "KeyboardLayoutManager/KeyboardLayoutManager.h"
#include "RGBController.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Key-page positions of the tenkeyless key list, in key order.
extern const std::vector<uint32_t> hyte_keeb_tkl_values;

// Tenkeyless, the values above, no regional overlay, and the edits the
// adapter applies after building the key list.
extern const keyboard_zone_layout hyte_keeb_tkl_layout;

// A keyboard with two colour pages (keys and underglow): a feature report
// selects the page, then output reports stream its colours.
class HYTEKeyboardController : public HidFamilyController
{
public:
    static constexpr int      PAGE_KEYS         = 0;
    static constexpr int      PAGE_UNDERGLOW    = 1;
    static constexpr uint32_t KEY_PAGE_SIZE     = 128;
    static constexpr uint32_t UNDERGLOW_SIZE    = 64;

    HYTEKeyboardController(hid_device* handle, const char* path, std::string name);

    std::string GetName() const { return name; }
    std::string GetLocation() const { return dev.Location(); }

    // Page 0 takes 128 colours, page 1 64; any other page sends nothing.
    void SendColors(int page, std::span<const rgb_color> colors);
};
