#include "GigabyteAorusPCCaseController.h"

#include "Controllers/Common/ColorBytes.h"

#include <vector>

namespace
{
constexpr uint8_t REPORT_ID   = 0x00;
constexpr uint8_t CMD_PREFIX  = 0x01;
constexpr uint8_t CMD_COLOR   = 0xC8;
constexpr uint8_t CMD_EFFECT  = 0xC9;
constexpr uint8_t CMD_COMMIT  = 0xB6;

enum Effect : uint8_t
{
    EFFECT_OFF            = 0,
    EFFECT_CUSTOM         = 1,
    EFFECT_BREATHING      = 2,
    EFFECT_SPECTRUM_CYCLE = 3,
    EFFECT_FLASHING       = 4,
    EFFECT_DOUBLE_FLASH   = 5,
};

// The case has no black effect: "Off" is a static black.
constexpr uint8_t OFF_LEVEL        = 0x0A;
// A byte the effect does not take is sent as 9.
constexpr uint8_t UNUSED_LEVEL     = 0x09;
// The flashing effects take brightness 0-9 in steps of ten.
constexpr uint8_t FLASH_LEVEL_STEP = 10;
}

GigabyteAorusPCCaseController::GigabyteAorusPCCaseController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "GigabyteAorusPCCase")
{
}

void GigabyteAorusPCCaseController::Send(std::initializer_list<uint8_t> bytes)
{
    const std::vector<uint8_t> report(bytes);
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}

void GigabyteAorusPCCaseController::SendColor(uint8_t red, uint8_t green, uint8_t blue)
{
    // Bytes 6 and 7 are fixed; their meaning is unknown.
    Send({REPORT_ID, CMD_PREFIX, CMD_COLOR, red, green, blue, 0x08, 0x01});
}

void GigabyteAorusPCCaseController::SendEffect(uint8_t effect, uint8_t a, uint8_t b)
{
    // Bytes 6 and 7 are fixed; their meaning is unknown.
    Send({REPORT_ID, CMD_PREFIX, CMD_EFFECT, effect, a, b, 0x01, 0x08});
}

void GigabyteAorusPCCaseController::SetMode(uint8_t effect, const GigabyteAorusPCCaseParams& params)
{
    const uint8_t red   = RedByte(params.color);
    const uint8_t green = GreenByte(params.color);
    const uint8_t blue  = BlueByte(params.color);
    switch(effect)
    {
    case EFFECT_OFF:
        SendColor(0, 0, 0);
        SendEffect(EFFECT_CUSTOM, OFF_LEVEL, OFF_LEVEL);
        break;
    case EFFECT_CUSTOM:
        SendColor(red, green, blue);
        SendEffect(EFFECT_CUSTOM, params.brightness, UNUSED_LEVEL);
        break;
    case EFFECT_BREATHING:
        SendColor(red, green, blue);
        SendEffect(EFFECT_BREATHING, UNUSED_LEVEL, params.speed);
        break;
    case EFFECT_SPECTRUM_CYCLE:
        // The cycle starts from red whatever the mode holds.
        SendColor(0xFF, 0, 0);
        SendEffect(EFFECT_SPECTRUM_CYCLE, UNUSED_LEVEL, params.speed);
        break;
    case EFFECT_FLASHING:
    case EFFECT_DOUBLE_FLASH:
        SendColor(red, green, blue);
        SendEffect(effect, static_cast<uint8_t>(FLASH_LEVEL_STEP * params.brightness), params.speed);
        break;
    default:
        break;
    }
    Send({REPORT_ID, CMD_PREFIX, CMD_COMMIT});
}
