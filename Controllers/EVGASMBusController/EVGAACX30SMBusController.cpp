/*
 * Reads and writes the lighting registers of an EVGA mainboard chip. Colour, mode and speed
 * setters write directly and leave the lock to the caller: Unlock goes before a group of writes
 * and Lock after it. The class does not track whether the lock is open.
 */
#include "EVGAACX30SMBusController.h"

#include "dmiinfo.h"

#include <cstdio>

namespace
{
constexpr uint8_t REG_PRODUCT_TYPE = 0x03;
constexpr uint8_t REG_FIRMWARE_LOW = 0x04;
constexpr uint8_t REG_FIRMWARE_HIGH = 0x05;
constexpr uint8_t REG_RED          = 0x09;
constexpr uint8_t REG_GREEN        = 0x0A;
constexpr uint8_t REG_BLUE         = 0x0B;
constexpr uint8_t REG_MODE         = 0x0C;
constexpr uint8_t REG_WRITE_LOCK   = 0x0E;
constexpr uint8_t REG_SPEED        = 0x19;
// Two registers written with every mode; what they select is not known.
constexpr uint8_t REG_MODE_KEY_1   = 0x21;
constexpr uint8_t REG_MODE_KEY_2   = 0x22;

// 0xE5 then 0xE9 opens the lock, 0xE0 closes it.
constexpr uint8_t UNLOCK_FIRST  = 0xE5;
constexpr uint8_t UNLOCK_SECOND = 0xE9;
constexpr uint8_t LOCK          = 0xE0;
}

EVGAACX30SMBusController::EVGAACX30SMBusController(i2c_smbus_interface* bus, uint8_t address)
    : I2CCardChip(bus, address, "EVGA " + DMIInfo().GetMainboard())
{
}

std::string EVGAACX30SMBusController::GetFirmwareVersion() const
{
    const int high  = ReadRegister(REG_FIRMWARE_HIGH);
    const int low   = ReadRegister(REG_FIRMWARE_LOW);
    const int ptype = ReadRegister(REG_PRODUCT_TYPE);
    // A failed read (-1) shows as all ones in its field.
    const unsigned word = ((static_cast<unsigned>(high) << 8) | static_cast<unsigned>(low)) & 0xFFFF;
    char           text[40];
    // The longest result, "0xFFFF, ptype 0xFF", fits easily in the 40 bytes.
    std::snprintf(text, sizeof(text), "0x%X, ptype 0x%X", word, static_cast<unsigned>(ptype) & 0xFF);
    return text;
}

// Returned as int so that a failed read, -1, stays distinct from a register value of 0xFF.
int EVGAACX30SMBusController::GetMode() const
{
    return ReadRegister(REG_MODE);
}

// The two bytes form a sequence in one register, so their order matters.
int EVGAACX30SMBusController::Unlock() const
{
    WriteRegister(REG_WRITE_LOCK, UNLOCK_FIRST);
    WriteRegister(REG_WRITE_LOCK, UNLOCK_SECOND);
    return ReadRegister(REG_WRITE_LOCK);
}

int EVGAACX30SMBusController::Lock() const
{
    WriteRegister(REG_WRITE_LOCK, LOCK);
    return ReadRegister(REG_WRITE_LOCK);
}

void EVGAACX30SMBusController::SetColors(uint8_t red, uint8_t green, uint8_t blue) const
{
    WriteRegister(REG_RED, red);
    WriteRegister(REG_GREEN, green);
    WriteRegister(REG_BLUE, blue);
}

// The key pair depends only on whether the mode is zero: 0xE7 and 0xCE for mode 0, 0xE5 and 0xE7
// for the rest. Both keys go out ahead of the mode byte.
void EVGAACX30SMBusController::SetMode(uint8_t mode) const
{
    WriteRegister(REG_MODE_KEY_1, mode != 0 ? 0xE5 : 0xE7);
    WriteRegister(REG_MODE_KEY_2, mode != 0 ? 0xE7 : 0xCE);
    WriteRegister(REG_MODE, mode);
}

void EVGAACX30SMBusController::SetSpeed(uint8_t speed) const
{
    WriteRegister(REG_SPEED, speed);
}
