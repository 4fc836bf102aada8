#include "RGBController_CorsairV2.h"

#include "Clock.h"
#include "KeyboardLayoutManager.h"
#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <shared_mutex>

namespace
{
constexpr int32_t DIRECT_MODE_VALUE = 0x12;
constexpr int     DIRECT_MODE_INDEX = 0;

// Address 0x41 values; anything else (a failed read too) is ANSI.
constexpr uint32_t PHYSICAL_LAYOUT_ISO = 2;
constexpr uint32_t PHYSICAL_LAYOUT_JIS = 4;

// A colour buffer carries its length in 16 bits: 3 bytes a position and a
// two-byte header.
constexpr uint32_t MAX_LED_POSITIONS = (UINT16_MAX - 2) / 3;

int RegionalLayout(uint32_t physical_layout)
{
    switch(physical_layout)
    {
        case PHYSICAL_LAYOUT_ISO: return KEYBOARD_LAYOUT_ISO_QWERTY;
        case PHYSICAL_LAYOUT_JIS: return KEYBOARD_LAYOUT_JIS;
        default:                  return KEYBOARD_LAYOUT_ANSI_QWERTY;
    }
}

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::Now().time_since_epoch()).count();
}
}

RGBController_CorsairV2::RGBController_CorsairV2(CorsairPeripheralV2Controller* controller_ptr,
                                                 const char* description_text)
    : controller(controller_ptr)
{
    const CorsairV2DeviceTableEntry* info = controller->GetDeviceInfo();

    name        = controller->GetDeviceName();
    vendor      = "Corsair";
    description = description_text;
    type        = info ? info->type : DEVICE_TYPE_UNKNOWN;
    version     = controller->GetFirmwareString();
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    modes.push_back(MakeDirectMode(DIRECT_MODE_VALUE));
}

RGBController_CorsairV2::~RGBController_CorsairV2()
{
    Shutdown();
    keepalive_pause.Stop();
    if(keepalive_thread.joinable())
    {
        keepalive_thread.join();
    }
    controller.reset();
}

void RGBController_CorsairV2::Start()
{
    SetupZones();
    keepalive_thread = std::thread(&RGBController_CorsairV2::KeepaliveThread, this);
}

void RGBController_CorsairV2::SetupZones()
{
    const CorsairV2DeviceTableEntry* info   = controller->GetDeviceInfo();
    const int                        layout = RegionalLayout(controller->GetPhysicalLayout());

    std::vector<FixedZoneSpec> specs;
    std::vector<matrix_map>    maps;
    uint32_t                   positions = 0;
    uint32_t                   led_count = 0;

    for(std::size_t i = 0; info && i < CORSAIR_V2_MAX_ZONES && info->zones[i]; i++)
    {
        const CorsairV2ZoneEntry& entry = *info->zones[i];
        FixedZoneSpec             spec{entry.name, entry.type, {}};
        matrix_map                map;

        if(entry.type == ZONE_TYPE_MATRIX && info->layout)
        {
            const CorsairV2KeyboardLayoutEntry& keys = *info->layout;
            KeyboardLayoutManager               manager(layout, static_cast<int>(keys.size), keys.values);
            if(keys.size != KEYBOARD_SIZE_EMPTY)
            {
                manager.ChangeKeys(keys.edits);
            }
            map = manager.GetKeyMap(KEYBOARD_MAP_FILL_INDEX, entry.rows, entry.cols);
            LOG_DEBUG("[%s] Created KB matrix with %d rows and %d columns containing %d keys",
                      controller->GetDeviceName().c_str(), manager.GetRowCount(), manager.GetColumnCount(),
                      manager.GetKeyCount());
            for(uint32_t key = 0; key < manager.GetKeyCount(); key++)
            {
                uint32_t value = manager.GetKeyValueAt(key);
                spec.leds.push_back({manager.GetKeyNameAt(key), value});
                positions = std::max(positions, value + 1);
            }
        }
        else if(entry.type != ZONE_TYPE_MATRIX)
        {
            const uint32_t count = static_cast<uint32_t>(entry.rows) * entry.cols;
            for(uint32_t led_idx = 0; led_idx < count; led_idx++)
            {
                spec.leds.push_back({std::string(entry.name) + " " + std::to_string(led_idx), led_count + led_idx});
            }
            positions = std::max(positions, led_count + count);
        }

        led_count += static_cast<uint32_t>(spec.leds.size());
        LOG_DEBUG("[%s] Creating a %s zone: %s with %d LEDs", description.c_str(),
                  entry.type == ZONE_TYPE_MATRIX ? "matrix" : "linear", entry.name,
                  static_cast<int>(spec.leds.size()));
        specs.push_back(std::move(spec));
        maps.push_back(std::move(map));
    }

    SetupFixedZones(*this, specs);
    for(std::size_t i = 0; i < zones.size(); i++)
    {
        zones[i].matrix_map = std::move(maps[i]);
    }

    if(positions > MAX_LED_POSITIONS)
    {
        LOG_ERROR("[%s] %u LED positions do not fit one colour buffer; keeping %u", name.c_str(), positions,
                  MAX_LED_POSITIONS);
        positions = MAX_LED_POSITIONS;
    }
    led_order.assign(positions, &null_color);
    for(std::size_t led_idx = 0; led_idx < leds.size() && led_idx < colors.size(); led_idx++)
    {
        if(leds[led_idx].value < positions)
        {
            led_order[leds[led_idx].value] = &colors[led_idx];
        }
    }
}

void RGBController_CorsairV2::SendColours()
{
    controller->SetLEDs(led_order);
}

void RGBController_CorsairV2::DeviceUpdateLEDs()
{
    last_update_time = NowNs();
    SendColours();
}

// The device takes whole buffers only; these do not count as a refresh.
void RGBController_CorsairV2::DeviceUpdateZoneLEDs(uint32_t)
{
    SendColours();
}

void RGBController_CorsairV2::DeviceUpdateSingleLED(uint32_t)
{
    SendColours();
}

bool RGBController_CorsairV2::DirectIsStale()
{
    // Skipped while the data is held exclusively (a change, or Shutdown).
    std::shared_lock<std::shared_mutex> lock(access_mutex, std::try_to_lock);
    if(!lock.owns_lock() || active_mode != DIRECT_MODE_INDEX)
    {
        return false;
    }
    const int64_t last = last_update_time.load();
    return last == 0 || NowNs() - last > std::chrono::nanoseconds(REFRESH_STALE_AFTER).count();
}

void RGBController_CorsairV2::KeepaliveThread()
{
    while(!keepalive_pause.Stopped())
    {
        // The update thread sends it under the device mutex, so a refresh
        // never falls inside another write sequence.
        if(DirectIsStale())
        {
            RequestLEDsUpdate();
        }
        keepalive_pause.Pause(REFRESH_INTERVAL);
    }
}
