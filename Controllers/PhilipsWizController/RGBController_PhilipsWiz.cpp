#include "RGBController_PhilipsWiz.h"

#include "RGBControllerHelpers.h"

#include <iterator>

namespace
{
constexpr uint32_t WIZ_BRIGHTNESS_MIN = 10;
constexpr uint32_t WIZ_BRIGHTNESS_MAX = 100;

struct WizScene
{
    const char* name;
    int32_t     scene_id;
};

// The lamp's own scene ids, in the order the modes list them.
const WizScene WIZ_SCENES[] = {
    {"Warm White", 11},  {"Daylight", 12},     {"Cool White", 13}, {"Ocean", 1},        {"Romance", 2},
    {"Sunset", 3},       {"Party", 4},         {"Fireplace", 5},   {"Cozy", 6},         {"Forest", 7},
    {"Pastel Colors", 8}, {"Wake up", 9},      {"Bedtime", 10},    {"Night light", 14}, {"Focus", 15},
    {"Relax", 16},       {"True colors", 17},  {"TV time", 18},    {"Plantgrowth", 19}, {"Spring", 20},
    {"Summer", 21},      {"Fall", 22},         {"Deepdive", 23},   {"Jungle", 24},      {"Mojito", 25},
    {"Club", 26},        {"Christmas", 27},    {"Halloween", 28},  {"Candlelight", 29}, {"Golden white", 30},
    {"Pulse", 31},       {"Steampunk", 32},
};

mode WizMode(const char* name, int32_t value)
{
    mode m           = MakeDirectMode(value);
    m.name           = name;
    m.flags          = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR;
    m.brightness_min = WIZ_BRIGHTNESS_MIN;
    m.brightness_max = WIZ_BRIGHTNESS_MAX;
    m.brightness     = WIZ_BRIGHTNESS_MAX;
    return m;
}
}

RGBController_PhilipsWiz::RGBController_PhilipsWiz(std::unique_ptr<PhilipsWizController> controller_in)
    : controller(std::move(controller_in))
{
    name        = controller->GetManufacturer() + " " + controller->GetName();
    vendor      = controller->GetManufacturer();
    description = "Philips Wiz Device";
    version     = controller->GetVersion();
    serial      = controller->GetUniqueID();
    location    = controller->GetLocation();
    type        = DEVICE_TYPE_LIGHT;

    modes.push_back(WizMode("Direct", 0));
    if(controller->GetModuleName().find("RGB") != std::string::npos)
    {
        for(const WizScene& scene : WIZ_SCENES)
        {
            modes.push_back(WizMode(scene.name, scene.scene_id));
        }
    }
    SetupSingleRGBLightZone(*this);
}

RGBController_PhilipsWiz::~RGBController_PhilipsWiz()
{
    Shutdown();
    controller.reset();
}

void RGBController_PhilipsWiz::DeviceUpdateLEDs()
{
    const mode* active = ActiveModeOf(*this);
    if(active == nullptr || active->value != 0 || colors.empty())
    {
        return;
    }
    controller->SetColor(RGBGetRValue(colors[0]), RGBGetGValue(colors[0]), RGBGetBValue(colors[0]),
                         static_cast<uint8_t>(active->brightness));
}

void RGBController_PhilipsWiz::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(active != nullptr && active->value != 0)
    {
        controller->SetScene(active->value, static_cast<uint8_t>(active->brightness));
    }
}
