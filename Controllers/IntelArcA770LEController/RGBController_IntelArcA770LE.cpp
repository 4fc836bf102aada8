#include "RGBController_IntelArcA770LE.h"

#include "RGBControllerHelpers.h"

#include <vector>

namespace
{
// A zone's LEDs carry hardware numbers first, first + 3, first + 6, ...
struct ArcZone
{
    const char* name;
    uint32_t    type;
    uint32_t    count;
    uint32_t    first;
};

const ArcZone ZONES[] = {
    {"Fan 1", ZONE_TYPE_LINEAR, 16, 1},
    {"Fan 2", ZONE_TYPE_LINEAR, 16, 49},
    {"Back", ZONE_TYPE_LINEAR, 8, 2},
    {"Ring", ZONE_TYPE_LINEAR, 50, 0},
    {"Logo", ZONE_TYPE_SINGLE, 1, 150},
};

constexpr uint32_t LED_NUMBER_STEP = 3;
}

RGBController_IntelArcA770LE::RGBController_IntelArcA770LE(IntelArcA770LEController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "Intel Arc A770 Limited Edition";
    vendor      = "Cooler Master";
    type        = DEVICE_TYPE_GPU;
    description = "Intel Arc A770 Limited Edition";
    version     = controller->GetFirmwareVersion();
    location    = controller->GetDeviceLocation();

    AppendModes(modes, std::vector<ModeSpec>{{"Direct", 0, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS,
                                              MODE_COLORS_PER_LED}},
                {});

    controller->SendCommand41();
    controller->SendCommand51();
    SetupZones();
}

RGBController_IntelArcA770LE::~RGBController_IntelArcA770LE()
{
    Shutdown();
    controller.reset();
}

void RGBController_IntelArcA770LE::SetupZones()
{
    std::vector<FixedZoneSpec> specs;
    for(const ArcZone& z : ZONES)
    {
        FixedZoneSpec spec{z.name, z.type, NumberedLEDs(std::string(z.name) + " LED ", z.count)};
        for(uint32_t n = 0; n < z.count; n++)
        {
            spec.leds[n].value = z.first + LED_NUMBER_STEP * n;
        }
        specs.push_back(std::move(spec));
    }
    SetupFixedZones(*this, specs);
}

void RGBController_IntelArcA770LE::DeviceUpdateLEDs()
{
    std::vector<uint8_t>   ids;
    std::vector<rgb_color> batch;
    auto send = [&] {
        controller->SetLEDs(ids.size(), ids.data(), batch.data());
        ids.clear();
        batch.clear();
    };
    for(std::size_t i = 0; i < leds.size() && i < colors.size(); i++)
    {
        ids.push_back(static_cast<uint8_t>(leds[i].value));
        batch.push_back(colors[i]);
        if(ids.size() == IntelArcA770LEController::MAX_LEDS_PER_REPORT)
        {
            send();
        }
    }
    if(!ids.empty())
    {
        send();
    }
}
