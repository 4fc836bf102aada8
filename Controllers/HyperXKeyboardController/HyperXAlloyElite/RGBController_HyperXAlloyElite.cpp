#include "RGBController_HyperXAlloyElite.h"

#include "Controllers/HyperXKeyboardController/HyperXKeyboardIdentity.h"
#include "HyperXAlloyEliteTables.h"
#include "RGBControllerHelpers.h"

#include <chrono>

namespace
{
constexpr uint32_t STRIP_LEDS = 18;
constexpr uint32_t MEDIA_KEYS = 4;

const ModeSpec ELITE_MODES[] = {
    {"Direct", 1, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Static", 1, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_AUTOMATIC_SAVE, MODE_COLORS_PER_LED},
    {"Wave", 0, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_AUTOMATIC_SAVE, MODE_COLORS_NONE,
     MODE_DIRECTION_LEFT},
    {"Breathing", 2,
     MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_RANDOM_COLOR | MODE_FLAG_AUTOMATIC_SAVE,
     MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 1},
};

const ModeRanges ELITE_RANGES = {{0, 9, 9}, {}};

uint8_t LowByte(uint32_t v)
{
    return static_cast<uint8_t>(v & 0xFF);
}
}

RGBController_HyperXAlloyElite::RGBController_HyperXAlloyElite(HyperXAlloyEliteController* controller_ptr)
    : controller(controller_ptr), keepalive(*this, std::chrono::milliseconds(10), std::chrono::milliseconds(50))
{
    SetHyperXKeyboardIdentity(*this, *controller, "HyperX Alloy Elite Device");
    AppendModes(modes, ELITE_MODES, ELITE_RANGES);

    const std::vector<led> media = {{"Key: Media Previous", 0}, {"Key: Media Play/Pause", 0},
                                    {"Key: Media Next", 0}, {"Key: Media Mute", 0}};
    static_assert(ALLOY_ELITE_KEYS + STRIP_LEDS + MEDIA_KEYS == HyperXAlloyEliteController::LEDS);
    SetupFixedZones(*this, {{"Keyboard", ZONE_TYPE_MATRIX, AlloyEliteKeyLEDs()},
                            {"RGB Strip", ZONE_TYPE_LINEAR, NumberedLEDs("RGB Strip ", STRIP_LEDS)},
                            {"Media Keys", ZONE_TYPE_SINGLE, media}});
    zones[0].matrix_map.Set(ALLOY_ELITE_MATRIX_ROWS, ALLOY_ELITE_MATRIX_COLS, ALLOY_ELITE_MATRIX);
    keepalive.Start();
}

RGBController_HyperXAlloyElite::~RGBController_HyperXAlloyElite()
{
    keepalive.Stop();
    Shutdown();
    controller.reset();
}

void RGBController_HyperXAlloyElite::DeviceUpdateLEDs()
{
    keepalive.NoteUpload();
    if(active_mode == 0)
    {
        controller->SetLEDsDirect(colors);
    }
    else
    {
        controller->SetLEDs(colors);
    }
}

void RGBController_HyperXAlloyElite::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    std::vector<rgb_color> mode_colors;
    if(m->color_mode == MODE_COLORS_MODE_SPECIFIC)
    {
        mode_colors = m->colors;
    }
    controller->SetMode(LowByte(static_cast<uint32_t>(m->value)), LowByte(m->direction), LowByte(m->speed),
                        mode_colors);
}
