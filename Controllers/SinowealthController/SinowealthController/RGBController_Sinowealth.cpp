#include "RGBController_Sinowealth.h"

#include "../SinowealthModeRow.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint32_t SAVE = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t SPD  = MODE_FLAG_HAS_SPEED;
constexpr uint32_t BRT  = MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t MSC  = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t ANY_DIRECTION =
    MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD | MODE_FLAG_HAS_DIRECTION_HV;

// Used where a mode lacks the setting.
constexpr uint8_t DEFAULT_SPEED      = 3;
constexpr uint8_t DEFAULT_BRIGHTNESS = 4;
// The most colours any mode writes.
constexpr std::size_t MAX_MODE_COLORS = 7;

// clang-format off
constexpr SinowealthModeRow MODE_ROWS[] = {
    // name                  value flags                                speed    brightness colours  colour mode               direction
    {"Custom",               2, SAVE | BRT | MODE_FLAG_HAS_PER_LED_COLOR, 0, 0, 0, 1, 4, 2, 0, 0, 0, MODE_COLORS_PER_LED,       0},
    {"Off",                  0, SAVE,                                    0, 0, 0, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE,          0},
    {"Rainbow",              1, SAVE | SPD | MODE_FLAG_HAS_DIRECTION_UD, 1, 3, 2, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE,          MODE_DIRECTION_UP},
    {"Seemless Breathing",   3, SAVE | SPD | MSC,                        1, 3, 2, 0, 0, 0, 7, 7, 7, MODE_COLORS_MODE_SPECIFIC, 0},
    {"Tail",                 4, SAVE | SPD | BRT,                        1, 3, 2, 1, 4, 2, 0, 0, 0, MODE_COLORS_NONE,          0},
    {"Spectrum Cycle",       5, SAVE | SPD,                              1, 3, 2, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE,          0},
    {"Rave",                 7, SAVE | SPD | BRT | MSC,                  1, 3, 2, 1, 4, 2, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0},
    {"Epilepsy",             8, SAVE,                                    0, 0, 0, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE,          0},
    {"Wave",                 9, SAVE | SPD | BRT,                        1, 3, 2, 1, 4, 2, 0, 0, 0, MODE_COLORS_NONE,          0},
    {"Breathing",           10, SAVE | SPD | MSC,                        1, 3, 2, 0, 0, 0, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0},
};
// clang-format on
}

RGBController_Sinowealth::RGBController_Sinowealth(SinowealthController* controller_ptr,
                                                   std::function<void()> release)
    : controller(controller_ptr), release(std::move(release))
{
    name        = controller->GetName();
    type        = DEVICE_TYPE_MOUSE;
    description = "Sinowealth Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();
    version     = controller->GetFirmwareVersion();

    for(const SinowealthModeRow& row : MODE_ROWS)
    {
        modes.push_back(MakeSinowealthMode(row));
    }

    const uint32_t count = controller->GetLEDCount();
    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_SINGLE, std::vector<led>(count, led{"Mouse LED", 0})}});
}

RGBController_Sinowealth::~RGBController_Sinowealth()
{
    Shutdown();
    controller.reset();
    if(release)
    {
        release();
    }
}

void RGBController_Sinowealth::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

void RGBController_Sinowealth::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    const uint8_t speed      = (m->flags & MODE_FLAG_HAS_SPEED) ? static_cast<uint8_t>(m->speed) : DEFAULT_SPEED;
    const uint8_t brightness = (m->flags & MODE_FLAG_HAS_BRIGHTNESS) ? static_cast<uint8_t>(m->brightness)
                                                                      : DEFAULT_BRIGHTNESS;
    const uint8_t direction  = ((m->flags & ANY_DIRECTION) && m->direction == MODE_DIRECTION_UP) ? 1 : 0;

    // Padded with black, so a short colour list never reads past its end.
    std::array<rgb_color, MAX_MODE_COLORS> padded{};
    const std::vector<rgb_color>*          source = nullptr;
    if(m->color_mode == MODE_COLORS_PER_LED)
    {
        source = &colors;
    }
    else if(m->color_mode != MODE_COLORS_NONE)
    {
        source = &m->colors;
    }
    if(source)
    {
        std::copy_n(source->begin(), std::min(source->size(), padded.size()), padded.begin());
    }
    controller->SetMode(static_cast<uint8_t>(m->value), speed, brightness, direction,
                        source ? padded.data() : nullptr);
}
