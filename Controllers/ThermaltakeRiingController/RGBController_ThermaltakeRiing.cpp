/*
 * Fills in the identity and mode table of the plain Riing adapter; the sending is inherited from
 * ThermaltakeRiingAdapter. A mode's value ends up in the mode byte of the channel reports with the
 * speed added, so this table and ModeByte have to agree.
 */
#include "RGBController_ThermaltakeRiing.h"

namespace
{
// The hub adds the speed (0 to 3) to an effect's value, so effects sit four
// codes apart; the speed range runs downwards.
const ModeRange NO_SPEED{};
// Both ends fit the two bits ModeByte keeps. Ripple (8) at speed 2 goes out as 10, and at 3 as 11,
// one below Blink (12).
const ModeRange EFFECT_SPEED{.min = 3, .max = 0, .value = 2};

const SpeedModeSpec RIING_MODES[] = {
    {{"Direct", 24, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, NO_SPEED},
    {{"Static", 25, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC}, NO_SPEED},
    {{"Flow", 0, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE}, EFFECT_SPEED},
    {{"Spectrum", 4, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE}, EFFECT_SPEED},
    {{"Ripple", 8, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, EFFECT_SPEED},
    {{"Blink", 12, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, EFFECT_SPEED},
    {{"Pulse", 16, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, EFFECT_SPEED},
    {{"Wave", 20, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, EFFECT_SPEED},
};
}

RGBController_ThermaltakeRiing::RGBController_ThermaltakeRiing(ThermaltakeRiingController* controller_ptr)
    : ThermaltakeRiingAdapter(controller_ptr)
{
    name        = "Thermaltake Riing";
    description = "Thermaltake Riing Device";
    version     = controller->GetFirmwareVersion();
    SetCommonIdentity();
    AppendModes(modes, RIING_MODES);
    // Direct's value 24 equals the protocol object's initial mode, so colours sent before any mode
    // update carry the same mode byte.
    active_mode = 0;
    SetupZones();
}
