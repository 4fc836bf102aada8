#include "ENESMBusInterface_ROGArion.h"

#include "platform/scsiapi.h"

#include <utility>

namespace
{
// Vendor command that writes `length` data bytes from register `reg` on:
// EC 41 53, the register high byte first, the count in byte 13.
constexpr size_t        CDB_BYTES         = 16;
constexpr uint8_t CDB_OPCODE[]      = {0xEC, 0x41, 0x53};
constexpr size_t        CDB_REGISTER_HIGH = 3;
constexpr size_t        CDB_REGISTER_LOW  = 4;
constexpr size_t        CDB_LENGTH        = 13;
constexpr size_t        SENSE_BYTES       = 32;
// Eight LEDs of red, blue and green per command.
constexpr int           MAX_BLOCK_BYTES   = 24;
}

ENESMBusInterface_ROGArion::ENESMBusInterface_ROGArion(scsi_device* device, std::string path)
    : device(device), path(std::move(path))
{
}

ENESMBusInterface_ROGArion::~ENESMBusInterface_ROGArion()
{
    scsi_close(device);
}

ene_interface_type ENESMBusInterface_ROGArion::GetInterfaceType()
{
    return ENE_INTERFACE_TYPE_ROG_ARION;
}

std::string ENESMBusInterface_ROGArion::GetLocation()
{
    return "SCSI: " + path;
}

int ENESMBusInterface_ROGArion::GetMaxBlock()
{
    return MAX_BLOCK_BYTES;
}

uint8_t ENESMBusInterface_ROGArion::ReadRegister(ene_dev_id, ene_register)
{
    // The command set has no read; the controller uses a fixed table instead.
    return 0;
}

void ENESMBusInterface_ROGArion::WriteRegister(ene_dev_id, ene_register reg, uint8_t val)
{
    SendRegisterWrite(reg, &val, 1);
}

int ENESMBusInterface_ROGArion::WriteRegisterBlock(ene_dev_id, ene_register reg, uint8_t* data,
                                                   uint8_t sz)
{
    return SendRegisterWrite(reg, data, sz);
}

int ENESMBusInterface_ROGArion::SendRegisterWrite(ene_register reg, const uint8_t* data, uint8_t length)
{
    if(device == nullptr || (data == nullptr && length > 0))
    {
        return -1;
    }
    uint8_t cdb[CDB_BYTES] = {CDB_OPCODE[0], CDB_OPCODE[1], CDB_OPCODE[2]};
    cdb[CDB_REGISTER_HIGH]       = static_cast<unsigned char>(reg >> 8);
    cdb[CDB_REGISTER_LOW]        = static_cast<unsigned char>(reg & 0xFF);
    cdb[CDB_LENGTH]              = length;
    uint8_t sense[SENSE_BYTES] = {};
    return scsi_write(device, data, length, cdb, CDB_BYTES, sense, SENSE_BYTES);
}
