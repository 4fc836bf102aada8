/*
 * Describes an ASRock board with a single light to the rest of the program: the constructor passes
 * the controller to the board adapter, appends the mode table and then sets up one zone with one
 * LED.
 */
#include "RGBController_ASRockASRRGBSMBus.h"

#include "RGBControllerHelpers.h"

namespace
{
using namespace ASRockModeFlags;

// Speed runs from 5 (slow) down to 0 (fast).
constexpr ModeRange ASR_SPEED = {5, 0, 3};

// Rows flagged with a speed carry ASR_SPEED, the others an empty range. The codes skip 0x16, so a
// row's position cannot be worked out from its code: Music is at index 6 but has code 0x17.
const SpeedModeSpec ASR_MODES[] = {
    {{"Off", 0x10, SAVED, MODE_COLORS_NONE}, {}},
    {{"Static", 0x11, COLOR, MODE_COLORS_PER_LED}, {}},
    {{"Breathing", 0x12, SPEED_COLOR, MODE_COLORS_PER_LED}, ASR_SPEED},
    {{"Strobe", 0x13, SPEED_COLOR, MODE_COLORS_PER_LED}, ASR_SPEED},
    {{"Spectrum Cycle", 0x14, SPEED, MODE_COLORS_NONE}, ASR_SPEED},
    {{"Random", 0x15, SPEED, MODE_COLORS_NONE}, ASR_SPEED},
    {{"Music", 0x17, COLOR, MODE_COLORS_PER_LED}, {}},
    {{"Wave", 0x18, SPEED, MODE_COLORS_NONE}, ASR_SPEED},
};
}

RGBController_ASRockASRRGBSMBus::RGBController_ASRockASRRGBSMBus(ASRockASRRGBSMBusController* controller_ptr)
    : ASRockBoardAdapter(controller_ptr, "ASRock ASR RGB LED Device")
{
    AppendModes(modes, ASR_MODES);
    SetupFixedZones(*this, {{"Motherboard", ZONE_TYPE_SINGLE, {{"Motherboard", 0}}}});
}
