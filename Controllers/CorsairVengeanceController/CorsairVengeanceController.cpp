#include "CorsairVengeanceController.h"

#include "Controllers/Common/I2CHelpers.h"
#include "i2c_smbus.h"

CorsairVengeanceController::CorsairVengeanceController(i2c_smbus_interface* bus, uint8_t address)
    : bus(bus), address(address)
{
}

std::string CorsairVengeanceController::GetDeviceName() const
{
    return "Corsair Vengeance RGB";
}

std::string CorsairVengeanceController::GetDeviceLocation() const
{
    return I2CLocation(bus, address);
}

uint32_t CorsairVengeanceController::GetLEDCount() const
{
    return LED_COUNT;
}

void CorsairVengeanceController::SetLEDColor(uint8_t red, uint8_t green, uint8_t blue)
{
    bus->write_byte_data(address, REG_COLOR_START, 0x00);
    bus->write_byte_data(address, REG_RED, red);
    bus->write_byte_data(address, REG_GREEN, green);
    bus->write_byte_data(address, REG_BLUE, blue);
    bus->write_byte_data(address, REG_COLOR_END, 0x00);
}

void CorsairVengeanceController::SetMode(uint8_t)
{
    bus->write_byte_data(address, REG_COLOR_END, 0x00);
}
