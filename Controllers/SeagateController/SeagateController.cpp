#include "SeagateController.h"

#include "LogManager.h"
#include "platform/scsiapi.h"

#include <array>
#include <vector>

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
std::vector<uint8_t> Block(uint8_t led, Effect effect, std::size_t length)
{
    std::vector<uint8_t> b = {static_cast<uint8_t>(length), 0x00, 0x01, 0x09, 0x01, 0x06, led, effect};
    b.reserve(length);
    return b;
}

// The coloured effects: the save byte, fixed bytes (timing, it seems), the
// colour and a fixed tail.
struct ColorEffect
{
    Effect                 effect;
    std::vector<uint8_t>   before_color;
    std::vector<uint8_t>   after_color;
};

const ColorEffect STATIC    = {EFFECT_STATIC, {}, {0xFF, 0xFF}};
const ColorEffect FLASHING  = {EFFECT_FLASHING, {0x10, 0x10}, {0xFF, 0xFF}};
const ColorEffect BREATHING = {EFFECT_BREATHING, {0x0F, 0x0F, 0x0F, 0x0F}, {0xFF, 0xFF, 0xFF, 0x00}};

std::vector<uint8_t> ColorBlock(const ColorEffect& e, uint8_t led, uint8_t red, uint8_t green, uint8_t blue, bool save)
{
    std::vector<uint8_t> b = Block(led, e.effect, 12 + e.before_color.size() + e.after_color.size());
    b.push_back(save ? SAVE_IN_DRIVE : 0x00);
    b.insert(b.end(), e.before_color.begin(), e.before_color.end());
    b.insert(b.end(), {red, green, blue});
    b.insert(b.end(), e.after_color.begin(), e.after_color.end());
    return b;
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
    return Send(ColorBlock(STATIC, led, red, green, blue, save));
}

bool SeagateController::SetLEDFlashing(uint8_t led, uint8_t red, uint8_t green, uint8_t blue, bool save)
{
    return Send(ColorBlock(FLASHING, led, red, green, blue, save));
}

bool SeagateController::SetLEDBreathing(uint8_t led, uint8_t red, uint8_t green, uint8_t blue, bool save)
{
    return Send(ColorBlock(BREATHING, led, red, green, blue, save));
}

bool SeagateController::SetLEDSpectrum(uint8_t led, bool)
{
    std::vector<uint8_t> b = Block(led, EFFECT_SPECTRUM, 10);
    b.insert(b.end(), {SPECTRUM_ARG0, SPECTRUM_ARG1});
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
