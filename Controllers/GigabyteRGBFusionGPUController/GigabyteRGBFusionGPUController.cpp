#include "GigabyteRGBFusionGPUController.h"

#include "Controllers/Common/I2CHelpers.h"
#include "i2c_smbus.h"

#include <utility>

RGBFusionGPUController::RGBFusionGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

void RGBFusionGPUController::SetColor(uint32_t red, uint32_t green, uint32_t blue)
{
    SendCommand(bus, address, {COMMAND_SET_COLOR, LowByte(red), LowByte(green), LowByte(blue)});
}

void RGBFusionGPUController::SetMode(uint32_t mode, uint32_t speed, uint32_t brightness)
{
    SendCommand(bus, address, {COMMAND_SET_MODE, LowByte(mode), LowByte(speed), LowByte(brightness)});
}

void RGBFusionGPUController::SaveSettings()
{
    SendCommand(bus, address, {COMMAND_SAVE, 0x00, 0x00, 0x00});
}

int RGBFusionGPUController::SendCommand(i2c_smbus_interface* bus, uint8_t address,
                                        const std::array<uint8_t, COMMAND_BYTES>& command, bool stop_if_unanswered)
{
    int first = bus->write_byte(address, command[0]);
    if(first < 0 && stop_if_unanswered)
    {
        return first;
    }
    for(size_t i = 1; i < command.size(); i++)
    {
        bus->write_byte(address, command[i]);
    }
    if(address == LONG_FORM_ADDRESS)
    {
        for(size_t i = 0; i < LONG_FORM_PADDING; i++)
        {
            bus->write_byte(address, 0x00);
        }
    }
    return first;
}
