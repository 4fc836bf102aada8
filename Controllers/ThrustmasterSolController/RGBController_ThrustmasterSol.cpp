/*
 * Lays the joystick's LEDs out in five zones and moves colours between the RGB lists and the
 * protocol object. The ZONES table is the source of the layout: SetupZones turns it into LEDs
 * whose value is the device's own id, and that id links a list position to the device in both
 * directions. The constructor builds the zones, then loads the colours the device reports.
 * Outgoing updates read the colors list, which runs parallel to leds.
 */
#include "RGBController_ThrustmasterSol.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
constexpr uint32_t NA = NO_KEY;

struct SolLED
{
    const char* name;
    // The device's number for the LED, independent of its position in the table.
    uint16_t    id;
};

// A height of 0 marks a zone without a matrix. Otherwise map needs height * width entries, because
// the matrix is set from a bare pointer that carries no length.
struct SolZone
{
    const char*              name;
    uint32_t                 type;
    std::vector<SolLED>      leds;
    uint32_t                 height;
    uint32_t                 width;
    std::vector<uint32_t>    map;    // zone-local LED of each cell, row by row
};

// Map entries index the zone's own LED list, not device ids. In the logo zone {0, 3, 1, 2} puts
// LEDs 0 and 3 (ids 1 and 0) in the top row and LEDs 1 and 2 (ids 2 and 3) below. NA leaves a cell
// empty, as in the middle of the ring.
const SolZone ZONES[] = {
    {"Thumbstick", ZONE_TYPE_SINGLE, {{"Thumbstick", THRUSTMASTER_SOL_SECOND_BANK}}, 0, 0, {}},
    {"TM Logo", ZONE_TYPE_MATRIX,
     {{"TM Logo Top Left", 1}, {"TM Logo Bottom Left", 2}, {"TM Logo Bottom Right", 3}, {"TM Logo Top Right", 0}}, 2, 2,
     {0, 3, 1, 2}},
    {"Left Buttons", ZONE_TYPE_MATRIX, {{"Button 5", 17}, {"Button 6", 16}, {"Button 7", 18}, {"Button 8", 19}}, 2, 2,
     {0, 1, 2, 3}},
    {"Base Ring", ZONE_TYPE_MATRIX,
     {{"Upper", 4}, {"Upper Right", 5}, {"Right", 6}, {"Bottom Right", 11}, {"Bottom", 12}, {"Bottom Left", 13},
      {"Left", 14}, {"Upper Left", 15}},
     3, 5, {NA, 7, 0, 1, NA, 6, NA, NA, NA, 2, NA, 5, 4, 3, NA}},
    {"Right Buttons", ZONE_TYPE_MATRIX, {{"Button 17", 7}, {"Button 16", 8}, {"Button 19", 10}, {"Button 18", 9}}, 2, 2,
     {0, 1, 2, 3}},
};
}

RGBController_ThrustmasterSol::RGBController_ThrustmasterSol(ThrustmasterSolController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Thrustmaster";
    type        = DEVICE_TYPE_GAMEPAD;
    description = "Thrustmaster Sol Series Joystick";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    mode direct  = MakeDirectMode(0);
    // Goes with DeviceSaveMode, which sends the colours through SaveLEDColors.
    direct.flags |= MODE_FLAG_MANUAL_SAVE;
    modes.push_back(direct);

    SetupZones();
    // Has to follow SetupZones, since it looks LEDs up in leds and writes into colors by index.
    ReadColors();
}

RGBController_ThrustmasterSol::~RGBController_ThrustmasterSol()
{
    // Runs while the controller still exists, because the update hooks use it.
    Shutdown();
    controller.reset();
}

void RGBController_ThrustmasterSol::SetupZones()
{
    std::vector<FixedZoneSpec> layout;
    for(const SolZone& z : ZONES)
    {
        FixedZoneSpec zone{z.name, z.type, {}};
        for(const SolLED& l : z.leds)
        {
            led entry;
            entry.name  = l.name;
            entry.value = l.id;
            zone.leds.push_back(entry);
        }
        layout.push_back(std::move(zone));
    }
    SetupFixedZones(*this, layout);
    // Relies on the zones standing in table order, so that zones[i] belongs to ZONES[i].
    for(std::size_t i = 0; i < zones.size(); i++)
    {
        if(ZONES[i].height > 0)
        {
            zones[i].matrix_map.Set(ZONES[i].height, ZONES[i].width, ZONES[i].map.data());
        }
    }
}

void RGBController_ThrustmasterSol::ReadColors()
{
    std::vector<uint16_t>  ids;
    std::vector<rgb_color> reported;
    controller->GetLEDColors(ids, reported);
    // An id without an LED in the table is skipped, and an LED the device does not report keeps
    // its colour. The shorter list ends the loop.
    for(std::size_t i = 0; i < ids.size() && i < reported.size(); i++)
    {
        auto it = std::find_if(leds.begin(), leds.end(), [&](const led& l) { return l.value == ids[i]; });
        if(it != leds.end())
        {
            colors[static_cast<std::size_t>(it - leds.begin())] = reported[i];
        }
    }
}

void RGBController_ThrustmasterSol::Collect(std::size_t first, std::size_t count, std::vector<uint16_t>& ids,
                                            std::vector<rgb_color>& out) const
{
    // Limits the range to both lists, so one that runs past the end gives fewer entries or none.
    // ids and out grow together, and equal positions belong to the same LED.
    const std::size_t last = std::min({first + count, leds.size(), colors.size()});
    for(std::size_t i = first; i < last; i++)
    {
        ids.push_back(static_cast<uint16_t>(leds[i].value));
        out.push_back(colors[i]);
    }
}

void RGBController_ThrustmasterSol::SendAll(bool save)
{
    std::vector<uint16_t>  ids;
    std::vector<rgb_color> out;
    Collect(0, leds.size(), ids, out);
    if(save)
    {
        controller->SaveLEDColors(ids, out);
    }
    else
    {
        controller->SetLEDColors(ids, out);
    }
}

void RGBController_ThrustmasterSol::DeviceUpdateLEDs()
{
    SendAll(false);
}

void RGBController_ThrustmasterSol::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    // LEDs are stored zone after zone, so a zone starts at the sum of the counts before it: 1 + 4
    // + 4 = 9 for Base Ring.
    std::size_t first = 0;
    for(uint32_t z = 0; z < zone_idx; z++)
    {
        first += zones[z].leds_count;
    }
    std::vector<uint16_t>  ids;
    std::vector<rgb_color> out;
    Collect(first, zones[zone_idx].leds_count, ids, out);
    controller->SetLEDColors(ids, out);
}

void RGBController_ThrustmasterSol::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx >= leds.size() || led_idx >= colors.size())
    {
        return;
    }
    controller->SetLEDColor(static_cast<uint16_t>(leds[led_idx].value), colors[led_idx]);
}

void RGBController_ThrustmasterSol::DeviceUpdateMode()
{
    // Direct is the only mode, so a mode update comes down to sending the colours.
    DeviceUpdateLEDs();
}

void RGBController_ThrustmasterSol::DeviceSaveMode()
{
    // Saves what the colors list holds at this moment.
    SendAll(true);
}
