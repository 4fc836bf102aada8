#include "ManliGPUController.h"

#include "Controllers/Common/I2CHelpers.h"
#include "i2c_smbus.h"

#include <optional>
#include <utility>

const ManliGPUModelInfo* FindManliGPUModel(const std::string& code)
{
    for(const ManliGPUModelRow& row : ManliGPUModels)
    {
        if(code == row.code)
        {
            return &row.info;
        }
    }
    return nullptr;
}

namespace
{
// Mode block layout.
constexpr size_t  TARGET_BYTE     = 0;
constexpr size_t  MODE_BYTE       = 6;
constexpr size_t  RED_BYTE        = 7;
constexpr size_t  GREEN_BYTE      = 8;
constexpr size_t  BLUE_BYTE       = 9;
constexpr size_t  SPEED_BYTE      = 10;
constexpr size_t  BRIGHTNESS_BYTE = 11;
constexpr size_t  CYCLE_BYTE      = 13;
constexpr uint8_t CYCLE_MODE      = 0x01;
constexpr uint8_t CYCLE_MARKER    = 0x07;   // meaning unknown; the colour cycle needs it

// The mode block for `target` and `config`.
std::array<uint8_t, ManliGPUController::MODE_PACKET_BYTES> ModePacket(uint8_t target, const ManliGPUModeConfig& config)
{
    std::array<uint8_t, ManliGPUController::MODE_PACKET_BYTES> packet{};
    packet[TARGET_BYTE]     = target;
    packet[SPEED_BYTE]      = static_cast<uint8_t>(config.speed & 0xFF);
    packet[BRIGHTNESS_BYTE] = static_cast<uint8_t>(config.brightness & 0xFF);
    if(config.mode == ManliGPUController::MODE_COLOR_CYCLE)
    {
        packet[MODE_BYTE]  = CYCLE_MODE;
        packet[CYCLE_BYTE] = CYCLE_MARKER;
        return packet;
    }
    packet[MODE_BYTE]  = static_cast<uint8_t>(config.mode & 0xFF);
    packet[RED_BYTE]   = static_cast<uint8_t>(RGBGetRValue(config.color));
    packet[GREEN_BYTE] = static_cast<uint8_t>(RGBGetGValue(config.color));
    packet[BLUE_BYTE]  = static_cast<uint8_t>(RGBGetBValue(config.color));
    return packet;
}
}

ManliGPUController::ManliGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
    if(address != 0)
    {
        ReadModel();
    }
}

bool ManliGPUController::ReadModel()
{
    std::optional<std::string> text = QueryRawText(bus, address, MODEL_QUERY);
    if(!text)
    {
        return false;
    }
    model = std::move(*text);
    return true;
}

std::string ManliGPUController::GetModel() const
{
    return model;
}

bool ManliGPUController::SendModePacket(uint8_t target, const ManliGPUModeConfig& config)
{
    std::array<uint8_t, MODE_PACKET_BYTES> packet = ModePacket(target, config);
    return bus->write_i2c_block_data(address, MODE_COMMAND, static_cast<uint8_t>(packet.size()), packet.data())
        >= 0;
}

bool ManliGPUController::SetMode(const ManliGPUModeConfig& config)
{
    return SendModePacket(1, config);
}
