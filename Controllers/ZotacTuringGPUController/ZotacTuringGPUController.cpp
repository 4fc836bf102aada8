#include "ZotacTuringGPUController.h"

#include "Controllers/Common/I2CHelpers.h"

namespace
{
constexpr uint8_t ZOTAC_TURING_LEAD = 0xA0;

// Asks nothing the adapter reads: only the acknowledge counts.
constexpr uint8_t ZOTAC_TURING_PROBE[ZotacTuringGPUController::PACKET_BYTES] = {ZOTAC_TURING_LEAD, 0xF1, 0x01};

// What the card reports it is running.
struct ZotacTuringState
{
    uint8_t   mode  = 0;
    rgb_color color = 0;
    uint8_t   speed = 0;
};

// Bytes 2-7 of a mode packet; byte 4 is not known.
ZotacTuringState ParseZotacTuringState(const uint8_t (&reply)[ZotacTuringGPUController::REPLY_BYTES])
{
    ZotacTuringState state;
    state.mode  = reply[0];
    state.color = ToRGBColor(reply[1], reply[2], reply[3]);
    state.speed = reply[5];
    return state;
}
}

ZotacTuringGPUController::ZotacTuringGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

bool ZotacTuringGPUController::Probe(i2c_smbus_interface* bus, uint8_t address)
{
    return WriteRawI2C(bus, address, ZOTAC_TURING_PROBE);
}

int ZotacTuringGPUController::Read(uint8_t (&reply)[REPLY_BYTES])
{
    return ReadRawI2C(bus, address, reply);
}

void ZotacTuringGPUController::GetMode(rgb_color& color, int& mode, int& speed)
{
    // A short reply is read as the zero-filled buffer holds it.
    uint8_t reply[REPLY_BYTES];
    if(Read(reply) < 0)
    {
        return;
    }
    ZotacTuringState state = ParseZotacTuringState(reply);
    color                  = state.color;
    mode                   = state.mode;
    speed                  = state.speed;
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
