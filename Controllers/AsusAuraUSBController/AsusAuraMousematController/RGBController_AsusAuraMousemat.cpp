/*
 * Shows the mat as one linear zone and maps its modes onto effect updates or direct colours. An
 * effect goes out whole in one update: mode, mode colours, speed, brightness and a parameter byte
 * whose meaning depends on the mode. LED colours have a path of their own, which sends the full
 * colour list. Saving sends the active mode again and then the save command.
 */
#include "RGBController_AsusAuraMousemat.h"

#include "RGBControllerHelpers.h"

namespace
{
// These values are sent to the mat as the mode byte, except MAT_DIRECT, which DeviceUpdateMode
// catches first and turns into a colour update.
enum MatMode : int32_t
{
    MAT_STATIC       = 0x00,
    MAT_BREATHING    = 0x01,
    MAT_COLOR_CYCLE  = 0x02,
    MAT_WAVE         = 0x03,
    MAT_WAVE_PLANE   = 0x04,
    MAT_COMET        = 0x05,
    MAT_GLOWING_YOYO = 0x06,
    MAT_CROSS        = 0x07,
    MAT_STARRY_NIGHT = 0x08,
    MAT_DIRECT       = 0xFF,
};

constexpr uint32_t EFFECT  = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_MANUAL_SAVE;
constexpr uint32_t COLORED = EFFECT | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;

// The mat counts speed down: 127 is the slowest, 0 the fastest.
constexpr ModeRange Speed(uint32_t value)
{
    return {127, 0, value};
}

// name, value, flags, colour mode, direction, colours max, colours at start, colours min
const SpeedModeSpec MODES[] = {
    {{"Direct", MAT_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, {}},
    {{"Static", MAT_STATIC, COLORED & ~MODE_FLAG_HAS_SPEED, MODE_COLORS_MODE_SPECIFIC}, {}},
    {{"Breathing", MAT_BREATHING, COLORED | MODE_FLAG_HAS_RANDOM_COLOR, MODE_COLORS_RANDOM, 0, 2, 1, 1}, Speed(1)},
    {{"Color Cycle", MAT_COLOR_CYCLE, EFFECT, MODE_COLORS_NONE}, Speed(1)},
    {{"Wave", MAT_WAVE, COLORED | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_MODE_SPECIFIC, 0, 7, 7, 7}, Speed(14)},
    {{"Wave Plane", MAT_WAVE_PLANE, EFFECT | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD, MODE_COLORS_NONE},
     Speed(2)},
    {{"Comet", MAT_COMET, COLORED | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_HV, MODE_COLORS_MODE_SPECIFIC},
     Speed(2)},
    {{"Glowing Yoyo", MAT_GLOWING_YOYO, EFFECT | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_NONE}, Speed(4)},
    {{"Cross", MAT_CROSS, COLORED, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 2}, Speed(12)},
    {{"Starry Night", MAT_STARRY_NIGHT, COLORED | MODE_FLAG_HAS_RANDOM_COLOR, MODE_COLORS_RANDOM, 0, 2, 2, 2}, Speed(2)},
};

const ModeRange BRIGHTNESS = {0, 4, 4};

// The effect's parameter byte: a direction, a colour count or a random flag,
// by mode.
uint8_t Parameter(const mode& m)
{
    const auto n      = static_cast<uint32_t>(m.colors.size());
    const bool random = m.color_mode == MODE_COLORS_RANDOM;
    const auto d      = m.direction;
    switch(m.value)
    {
    case MAT_BREATHING:
        // The parameter is the colour count less one, so one colour gives 0 and two give 1, and 2
        // is left to mean random. The mode's minimum of one colour keeps the subtraction from
        // going below zero.
        return random ? 0x02 : static_cast<uint8_t>(n - 1);
    case MAT_WAVE:
        // The colour count sits in the upper four bits and the direction in the lower four: 7
        // colours with direction value 1 give 7 * 16 + 1 = 113, or 0x71.
        return static_cast<uint8_t>(n * 16 + d);
    case MAT_WAVE_PLANE:
        // The mat numbers its plane directions in its own order, so they are translated one by
        // one. An unlisted direction goes out like up.
        switch(d)
        {
        case MODE_DIRECTION_LEFT: return 2;
        case MODE_DIRECTION_RIGHT: return 3;
        case MODE_DIRECTION_UP: return 0;
        case MODE_DIRECTION_DOWN: return 1;
        default: return 0;
        }
    case MAT_COMET:
        // Horizontal and vertical both go out as 2.
        return d == MODE_DIRECTION_HORIZONTAL || d == MODE_DIRECTION_VERTICAL ? 2 : static_cast<uint8_t>(d);
    case MAT_GLOWING_YOYO:
        return static_cast<uint8_t>(d);
    case MAT_STARRY_NIGHT:
        // Only the lowest bit differs between random and chosen colours.
        return random ? 0x11 : 0x10;
    default:
        // Static, Color Cycle and Cross have no setting to pass here and send this fixed byte.
        return 0xFF;
    }
}
}

RGBController_AuraMousemat::RGBController_AuraMousemat(AuraMousematController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "ASUS";
    type        = DEVICE_TYPE_MOUSEMAT;
    description = "ASUS Aura Mousemat Device";
    version     = controller->GetVersion();
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, BRIGHTNESS);

    // The zone takes its size from LED_COUNT, the same constant to which SendDirect fits the
    // colour list.
    SetupFixedZones(*this, {{"Mousemat", ZONE_TYPE_LINEAR,
                             NumberedLEDs("Mousemat LED ", AuraMousematController::LED_COUNT, 0)}});
}

RGBController_AuraMousemat::~RGBController_AuraMousemat()
{
    // Shutdown comes first because the update methods still need the controller until it has
    // returned.
    Shutdown();
    controller.reset();
}

void RGBController_AuraMousemat::DeviceUpdateLEDs()
{
    // No mode is checked here: a call always sends the colours as a direct update.
    controller->SendDirect(colors);
}

void RGBController_AuraMousemat::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == MAT_DIRECT)
    {
        // Direct takes its colours from the LED list, not from the mode, so it leaves the effect
        // path here.
        DeviceUpdateLEDs();
        return;
    }
    // The colours go out even where the mat picks its own at random.
    controller->SendUpdate(static_cast<uint8_t>(m->value), m->colors, static_cast<uint8_t>(m->speed),
                           static_cast<uint8_t>(m->brightness), Parameter(*m));
}

void RGBController_AuraMousemat::DeviceSaveMode()
{
    // The save command carries no settings, so the mat first gets the mode that is to be kept.
    DeviceUpdateMode();
    controller->SaveMode();
}
