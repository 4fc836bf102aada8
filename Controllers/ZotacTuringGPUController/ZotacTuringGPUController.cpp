#include "ZotacTuringGPUController.h"

#include "Controllers/Common/I2CHelpers.h"

namespace
{
constexpr uint8_t ZOTAC_TURING_LEAD = 0xA0;

// Asks nothing the adapter reads: only the acknowledge counts.
constexpr uint8_t ZOTAC_TURING_PROBE[ZotacTuringGPUController::PACKET_BYTES] = {ZOTAC_TURING_LEAD, 0xF1, 0x01};

// A state reply is interpreted up to the speed at byte 5.
constexpr std::size_t STATE_REPLY_MIN_BYTES = 6;
}

std::optional<ZotacTuringState> ParseZotacTuringState(std::span<const uint8_t> reply)
{
    if(reply.size() < STATE_REPLY_MIN_BYTES)
    {
        return std::nullopt;
    }
    // Bytes 2-7 of a mode packet; byte 4 is not known.
    ZotacTuringState state;
    state.mode  = reply[0];
    state.color = ToRGBColor(reply[1], reply[2], reply[3]);
    state.speed = reply[5];
    return state;
}

ZotacTuringGPUController::ZotacTuringGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : bus(bus), address(address), name(std::move(name))
{
}

bool ZotacTuringGPUController::Probe(i2c_smbus_interface* bus, uint8_t address)
{
    return WriteRawI2C(bus, address, ZOTAC_TURING_PROBE);
}

std::string ZotacTuringGPUController::GetDeviceName()
{
    return name;
}

std::string ZotacTuringGPUController::GetDeviceLocation()
{
    return I2CLocation(bus, address);
}

int ZotacTuringGPUController::Read(uint8_t (&reply)[REPLY_BYTES])
{
    return ReadRawI2C(bus, address, reply);
}

void ZotacTuringGPUController::GetMode(rgb_color& color, int& mode, int& speed)
{
    uint8_t reply[REPLY_BYTES];
    int     received = Read(reply);
    if(received < 0)
    {
        return;
    }
    std::optional<ZotacTuringState> state = ParseZotacTuringState(std::span<const uint8_t>(reply, received));
    if(!state)
    {
        return;
    }
    color = state->color;
    mode  = state->mode;
    speed = state->speed;
}

int ZotacTuringGPUController::SetMode(rgb_color color, int mode, int speed)
{
    const uint8_t packet[PACKET_BYTES] = {ZOTAC_TURING_LEAD,
                                          0x00,
                                          static_cast<uint8_t>(mode),
                                          static_cast<uint8_t>(RGBGetRValue(color)),
                                          static_cast<uint8_t>(RGBGetGValue(color)),
                                          static_cast<uint8_t>(RGBGetBValue(color)),
                                          0x00,
                                          static_cast<uint8_t>(speed)};
    WriteRawI2C(bus, address, packet);
    uint8_t reply[REPLY_BYTES];
    return Read(reply);
}
