#pragma once

#include "ENESMBusInterface.h"

class i2c_smbus_interface;

// ENE chip commands on SMBus (the command byte of each transaction).
enum : uint8_t
{
    ENE_SMBUS_SELECT_REGISTER = 0x00,   // write word: the register the next transfer addresses, high byte first
    ENE_SMBUS_WRITE_BYTE      = 0x01,
    ENE_SMBUS_WRITE_BLOCK     = 0x03,
    ENE_SMBUS_READ_BYTE       = 0x81,
};

// Reaches ENE chips on an SMBus. The bus is not owned.
class ENESMBusInterface_i2c_smbus : public ENESMBusInterface
{
public:
    // One SMBus block carries one LED's three colour bytes.
    static constexpr int MAX_BLOCK_BYTES = 3;

    explicit ENESMBusInterface_i2c_smbus(i2c_smbus_interface* bus);

    ene_interface_type GetInterfaceType() override;
    std::string        GetLocation() override;
    int                GetMaxBlock() override;
    uint8_t            ReadRegister(ene_dev_id dev, ene_register reg) override;
    void               WriteRegister(ene_dev_id dev, ene_register reg, uint8_t val) override;
    int                WriteRegisterBlock(ene_dev_id dev, ene_register reg, uint8_t* data, uint8_t sz) override;

private:
    i2c_smbus_interface* bus;
};

// The SMBus signature of an ENE-style chip: something answers at `address`
// (read byte, else byte data of command 0), then commands `first` to `last`
// (byte data, no register select) read back command - `offset`. Logs under `tag`.
bool ProbeENESignature(i2c_smbus_interface* bus, uint8_t address, uint8_t first, uint8_t last, uint8_t offset,
                       const char* tag);

// True where the 16 registers from `first` start with "Micron" and its
// terminating zero: Micron modules speak the same transport.
bool HasMicronText(ENESMBusInterface& transport, ene_dev_id dev, ene_register first);
