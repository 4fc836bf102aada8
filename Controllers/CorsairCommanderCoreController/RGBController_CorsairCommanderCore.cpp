/*
 * Presents the hub as one RGB device with a direct mode and seven zones, the first for port 0 and
 * the rest for the fan headers. Zone sizes come from the hub's LED counts for the pump, and from
 * the user for the XT's RGB header and the fans. Every kind of update ends in DeviceUpdateMode,
 * which passes all colours and zones to the controller as a single frame.
 */
#include "RGBController_CorsairCommanderCore.h"

#include "RGBControllerHelpers.h"

#include <algorithm>
#include <string>

namespace
{
constexpr int32_t  DIRECT_MODE_VALUE = 0;
constexpr uint32_t ZONE_COUNT        = 1 + CorsairCommanderCoreController::FAN_PORTS;
constexpr uint32_t RING_PUMP_LEDS    = 24;

constexpr uint32_t N = MATRIX_NO_LED;

// The 24-LED pump head: a ring.
constexpr uint32_t PUMP_MAP_11X11[11 * 11] = {
    N, N,  N,  N,  N,  6,  N,  N,  N,  N,  N,
    N, N,  N,  4,  5,  N,  7,  8,  N,  N,  N,
    N, N,  3,  N,  N,  N,  N,  N,  9,  N,  N,
    N, 2,  N,  N,  N,  N,  N,  N,  N,  10, N,
    N, 1,  N,  N,  N,  N,  N,  N,  N,  11, N,
    0, N,  N,  N,  N,  N,  N,  N,  N,  N,  12,
    N, 23, N,  N,  N,  N,  N,  N,  N,  13, N,
    N, 22, N,  N,  N,  N,  N,  N,  N,  14, N,
    N, N,  21, N,  N,  N,  N,  N,  15, N,  N,
    N, N,  N,  20, 19, N,  17, 16, N,  N,  N,
    N, N,  N,  N,  N,  18, N,  N,  N,  N,  N,
};

// Every other pump head; cells past its LED count stay empty.
constexpr uint32_t PUMP_MAP_7X7[7 * 7] = {
    28, N,  27, N,  26, N,  25,
    N,  16, N,  15, N,  14, N,
    17, N,  0,  5,  3,  N,  24,
    N,  9,  4,  8,  6,  13, N,
    18, N,  1,  7,  2,  N,  23,
    N,  10, N,  11, N,  12, N,
    19, N,  20, N,  21, N,  22,
};

// The ring layout applies only to exactly 24 LEDs. Any other count uses the 7x7 layout, whose
// cells hold indices 0 to 28, one for each of the 29 LEDs a pump may have. For 21 LEDs the cells
// 21 to 28 are emptied, so no cell points past the zone's LEDs; a count of 0 empties the whole
// map.
matrix_map PumpMap(uint32_t leds)
{
    matrix_map map;
    if(leds == RING_PUMP_LEDS)
    {
        map.Set(11, 11, PUMP_MAP_11X11);
        return map;
    }
    map.Set(7, 7, PUMP_MAP_7X7);
    for(uint32_t& cell : map.map)
    {
        if(cell != MATRIX_NO_LED && cell >= leds)
        {
            cell = MATRIX_NO_LED;
        }
    }
    return map;
}
}

RGBController_CorsairCommanderCore::RGBController_CorsairCommanderCore(CorsairCommanderCoreController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "Corsair";
    description = "Corsair Commander Core Device";
    version     = controller->GetFirmwareString();
    location    = controller->GetLocation();
    type        = DEVICE_TYPE_COOLER;

    modes.push_back(MakeDirectMode(DIRECT_MODE_VALUE));

    SetupZones();
}

RGBController_CorsairCommanderCore::~RGBController_CorsairCommanderCore()
{
    // Comes before the controller is destroyed, because the device overrides reach through that
    // pointer.
    Shutdown();
    controller.reset();
}

void RGBController_CorsairCommanderCore::SetupZones()
{
    std::vector<uint16_t> counts = controller->GetLedCounts();
    bool                  xt     = controller->GetPid() == COMMANDER_CORE_XT_PID;
    uint32_t              room   = controller->GetPortZeroMaxLeds();

    std::vector<LinearZoneSpec> specs;
    specs.reserve(ZONE_COUNT);
    if(xt)
    {
        specs.push_back({.name = "Corsair RGB Header", .leds_max = room});
    }
    else
    {
        // No count from the hub: a pump of no LEDs.
        uint32_t pump = counts.empty() ? 0 : std::min<uint32_t>(counts[0], room);
        specs.push_back({.name = "Pump", .leds_min = pump, .leds_max = pump, .leds_count = pump, .resizable = false});
    }
    for(uint32_t fan = 1; fan < ZONE_COUNT; fan++)
    {
        specs.push_back({.name = "Corsair Fan Header " + std::to_string(fan),
                         .leds_max = CorsairCommanderCoreController::FAN_SLOT_LEDS});
    }
    SetupLinearZones(*this, specs);

    // Done after SetupLinearZones, which creates the zones from the specs; the map needs the final
    // LED count of zone 0.
    if(!xt)
    {
        zones[0].type       = ZONE_TYPE_MATRIX;
        zones[0].matrix_map = PumpMap(zones[0].leds_count);
    }
}

void RGBController_CorsairCommanderCore::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    if(zone_idx == 0 && controller->GetPid() == COMMANDER_CORE_XT_PID)
    {
        uint32_t leds = std::min(zones[0].leds_count, controller->GetPortZeroMaxLeds());
        // A size of 0 switches the header port off, and then no LED count is sent. Otherwise the
        // port is enabled first and its count written next. Fan zones need no command here, as
        // their slots in the frame have a fixed size.
        controller->InitController(leds != 0);
        if(leds != 0)
        {
            controller->SetRGBHeaderLedCount(leds);
        }
    }
    SetupZones();
}

void RGBController_CorsairCommanderCore::DeviceUpdateLEDs()
{
    // A frame always covers every port, so updating a zone or a single LED costs as much as
    // updating the whole device.
    DeviceUpdateMode();
}

void RGBController_CorsairCommanderCore::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_CorsairCommanderCore::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_CorsairCommanderCore::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    // The pointer is tested first, so nothing is sent when there is no active mode.
    if(active && active->value == DIRECT_MODE_VALUE)
    {
        controller->SetDirectColor(colors, zones);
    }
}
