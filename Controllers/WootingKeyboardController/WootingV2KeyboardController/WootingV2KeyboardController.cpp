#include "WootingV2KeyboardController.h"

namespace
{
// The report id, then the firmware's own command bytes.
const WootingRGB565Format FORMAT = {{0x00, 0xD0, 0xDA, 0x0B}, WootingV2KeyboardController::REPORT_SIZE,
                                    WootingV2KeyboardController::MAX_CELLS};
}

WootingV2KeyboardController::WootingV2KeyboardController(hid_device* dev_handle, const char* path, uint32_t type,
                                                         std::string name)
    : WootingRGB565KeyboardController(dev_handle, path, type, std::move(name), FORMAT)
{
}
