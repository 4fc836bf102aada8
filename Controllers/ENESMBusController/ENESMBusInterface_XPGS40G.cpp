#include "ENESMBusInterface_XPGS40G.h"

#include "platform/nvmeapi.h"

#include <cstdint>
#include <utility>

namespace
{
enum Opcode : uint8_t
{
    OPCODE_READ  = 0xFA,   // data from the drive
    OPCODE_WRITE = 0xFB,
};

// Dword 13 says what the drive does on the chip's bus: one byte read or
// written, or a block of the count in its low byte.
constexpr uint32_t CDW13_READ_BYTE   = 0x81100001;
constexpr uint32_t CDW13_WRITE_BYTE  = 0x01100001;
constexpr uint32_t CDW13_WRITE_BLOCK = 0x03100000;

// Eight LEDs of red, blue and green per command.
constexpr int      MAX_BLOCK_BYTES    = 24;
// The drive answers at once or not at all.
constexpr uint32_t COMMAND_TIMEOUT_MS = 1000;

// The chip address shifted left by one in bits 0-15, the register with its
// bytes swapped in bits 16-31: on the wire addr<<1, 0, reg high, reg low.
uint32_t Cdw12(ene_dev_id dev, ene_register reg)
{
    return (static_cast<uint32_t>(ENESelectWord(reg)) << 16) | static_cast<uint16_t>(dev << 1);
}
}

ENESMBusInterface_SpectrixS40G::ENESMBusInterface_SpectrixS40G(nvme_device* device, std::string path)
    : device(device), path(std::move(path))
{
}

ENESMBusInterface_SpectrixS40G::~ENESMBusInterface_SpectrixS40G()
{
    nvme_close(device);
}

ene_interface_type ENESMBusInterface_SpectrixS40G::GetInterfaceType()
{
    return ENE_INTERFACE_TYPE_SPECTRIX_S40G;
}

std::string ENESMBusInterface_SpectrixS40G::GetLocation()
{
    return "NVMe: " + path;
}

int ENESMBusInterface_SpectrixS40G::GetMaxBlock()
{
    return MAX_BLOCK_BYTES;
}

int ENESMBusInterface_SpectrixS40G::Send(uint8_t opcode, ene_dev_id dev, ene_register reg,
                                         uint32_t cdw13, uint8_t* data, uint32_t length)
{
    if(device == nullptr)
    {
        return -1;
    }
    nvme_admin_command command;
    command.opcode      = opcode;
    command.cdw12       = Cdw12(dev, reg);
    command.cdw13       = cdw13;
    command.data        = data;
    command.data_length = length;
    command.timeout_ms  = COMMAND_TIMEOUT_MS;
    return nvme_admin(device, command);
}

uint8_t ENESMBusInterface_SpectrixS40G::ReadRegister(ene_dev_id dev, ene_register reg)
{
    // A failed read leaves the byte as prepared: 0.
    uint8_t value = 0;
    return Send(OPCODE_READ, dev, reg, CDW13_READ_BYTE, &value, 1) == 0 ? value : 0;
}

void ENESMBusInterface_SpectrixS40G::WriteRegister(ene_dev_id dev, ene_register reg, uint8_t val)
{
    Send(OPCODE_WRITE, dev, reg, CDW13_WRITE_BYTE, &val, 1);
}

int ENESMBusInterface_SpectrixS40G::WriteRegisterBlock(ene_dev_id dev, ene_register reg, uint8_t* data,
                                                       uint8_t sz)
{
    // The count travels in dword 13's low byte; the controller never asks for more than a block.
    if(sz > MAX_BLOCK_BYTES || (data == nullptr && sz > 0))
    {
        return -1;
    }
    return Send(OPCODE_WRITE, dev, reg, CDW13_WRITE_BLOCK + sz, data, sz);
}
