#pragma once

#include <cstdint>
#include <string>

// Register transport of an ENE lighting chip. Every chip exposes the same
// 16-bit register space; the transport is how a register is reached (SMBus,
// a vendor SCSI command, an NVMe admin command).

typedef uint8_t  ene_dev_id;
typedef uint16_t ene_register;

enum ene_interface_type : int32_t
{
    ENE_INTERFACE_TYPE_I2C_SMBUS      = 0,
    ENE_INTERFACE_TYPE_SPECTRIX_S40G  = 1,
    ENE_INTERFACE_TYPE_ROG_ARION      = 2,   // cannot read: the controller uses a fixed table
};

// Chip registers (one byte each).
enum : ene_register
{
    ENE_REG_DEVICE_NAME      = 0x1000,   // 16 bytes of NUL-padded version text
    ENE_REG_MICRON_CHECK     = 0x1030,   // 16 bytes, "Micron" on chips that are not ours
    ENE_REG_CONFIG_TABLE     = 0x1C00,   // 64 bytes of configuration
    ENE_REG_COLORS_DIRECT    = 0x8000,   // red, blue, green per LED
    ENE_REG_COLORS_EFFECT    = 0x8010,
    ENE_REG_DIRECT           = 0x8020,   // 1: the direct colours are shown
    ENE_REG_MODE             = 0x8021,
    ENE_REG_SPEED            = 0x8022,
    ENE_REG_DIRECTION        = 0x8023,
    ENE_REG_APPLY            = 0x80A0,
    ENE_REG_SLOT_INDEX       = 0x80F8,   // remap of memory modules sharing 0x77
    ENE_REG_I2C_ADDRESS      = 0x80F9,   // new 7-bit address shifted left by one
    ENE_REG_COLORS_DIRECT_V2 = 0x8100,
    ENE_REG_COLORS_EFFECT_V2 = 0x8160,
};

// Values of the apply register.
enum : uint8_t
{
    ENE_APPLY_VAL = 0x01,   // take the values just written
    ENE_SAVE_VAL  = 0xAA,   // store the current settings in the chip
};

constexpr int ENE_DEVICE_NAME_BYTES  = 16;
constexpr int ENE_CONFIG_TABLE_BYTES = 64;
constexpr int ENE_BYTES_PER_LED      = 3;

// Bytes of the configuration table.
enum : uint8_t
{
    ENE_CONFIG_LED_COUNT    = 0x02,   // LEDs of the chip (most versions)
    ENE_CONFIG_LED_COUNT_0  = 0x03,   // LEDs of zone 0, zone z at 0x03 + z; the chip's count on some versions
    ENE_CONFIG_CHANNEL_V1   = 0x13,   // first of the eight channel type bytes
    ENE_CONFIG_CHANNEL_V2   = 0x1B,
};

constexpr int ENE_ZONE_COUNT = 8;

// The 16-bit register number as a transport's select word carries it: the
// word goes out low byte first and the chip wants the high byte first.
constexpr uint16_t ENESelectWord(ene_register reg)
{
    return static_cast<uint16_t>((reg << 8) | (reg >> 8));
}

class ENESMBusInterface
{
public:
    virtual ~ENESMBusInterface() = default;

    virtual ene_interface_type GetInterfaceType() = 0;
    // Where the transport reaches its chips, without a device address.
    virtual std::string GetLocation() = 0;
    // Largest number of bytes one WriteRegisterBlock call may carry.
    virtual int GetMaxBlock() = 0;

    virtual uint8_t ReadRegister(ene_dev_id dev, ene_register reg) = 0;
    virtual void    WriteRegister(ene_dev_id dev, ene_register reg, uint8_t val) = 0;
    // The status is the transport's own; callers ignore it.
    virtual int     WriteRegisterBlock(ene_dev_id dev, ene_register reg, uint8_t* data, uint8_t sz) = 0;
};
