/*
 * Presents the mouse as three zones of one LED each, so a zone index, an LED index and a register
 * area are the same number. Colour updates write the direct registers with the active mode's
 * brightness. Mode updates first select the mode per area and, for effects, then send seven
 * colours, brightness and speed. Flow is the special case, mapped to one of two device modes by
 * its direction.
 */
#include "RGBController_CougarRevengerST.h"

#include "RGBControllerHelpers.h"

namespace
{
// Except for Flow, these values go to the device as they are. Flow's 3 has no row in the register
// table, so sending it would write nothing.
constexpr int32_t OFF_VALUE       = 0;
constexpr int32_t DIRECT_VALUE    = 1;
constexpr int32_t BREATHING_VALUE = 2;
constexpr int32_t FLOW_VALUE      = 3;
constexpr int32_t SWIFT_VALUE     = 4;
// Flow runs on the bottom and logo only, as mode 9 (left) or 11 (right).
constexpr uint8_t FLOW_LEFT       = 9;
constexpr uint8_t FLOW_RIGHT      = 11;
constexpr uint8_t BOTTOM = 0, WHEEL = 1, LOGO = 2;
constexpr uint32_t ZONES = 3;
constexpr uint32_t SLOTS = CougarRevengerSTController::SLOTS;

constexpr uint32_t EFFECT = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_SPEED;

// Pairs each mode with its own ranges, because the speed limits differ: 15 for Breathing and Flow,
// 47 for Swift.
struct ModeRow
{
    ModeSpec   spec;
    ModeRanges ranges;
};
// Speed ranges run downward.
const ModeRow MODES[] = {
    {{"Direct", DIRECT_VALUE, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_PER_LED},
     {{}, {0, 255, 255}}},
    {{"Off", OFF_VALUE, MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE}, {{}, {0, 0, 0}}},
    {{"Breathing", BREATHING_VALUE, EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, SLOTS, SLOTS, SLOTS},
     {{15, 0, 0}, {0, 255, 255}}},
    {{"Swift", SWIFT_VALUE, EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, SLOTS, SLOTS, SLOTS}, {{47, 0, 0}, {0, 255, 255}}},
    {{"Flow", FLOW_VALUE, EFFECT | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, SLOTS,
      SLOTS, SLOTS},
     {{15, 0, 0}, {0, 255, 255}}},
};

CougarRevengerSTController::Colors SlotsOf(const mode& m)
{
    CougarRevengerSTController::Colors out{};
    // Fills all seven slots, because SetModeColors reads every one without a length check.
    for(std::size_t k = 0; k < out.size(); k++)
    {
        out[k] = ModeColorOrBlack(m, k);
    }
    return out;
}
}

RGBController_CougarRevengerST::RGBController_CougarRevengerST(CougarRevengerSTController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Cougar";
    type        = DEVICE_TYPE_MOUSE;
    description = "Cougar Revenger ST Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();
    version     = controller->GetFirmwareString();

    for(const ModeRow& row : MODES)
    {
        modes.push_back(MakeMode(row.spec, row.ranges));
    }
    // The order must stay bottom, wheel, logo, since the zone index is used directly as the column
    // in the register table.
    SetupFixedZones(*this, {{"Bottom", ZONE_TYPE_LINEAR, {{"LED 1", 0}}},
                            {"Mouse wheel", ZONE_TYPE_LINEAR, {{"LED 2", 0}}},
                            {"Logo", ZONE_TYPE_LINEAR, {{"LED 3", 0}}}});
}

RGBController_CougarRevengerST::~RGBController_CougarRevengerST()
{
    // Called here because the controller and these overrides are gone once destruction moves on to
    // the base class.
    Shutdown();
}

void RGBController_CougarRevengerST::DeviceUpdateLEDs()
{
    for(uint32_t i = 0; i < ZONES; i++)
    {
        DeviceUpdateZoneLEDs(i);
    }
}

void RGBController_CougarRevengerST::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    const mode* active = ActiveModeOf(*this);
    // Indexing colors by zone works because each zone has exactly one LED. A bad index or no
    // active mode sends nothing.
    if(zone_idx >= ZONES || zone_idx >= colors.size() || !active)
    {
        return;
    }
    controller->SetDirectColor(static_cast<uint8_t>(zone_idx), colors[zone_idx],
                               static_cast<uint8_t>(active->brightness));
}

void RGBController_CougarRevengerST::DeviceUpdateSingleLED(uint32_t led_idx)
{
    // With one LED per zone, the LED index already is the zone index.
    DeviceUpdateZoneLEDs(led_idx);
}

void RGBController_CougarRevengerST::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    const uint8_t value      = static_cast<uint8_t>(active->value);
    const uint8_t brightness = static_cast<uint8_t>(active->brightness);
    const uint8_t speed      = static_cast<uint8_t>(active->speed);
    switch(active->value)
    {
    case OFF_VALUE:
    case DIRECT_VALUE:
        for(uint8_t z = 0; z < ZONES; z++)
        {
            // Only the mode register is written. Direct colours arrive through DeviceUpdateLEDs,
            // and Off has no colour registers.
            controller->SetMode(z, value);
        }
        break;
    case BREATHING_VALUE:
    case SWIFT_VALUE:
        for(uint8_t z = 0; z < ZONES; z++)
        {
            // The mode goes first, then its settings; SetModeColors commits at its end, so there
            // is one commit per area.
            controller->SetMode(z, value);
            controller->SetModeColors(z, value, SlotsOf(*active), brightness, speed);
        }
        break;
    case FLOW_VALUE:
    {
        // Any direction other than left counts as right.
        const uint8_t k = active->direction == MODE_DIRECTION_LEFT ? FLOW_LEFT : FLOW_RIGHT;
        controller->SetMode(BOTTOM, k);
        // The rows for modes 9 and 11 have no wheel registers, so the wheel is switched to mode 0
        // and gets no SetModeColors call. Otherwise it would keep running its previous mode.
        controller->SetMode(WHEEL, 0);
        controller->SetMode(LOGO, k);
        // SetModeColors gets the same device mode k as SetMode, not the value 3, because k selects
        // the register row.
        controller->SetModeColors(BOTTOM, k, SlotsOf(*active), brightness, speed);
        controller->SetModeColors(LOGO, k, SlotsOf(*active), brightness, speed);
        break;
    }
    default:
        break;
    }
}
