#include "MSIRGBController.h"

#include "Controllers/Common/I2CHelpers.h"
#include "Controllers/Common/SuperIoChip.h"
#include "super_io.h"

namespace
{
constexpr int LOGICAL_DEVICE_PINS     = 0x09;
constexpr int LOGICAL_DEVICE_LIGHTING = 0x12;

// Logical device 0x09: bits 3 and 4 of 0x2C are cleared, then bit 4 set;
// what the bits select is not known.
constexpr int     REG_PIN_SELECT  = 0x2C;
constexpr uint8_t PIN_SELECT_KEEP = 0xE7;
constexpr uint8_t PIN_SELECT_SET  = 0x10;

// Logical device 0x12 set-up; the meaning of each value is not known.
constexpr int     REG_ENABLE       = 0xE0;
constexpr uint8_t ENABLE_BITS      = 0xE0;   // top three bits; written only when any is clear
constexpr int     REG_E4           = 0xE4;
constexpr int     REG_BOARD        = 0xFF;
constexpr uint8_t BOARD_FLAG_SET   = 0xFE;
constexpr uint8_t BOARD_FLAG_CLEAR = 0xE2;
constexpr int     REG_FD           = 0xFD;

// Four copies of each component, red at 0xF0-0xF3, green 0xF4-0xF7, blue 0xF8-0xFB.
constexpr int REG_RED = 0xF0;
constexpr int COPIES  = 4;

// The chip keeps 4 bits per component: the high nibble, in both halves.
uint8_t Nibbles(uint8_t component)
{
    return static_cast<uint8_t>((component >> 4) * 0x11);
}
}

MSIRGBController::MSIRGBController(int port, bool flag, std::string name) : port(port), name(std::move(name))
{
    superio_outb(port, SUPERIO_REG_LOGICAL_DEVICE, LOGICAL_DEVICE_PINS);
    const uint8_t pins = LowByte(superio_inb(port, REG_PIN_SELECT));
    superio_outb(port, REG_PIN_SELECT, (pins & PIN_SELECT_KEEP) | PIN_SELECT_SET);

    superio_outb(port, SUPERIO_REG_LOGICAL_DEVICE, LOGICAL_DEVICE_LIGHTING);
    // A failed read (0xFF) counts as set: nothing is written.
    if((LowByte(superio_inb(port, REG_ENABLE)) & ENABLE_BITS) != ENABLE_BITS)
    {
        superio_outb(port, REG_ENABLE, ENABLE_BITS);
    }
    superio_outb(port, REG_E4, 0x00);
    superio_outb(port, REG_BOARD, flag ? BOARD_FLAG_SET : BOARD_FLAG_CLEAR);
    superio_outb(port, REG_FD, 0x00);
}

std::string MSIRGBController::GetDeviceName() const
{
    return name;
}

std::string MSIRGBController::GetDeviceLocation() const
{
    return SuperIoLocation(port);
}

void MSIRGBController::SetColor(uint8_t red, uint8_t green, uint8_t blue)
{
    superio_outb(port, SUPERIO_REG_LOGICAL_DEVICE, LOGICAL_DEVICE_LIGHTING);
    const uint8_t components[] = {red, green, blue};
    for(int c = 0; c < 3; c++)
    {
        for(int copy = 0; copy < COPIES; copy++)
        {
            superio_outb(port, REG_RED + c * COPIES + copy, Nibbles(components[c]));
        }
    }
}
