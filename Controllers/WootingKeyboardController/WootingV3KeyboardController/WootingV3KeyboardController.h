#pragma once

#include "Controllers/WootingKeyboardController/WootingKeyboardController.h"

// Keyboards on usage page 0xFF55: one 2046-byte report (id 4) of up to
// 1021 cells.
class WootingV3KeyboardController : public WootingRGB565KeyboardController
{
public:
    static constexpr std::size_t REPORT_SIZE = 2046;
    static constexpr std::size_t MAX_CELLS   = 1021;

    WootingV3KeyboardController(hid_device* dev_handle, const char* path, uint32_t type, std::string name);
};
