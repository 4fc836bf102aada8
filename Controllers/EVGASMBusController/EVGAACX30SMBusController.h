#pragma once

#include "Controllers/Common/I2CCardChip.h"

#include <cstdint>
#include <string>

class i2c_smbus_interface;

// The lighting chip of EVGA boards at 0x28: one colour, a mode and a speed in
// byte-data registers behind a write lock in 0x0E.
class EVGAACX30SMBusController : protected I2CCardChip
{
public:
    // Named "EVGA " + the board's product name; no bus traffic.
    EVGAACX30SMBusController(i2c_smbus_interface* bus, uint8_t address);

    using I2CCardChip::GetDeviceLocation;
    using I2CCardChip::GetDeviceName;

    // "0x102, ptype 0x3": firmware word from 0x05/0x04, product type from 0x03.
    std::string GetFirmwareVersion() const;
    // The mode register, -1 when the read fails.
    int         GetMode() const;

    // Each returns the lock register read back; callers ignore it.
    int Unlock() const;
    int Lock() const;

    void SetColors(uint8_t red, uint8_t green, uint8_t blue) const;
    void SetMode(uint8_t mode) const;
    void SetSpeed(uint8_t speed) const;
};
