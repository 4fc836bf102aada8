#pragma once

// Manli cards: a raw I2C model query and a 30-byte mode block written with
// command 0xA0.

#include "Controllers/Common/I2CCardChip.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <string>

class i2c_smbus_interface;

struct ManliGPUModeConfig
{
    int32_t   mode       = 0;
    rgb_color color      = 0;
    int32_t   speed      = 0;
    int32_t   brightness = 0;
};

struct ManliGPUModelInfo
{
    int32_t zone_count;
};

struct ManliGPUModelRow
{
    const char*       code;    // the model string the card reports
    ManliGPUModelInfo info;
};

// Known model strings and their zone counts; a card missing here is refused.
inline constexpr ManliGPUModelRow ManliGPUModels[] = {
    {"N675M-1018", {1}},
};

// Exact match on the model string; null when no row has it.
const ManliGPUModelInfo* FindManliGPUModel(const std::string& code);

class ManliGPUController : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    static constexpr std::array<uint8_t, 8> MODEL_QUERY      = {0xA0, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    static constexpr uint8_t                MODE_COMMAND      = 0xA0;
    static constexpr size_t                 MODE_PACKET_BYTES = 30;
    // The colour cycle goes out as effect 1 with its own marker.
    static constexpr int32_t                MODE_COLOR_CYCLE  = 0x10;

    // Reads the model string unless the address is 0.
    ManliGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name);

    bool        ReadModel();
    std::string GetModel() const;

    bool SendModePacket(uint8_t target, const ManliGPUModeConfig& config);
    bool SetMode(const ManliGPUModeConfig& config);

private:
    std::string model;
};
