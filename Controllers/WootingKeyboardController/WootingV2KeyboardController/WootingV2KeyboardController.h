#pragma once

#include "Controllers/WootingKeyboardController/WootingKeyboardController.h"

// Keyboards on usage page 0x1337: one 257-byte report (report id 0) of up to
// 126 cells.
class WootingV2KeyboardController : public WootingRGB565KeyboardController
{
public:
    static constexpr std::size_t REPORT_SIZE = 257;
    static constexpr std::size_t MAX_CELLS   = 126;

    WootingV2KeyboardController(hid_device* dev_handle, const char* path, uint32_t type, std::string name);
};
