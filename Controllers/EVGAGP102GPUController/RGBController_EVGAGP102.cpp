/*
 * Presents a group of GP102 chips as one GPU device with a single-LED zone per chip. An index
 * means the same chip in controllers, zones and colors, so the order of the pointers given to the
 * constructor fixes the mapping. Colours go out zone by zone, each to its own chip, while a mode
 * change goes to every chip alike.
 */
#include "RGBController_EVGAGP102.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

namespace
{
const ModeSpec GP102_MODES[] = {
    {"Off", 0, 0, MODE_COLORS_NONE},
    {"Direct", 1, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
};
}

RGBController_EVGAGP102::RGBController_EVGAGP102(std::vector<EVGAGP102Controller*> controller_ptrs)
{
    for(EVGAGP102Controller* c : controller_ptrs)
    {
        controllers.emplace_back(c);
    }
    // front() on an empty vector is undefined, so an empty list leaves the name unset.
    if(!controllers.empty())
    {
        name = controllers.front()->GetDeviceName();
    }
    vendor      = "EVGA";
    description = "EVGA GP102-based RGB GPU Device";
    for(const auto& c : controllers)
    {
        location += c->GetDeviceLocation() + " ";
    }
    type = DEVICE_TYPE_GPU;
    AppendModes(modes, GP102_MODES, {});
    // Has to come before the colour loop below, which fills only entries that already exist in
    // colors.
    SetupZones();

    if(controllers.empty())
    {
        return;
    }
    // The first chip speaks for all of them; a mode value without a row selects index 0, "Off".
    active_mode = ModeIndexOfValue(modes, controllers.front()->GetMode(), 0);
    for(size_t i = 0; i < controllers.size() && i < colors.size(); i++)
    {
        const auto rgb = controllers[i]->GetColor();
        colors[i]      = ToRGBColor(rgb[0], rgb[1], rgb[2]);
    }
}

RGBController_EVGAGP102::~RGBController_EVGAGP102()
{
    // Called here because controllers is gone, and overrides of this class are out of reach, once
    // the base destructor runs.
    Shutdown();
}

void RGBController_EVGAGP102::SetupZones()
{
    std::vector<FixedZoneSpec> specs;
    for(const auto& c : controllers)
    {
        const std::string zone_name = c->GetZoneName();
        specs.push_back({zone_name, ZONE_TYPE_SINGLE, {{zone_name, 0}}});
    }
    SetupFixedZones(*this, specs);
}

void RGBController_EVGAGP102::DeviceUpdateLEDs()
{
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        DeviceUpdateZoneLEDs(zone_idx);
    }
}

void RGBController_EVGAGP102::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= controllers.size() || zone_idx >= colors.size())
    {
        return;
    }
    const rgb_color color = colors[zone_idx];
    controllers[zone_idx]->SetColor(RedByte(color), GreenByte(color), BlueByte(color));
}

void RGBController_EVGAGP102::DeviceUpdateSingleLED(uint32_t)
{
    // Resends every zone, whichever LED changed.
    DeviceUpdateLEDs();
}

void RGBController_EVGAGP102::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    for(const auto& c : controllers)
    {
        c->SetMode(static_cast<uint8_t>(m->value & 0xFF));
    }
}
