#include "ZotacV2GPUController.h"

#include "Controllers/Common/I2CHelpers.h"
#include "LogManager.h"

#include <optional>
#include <utility>

namespace
{
// First byte of every request and packet.
constexpr uint8_t ZOTAC_V2_LEAD = 0xA0;

enum ZotacV2Request : uint8_t
{
    ZOTAC_V2_REQUEST_STATE   = 0xF0,
    ZOTAC_V2_REQUEST_VERSION = 0xF1,
};

using StateReply = uint8_t[ZotacV2GPUController::REPLY_BYTES];

int32_t ColorAt(const StateReply& reply, std::size_t first)
{
    return reply[first] | (reply[first + 1] << 8) | (reply[first + 2] << 16);
}

// What a state reply says about one zone and slot.
struct ZotacV2State
{
    bool          on          = false;
    uint8_t       reset_byte  = 0;
    uint8_t       slot        = 0;
    uint8_t       zone        = 0;
    uint8_t       byte15_flag = 0;
    ZotacV2Config config;
};

ZotacV2State ParseZotacV2State(const StateReply& reply)
{
    // Byte n of a reply holds what byte n+1 of a mode packet carries.
    ZotacV2State state;
    state.on                   = reply[0] != 0;
    state.reset_byte           = reply[1];
    state.slot                 = reply[4];
    state.zone                 = reply[5];
    state.config.mode          = reply[6];
    state.config.color1        = ColorAt(reply, 7);
    state.config.speed         = reply[10];
    state.config.brightness    = reply[11];
    state.config.direction     = reply[12];
    state.byte15_flag          = reply[14];
    state.config.plain_variant = reply[15];
    state.config.color2        = ColorAt(reply, 16);
    state.config.duet_idx      = reply[19];
    return state;
}
}

ZotacV2GPUController::ZotacV2GPUController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
    if(address != 0)
    {
        ReadVersion();
    }
}

int ZotacV2GPUController::Read(uint8_t (&reply)[REPLY_BYTES])
{
    return ReadRawI2C(bus, address, reply);
}

bool ZotacV2GPUController::ReadVersion()
{
    const uint8_t              request[REQUEST_BYTES] = {ZOTAC_V2_LEAD, ZOTAC_V2_REQUEST_VERSION};
    std::optional<std::string> text                   = QueryRawText(bus, address, request);
    if(!text)
    {
        return false;
    }
    version = std::move(*text);
    return true;
}

std::string ZotacV2GPUController::GetVersion() const
{
    return version;
}

bool ZotacV2GPUController::GetMode(int zone, int slot, int& byte15_flag, ZotacV2Config& config, bool& on)
{
    const uint8_t request[REQUEST_BYTES] = {ZOTAC_V2_LEAD,
                                            ZOTAC_V2_REQUEST_STATE,
                                            0x00,
                                            0x00,
                                            0x00,
                                            static_cast<uint8_t>(slot),
                                            static_cast<uint8_t>(zone),
                                            0x00};
    if(!WriteRaw(request))
    {
        return false;
    }
    // The card answers twice; only the second reply holds the state, a short
    // one as the zero-filled buffer holds it.
    uint8_t reply[REPLY_BYTES];
    if(Read(reply) < 0 || Read(reply) < 0)
    {
        return false;
    }
    ZotacV2State state = ParseZotacV2State(reply);
    on                 = state.on;
    byte15_flag        = state.byte15_flag;
    config             = state.config;
    if(state.reset_byte != 0)
    {
        LOG_WARNING("Reset byte was not 0?!");
    }
    if(state.zone != zone || state.slot != slot)
    {
        LOG_WARNING("Got unexpected data - expected to recieve data for (%d, %d) but got for (%d, %d)", zone, slot,
                    state.zone, state.slot);
        return false;
    }
    return true;
}

bool ZotacV2GPUController::WritePacket(int on, int reset, int zone, int slot, int byte15_flag,
                                       const ZotacV2Config& config)
{
    uint8_t packet[PACKET_BYTES] = {};
    packet[0]                    = ZOTAC_V2_LEAD;
    packet[1]                    = static_cast<uint8_t>(on);
    packet[2]                    = static_cast<uint8_t>(reset);
    packet[5]                    = static_cast<uint8_t>(slot);
    packet[6]                    = static_cast<uint8_t>(zone);
    packet[7]                    = static_cast<uint8_t>(config.mode);
    PutRGB(&packet[8], static_cast<rgb_color>(config.color1));
    packet[11] = static_cast<uint8_t>(config.speed);
    packet[12] = static_cast<uint8_t>(config.brightness);
    packet[13] = static_cast<uint8_t>(config.direction);
    packet[15] = static_cast<uint8_t>(byte15_flag);
    packet[16] = static_cast<uint8_t>(config.plain_variant);
    PutRGB(&packet[17], static_cast<rgb_color>(config.color2));
    packet[20] = static_cast<uint8_t>(config.duet_idx);
    return WriteRaw(packet);
}

bool ZotacV2GPUController::SetMode(int zone, int slot, int byte15_flag, const ZotacV2Config& config)
{
    return WritePacket(1, 0, zone, slot, byte15_flag, config);
}

bool ZotacV2GPUController::SendOnFlag(int on)
{
    uint8_t packet[PACKET_BYTES] = {ZOTAC_V2_LEAD, static_cast<uint8_t>(on)};
    return WriteRaw(packet);
}
