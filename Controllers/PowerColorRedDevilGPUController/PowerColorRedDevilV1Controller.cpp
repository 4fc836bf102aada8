#include "PowerColorRedDevilV1Controller.h"

#include "i2c_smbus.h"

#include <utility>

namespace
{
constexpr uint8_t REG_MODE       = 0x01;
constexpr uint8_t REG_LED0       = 0x02;
constexpr uint8_t REG_ALL        = 0x0E;   // the same register as LED 12
constexpr uint8_t REG_MODE_COLOR = 0x0F;
constexpr uint8_t REG_SYNC       = 0x12;
constexpr uint8_t READ           = 0x80;
constexpr PowerColorRedDevilChip::Bytes3 SYNC_ON = {0x01, 0x00, 0x01};
}

PowerColorRedDevilV1Controller::PowerColorRedDevilV1Controller(i2c_smbus_interface* bus, uint8_t address,
                                                               std::string name)
    : PowerColorRedDevilChip(bus, address, std::move(name), PAUSE_MS), has_sync(bus->pci_device > LAST_NO_SYNC_DEVICE)
{
}

rgb_color PowerColorRedDevilV1Controller::GetLEDColor() const
{
    return ReadColor(REG_LED0 + READ);
}

RedDevilModeConfig PowerColorRedDevilV1Controller::GetMode() const
{
    if(Read(REG_SYNC + READ)[0] != 0 && has_sync)
    {
        return {RED_DEVIL_MODE_SYNC, 0, 0};
    }
    // A failed read gives zeros: the sync register's bytes read as a mode would be a wrong one.
    return ToConfig(Read(REG_MODE + READ));
}

rgb_color PowerColorRedDevilV1Controller::GetModeColor() const
{
    return ReadColor(REG_MODE_COLOR + READ);
}

void PowerColorRedDevilV1Controller::SetLEDColor(uint32_t led, rgb_color color) const
{
    if(led < LED_COUNT)
    {
        WriteColor(static_cast<uint8_t>(REG_LED0 + led), color);
    }
}

void PowerColorRedDevilV1Controller::SetLEDColorAll(rgb_color color) const
{
    WriteColor(REG_ALL, color);
}

void PowerColorRedDevilV1Controller::SetMode(const RedDevilModeConfig& config) const
{
    WriteMode(REG_SYNC, SYNC_ON, REG_MODE, config);
}

void PowerColorRedDevilV1Controller::SetModeColor(rgb_color color) const
{
    WriteColor(REG_MODE_COLOR, color);
}
