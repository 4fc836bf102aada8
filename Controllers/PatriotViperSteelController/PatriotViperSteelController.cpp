#include "PatriotViperSteelController.h"

#include "Controllers/Common/I2CHelpers.h"
#include "i2c_smbus.h"

namespace
{
constexpr uint8_t CMD_LED_COLOR = 0x17;   // + LED
}

PatriotViperSteelController::PatriotViperSteelController(i2c_smbus_interface* bus, uint8_t address)
    : bus(bus), address(address)
{
}

std::string PatriotViperSteelController::GetDeviceName() const
{
    return "Patriot Viper Steel RGB";
}

std::string PatriotViperSteelController::GetDeviceLocation() const
{
    return I2CLocation(bus, address);
}

void PatriotViperSteelController::SetLEDColor(uint32_t led, uint8_t red, uint8_t green, uint8_t blue)
{
    if(led >= LED_COUNT)
    {
        return;
    }
    bus->write_byte_data(address, static_cast<uint8_t>(CMD_LED_COLOR + led), red);
    bus->write_byte_data(address, green, blue);
}
