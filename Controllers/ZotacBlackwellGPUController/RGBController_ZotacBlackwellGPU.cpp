/*
 * Shows the card's lighting as single-LED zones whose names come from a table looked up by PCI
 * ids. All four update hooks end in DeviceUpdateZoneLEDs, which writes one zone's effect and
 * applies it. Because each zone has exactly one LED, the zone index, LED index and colour index
 * are the same number, and several methods depend on that.
 */
#include "RGBController_ZotacBlackwellGPU.h"

#include "Controllers/ZotacV2GPUController/ZotacGPUCards.h"
#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr int GENERIC_ZONE_COUNT = 3;

constexpr uint32_t SAVE       = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t SPEED      = MODE_FLAG_HAS_SPEED;
constexpr uint32_t LR         = MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t BRIGHTNESS = MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t PER_LED    = MODE_FLAG_HAS_PER_LED_COLOR;

// Fade and Prism take no colours and no brightness; the other effects take one colour per zone.
// Every entry carries the automatic-save flag.
const ModeSpec ZOTAC_BLACKWELL_MODES[] = {
    {"Static", 1, BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED},
    {"Breathe", 2, SPEED | BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED},
    {"Fade", 3, SPEED | SAVE, MODE_COLORS_NONE},
    {"Wink", 4, SPEED | BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED},
    {"Glide", 8, SPEED | LR | BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED},
    {"Prism", 9, SPEED | LR | SAVE, MODE_COLORS_NONE},
    {"Bokeh", 10, SPEED | BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED},
    {"Beacon", 11, SPEED | BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED},
    {"Tandem", 24, SPEED | BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED},
    {"Tidal", 25, SPEED | LR | BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED},
    {"Astra", 32, SPEED | BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED},
    {"Cosmic", 33, SPEED | BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED},
    {"Volta", 34, SPEED | BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED},
};

// Both ranges run from 0 to 100, so the values fit the single bytes they are later cast to.
const ModeRanges ZOTAC_BLACKWELL_RANGES = {{0, 100, 20}, {0, 100, 100}};

}

// zone_names must be filled before SetupZones, which builds the zones from it.
RGBController_ZotacBlackwellGPU::RGBController_ZotacBlackwellGPU(ZotacBlackwellGPUController* controller_ptr,
                                                                 uint16_t pci_device, uint16_t pci_subsystem_device)
    : I2CCardAdapter(controller_ptr, "ZOTAC",
                     "ZOTAC RTX 50 series RGB GPU Device (" + controller_ptr->GetFirmwareVersion() + ")")
{
    version = controller->GetFirmwareVersion();
    const ZotacGPUCard* card = FindZotacGPUCard(pci_device, pci_subsystem_device);
    if(card != nullptr && card->zone_names[0] != nullptr)
    {
        // The names end at the first null, or at the end of the array when it is full. A card with
        // two names followed by null gets two zones.
        zone_names.assign(std::begin(card->zone_names), std::ranges::find(card->zone_names, nullptr));
    }
    else
    {
        LOG_ERROR("[%s] Unrecognized PCI device/subdevice: %04X/%04X. Falling back to three generic zones.",
                  name.c_str(), pci_device, pci_subsystem_device);
        // Unknown cards, and known ones without names, get "Zone 0" to "Zone 2".
        for(int i = 0; i < GENERIC_ZONE_COUNT; i++)
        {
            zone_names.push_back("Zone " + std::to_string(i));
        }
    }

    AppendModes(modes, ZOTAC_BLACKWELL_MODES, ZOTAC_BLACKWELL_RANGES);
    SetupZones();
}

RGBController_ZotacBlackwellGPU::~RGBController_ZotacBlackwellGPU()
{
    // Called here rather than left to a base destructor, so that it runs while this class's
    // overrides still exist.
    Shutdown();
}

// One LED per zone is the rule that lets the update hooks use a zone index as an index into the
// colours.
void RGBController_ZotacBlackwellGPU::SetupZones()
{
    std::vector<FixedZoneSpec> specs;
    for(const std::string& zone_name : zone_names)
    {
        specs.push_back({zone_name, ZONE_TYPE_SINGLE, {{zone_name + " LED", 0}}});
    }
    SetupFixedZones(*this, specs);
}

void RGBController_ZotacBlackwellGPU::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

// Writes one zone's effect and applies it at once. In a per-LED mode zone 2 gets colour 2 as its
// first colour and black as its second; in a mode without colours both are black. With no active
// mode, or an index past the zones or colours, nothing is written.
void RGBController_ZotacBlackwellGPU::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    const mode* active = ActiveModeOf(*this);
    // Each zone holds one LED: zone i shows colour i.
    if(active == nullptr || zone_idx >= zones.size() || zone_idx >= colors.size())
    {
        return;
    }
    rgb_color color1 = 0;
    rgb_color color2 = 0;
    if(active->color_mode == MODE_COLORS_PER_LED)
    {
        color1 = colors[zone_idx];
    }
    else if(active->color_mode == MODE_COLORS_MODE_SPECIFIC)
    {
        // A profile may set mode colours on any mode.
        color1 = active->colors.size() > 0 ? active->colors[0] : 0;
        color2 = active->colors.size() > 1 ? active->colors[1] : 0;
    }
    controller->SetZoneMode(static_cast<uint8_t>(zone_idx), static_cast<uint8_t>(active->value), color1, color2,
                            static_cast<uint8_t>(active->brightness), static_cast<uint8_t>(active->speed),
                            active->direction == MODE_DIRECTION_RIGHT);
    // Must come after SetZoneMode, which only fills the zone registers.
    controller->Apply();
}

// The LED index can be passed as a zone index because every zone has a single LED.
void RGBController_ZotacBlackwellGPU::DeviceUpdateSingleLED(uint32_t led_idx)
{
    DeviceUpdateZoneLEDs(led_idx);
}

// Each zone is written and applied in turn, and the waits alone come to 16 × 3 + 10 = 58 ms a
// zone, or 174 ms for the three generic zones.
void RGBController_ZotacBlackwellGPU::DeviceUpdateMode()
{
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        DeviceUpdateZoneLEDs(zone_idx);
    }
}
