/*
 * Shows the fitted zones of a first-generation board as zones of one LED and passes mode and
 * colour changes on, zone by zone. The chip can hold a different effect in each zone, but the
 * adapter has one active mode and sends it to all of them. One further entry in the mode list is
 * no effect: it edits the LED count and colour order of the addressable header. The index list
 * translates adapter zones to controller zones, as unfitted ones are left out.
 */
#include "RGBController_ASRockPolychromeV1SMBus.h"

#include "Controllers/Common/I2CHelpers.h"
#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <iterator>

namespace
{
using Controller = ASRockPolychromeV1SMBusController;

using namespace ASRockModeFlags;

// Speed ranges run from slow to fast, so min lies above max.
const SpeedModeSpec V1_MODES[] = {
    {{"Off", 0x10, SAVED, MODE_COLORS_NONE}, {}},
    {{"Static", 0x11, COLOR, MODE_COLORS_PER_LED}, {}},
    {{"Breathing", 0x12, SPEED_COLOR, MODE_COLORS_PER_LED}, {10, 2, 2}},
    {{"Strobe", 0x13, SPEED_COLOR, MODE_COLORS_PER_LED}, {160, 5, 20}},
    {{"Spectrum Cycle", 0x14, SPEED, MODE_COLORS_PER_LED}, {160, 10, 20}},
    {{"Random", 0x15, SPEED, MODE_COLORS_NONE}, {160, 5, 40}},
    {{"Music", 0x17, SAVED, MODE_COLORS_NONE}, {}},
    {{"Wave", 0x18, SPEED, MODE_COLORS_NONE}, {6, 1, 2}},
    {{"Spring", 0x19, SPEED, MODE_COLORS_PER_LED}, {32, 2, 4}},
    {{"Stack", 0x1B, SPEED, MODE_COLORS_PER_LED}, {32, 2, 4}},
    {{"Cram", 0x1C, SPEED, MODE_COLORS_PER_LED}, {32, 2, 4}},
    {{"Scan", 0x1D, SPEED, MODE_COLORS_PER_LED}, {32, 2, 10}},
    {{"Neon", 0x1E, SPEED, MODE_COLORS_PER_LED}, {32, 2, 32}},
    {{"Water", 0x1F, SPEED, MODE_COLORS_PER_LED}, {32, 2, 10}},
    {{"Rainbow", 0x20, SPEED, MODE_COLORS_NONE}, {18, 1, 10}},
};

// Not an effect: the speed field carries the header's LED count and the
// direction its colour order (Right = GRB).
constexpr uint32_t ARGB_HEADER_MIN_LEDS = 1;
constexpr uint32_t ARGB_HEADER_MAX_LEDS = 100;

// Indexed by the controller's zone number, so the order is fixed by the chip. It differs from the
// second generation, where PCH is 3 instead of 2.
const char* const ZONE_NAMES[Controller::ZONE_COUNT] = {
    "RGB LED 1 Header", "RGB LED 2 Header", "PCH", "IO Cover", "Audio", "Addressable Header",
};
}

RGBController_ASRockPolychromeV1SMBus::RGBController_ASRockPolychromeV1SMBus(
    ASRockPolychromeV1SMBusController* controller_ptr)
    : ASRockBoardAdapter(controller_ptr, "ASRock Polychrome v1 Device")
{
    AppendModes(modes, V1_MODES);
    mode header_config;
    header_config.name      = "ARGB Header Config";
    header_config.value     = Controller::MODE_ARGB_HEADER_CONFIG;
    header_config.flags     = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR | SAVED;
    header_config.speed_min = ARGB_HEADER_MIN_LEDS;
    header_config.speed_max = ARGB_HEADER_MAX_LEDS;
    // Count and order are taken from the controller, so the entry opens with the board's own
    // settings instead of defaults.
    header_config.speed     = controller->ZoneLEDCount(Controller::ARGB_ZONE);
    header_config.direction = controller->ReadARGBColorOrder();
    header_config.color_mode = MODE_COLORS_NONE;
    modes.push_back(header_config);

    SetupZones();
    // Has to come before the lines below, which take mode and colours from the cache this call
    // fills.
    controller->ReadModes();

    // Zone 0 stands for the board, fitted or not.
    active_mode = std::max(ModeIndexOfValue(modes, controller->ZoneMode(0)), 0);
    for(std::size_t i = 0; i < zone_index.size() && i < colors.size(); i++)
    {
        colors[i] = controller->GetZoneColor(zone_index[i]);
    }
}

RGBController_ASRockPolychromeV1SMBus::~RGBController_ASRockPolychromeV1SMBus()
{
    Shutdown();
}

void RGBController_ASRockPolychromeV1SMBus::SetupZones()
{
    for(uint8_t i = 0; i < Controller::ZONE_COUNT; i++)
    {
        if(controller->ZoneLEDCount(i) == 0)
        {
            continue;
        }
        zone z;
        z.name       = ZONE_NAMES[i];
        z.type       = ZONE_TYPE_SINGLE;
        z.leds_min   = 1;
        // Only the addressable header can be resized, from 1 to 100; the other zones are fixed at
        // one LED.
        z.leds_max   = i == Controller::ARGB_ZONE ? ARGB_HEADER_MAX_LEDS : 1;
        z.leds_count = 1;
        zones.push_back(z);

        led l;
        l.name  = ZONE_NAMES[i];
        l.value = i;
        leds.push_back(l);
        // Zones, LEDs and this list grow together, so one index serves all three. With controller
        // zone 1 unfitted, adapter zone 1 stands for controller zone 2.
        zone_index.push_back(i);
    }
    SetupColors();
}

void RGBController_ASRockPolychromeV1SMBus::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    zone&          z     = zones[zone_idx];
    // The requested size arrives in leds_count. For the addressable header, 150 becomes 100 and 0
    // becomes 1.
    const uint32_t count = std::clamp(z.leds_count, z.leds_min, z.leds_max);
    controller->SetARGBHeaderSize(static_cast<uint8_t>(count));
    // The header stays one LED here whatever its length on the board.
    z.leds_count = 1;
}

void RGBController_ASRockPolychromeV1SMBus::DeviceUpdateLEDs()
{
    LOG_TRACE("[%s] DeviceUpdateLEDs()", name.c_str());
    for(uint32_t i = 0; i < zone_index.size(); i++)
    {
        // One LED per zone, so the zone index can be passed as the LED index.
        DeviceUpdateSingleLED(i);
    }
}

void RGBController_ASRockPolychromeV1SMBus::DeviceUpdateZoneLEDs(uint32_t)
{
    LOG_TRACE("[%s] DeviceUpdateZoneLEDs()", name.c_str());
    // The zone argument is ignored and every zone is sent again.
    DeviceUpdateLEDs();
}

void RGBController_ASRockPolychromeV1SMBus::DeviceUpdateSingleLED(uint32_t led_idx)
{
    LOG_TRACE("[%s] DeviceUpdateSingleLED(%02X)", name.c_str(), led_idx);
    // Both lists are checked, because the index is used in each of them.
    if(led_idx >= zone_index.size() || led_idx >= colors.size())
    {
        return;
    }
    const rgb_color color = colors[led_idx];
    controller->SetColorsAndSpeed(zone_index[led_idx], RedByte(color), GreenByte(color), BlueByte(color));
}

void RGBController_ASRockPolychromeV1SMBus::DeviceUpdateMode()
{
    LOG_TRACE("[%s] DeviceUpdateMode()", name.c_str());
    const mode* active = ActiveModeOf(*this);
    if(active == nullptr)
    {
        return;
    }
    // Handled apart from the effects and ended with a return, so that 0x35 is not written to the
    // zones as a mode code and they keep the effect they are running.
    if(active->value == Controller::MODE_ARGB_HEADER_CONFIG)
    {
        // Direction 0 stands for RGB, any other value for GRB.
        controller->SetARGBColorOrder(active->direction != 0 ? Controller::COLOR_ORDER_GRB : 0);
        // The speed field holds an LED count here; its range of 1 to 100 fits in one byte.
        controller->SetARGBHeaderSize(LowByte(static_cast<int>(active->speed)));
        return;
    }
    for(uint32_t i = 0; i < zone_index.size(); i++)
    {
        // SetMode comes first for each zone, since the LED update after it reads the mode and
        // speed that SetMode has cached. The other order would send the colour to the old mode's
        // register.
        controller->SetMode(zone_index[i], LowByte(active->value), LowByte(static_cast<int>(active->speed)));
        DeviceUpdateSingleLED(i);
    }
}
