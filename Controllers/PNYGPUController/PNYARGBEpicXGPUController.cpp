#include "PNYARGBEpicXGPUController.h"

#include "Controllers/Common/I2CHelpers.h"

#include <utility>

PNYARGBEpicXGPUController::PNYARGBEpicXGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name,
                                                     bool has_rear_logo)
    : PNYGPUChip(bus, address, std::move(name)), has_rear_logo(has_rear_logo)
{
}

bool PNYARGBEpicXGPUController::HasRearLogo() const
{
    return has_rear_logo;
}

int PNYARGBEpicXGPUController::SetZoneMode(uint8_t reg, uint8_t effect, uint8_t speed, uint8_t brightness,
                                           uint8_t extra, rgb_color color)
{
    Command command = {effect, brightness, speed, extra, 0, 0, 0};
    PutRGB(&command[4], color);
    return WriteCommand(reg, command);
}

int PNYARGBEpicXGPUController::SetZoneLED(uint8_t reg, uint8_t index, uint8_t effect, rgb_color color)
{
    Command command = {effect, 0xFF, index, 0x00, 0, 0, 0};
    PutRGB(&command[4], color);
    return WriteCommand(reg, command);
}
