/*
 * Drives a chip that runs one effect on the whole board, while colours are set LED by LED. SetMode
 * remembers the mode, and SetColorsAndSpeed sends nothing if that mode takes no colour, so the
 * mode has to be set first.
 */
#include "ASRockPolychromeV2SMBusController.h"

#include <span>

namespace
{
constexpr uint8_t REG_MODE       = 0x30;
constexpr uint8_t REG_LED_SELECT = 0x31;
constexpr uint8_t REG_MODE_APPLY = 0x32;
constexpr uint8_t REG_LED_COLOR  = 0x34;

constexpr uint8_t MODE_STATIC          = 0x11;
constexpr uint8_t MODE_SPECTRUM_CYCLE  = 0x14;
constexpr uint8_t MODE_RAINBOW         = 0x1E;
}

ASRockPolychromeV2SMBusController::ASRockPolychromeV2SMBusController(i2c_smbus_interface* bus, uint8_t address)
    : ASRockSMBusChip(bus, address)
{
    zone_led_counts = ReadZoneCounts("Reading LED config from controller");
}

uint8_t ASRockPolychromeV2SMBusController::ZoneLEDCount(uint8_t zone) const
{
    return zone < ZONE_COUNT ? zone_led_counts[zone] : 0;
}

void ASRockPolychromeV2SMBusController::SetColorsAndSpeed(uint8_t led, uint8_t red, uint8_t green, uint8_t blue)
{
    // These modes make their own colours.
    if(active_mode == MODE_OFF || active_mode == MODE_SPECTRUM_CYCLE || active_mode == MODE_RAINBOW)
    {
        return;
    }
    const uint8_t select[] = {led};
    const uint8_t color[]  = {red, green, blue};
    // The colour register acts on the selected LED, so the selection must be written first.
    WriteBlockPaused(REG_LED_SELECT, select);
    WriteBlockPaused(REG_LED_COLOR, color);
}

void ASRockPolychromeV2SMBusController::SetMode(uint8_t, uint8_t mode, uint8_t speed)
{
    active_mode  = mode;
    active_speed = speed;
    const uint8_t code[] = {mode};
    WriteBlockPaused(REG_MODE, code);
    // An empty block: the write itself applies the mode code sent just before.
    WriteBlockPaused(REG_MODE_APPLY, std::span<const uint8_t>());
    // The other modes take their speed in the register numbered like the mode, so Breathing writes
    // it to 0x12.
    if(mode != MODE_OFF && mode != MODE_STATIC)
    {
        const uint8_t speed_byte[] = {speed};
        WriteBlockPaused(mode, speed_byte);
    }
}
