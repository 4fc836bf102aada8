#include "WootingV3KeyboardController.h"

namespace
{
// The report id, then the firmware's own command bytes.
const WootingRGB565Format FORMAT = {{0x04, 0xD1, 0xDA, 0x0B}, WootingV3KeyboardController::REPORT_SIZE,
                                    WootingV3KeyboardController::MAX_CELLS};
}

WootingV3KeyboardController::WootingV3KeyboardController(hid_device* dev_handle, const char* path, uint32_t type,
                                                         std::string name)
    : WootingRGB565KeyboardController(dev_handle, path, type, std::move(name), FORMAT)
{
}
