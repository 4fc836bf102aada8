#include "RGBController_PowerColorRedDevilV2.h"

#include "RedDevilModes.h"

#include <algorithm>

namespace
{
const ModeSpec V2_MODES[] = {
    {"Off", 0, RED_DEVIL_SAVE, MODE_COLORS_NONE},
    {"Custom", 1, RED_DEVIL_PER_LED, MODE_COLORS_PER_LED},
    {"Breathing", 2, RED_DEVIL_ANIMATED_PER_LED, MODE_COLORS_PER_LED},
    {"Secret Rainbow", 3, RED_DEVIL_ANIMATED, MODE_COLORS_NONE},
    {"Radiance", 4, RED_DEVIL_ANIMATED, MODE_COLORS_NONE},
    {"Diffuse", 5, RED_DEVIL_ANIMATED, MODE_COLORS_NONE},
    {"Color Shift", 6, RED_DEVIL_ANIMATED, MODE_COLORS_NONE},
    {"Meteor", 7, RED_DEVIL_ANIMATED_PER_LED, MODE_COLORS_PER_LED},
    {"Ripple", 8, RED_DEVIL_ANIMATED_PER_LED, MODE_COLORS_PER_LED},
    {"Rainbow", 9, RED_DEVIL_ANIMATED, MODE_COLORS_NONE},
    {"Sync with motherboard", RED_DEVIL_MODE_SYNC, RED_DEVIL_SAVE, MODE_COLORS_NONE},
};
constexpr int SYNC_MODE_INDEX = 10;
constexpr ModeRanges RANGES = {.speed = {255, 0, 50}, .brightness = {0, 255, 255}};

// The "Hellstone" LEDs run in a serpentine over two rows of seven.
constexpr uint32_t HELLSTONE_ROWS = 2;
constexpr uint32_t HELLSTONE_COLS = 7;
constexpr uint32_t HELLSTONE_MAP[HELLSTONE_ROWS * HELLSTONE_COLS] = {0, 1, 2, 3, 4, 5, 6, 13, 12, 11, 10, 9, 8, 7};
constexpr size_t HELLSTONE_ZONE = 2;

FixedZoneSpec Zone(const std::string& name, uint32_t type, uint32_t count)
{
    return {name, type, NumberedLEDs(name + " ", count)};
}
}

RGBController_PowerColorRedDevilV2::RGBController_PowerColorRedDevilV2(PowerColorRedDevilV2Controller* controller_ptr)
    : I2CCardAdapter(controller_ptr, "PowerColor", "PowerColor Red Devil V2 GPU Device")
{
    AppendModes(modes, V2_MODES, RANGES);
    SetupFixedZones(*this, {Zone("Stripe 1", ZONE_TYPE_LINEAR, 3), Zone("Stripe 2", ZONE_TYPE_LINEAR, 3),
                            Zone("Hellstone", ZONE_TYPE_MATRIX, HELLSTONE_ROWS * HELLSTONE_COLS),
                            Zone("Devil", ZONE_TYPE_LINEAR, 4)});
    zones[HELLSTONE_ZONE].matrix_map.Set(HELLSTONE_ROWS, HELLSTONE_COLS, HELLSTONE_MAP);

    RedDevilModeConfig config = controller->GetMode();
    bool               synced = controller->GetSync();
    for(size_t i = 0; i < colors.size(); i++)
    {
        colors[i] = controller->GetLEDColor(static_cast<uint32_t>(i));
    }
    // A mode number of 10 or more without the sync state leaves "Off".
    if(synced)
    {
        active_mode = SYNC_MODE_INDEX;
    }
    else if(config.mode < SYNC_MODE_INDEX)
    {
        active_mode = config.mode;
    }
    modes[active_mode].brightness = config.brightness;
    modes[active_mode].speed      = config.speed;
    sent_colors                   = colors;
}

RGBController_PowerColorRedDevilV2::~RGBController_PowerColorRedDevilV2()
{
    Shutdown();
}

void RGBController_PowerColorRedDevilV2::DeviceUpdateLEDs()
{
    if(colors.empty())
    {
        return;
    }
    if(std::all_of(colors.begin(), colors.end(), [&](rgb_color c) { return c == colors[0]; }))
    {
        controller->SetLEDColorAll(colors[0]);
    }
    else
    {
        for(size_t i = 0; i < colors.size(); i++)
        {
            if(i >= sent_colors.size() || colors[i] != sent_colors[i])
            {
                controller->SetLEDColor(static_cast<uint32_t>(i), colors[i]);
            }
        }
    }
    sent_colors = colors;
}

void RGBController_PowerColorRedDevilV2::DeviceUpdateMode()
{
    if(const mode* m = ActiveModeOf(*this))
    {
        controller->SetMode(RedDevilConfigOf(*m));
    }
}
