#include "RGBController_CMMouseControllers.h"

#include "Controllers/CoolerMasterController/CMModeTable.h"
#include "RGBControllerHelpers.h"

namespace
{
using CMModes::Row;

constexpr uint32_t PL = MODE_COLORS_PER_LED;
constexpr uint32_t MS = MODE_COLORS_MODE_SPECIFIC;
constexpr uint32_t NONE = MODE_COLORS_NONE;

const Row MM711_MODES[] = {
    {"Direct", 0xB0, 0x130, 0, 0, 0, 0, 255, 255, 0, PL},
    {"Static", 0x00, 0x150, 95, 32, 56, 0, 255, 255, 1, MS},
    {"Breathing", 0x01, 0x151, 95, 32, 56, 0, 255, 255, 1, MS},
    {"Spectrum Cycle", 0x02, 0x111, 95, 32, 56, 0, 127, 127, 0, NONE},
    {"Indicator", 0x04, 0x100, 0, 0, 0, 0, 0, 0, 0, NONE},
    {"Turn Off", 0xFE, 0x100, 0, 0, 0, 0, 0, 0, 0, NONE},
};

const Row MM712_MODES[] = {
    {"Direct", 0x04, 0x20, 0, 0, 0, 0, 255, 255, 0, PL},
    {"Static", 0x00, 0x150, 0, 4, 2, 0, 255, 255, 1, MS},
    {"Breathing", 0x01, 0x151, 0, 4, 2, 0, 255, 255, 1, MS},
    {"Spectrum Cycle", 0x02, 0x111, 0, 4, 2, 0, 127, 127, 0, NONE},
    {"Off", 0x03, 0x100, 0, 0, 0, 0, 0, 0, 0, NONE},
};

const Row MM_MODES[] = {
    {"Direct", 0xB0, 0x130, 0, 0, 0, 0, 255, 255, 0, PL},
    {"Static", 0x00, 0x150, 60, 38, 49, 0, 255, 255, 1, MS},
    {"Breathing", 0x01, 0x151, 60, 38, 49, 0, 255, 255, 1, MS},
    {"Spectrum Cycle", 0x02, 0x111, 60, 38, 49, 0, 127, 127, 0, NONE},
    {"Stars", 0x03, 0x151, 60, 38, 49, 0, 255, 255, 2, MS},
    {"Indicator", 0x04, 0x100, 0, 0, 0, 0, 0, 0, 0, NONE},
    {"Turn Off", 0xFE, 0x100, 0, 0, 0, 0, 0, 0, 0, NONE},
};

uint8_t Low(uint32_t v)
{
    return static_cast<uint8_t>(v & 0xFF);
}

// Colour 0 of a mode with its own colours, 0 for any other.
rgb_color ModeColor(const mode& m)
{
    return m.color_mode == MODE_COLORS_MODE_SPECIFIC ? ModeColorOrBlack(m, 0) : 0;
}

std::vector<led> NamedLEDs(std::initializer_list<const char*> names)
{
    std::vector<led> leds;
    for(const char* n : names)
    {
        leds.push_back({n, static_cast<uint32_t>(leds.size())});
    }
    return leds;
}

rgb_color ColorOr0(const std::vector<rgb_color>& colors, std::size_t i)
{
    return i < colors.size() ? colors[i] : 0;
}
}

// ---- MM711 ----

RGBController_CMMM711Controller::RGBController_CMMM711Controller(CMMM711Controller* controller_ptr)
    : CMAdapter(controller_ptr)
{
    SetIdentity(controller->GetDeviceName(), "Cooler Master", DEVICE_TYPE_MOUSE, controller->GetDeviceName());

    CMModes::Append(modes, MM711_MODES);
    SetupFixedZones(*this, {{name, ZONE_TYPE_LINEAR, NamedLEDs({"Scroll Wheel LED", "Logo LED"})}});

    // The first mode with the mouse's value, the first mode when none has it.
    active_mode = ModeIndexOfValue(modes, controller->GetMode(), 0);
    SetActiveModeColor(ToRGBColor(controller->GetModeRed(), controller->GetModeGreen(), controller->GetModeBlue()));
    colors[0] = controller->GetWheelColor();
    colors[1] = controller->GetLogoColor();
}

RGBController_CMMM711Controller::~RGBController_CMMM711Controller()
{
    Shutdown();
}

void RGBController_CMMM711Controller::DeviceUpdateLEDs()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    controller->SetLedsDirect(CMModes::Scaled(ColorOr0(colors, 0), active->brightness),
                              CMModes::Scaled(ColorOr0(colors, 1), active->brightness));
}

void RGBController_CMMM711Controller::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active || active->value == CMMM711Controller::DIRECT_CODE)
    {
        return;
    }
    controller->SendUpdate(Low(active->value), Low(active->speed), ModeColor(*active), Low(active->brightness));
}

void RGBController_CMMM711Controller::DeviceSaveMode()
{
    DeviceUpdateMode();
    controller->SaveToFlash();
}

// ---- MM712 ----

RGBController_CMMM712Controller::RGBController_CMMM712Controller(CMMM712Controller* controller_ptr)
    : CMAdapter(controller_ptr)
{
    SetIdentity(controller->GetDeviceName(), "Cooler Master", DEVICE_TYPE_MOUSE, controller->GetDeviceName());

    CMModes::Append(modes, MM712_MODES);
    SetupFixedZones(*this, {{name, ZONE_TYPE_SINGLE, NamedLEDs({"Logo LED"})}});

    // The first mode with the mouse's value, the first mode when none has it.
    active_mode = ModeIndexOfValue(modes, controller->GetMode(), 0);
    colors[0] = controller->GetColor();
    SetActiveModeColor(colors[0]);
}

RGBController_CMMM712Controller::~RGBController_CMMM712Controller()
{
    Shutdown();
}

void RGBController_CMMM712Controller::DeviceUpdateLEDs()
{
    if(active_mode < 0 || static_cast<std::size_t>(active_mode) >= modes.size())
    {
        return;
    }
    mode& active      = modes[static_cast<std::size_t>(active_mode)];
    active.brightness = 255;
    controller->SetDirectColor(CMModes::Scaled(ColorOr0(colors, 0), active.brightness));
}

void RGBController_CMMM712Controller::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    if(active->value == CMMM712Controller::DIRECT_CODE)
    {
        controller->SetDirectControl(true);
        return;
    }
    controller->SetDirectControl(false);
    controller->SendUpdate(Low(active->value), Low(active->speed), ModeColor(*active), Low(active->brightness));
}

void RGBController_CMMM712Controller::DeviceSaveMode()
{
    DeviceUpdateMode();
    controller->SaveToFlash();
}

// ---- MM530, MM720, MM730 ----

RGBController_CMMMController::RGBController_CMMMController(CMMMController* controller_ptr)
    : CMAdapter(controller_ptr), buttons(CMMMController::HasButtons(controller_ptr->GetProductID()))
{
    SetIdentity(controller->GetDeviceName(), controller->GetManufacturer(), DEVICE_TYPE_MOUSE,
                "Cooler Master MasterMouse Device");

    CMModes::Append(modes, MM_MODES);
    SetupFixedZones(*this, {{name, ZONE_TYPE_LINEAR,
                             buttons ? NamedLEDs({"Scroll Wheel", "Buttons", "Logo"})
                                     : NamedLEDs({"Scroll Wheel", "Logo"})}});

    // The first mode with the mouse's value, the first mode when none has it.
    active_mode = ModeIndexOfValue(modes, controller->GetMode(), 0);
    SetActiveModeColor(ToRGBColor(controller->GetModeRed(), controller->GetModeGreen(), controller->GetModeBlue()));
    // The read-back carries each LED where SetLedsDirect puts it.
    if(buttons)
    {
        colors[0] = controller->GetLedColor3();
        colors[1] = controller->GetLedColor1();
        colors[2] = controller->GetLedColor2();
    }
    else
    {
        colors[0] = controller->GetLedColor1();
        colors[1] = controller->GetLedColor2();
    }
}

RGBController_CMMMController::~RGBController_CMMMController()
{
    Shutdown();
}

void RGBController_CMMMController::DeviceUpdateLEDs()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    const uint32_t b = active->brightness;
    controller->SetLedsDirect(CMModes::Scaled(ColorOr0(colors, 0), b),
                              buttons ? CMModes::Scaled(ColorOr0(colors, 1), b) : 0,
                              CMModes::Scaled(ColorOr0(colors, buttons ? 2 : 1), b));
}

void RGBController_CMMMController::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    const bool      direct = active->value == CMMMController::DIRECT_CODE;
    const rgb_color first  = direct ? 0 : ModeColor(*active);
    if(active->value == CMMMController::STARS_CODE)
    {
        const rgb_color second = active->colors.size() >= 2 ? active->colors[1] : 0;
        controller->SendUpdateTwoColors(Low(active->value), Low(active->speed), first, second,
                                        Low(active->brightness));
        return;
    }
    controller->SendUpdate(Low(active->value), Low(active->speed), first, Low(active->brightness));
}

void RGBController_CMMMController::DeviceSaveMode()
{
    DeviceUpdateMode();
    controller->SaveToFlash();
}
