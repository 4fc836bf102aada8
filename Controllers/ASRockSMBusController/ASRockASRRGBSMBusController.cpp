#include "ASRockASRRGBSMBusController.h"

#include <array>
#include <span>

namespace
{
constexpr uint8_t REG_MODE       = 0x30;
constexpr uint8_t REG_LED_SELECT = 0x31;

constexpr uint8_t FOUR_BYTE_MODES[]  = {0x12, 0x13, 0x14};
constexpr uint8_t SPEED_ONLY_MODES[] = {0x15, 0x18};
}

ASRockASRRGBSMBusController::ASRockASRRGBSMBusController(i2c_smbus_interface* bus, uint8_t address)
    : ASRockSMBusChip(bus, address)
{
}

void ASRockASRRGBSMBusController::SetMode(uint8_t, uint8_t mode, uint8_t speed)
{
    active_mode          = mode;
    active_speed         = speed;
    const uint8_t code[] = {mode};
    WriteBlockPaused(REG_MODE, code);
}

void ASRockASRRGBSMBusController::SetColorsAndSpeed(uint8_t led, uint8_t red, uint8_t green, uint8_t blue)
{
    if(active_mode == MODE_OFF)
    {
        Pause();
        return;
    }
    const uint8_t select[] = {led};
    WriteBlockPaused(REG_LED_SELECT, select);

    std::array<uint8_t, 4> params;
    const std::size_t      length =
        ModeParameters(active_mode, FOUR_BYTE_MODES, SPEED_ONLY_MODES, red, green, blue, active_speed, params);
    WriteBlockPaused(active_mode, std::span<const uint8_t>(params.data(), length));
}
