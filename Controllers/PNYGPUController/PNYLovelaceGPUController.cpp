#include "PNYLovelaceGPUController.h"

#include <utility>

namespace
{
uint8_t Inverted(uint8_t max, uint8_t speed)
{
    return static_cast<uint8_t>(max - speed);
}
}

PNYLovelaceGPUController::PNYLovelaceGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : PNYGPUChip(bus, address, std::move(name))
{
}

int PNYLovelaceGPUController::TurnOff()
{
    return WriteCommand(REG_COMMAND, {MODE_OFF, 0, 0, 0, 0, 0, 0});
}

int PNYLovelaceGPUController::SetBreath(uint8_t speed, uint8_t red, uint8_t green, uint8_t blue)
{
    return WriteCommand(REG_COMMAND, {MODE_BREATH, 0xFF, Inverted(BREATH_SPEED_MAX, speed), 0x01, red, green, blue});
}

int PNYLovelaceGPUController::SetCycle(uint8_t speed, uint8_t brightness)
{
    return WriteCommand(REG_COMMAND, {MODE_CYCLE, brightness, Inverted(CYCLE_SPEED_MAX, speed), 0, 0xAA, 0, 0});
}

int PNYLovelaceGPUController::SetWave(uint8_t speed, uint8_t brightness)
{
    return WriteCommand(REG_COMMAND, {MODE_WAVE, brightness, Inverted(WAVE_SPEED_MAX, speed), 0, 0xAA, 0, 0});
}

int PNYLovelaceGPUController::SetFlash(uint8_t speed, uint8_t brightness, uint8_t red, uint8_t green, uint8_t blue)
{
    return WriteCommand(REG_COMMAND, {MODE_FLASH, brightness, Inverted(FLASH_SPEED_MAX, speed), 0, red, green, blue});
}

int PNYLovelaceGPUController::SetDirect(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue)
{
    return WriteCommand(REG_COMMAND, {MODE_DIRECT, 0xFF, zone, 0, red, green, blue});
}
