#include "SeagateController.h"

#include "LogManager.h"
#include "platform/scsiapi.h"

#include <array>

namespace
{
constexpr std::size_t CDB_SIZE          = 12;
constexpr std::size_t CDB_LENGTH_OFFSET = 10;
constexpr std::size_t SENSE_SIZE        = 32;

// Vendor operation D2 with "SetLed" in ASCII; byte 10 takes the block length.
constexpr std::array<uint8_t, CDB_SIZE> CDB_TEMPLATE = {0xD2, 0x53, 0x65, 0x74, 0x4C, 0x65, 0x64, 0x00, 0x00, 0x30, 0x00, 0x00};

enum Effect : uint8_t
{
    EFFECT_STATIC    = 0x01,
    EFFECT_FLASHING  = 0x02,
    EFFECT_BREATHING = 0x03,
    EFFECT_SPECTRUM  = 0x05,
};

constexpr uint8_t SAVE_IN_DRIVE = 0x03;
// The spectrum block's fixed tail; its meaning is unknown.
constexpr uint8_t SPECTRUM_ARG0 = 0x02;
constexpr uint8_t SPECTRUM_ARG1 = 0xB4;

// Every block starts with its own length (16-bit little-endian), a fixed
// 01 09 01 06 whose meaning is unknown, the LED and the effect.
template <std::size_t N>
std::array<uint8_t, N> Block(uint8_t led, Effect effect)
{
    static_assert(N >= 8 && N <= 0xFF);
    return {static_cast<uint8_t>(N), 0x00, 0x01, 0x09, 0x01, 0x06, led, effect};
}
}

SeagateController::SeagateController(scsi_device* handle, std::string path) : handle(handle), path(std::move(path))
{
}

SeagateController::~SeagateController()
{
    scsi_close(handle);
}

std::string SeagateController::GetLocation() const
{
    return "SCSI: " + path;
}

bool SeagateController::SetLEDStatic(uint8_t led, uint8_t red, uint8_t green, uint8_t blue, bool save)
{
    std::array<uint8_t, 14> b = Block<14>(led, EFFECT_STATIC);
    b[8]  = save ? SAVE_IN_DRIVE : 0x00;
    b[9]  = red;
    b[10] = green;
    b[11] = blue;
    b[12] = 0xFF;
    b[13] = 0xFF;
    return Send(b);
}

bool SeagateController::SetLEDFlashing(uint8_t led, uint8_t red, uint8_t green, uint8_t blue, bool save)
{
    std::array<uint8_t, 16> b = Block<16>(led, EFFECT_FLASHING);
    b[8]  = save ? SAVE_IN_DRIVE : 0x00;
    b[9]  = 0x10;
    b[10] = 0x10;
    b[11] = red;
    b[12] = green;
    b[13] = blue;
    b[14] = 0xFF;
    b[15] = 0xFF;
    return Send(b);
}

bool SeagateController::SetLEDBreathing(uint8_t led, uint8_t red, uint8_t green, uint8_t blue, bool save)
{
    std::array<uint8_t, 20> b = Block<20>(led, EFFECT_BREATHING);
    b[8] = save ? SAVE_IN_DRIVE : 0x00;
    for(std::size_t i = 9; i <= 12; i++)
    {
        b[i] = 0x0F;
    }
    b[13] = red;
    b[14] = green;
    b[15] = blue;
    for(std::size_t i = 16; i <= 18; i++)
    {
        b[i] = 0xFF;
    }
    return Send(b);
}

bool SeagateController::SetLEDSpectrum(uint8_t led, bool)
{
    std::array<uint8_t, 10> b = Block<10>(led, EFFECT_SPECTRUM);
    b[8] = SPECTRUM_ARG0;
    b[9] = SPECTRUM_ARG1;
    return Send(b);
}

bool SeagateController::Send(std::span<const uint8_t> block)
{
    std::array<uint8_t, CDB_SIZE> cdb = CDB_TEMPLATE;
    cdb[CDB_LENGTH_OFFSET]            = static_cast<uint8_t>(block.size());
    std::array<uint8_t, SENSE_SIZE> sense = {};
    if(scsi_write(handle, block.data(), block.size(), cdb.data(), cdb.size(), sense.data(), sense.size()) == 0)
    {
        failure_logged = false;
        return true;
    }
    if(!failure_logged)
    {
        LOG_ERROR("[Seagate] Lighting command to %s failed", path.c_str());
        failure_logged = true;
    }
    return false;
}
