#pragma once

#include "MSIZoneRecord.h"
#include "RGBController.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the four MSI motherboard adapters share: their mode and header
// tables, colour conversion and the build of resizable header zones.
enum MSIGeneration : unsigned
{
    MSI_GEN_112 = 0x1,
    MSI_GEN_162 = 0x2,
    MSI_GEN_185 = 0x4,
    MSI_GEN_761 = 0x8,
};

constexpr int      MSI_DIRECT_MODE_CODE = 100;
constexpr uint32_t MSI_SAVE_FLAG        = MODE_FLAG_AUTOMATIC_SAVE;

struct MSIZoneDescriptor
{
    std::string name;
    int         code;
};

// The modes of a generation in table order; the 185-byte "Direct" only with_direct.
std::vector<mode>              MSIMotherboardModes(MSIGeneration generation, bool with_direct = true);
// The generation's header table entries for the codes of zone_list, in that order.
std::vector<MSIZoneDescriptor> MSIZoneDescriptors(MSIGeneration generation, const std::vector<int>& zone_list);

MSIZoneRecord::Color ToMSIColor(rgb_color color);
rgb_color            FromMSIColor(MSIZoneRecord::Color color);

// Takes speed, brightness and random colour of a zone record read from the
// board into the first mode with its code; values are clamped to the mode's range.
void ApplyZoneStateToModes(std::vector<mode>& modes, const MSIZoneRecord::ZoneState& state);

// The active mode, or null when the index is out of range.
const mode* MSIActiveMode(const RGBController& device);
// Bit 0x200 of the active mode: no table mode has it, so only saves store on the board.
bool        MSISaveFlag(const RGBController& device);

// Identity fields every MSI motherboard adapter takes from its protocol object.
template <class Controller>
void SetMSIDeviceFields(RGBController& device, Controller& controller, const char* description)
{
    device.name        = controller.GetDeviceName();
    device.vendor      = "MSI";
    device.type        = DEVICE_TYPE_MOTHERBOARD;
    device.description = description;
    device.version     = controller.GetFirmwareVersion();
    device.location    = controller.GetLocation();
    device.serial      = controller.GetSerial();
}

// The active mode's effect and one colour on the record of a zone code.
template <class Controller>
void SetMSIZoneEffect(Controller& controller, int code, const mode& m, MSIZoneRecord::Color color)
{
    controller.SetZoneMode(code, static_cast<uint8_t>(m.value), static_cast<uint8_t>(m.speed),
                           static_cast<uint8_t>(m.brightness), m.color_mode == MODE_COLORS_RANDOM);
    controller.SetZoneColors(code, color, color);
}

typedef std::function<std::optional<MSIZoneRecord::ZoneState>(int code)> MSIZoneStateReader;
// Every zone's LEDs take colour 1 of its record; the first descriptor's record
// then adjusts the mode with its code.
void ReadBackMSIZoneState(RGBController& device, const std::vector<MSIZoneDescriptor>& descriptors,
                          const MSIZoneStateReader& read);

// Calls update(zone, index) for the zone's LEDs from the last to the first.
void ForEachLedLastFirst(RGBController& device, std::size_t zone_idx,
                         const std::function<void(std::size_t, uint32_t)>& update);

// The zone whose descriptor code is the LED's value and the LED's index in it;
// nothing (and a Debug line) when no descriptor has that code.
std::optional<std::pair<std::size_t, uint32_t>> FindMSILedZone(RGBController& device,
                                                              const std::vector<MSIZoneDescriptor>& descriptors,
                                                              uint32_t led_idx, const std::string& device_name);

// Builds the zones and LEDs of the 185- and 761-byte adapters (without SetupColors).
struct MSIHeaderZoneRules
{
    std::function<bool(int)>               resizable;
    std::function<unsigned(int)>           led_count;
    std::function<void(int, unsigned)>     set_led_count;
    // Resizable headers that the board colours as one (185-byte per-LED kind 2).
    bool                                   effects_only = false;
    unsigned                               effects_only_max = 0;
};
// Returns the code of the last resizable zone (0 when none).
int SetupMSIHeaderZones(std::vector<zone>& zones, std::vector<led>& leds,
                        const std::vector<MSIZoneDescriptor>& descriptors, const MSIHeaderZoneRules& rules);
