#include "RGBController_ENESMBus.h"

#include "DetectionManager.h"
#include "ENEEffectMapping.h"
#include "LogManager.h"
#include "RGBControllerHelpers.h"
#include "SettingsManager.h"

#include <algorithm>

namespace
{
// Stands for direct mode; the chip's effects are 0 to 14.
constexpr int32_t ENE_MODE_VALUE_DIRECT = 0xFFFF;

// Effect numbers of register 0x8021 (random-colour forms in ENEEffectMapping.h).
enum : int32_t
{
    ENE_MODE_OFF                = 0,
    ENE_MODE_STATIC             = 1,
    ENE_MODE_BREATHING          = 2,
    ENE_MODE_FLASHING           = 3,
    ENE_MODE_SPECTRUM_CYCLE     = 4,
    ENE_MODE_RAINBOW            = 5,
    ENE_MODE_CHASE_FADE         = 7,
    ENE_MODE_CHASE              = 9,
    ENE_MODE_RANDOM_FLICKER     = 13,
    ENE_MODE_DOUBLE_FADE        = 14,
};

// The chip's speed runs downward: 4 is the slowest.
constexpr ModeRanges ENE_RANGES{.speed = {4, 0, 2}};

struct ENEModeRow
{
    ModeSpec spec;
    bool     saveable;
};

constexpr uint32_t SPEED     = MODE_FLAG_HAS_SPEED;
constexpr uint32_t PER_LED   = MODE_FLAG_HAS_PER_LED_COLOR;
constexpr uint32_t LR        = MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t RANDOM    = MODE_FLAG_HAS_RANDOM_COLOR;

// The effect router finds these by name: keep them.
constexpr ENEModeRow ENE_MODES[] = {
    {{"Direct", ENE_MODE_VALUE_DIRECT, PER_LED, MODE_COLORS_PER_LED}, false},
    {{"Off", ENE_MODE_OFF, 0, MODE_COLORS_NONE}, true},
    {{"Static", ENE_MODE_STATIC, PER_LED, MODE_COLORS_PER_LED}, true},
    {{"Breathing", ENE_MODE_BREATHING, SPEED | PER_LED | RANDOM, MODE_COLORS_PER_LED}, true},
    {{"Flashing", ENE_MODE_FLASHING, SPEED | PER_LED, MODE_COLORS_PER_LED}, true},
    {{"Spectrum Cycle", ENE_MODE_SPECTRUM_CYCLE, SPEED, MODE_COLORS_NONE}, true},
    {{"Rainbow", ENE_MODE_RAINBOW, SPEED | LR, MODE_COLORS_NONE, MODE_DIRECTION_LEFT}, true},
    {{"Chase Fade", ENE_MODE_CHASE_FADE, SPEED | LR | PER_LED | RANDOM, MODE_COLORS_PER_LED}, true},
    {{"Chase", ENE_MODE_CHASE, SPEED | LR | PER_LED | RANDOM, MODE_COLORS_PER_LED}, true},
    {{"Random Flicker", ENE_MODE_RANDOM_FLICKER, SPEED, MODE_COLORS_NONE}, true},
};

constexpr ENEModeRow ENE_DOUBLE_FADE_MODE = {{"Double Fade", ENE_MODE_DOUBLE_FADE, SPEED, MODE_COLORS_NONE}, false};

// Effects that read back without colours.
constexpr uint8_t ENE_COLOURLESS_MODES[] = {ENE_MODE_OFF, ENE_MODE_SPECTRUM_CYCLE, ENE_MODE_RAINBOW,
                                            ENE_MODE_RANDOM_FLICKER, ENE_MODE_DOUBLE_FADE};

// Offer saving only when the settings say exactly `true`.
bool SaveEnabled()
{
    SettingsManagerInterface* settings = DetectionManager::Get()->GetSettingsManager();
    if(settings == nullptr)
    {
        return false;
    }
    nlohmann::json section = settings->GetSettings("ENESMBusSettings");
    if(!section.is_object())
    {
        return false;
    }
    auto it = section.find("enable_save");
    return it != section.end() && it->is_boolean() && it->get<bool>();
}

std::string VendorOf(const std::string& version, const std::string& location)
{
    if(version.find("DIMM_LED") != std::string::npos || version.find("AUDA") != std::string::npos)
    {
        return "ENE";
    }
    if(version.find("ROG STRIX ARION") != std::string::npos)
    {
        return "ASUS";
    }
    if(location.find("NVMe:") != std::string::npos)
    {
        return "XPG";
    }
    return "ASUS";
}

ENEReadBack ModeOfChip(uint8_t direct, uint8_t chip_mode)
{
    if(direct != 0)
    {
        return {ENE_MODE_VALUE_DIRECT, MODE_COLORS_PER_LED};
    }
    return ENEReadBackOf(chip_mode, ENE_COLOURLESS_MODES);
}
}

RGBController_ENESMBus::RGBController_ENESMBus(ENESMBusController* controller_ptr) : controller(controller_ptr)
{
    uint32_t save_flag = SaveEnabled() ? uint32_t{MODE_FLAG_MANUAL_SAVE} : 0u;

    name        = controller->GetDeviceName();
    description = "ENE SMBus Device";
    version     = controller->GetDeviceVersion();
    location    = controller->GetDeviceLocation();
    type        = static_cast<device_type>(controller->GetDeviceType());
    vendor      = VendorOf(version, location);

    auto add_mode = [&](const ENEModeRow& row) {
        mode m = MakeMode(row.spec, ENE_RANGES);
        if(row.saveable)
        {
            m.flags |= save_flag;
        }
        modes.push_back(m);
    };
    for(const ENEModeRow& row : ENE_MODES)
    {
        add_mode(row);
    }
    if(controller->SupportsMode14())
    {
        add_mode(ENE_DOUBLE_FADE_MODE);
    }

    SetupZones();
    active_mode = GetDeviceMode();
}

RGBController_ENESMBus::~RGBController_ENESMBus()
{
    Shutdown();
    controller.reset();
}

void RGBController_ENESMBus::SetupZones()
{
    // Channels of the same type make one zone.
    std::vector<FixedZoneSpec> specs;
    for(unsigned int z = 0; z < ENE_ZONE_COUNT; z++)
    {
        unsigned int count = controller->GetLEDCount(z);
        if(count == 0)
        {
            continue;
        }
        std::string channel = controller->GetChannelName(z);
        auto        it = std::find_if(specs.begin(), specs.end(), [&](const FixedZoneSpec& s) { return s.name == channel; });
        if(it == specs.end())
        {
            specs.push_back({channel, ZONE_TYPE_SINGLE, {}});
            it = specs.end() - 1;
        }
        it->leds.resize(it->leds.size() + count);
    }
    // The LED value is the chip's LED number in the colour registers.
    uint32_t led_number = 0;
    for(FixedZoneSpec& spec : specs)
    {
        spec.type = spec.leds.size() > 1 ? ZONE_TYPE_LINEAR : ZONE_TYPE_SINGLE;
        spec.leds = NumberedLEDs(spec.name + " LED ", static_cast<uint32_t>(spec.leds.size()));
        for(led& l : spec.leds)
        {
            l.value = led_number++;
        }
    }
    SetupFixedZones(*this, specs);
}

int RGBController_ENESMBus::GetDeviceMode()
{
    uint8_t chip_mode = controller->ENERegisterRead(ENE_REG_MODE);
    uint8_t speed     = controller->ENERegisterRead(ENE_REG_SPEED);
    uint8_t direction = controller->ENERegisterRead(ENE_REG_DIRECTION);
    LOG_TRACE("[%s] Retrieved ENE mode from module: %02d", name.c_str(), chip_mode);

    ENEReadBack wanted = ModeOfChip(controller->ENERegisterRead(ENE_REG_DIRECT), chip_mode);
    for(size_t i = 0; i < modes.size(); i++)
    {
        mode& m = modes[i];
        if(m.value != wanted.value)
        {
            continue;
        }
        active_mode  = static_cast<int>(i);
        m.color_mode = wanted.color_mode;
        if(m.flags & MODE_FLAG_HAS_SPEED)
        {
            m.speed = speed;
        }
        if(m.flags & MODE_FLAG_HAS_DIRECTION_LR)
        {
            m.direction = direction;
        }
        break;
    }

    for(size_t i = 0; i < leds.size() && i < colors.size(); i++)
    {
        unsigned int n = leds[i].value;
        if(active_mode != 0)
        {
            uint8_t r = controller->GetLEDRedEffect(n);
            uint8_t g = controller->GetLEDGreenEffect(n);
            uint8_t b = controller->GetLEDBlueEffect(n);
            colors[i] = ToRGBColor(r, g, b);
        }
        else
        {
            uint8_t r = controller->GetLEDRed(n);
            uint8_t g = controller->GetLEDGreen(n);
            uint8_t b = controller->GetLEDBlue(n);
            colors[i] = ToRGBColor(r, g, b);
        }
    }
    return active_mode;
}

void RGBController_ENESMBus::DeviceUpdateLEDs()
{
    if(active_mode != 0)
    {
        controller->SetAllColorsEffect(colors);
    }
    else
    {
        controller->SetAllColorsDirect(colors);
    }
}

void RGBController_ENESMBus::SetLEDColor(uint32_t led_value)
{
    if(led_value >= colors.size())
    {
        return;
    }
    rgb_color c = colors[led_value];
    uint8_t   r = static_cast<uint8_t>(RGBGetRValue(c));
    uint8_t   g = static_cast<uint8_t>(RGBGetGValue(c));
    uint8_t   b = static_cast<uint8_t>(RGBGetBValue(c));
    if(active_mode != 0)
    {
        controller->SetLEDColorEffect(led_value, r, g, b);
    }
    else
    {
        controller->SetLEDColorDirect(led_value, r, g, b);
    }
}

void RGBController_ENESMBus::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    const zone& z = zones[zone_idx];
    for(uint32_t i = 0; i < z.leds_count && z.start_idx + i < leds.size(); i++)
    {
        SetLEDColor(leds[z.start_idx + i].value);
    }
}

void RGBController_ENESMBus::DeviceUpdateSingleLED(uint32_t led_idx)
{
    SetLEDColor(led_idx);
}

void RGBController_ENESMBus::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(m == nullptr)
    {
        return;
    }
    if(m->value == ENE_MODE_VALUE_DIRECT)
    {
        controller->SetDirect(1);
        return;
    }
    int32_t value = m->color_mode == MODE_COLORS_RANDOM ? ENERandomValueOf(m->value) : m->value;
    uint8_t speed     = (m->flags & MODE_FLAG_HAS_SPEED) ? static_cast<uint8_t>(m->speed) : 0;
    uint8_t direction = ((m->flags & MODE_FLAG_HAS_DIRECTION_LR) && m->direction == MODE_DIRECTION_RIGHT) ? 1 : 0;
    controller->SetMode(static_cast<uint8_t>(value), speed, direction);
    controller->SetDirect(0);
}

void RGBController_ENESMBus::DeviceSaveMode()
{
    DeviceUpdateMode();
    controller->SaveMode();
}
