#include "ManliGPUController.h"

#include "i2c_smbus.h"

#include <algorithm>
#include <utility>

const std::map<std::string, ManliGPUModelInfo> ManliGPUModels = {
    {"N675M-1018", {1}},
};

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
}

ManliGPUController::ManliGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
    if(address != 0)
    {
        ReadModel();
    }
}

std::string ManliGPUController::ModelOfReply(std::span<const uint8_t> reply)
{
    auto end = std::ranges::find(reply, 0);
    return std::string(reply.begin(), end);
}

bool ManliGPUController::ReadModel()
{
    if(bus->i2c_write_block_data(address, static_cast<int>(MODEL_QUERY.size()), MODEL_QUERY.data()) < 0)
    {
        return false;
    }
    std::array<uint8_t, MODEL_REPLY_BYTES> reply{};
    int                                    size = MODEL_REPLY_BYTES;
    if(bus->i2c_read_block_data(address, &size, reply.data()) < 0)
    {
        return false;
    }
    model = ModelOfReply(std::span<const uint8_t>(reply.data(), static_cast<size_t>(size)));
    return true;
}

std::string ManliGPUController::GetModel() const
{
    return model;
}



std::array<uint8_t, ManliGPUController::MODE_PACKET_BYTES> ManliGPUController::ModePacket(uint8_t target,
                                                                                          const ManliGPUModeConfig& config)
{
    std::array<uint8_t, MODE_PACKET_BYTES> packet{};
    packet[TARGET_BYTE]     = target;
    packet[SPEED_BYTE]      = static_cast<uint8_t>(config.speed & 0xFF);
    packet[BRIGHTNESS_BYTE] = static_cast<uint8_t>(config.brightness & 0xFF);
    if(config.mode == MODE_COLOR_CYCLE)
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
