#include "PowerColorRedDevilV2Controller.h"

#include <utility>

namespace
{
constexpr uint8_t REG_MODE  = 0x01;
constexpr uint8_t REG_SYNC  = 0x04;
constexpr uint8_t REG_LED0  = 0x10;
constexpr uint8_t REG_ALL_A = 0x30;
constexpr uint8_t REG_ALL_B = 0x31;
constexpr uint8_t READ      = 0x80;
constexpr PowerColorRedDevilChip::Bytes3 SYNC_ON = {0x01, 0x01, 0x01};
}

PowerColorRedDevilV2Controller::PowerColorRedDevilV2Controller(i2c_smbus_interface* bus, uint8_t address,
                                                               std::string name)
    : PowerColorRedDevilChip(bus, address, std::move(name), PAUSE_MS)
{
}

rgb_color PowerColorRedDevilV2Controller::GetLEDColor(uint32_t led) const
{
    return ReadColor(static_cast<uint8_t>(REG_LED0 + READ + (led < LED_COUNT ? led : 0)));
}

RedDevilModeConfig PowerColorRedDevilV2Controller::GetMode() const
{
    return ToConfig(Read(REG_MODE + READ));
}

bool PowerColorRedDevilV2Controller::GetSync() const
{
    Bytes3 b = Read(REG_SYNC + READ);
    return b[0] != 0 && b[1] != 0 && b[2] != 0;
}

void PowerColorRedDevilV2Controller::SetLEDColor(uint32_t led, rgb_color color) const
{
    if(led < LED_COUNT)
    {
        WriteColor(static_cast<uint8_t>(REG_LED0 + led), color);
    }
}

void PowerColorRedDevilV2Controller::SetLEDColorAll(rgb_color color) const
{
    WriteColor(REG_ALL_A, color);
    WriteColor(REG_ALL_B, color);
}

void PowerColorRedDevilV2Controller::SetMode(const RedDevilModeConfig& config) const
{
    WriteMode(REG_SYNC, SYNC_ON, REG_MODE, config);
}
