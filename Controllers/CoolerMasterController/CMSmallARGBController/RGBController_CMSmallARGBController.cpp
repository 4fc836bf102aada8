#include "RGBController_CMSmallARGBController.h"

#include "RGBControllerHelpers.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr uint32_t HEADER_LEDS_MAX = 48;
constexpr uint8_t  HEADER_PORT     = 1;

const ModeRange SPEED_RANGE = {.min = 0, .max = 4, .value = 2};
const ModeRange NO_SPEED    = {};

// The four effects with 0xD1 offer a mode colour and the random colour.
const SpeedModeSpec MODES[] = {
    {{"Direct", CMSmallARGBController::DIRECT_CODE, MODE_FLAG_REQUIRES_ZONE_MODE_RESET | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_PER_LED}, NO_SPEED},
    {{"Turn Off", 0x09, 0, MODE_COLORS_NONE}, NO_SPEED},
    {{"Reload", 0x02, 0xD1, MODE_COLORS_RANDOM}, SPEED_RANGE},
    {{"Recoil", 0x03, 0xD1, MODE_COLORS_RANDOM}, SPEED_RANGE},
    {{"Breathing", 0x04, 0xD1, MODE_COLORS_RANDOM}, SPEED_RANGE},
    {{"Refill", 0x05, 0xD1, MODE_COLORS_RANDOM}, SPEED_RANGE},
    {{"Demo", 0x06, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE}, SPEED_RANGE},
    {{"Spectrum", 0x01, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE}, SPEED_RANGE},
    {{"Pass Thru", CMSmallARGBController::PASS_THROUGH_CODE, MODE_FLAG_REQUIRES_ZONE_MODE_RESET, MODE_COLORS_NONE}, NO_SPEED},
};

const ModeRange BRIGHTNESS_RANGE = {.min = 0, .max = 255, .value = 255};
}

RGBController_CMSmallARGBController::RGBController_CMSmallARGBController(CMSmallARGBController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Cooler Master";
    type        = DEVICE_TYPE_LEDSTRIP;
    description = "Cooler Master Small ARGB Controller Device";
    version     = controller->GetFirmwareVersion();
    serial      = controller->GetSerialString();
    location    = controller->GetDeviceLocation();

    AppendModes(modes, MODES, BRIGHTNESS_RANGE);
    SetupZones();
    ReadBackMode();
}

RGBController_CMSmallARGBController::~RGBController_CMSmallARGBController()
{
    Shutdown();
    controller.reset();
}

void RGBController_CMSmallARGBController::SetupZones()
{
    SetupLinearZones(*this, {{.name = "Addressable RGB Header1", .leds_min = 0, .leds_max = HEADER_LEDS_MAX}});
}

// The hub reports the effect it runs; only that mode takes its settings.
void RGBController_CMSmallARGBController::ReadBackMode()
{
    int index = ModeIndexOfValue(modes, controller->GetMode());
    if(index < 0)
    {
        return;
    }
    active_mode = index;
    mode& m     = modes[static_cast<std::size_t>(index)];
    if((m.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR) && !m.colors.empty())
    {
        m.colors[0] = ToRGBColor(controller->GetLedRed(), controller->GetLedGreen(), controller->GetLedBlue());
    }
    if(m.flags & MODE_FLAG_HAS_SPEED)
    {
        m.speed = controller->GetSpeed();
    }
    if(m.flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        m.brightness = controller->GetBrightness();
    }
    if(m.flags & MODE_FLAG_HAS_RANDOM_COLOR)
    {
        m.color_mode = controller->GetRandomColours() ? MODE_COLORS_RANDOM : MODE_COLORS_MODE_SPECIFIC;
    }
}

void RGBController_CMSmallARGBController::SetCustomMode()
{
    int chosen;
    {
        std::shared_lock<std::shared_mutex> lock(access_mutex);
        // Firmware ids are dates: one older than the supported one sorts below it.
        bool per_led = serial >= CMSmallARGBController::SUPPORTED_FIRMWARE_ID;
        chosen       = -1;
        for(std::size_t i = 0; i < modes.size() && chosen < 0; i++)
        {
            if(per_led ? modes[i].name == "Direct" : modes[i].value == CMSmallARGBController::PASS_THROUGH_CODE)
            {
                chosen = static_cast<int>(i);
            }
        }
    }
    if(chosen >= 0)
    {
        SetActiveMode(chosen);
    }
}

void RGBController_CMSmallARGBController::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    // The rebuild holds a size past the header's limit to it before the
    // count goes out.
    SetupZones();
    controller->SetLedCount(HEADER_PORT, zones[zone_idx].leds_count);
}

void RGBController_CMSmallARGBController::DeviceUpdateLEDs()
{
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        DeviceUpdateZoneLEDs(zone_idx);
    }
}

void RGBController_CMSmallARGBController::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    const mode* active = ActiveModeOf(*this);
    if(zone_idx >= zones.size() || !active || active->value != CMSmallARGBController::DIRECT_CODE)
    {
        return;
    }
    const zone& z = zones[zone_idx];
    controller->SetLedsDirect(z.colors, z.colors ? z.leds_count : 0);
}

void RGBController_CMSmallARGBController::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < leds.size())
    {
        DeviceUpdateZoneLEDs(leds[led_idx].value);
    }
}

void RGBController_CMSmallARGBController::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    controller->SetMode(static_cast<uint8_t>(active->value), static_cast<uint8_t>(active->speed),
                        static_cast<uint8_t>(active->brightness), ModeColorOrBlack(*active, 0),
                        active->color_mode == MODE_COLORS_RANDOM);
}
