#include "RGBController_ZotacV2GPU.h"

#include "LogManager.h"
#include "RGBControllerHelpers.h"
#include "ZotacV2GPUTables.h"

#include <iterator>

namespace
{
enum ZotacV2ModeValue : int32_t
{
    ZOTAC_V2_MODE_STATIC  = 0,
    ZOTAC_V2_MODE_BREATH  = 1,
    ZOTAC_V2_MODE_FADE    = 2,
    ZOTAC_V2_MODE_WINK    = 3,
    ZOTAC_V2_MODE_FLASH   = 4,
    ZOTAC_V2_MODE_RANDOM  = 6,
    ZOTAC_V2_MODE_SLIDE   = 7,
    ZOTAC_V2_MODE_RAINBOW = 8,
    ZOTAC_V2_MODE_MARQUEE = 9,
    ZOTAC_V2_MODE_DRIP    = 10,
    ZOTAC_V2_MODE_DUET    = 23,
    ZOTAC_V2_MODE_PATH    = 24,
};

constexpr uint32_t SAVE       = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t SPEED      = MODE_FLAG_HAS_SPEED;
constexpr uint32_t LR         = MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t BRIGHTNESS = MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t COLOR      = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t NONE       = MODE_COLORS_NONE;
constexpr uint32_t SPECIFIC   = MODE_COLORS_MODE_SPECIFIC;

// "Flash" is left out on a card with one zone.
const ModeSpec ZOTAC_V2_MODES[] = {
    {"Static", ZOTAC_V2_MODE_STATIC, BRIGHTNESS | COLOR | SAVE, SPECIFIC},
    {"Breath", ZOTAC_V2_MODE_BREATH, SPEED | BRIGHTNESS | COLOR | SAVE, SPECIFIC},
    {"Fade", ZOTAC_V2_MODE_FADE, SPEED | SAVE, NONE},
    {"Wink", ZOTAC_V2_MODE_WINK, SPEED | BRIGHTNESS | COLOR | SAVE, SPECIFIC},
    {"Flash", ZOTAC_V2_MODE_FLASH, SPEED | SAVE, NONE},
    {"Random", ZOTAC_V2_MODE_RANDOM, SPEED | BRIGHTNESS | COLOR | SAVE, SPECIFIC},
    {"Slide", ZOTAC_V2_MODE_SLIDE, SPEED | LR | BRIGHTNESS | COLOR | SAVE, SPECIFIC},
    {"Rainbow", ZOTAC_V2_MODE_RAINBOW, SPEED | LR | SAVE, NONE},
    {"Rainbow (circuit)", ZOTAC_V2_MODE_RAINBOW, SPEED | LR | SAVE, NONE},
    {"Marquee", ZOTAC_V2_MODE_MARQUEE, SPEED | LR | BRIGHTNESS | COLOR | SAVE, SPECIFIC},
    {"Marquee (circuit)", ZOTAC_V2_MODE_MARQUEE, SPEED | LR | BRIGHTNESS | COLOR | SAVE, SPECIFIC},
    {"Drip", ZOTAC_V2_MODE_DRIP, SPEED | LR | BRIGHTNESS | COLOR | SAVE, SPECIFIC},
    {"Drip (circuit)", ZOTAC_V2_MODE_DRIP, SPEED | LR | BRIGHTNESS | COLOR | SAVE, SPECIFIC},
    {"Duet", ZOTAC_V2_MODE_DUET, SPEED | LR | COLOR | SAVE, SPECIFIC, 0, 2, 2, 2},
    {"Duet (circuit)", ZOTAC_V2_MODE_DUET, SPEED | LR | COLOR | SAVE, SPECIFIC, 0, 2, 2, 2},
    {"Path", ZOTAC_V2_MODE_PATH, SPEED | LR | BRIGHTNESS | SAVE, NONE},
};

const ModeRanges ZOTAC_V2_RANGES = {{0, 100, 20}, {0, 100, 100}};

// Colour word 0xFF0000: blue.
constexpr rgb_color   ZOTAC_V2_DEFAULT_COLOR     = ToRGBColor(0x00, 0x00, 0xFF);
constexpr std::size_t ZOTAC_V2_DEFAULT_DUET_PAIR = 1;

// Effects the card offers in a plain and a "(circuit)" form.
bool HasCircuitVariant(int32_t value)
{
    return value == ZOTAC_V2_MODE_RAINBOW || value == ZOTAC_V2_MODE_MARQUEE || value == ZOTAC_V2_MODE_DRIP
        || value == ZOTAC_V2_MODE_DUET;
}

bool IsCircuit(const mode& m)
{
    return m.name.find("(circuit)") != std::string::npos;
}

mode MakeZotacV2Mode(const ModeSpec& spec)
{
    mode m = MakeMode(spec, ZOTAC_V2_RANGES);
    if(m.value == ZOTAC_V2_MODE_DUET)
    {
        m.colors = {ZotacV2GPUDuetPresets[2 * ZOTAC_V2_DEFAULT_DUET_PAIR],
                    ZotacV2GPUDuetPresets[2 * ZOTAC_V2_DEFAULT_DUET_PAIR + 1]};
    }
    else if(!m.colors.empty())
    {
        m.colors.assign(m.colors.size(), ZOTAC_V2_DEFAULT_COLOR);
    }
    return m;
}

// The pair holding both colours (the last if several), else the pair count.
int DuetIndexOf(rgb_color first, rgb_color second)
{
    int index = static_cast<int>(ZOTAC_V2_GPU_DUET_PAIRS);
    for(std::size_t pair = 0; pair < ZOTAC_V2_GPU_DUET_PAIRS; pair++)
    {
        if(ZotacV2GPUDuetPresets[2 * pair] == first && ZotacV2GPUDuetPresets[2 * pair + 1] == second)
        {
            index = static_cast<int>(pair);
        }
    }
    return index;
}
}

RGBController_ZotacV2GPU::RGBController_ZotacV2GPU(ZotacV2GPUController* controller_ptr)
    : I2CCardAdapter(controller_ptr, "ZOTAC", "ZOTAC 30/40 series RGB GPU Device (" + controller_ptr->GetVersion() + ")")
{
    std::string code = controller->GetVersion();
    if(const ZotacV2GPUModelInfo* model = FindZotacV2GPUModel(code))
    {
        zone_count    = model->zone_count;
        strip_support = model->external_strip;
    }
    else
    {
        LOG_ERROR("[%s] Unrecognized controller version %s", name.c_str(), code.c_str());
    }
    version = std::to_string(zone_count) + " zones, " + (strip_support ? "with" : "without")
            + " external LED strip support";

    for(const ModeSpec& spec : ZOTAC_V2_MODES)
    {
        if(spec.value == ZOTAC_V2_MODE_FLASH && zone_count <= 1)
        {
            continue;
        }
        modes.push_back(MakeZotacV2Mode(spec));
    }

    SetupZones();
}

RGBController_ZotacV2GPU::~RGBController_ZotacV2GPU()
{
    Shutdown();
}

int RGBController_ZotacV2GPU::GetZoneCount() const
{
    return zone_count;
}

int RGBController_ZotacV2GPU::ZoneSelector() const
{
    return zone_count + (strip_support ? 1 : 0);
}

void RGBController_ZotacV2GPU::SetupZones()
{
    SetupFixedZones(*this, {{"GPU Zone", ZONE_TYPE_SINGLE, {{"GPU LED", 0}}}});
    ReadDeviceState();
}

void RGBController_ZotacV2GPU::ReadDeviceState()
{
    ZotacV2Config config;
    int           byte15_flag = 0;
    bool          on          = false;
    if(!controller->GetMode(ZoneSelector(), 0, byte15_flag, config, on))
    {
        return;
    }

    // The plain and "(circuit)" forms share a value; the reply's flag tells them apart.
    for(std::size_t i = 0; i < modes.size(); i++)
    {
        const mode& m = modes[i];
        if(m.value != config.mode)
        {
            continue;
        }
        if(!HasCircuitVariant(m.value) || IsCircuit(m) == (config.plain_variant == 0))
        {
            active_mode = static_cast<int>(i);
        }
    }

    colors[0]    = static_cast<rgb_color>(config.color1);
    mode& active = modes[active_mode];
    if(active.colors.size() >= 1)
    {
        active.colors[0] = static_cast<rgb_color>(config.color1);
    }
    if(active.colors.size() >= 2)
    {
        active.colors[1] = static_cast<rgb_color>(config.color2);
    }
    // Reply bytes, 0-255 each.
    active.speed      = static_cast<uint32_t>(config.speed);
    active.brightness = static_cast<uint32_t>(config.brightness);
    active.direction  = static_cast<uint32_t>(config.direction);
}

void RGBController_ZotacV2GPU::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

void RGBController_ZotacV2GPU::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(active == nullptr)
    {
        return;
    }

    ZotacV2Config config;
    config.mode          = active->value;
    config.color1        = active->colors.size() >= 1 ? static_cast<int32_t>(active->colors[0]) : 0;
    config.color2        = active->colors.size() >= 2 ? static_cast<int32_t>(active->colors[1]) : 0;
    config.duet_idx      = active->value == ZOTAC_V2_MODE_DUET ? DuetIndexOf(config.color1, config.color2) : 0;
    config.plain_variant = HasCircuitVariant(active->value) && !IsCircuit(*active) ? 1 : 0;
    config.direction     = active->direction == MODE_DIRECTION_RIGHT ? 1 : 0;
    config.speed         = static_cast<int32_t>(active->speed);
    config.brightness    = static_cast<int32_t>(active->brightness);

    // Results are not looked at: the device model keeps what the user set.
    constexpr int BYTE15_FLAG = 1;
    controller->SendOnFlag(1);
    controller->SetMode(ZoneSelector(), 0, BYTE15_FLAG, config);
    controller->SetMode(ZoneSelector(), 1, BYTE15_FLAG, config);
}
