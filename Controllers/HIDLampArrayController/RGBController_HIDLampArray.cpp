#include "RGBController_HIDLampArray.h"

#include "RGBControllerHelpers.h"

#include <algorithm>
#include <array>

namespace
{
enum LampArrayModeValue : int32_t
{
    MODE_VALUE_DIRECT     = 0,
    MODE_VALUE_AUTONOMOUS = 1,
};

const ModeSpec MODES[] = {
    {"Direct", MODE_VALUE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Autonomous", MODE_VALUE_AUTONOMOUS, 0, MODE_COLORS_NONE},
};

// LampArrayKind to device type; any other kind is Unknown.
struct KindType
{
    uint32_t    first, last;
    device_type type;
};
const KindType KIND_TYPES[] = {
    {1, 1, DEVICE_TYPE_KEYBOARD},
    {2, 2, DEVICE_TYPE_MOUSE},
    {3, 3, DEVICE_TYPE_GAMEPAD},
    {4, 10, DEVICE_TYPE_ACCESSORY},    // peripheral, scene, notification, chassis, wearable, furniture, art
    {11, 11, DEVICE_TYPE_HEADSET},
    {12, 12, DEVICE_TYPE_MICROPHONE},
    {13, 13, DEVICE_TYPE_SPEAKER},
};

constexpr uint8_t  FULL_INTENSITY       = 0xFF;
constexpr uint8_t  FLAG_UPDATE_COMPLETE = 0x01;
constexpr uint32_t NO_LED               = 0xFFFFFFFF;

uint32_t Rank(const std::vector<uint32_t>& sorted, uint32_t value)
{
    return static_cast<uint32_t>(std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
}

std::vector<uint32_t> Distinct(std::vector<uint32_t> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}
}

LampGrid MakeLampGrid(const std::vector<LampAttributes>& lamps)
{
    std::vector<uint32_t> ys, xs;
    for(const LampAttributes& l : lamps)
    {
        ys.push_back(l.PositionYInMicrometers);
        xs.push_back(l.PositionXInMicrometers);
    }
    return {Distinct(std::move(ys)), Distinct(std::move(xs))};
}

std::string LampName(const LampAttributes& lamp, std::size_t index)
{
    const char* key = lamp.InputBinding < HID_USAGE_KEY_NAME_COUNT ? HIDUsageKeyNames[lamp.InputBinding] : nullptr;
    if(key && *key)
    {
        return key;
    }
    return "Lamp " + std::to_string(index);
}

device_type LampArrayDeviceType(uint32_t lamp_array_kind)
{
    for(const KindType& k : KIND_TYPES)
    {
        if(lamp_array_kind >= k.first && lamp_array_kind <= k.last)
        {
            return k.type;
        }
    }
    return DEVICE_TYPE_UNKNOWN;
}

RGBController_HIDLampArray::RGBController_HIDLampArray(HIDLampArrayController* controller_ptr, const LampGrid& grid)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = controller->GetManufacturerString();
    description = "HID LampArray Device";
    version     = "";
    serial      = controller->GetSerialString();
    location    = controller->GetDeviceLocation();
    type        = LampArrayDeviceType(controller->GetLampArrayKind());

    AppendModes(modes, MODES, ModeRanges{});

    SetupZones(grid);
}

RGBController_HIDLampArray::~RGBController_HIDLampArray()
{
    Shutdown();
    controller.reset();
}

void RGBController_HIDLampArray::SetupZones(const LampGrid& grid)
{
    const std::vector<LampAttributes>& lamps = controller->GetLamps();
    uint32_t                           count = static_cast<uint32_t>(lamps.size());

    zone z;
    z.name       = GetDeviceTypeName(type);
    z.type       = ZONE_TYPE_MATRIX;
    z.leds_count = count;
    z.leds_min   = count;
    z.leds_max   = count;
    uint32_t width      = static_cast<uint32_t>(grid.columns.size());
    z.matrix_map.height = static_cast<uint32_t>(grid.rows.size());
    z.matrix_map.width  = width;
    z.matrix_map.map.assign(grid.Cells(), NO_LED);
    for(uint32_t j = 0; j < count; j++)
    {
        uint32_t row = Rank(grid.rows, lamps[j].PositionYInMicrometers);
        uint32_t col = Rank(grid.columns, lamps[j].PositionXInMicrometers);
        z.matrix_map.map[std::size_t(row) * width + col] = j;    // a later lamp in the same cell wins
    }
    zones.push_back(z);

    for(uint32_t k = 0; k < count; k++)
    {
        leds.push_back({LampName(lamps[k], k), 0});
    }
    SetupColors();
}

void RGBController_HIDLampArray::DeviceUpdateLEDs()
{
    // LED index = lamp index = LampId; a u16 LampCount keeps it in range.
    std::size_t n = std::min(leds.size(), colors.size());
    for(std::size_t first = 0; first < n; first += HIDLampArrayController::MAX_LAMPS_PER_UPDATE)
    {
        std::size_t count = std::min(HIDLampArrayController::MAX_LAMPS_PER_UPDATE, n - first);
        std::array<uint16_t, HIDLampArrayController::MAX_LAMPS_PER_UPDATE>  ids{};
        std::array<LampColor, HIDLampArrayController::MAX_LAMPS_PER_UPDATE> lamp_colors{};
        for(std::size_t i = 0; i < count; i++)
        {
            rgb_color c    = colors[first + i];
            ids[i]         = static_cast<uint16_t>(first + i);
            lamp_colors[i] = {static_cast<uint8_t>(RGBGetRValue(c)), static_cast<uint8_t>(RGBGetGValue(c)),
                              static_cast<uint8_t>(RGBGetBValue(c)), FULL_INTENSITY};
        }
        uint8_t flags = first + count >= n ? FLAG_UPDATE_COMPLETE : 0;
        controller->UpdateMultipleLamps(static_cast<uint8_t>(count), flags, ids.data(), lamp_colors.data());
    }
}

void RGBController_HIDLampArray::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_HIDLampArray::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_HIDLampArray::DeviceUpdateMode()
{
    const mode* active     = ActiveModeOf(*this);
    bool        autonomous = active && active->value != MODE_VALUE_DIRECT;
    controller->SetAutonomousMode(autonomous ? 1 : 0);
}
