/*
 * Offers the mouse as one LED with eight modes and turns each update into a single SetMode call on
 * the device controller. The constructor copies the table rows into the mode list;
 * DeviceUpdateLEDs later reads the active mode back, picks a colour and passes the settings on.
 */
#include "RGBController_MSIClutchGM11.h"

#include "RGBControllerHelpers.h"

namespace
{
// The value goes to the mouse unchanged, so it must agree with the mode codes that
// MSIClutchGM11Controller::SetMode tests for.
struct GM11Mode
{
    const char* name;
    int32_t     value;
    uint32_t    flags;
    bool        has_speed;
    uint32_t    direction;
    uint32_t    color_mode;
    bool        red_color;
};

// The rows with red_color set are the three modes for which the device controller uses a colour.
constexpr GM11Mode GM11_MODES[] = {
    {"Static", 2, 0x250, false, 0, MODE_COLORS_MODE_SPECIFIC, true},
    {"Breathing", 3, 0x2D1, true, 0, MODE_COLORS_MODE_SPECIFIC, true},
    {"Wave", 1, 0x215, true, MODE_DIRECTION_DOWN, MODE_COLORS_NONE, false},
    {"Radar", 4, 0x215, true, MODE_DIRECTION_DOWN, MODE_COLORS_NONE, false},
    {"Horizon", 5, 0x215, true, MODE_DIRECTION_DOWN, MODE_COLORS_NONE, false},
    {"Ripple", 6, 0x215, true, MODE_DIRECTION_DOWN, MODE_COLORS_NONE, false},
    {"Reactive", 7, 0x2D1, true, 0, MODE_COLORS_MODE_SPECIFIC, true},
    {"Off", 0, 0x200, false, 0, MODE_COLORS_NONE, false},
};
constexpr int32_t OFF_VALUE = 0;
}

RGBController_MSIClutchGM11::RGBController_MSIClutchGM11(MSIClutchGM11Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = "MSI Clutch GM11";
    vendor      = "MSI";
    type        = DEVICE_TYPE_MOUSE;
    description = "MSI Clutch GM11 Gaming Mouse";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    for(const GM11Mode& row : GM11_MODES)
    {
        mode m;
        m.name       = row.name;
        m.value      = row.value;
        m.flags      = row.flags;
        m.color_mode = row.color_mode;
        m.direction  = row.direction;
        if(row.value != OFF_VALUE)
        {
            m.brightness_min = 0;
            m.brightness_max = 255;
            m.brightness     = 255;
        }
        if(row.has_speed)
        {
            m.speed_min = 1;
            m.speed_max = 3;
            m.speed     = 2;
        }
        if(row.red_color)
        {
            m.colors.push_back(ToRGBColor(0xFF, 0, 0));
        }
        modes.push_back(m);
    }
    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_SINGLE, {{"Logo & Underglow", 0}}}});
}

RGBController_MSIClutchGM11::~RGBController_MSIClutchGM11()
{
    // Shutdown runs while the controller still exists, since updates go through it.
    Shutdown();
    controller.reset();
}

void RGBController_MSIClutchGM11::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == OFF_VALUE)
    {
        // Zeros are enough here: for mode 0 the device controller returns before it looks at the
        // other settings.
        controller->SetMode(0, 0, 0, 0, 0, 0);
        return;
    }
    // The LED colour is only the fallback, black if there is none; a mode with its own colour list
    // uses the first entry of that instead.
    rgb_color color = colors.empty() ? 0 : colors[0];
    if(m->color_mode == MODE_COLORS_MODE_SPECIFIC && !m->colors.empty())
    {
        color = m->colors[0];
    }
    controller->SetMode(color, static_cast<uint8_t>(m->value), static_cast<uint8_t>(m->brightness),
                        static_cast<uint8_t>(m->speed), static_cast<uint8_t>(m->direction), m->color_mode);
}
