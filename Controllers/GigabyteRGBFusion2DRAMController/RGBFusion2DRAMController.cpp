/*
 * Drives six memory LEDs by editing a kept 32-byte block, writing it to the controller and then
 * committing it. The block and the per_led flag carry over between calls, so what one call sends
 * depends on the form of the call before.
 */
#include "RGBFusion2DRAMController.h"

#include "Controllers/Common/I2CHelpers.h"
#include "i2c_smbus.h"

namespace
{
constexpr uint8_t CMD_EFFECT_BLOCK = 0x20;
constexpr uint8_t REG_COMMIT       = 0x28;
constexpr uint8_t COMMIT_VALUE     = 0x0F;

// Bytes of the effect block.
enum BlockByte : std::size_t
{
    BYTE_LED_MASK   = 0,
    BYTE_MODE       = 9,
    BYTE_BRIGHTNESS = 10,
    BYTE_BLUE       = 12,
    BYTE_GREEN      = 13,
    BYTE_RED        = 14,
};

// Bits 0 to 5, one for each LED.
constexpr uint8_t ALL_LEDS = 0x3F;
// The per-LED form's mode byte.
constexpr uint8_t PER_LED_MODE_BYTE = 0x02;

// Set by the per-LED form and kept afterwards; their meaning is not known.
struct TailByte
{
    std::size_t at;
    uint8_t     value;
};
constexpr TailByte PER_LED_TAIL[] = {{16, 0x01}, {22, 0x02}, {29, 0x01}, {30, 0x01}};

// Once in the per-LED form, only the first 15 bytes are sent again.
constexpr uint8_t PER_LED_REPEAT_LENGTH = 15;
}

RGBFusion2DRAMController::RGBFusion2DRAMController(i2c_smbus_interface* bus, uint8_t address)
    : bus(bus), address(address)
{
}

unsigned int RGBFusion2DRAMController::GetLEDCount() const
{
    return LED_COUNT;
}

std::string RGBFusion2DRAMController::GetDeviceLocation() const
{
    return I2CLocation(bus, address);
}

void RGBFusion2DRAMController::SetLEDEffect(unsigned int led, uint8_t mode, uint8_t brightness, uint8_t, uint8_t red,
                                            uint8_t green, uint8_t blue)
{
    uint8_t length = BLOCK_SIZE;
    if(mode == MODE_PER_LED)
    {
        // Checked before anything changes, so a bad index leaves the block and the flag as they
        // were.
        if(led >= LED_COUNT)
        {
            return;
        }
        // LED 3 gives 1 << 3 = 0x08.
        block[BYTE_LED_MASK] = static_cast<uint8_t>(1u << led);
        block[BYTE_MODE]     = PER_LED_MODE_BYTE;
        for(const TailByte& t : PER_LED_TAIL)
        {
            block[t.at] = t.value;
        }
        // Reads the flag before setting it: the first per-LED block goes out with all 32 bytes, so
        // the tail bytes arrive, and later ones stop at byte 14, the red value.
        length  = per_led ? PER_LED_REPEAT_LENGTH : BLOCK_SIZE;
        per_led = true;
    }
    else
    {
        block[BYTE_LED_MASK] = ALL_LEDS;
        block[BYTE_MODE]     = mode;
        // Makes the next per-LED call send the full block again.
        per_led              = false;
    }
    block[BYTE_BRIGHTNESS] = brightness;
    block[BYTE_BLUE]       = blue;
    block[BYTE_GREEN]      = green;
    block[BYTE_RED]        = red;

    bus->write_block_data(address, CMD_EFFECT_BLOCK, length, block);
    // Follows each block, so six LEDs in the per-LED form take six pairs of writes.
    bus->write_byte_data(address, REG_COMMIT, COMMIT_VALUE);
}
