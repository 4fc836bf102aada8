#pragma once

#include "HIDLampArrayController.h"
#include "RGBController.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Keyboard usages 0x00 to 0xE8.
constexpr std::size_t HID_USAGE_KEY_NAME_COUNT = 0xE9;
extern const char* const HIDUsageKeyNames[HID_USAGE_KEY_NAME_COUNT];

// The most cells the lamps' grid may take: what a device description carries
// (1024 x 1024), far beyond any real array. Positions come from the device,
// and 65535 lamps at distinct places would ask for about 4 x 10^9 cells.
constexpr uint64_t HID_LAMPARRAY_MAX_GRID_CELLS = RGBCONTROLLER_MAX_COLORS;

// The lamps' distinct Y positions (rows) and X positions (columns), ascending.
struct LampGrid
{
    std::vector<uint32_t> rows;
    std::vector<uint32_t> columns;

    uint64_t Cells() const { return uint64_t(rows.size()) * columns.size(); }
};

LampGrid    MakeLampGrid(const std::vector<LampAttributes>& lamps);
// The name of the key the lamp lights, else "Lamp <index>".
std::string LampName(const LampAttributes& lamp, std::size_t index);
device_type LampArrayDeviceType(uint32_t lamp_array_kind);

// One matrix zone laid out after the lamps' X/Y positions; "Direct" sends
// per-lamp colours, "Autonomous" hands the lamps back to the device.
class RGBController_HIDLampArray : public RGBController
{
public:
    // Takes ownership of the controller; `grid` is MakeLampGrid of its lamps,
    // within HID_LAMPARRAY_MAX_GRID_CELLS.
    RGBController_HIDLampArray(HIDLampArrayController* controller_ptr, const LampGrid& grid);
    ~RGBController_HIDLampArray() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones(const LampGrid& grid);

    std::unique_ptr<HIDLampArrayController> controller;
};
