#pragma once

// What both PNY lighting chips share: every command is one 7-byte I2C block
// write to a register.

#include "Controllers/Common/I2CCardChip.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class i2c_smbus_interface;

class PNYGPUChip : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    static constexpr size_t COMMAND_BYTES = 7;
    using Command = std::array<uint8_t, COMMAND_BYTES>;

    PNYGPUChip(i2c_smbus_interface* bus, uint8_t address, std::string name);

protected:
    // The bus result: negative on a failed transfer.
    int WriteCommand(uint8_t reg, const Command& command) const;
};
