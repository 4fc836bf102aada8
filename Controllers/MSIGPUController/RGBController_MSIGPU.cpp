/*
 * Drives MSI cards of the first register map as one zone with three colours. The constructor
 * builds the mode list and then reads colours, mode, speed and brightness back, so it starts from
 * the card's own state. Afterwards the two kinds of update stay apart: DeviceUpdateLEDs writes
 * only colours and is rate limited, while DeviceUpdateMode writes brightness, speed and the mode
 * code.
 */
#include "RGBController_MSIGPU.h"

#include "Controllers/Common/I2CHelpers.h"
#include "MSIGPUSpeedCodes.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t FLAGS_COLOURED = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR
                                  | MODE_FLAG_MANUAL_SAVE;
constexpr uint32_t FLAGS_PLAIN    = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_MANUAL_SAVE;

constexpr int32_t MODE_FADEIN = 20;

// Each value occurs once, so a mode code read from the card matches at most one entry.
const ModeSpec MSI_GPU_MODES[] = {
    {"Direct", 19, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_PER_LED},
    {"Rainbow", 8, FLAGS_PLAIN, MODE_COLORS_NONE},
    {"Raindrop", 26, FLAGS_COLOURED, MODE_COLORS_PER_LED},
    {"Magic", 7, FLAGS_PLAIN, MODE_COLORS_NONE},
    {"Patrolling", 5, FLAGS_COLOURED, MODE_COLORS_PER_LED},
    {"Streaming", 6, FLAGS_PLAIN, MODE_COLORS_NONE},
    {"Lightning", 21, FLAGS_PLAIN, MODE_COLORS_NONE},
    {"Wave", 31, FLAGS_COLOURED, MODE_COLORS_PER_LED},
    {"Meteor", 22, FLAGS_COLOURED, MODE_COLORS_PER_LED},
    {"Stack", 13, FLAGS_COLOURED, MODE_COLORS_PER_LED},
    {"Rhythm", 11, FLAGS_COLOURED, MODE_COLORS_PER_LED},
    {"Flowing", 9, FLAGS_COLOURED, MODE_COLORS_PER_LED},
    {"Whirling", 15, FLAGS_COLOURED, MODE_COLORS_PER_LED},
    {"Twisting", 17, FLAGS_COLOURED, MODE_COLORS_PER_LED},
    {"Laminating", 29, FLAGS_COLOURED, MODE_COLORS_PER_LED},
    {"Fadein", MODE_FADEIN, FLAGS_COLOURED, MODE_COLORS_PER_LED},
    {"Breathing", 4, FLAGS_COLOURED, MODE_COLORS_PER_LED},
    {"Flashing", 2, FLAGS_COLOURED, MODE_COLORS_PER_LED},
    {"Doubleflashing", 3, FLAGS_COLOURED, MODE_COLORS_PER_LED},
    {"Off", 1, MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
};
// This is an index into the table above, not a mode value; adding or removing a row before
// "Doubleflashing" means changing it.
constexpr size_t DOUBLEFLASHING = 18;

// Device colours 0, 1, 2 are the card's colours 1, 2, 3.
constexpr uint8_t COLOUR_REGISTERS[] = {MSIGPUController::REG_RGB1, MSIGPUController::REG_RGB2,
                                        MSIGPUController::REG_RGB3};

constexpr uint32_t BRIGHTNESS_STEP = 20;
}

RGBController_MSIGPU::RGBController_MSIGPU(MSIGPUController* controller_ptr)
    : I2CCardAdapter(controller_ptr, "MSI", controller_ptr->GetDeviceName())
{
    AppendModes(modes, MSI_GPU_MODES, {.speed = {0, 2, 1}, .brightness = {0, 5, 5}});
    modes[DOUBLEFLASHING].speed = 0;
    SetupZones();
    // Reading comes last because it fills the colours laid out by SetupZones and selects from the
    // finished mode list.
    ReadCard();
}

RGBController_MSIGPU::~RGBController_MSIGPU()
{
    // Shutdown belongs in this destructor, where the overrides of this class can still be called.
    Shutdown();
}

void RGBController_MSIGPU::SetupZones()
{
    zone gpu;
    gpu.name       = "GPU";
    gpu.type       = ZONE_TYPE_SINGLE;
    gpu.leds_count = 3;
    gpu.leds_min   = 1;
    gpu.leds_max   = 1;
    zones.push_back(gpu);
    leds = NumberedLEDs("Color ", 3);
    SetupColors();
}

void RGBController_MSIGPU::ReadCard()
{
    // A failed read gives 0xFF: no mode matches, speed 0, brightness 12.
    auto read = [this](uint8_t reg) { return LowByte(controller->ReadRegister(reg)); };
    for(size_t i = 0; i < std::size(COLOUR_REGISTERS) && i < colors.size(); i++)
    {
        uint8_t first = COLOUR_REGISTERS[i];
        colors[i]     = controller->ReadColor(first, first + 1, first + 2);
    }
    active_mode  = ModeIndexOfValue(modes, read(MSIGPUController::REG_MODE), active_mode);
    mode& m      = modes[active_mode];
    // Only the active mode takes the card's values; the others keep their table defaults. Code 2
    // gives speed 1.
    m.speed      = MSIGPUSpeedOfCode(read(MSIGPUController::REG_SPEED));
    // The division rounds down: 100 gives level 5, while 50 gives 2 and would be written back as
    // 40.
    m.brightness = read(MSIGPUController::REG_BRIGHTNESS) / BRIGHTNESS_STEP;
}

void RGBController_MSIGPU::DeviceUpdateLEDs()
{
    // The first update always passes since no time is stored yet. A call within the gap is
    // dropped, not queued, so its colours go out only with a later call.
    if(last_update_time && Clock::Now() - *last_update_time <= MIN_UPDATE_GAP)
    {
        return;
    }
    const mode* m = ActiveModeOf(*this);
    controller->WriteRegister(MSIGPUController::REG_26, 0);
    // An index past the colour list sends black.
    auto send = [this](void (MSIGPUController::*set)(uint8_t, uint8_t, uint8_t), size_t i) {
        rgb_color c = i < colors.size() ? colors[i] : 0;
        (controller.get()->*set)(RGBGetRValue(c), RGBGetGValue(c), RGBGetBValue(c));
    };
    // "Fadein" runs between colours 2 and 3 and leaves colour 1 untouched; the other branch, also
    // taken without an active mode, sends colour 1 alone.
    if(m && m->value == MODE_FADEIN)
    {
        send(&MSIGPUController::SetRGB2, 1);
        send(&MSIGPUController::SetRGB3, 2);
    }
    else
    {
        send(&MSIGPUController::SetRGB1, 0);
    }
    // Taken after the writes, so the gap counts from the end of the transfers.
    last_update_time = Clock::Now();
}

void RGBController_MSIGPU::DeviceUpdateMode()
{
    // "Off" alone has no brightness: selecting it writes nothing.
    const mode* m = ActiveModeOf(*this);
    if(!m || !(m->flags & MODE_FLAG_HAS_BRIGHTNESS))
    {
        return;
    }
    // Level 5 is written as 100 and speed 1 as code 2; the mode code follows once both are set.
    controller->WriteRegister(MSIGPUController::REG_BRIGHTNESS, static_cast<uint8_t>(m->brightness * BRIGHTNESS_STEP));
    if(m->flags & MODE_FLAG_HAS_SPEED)
    {
        controller->WriteRegister(MSIGPUController::REG_SPEED, MSIGPUSpeedCode(m->speed));
    }
    controller->SetMode(LowByte(m->value));
}

void RGBController_MSIGPU::DeviceSaveMode()
{
    controller->Save();
}
