#pragma once

#include "RGBController.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include <nlohmann/json_fwd.hpp>

// Keyboard zone layout names, indexed by the layout manager's layout value.
constexpr std::size_t          DEBUG_LAYOUT_COUNT = 6;
extern const char* const       debug_layout_names[DEBUG_LAYOUT_COUNT];

// Bounds on what a "DebugDevices" description may ask for; whatever lies
// beyond is skipped with a warning.
constexpr std::size_t DEBUG_MAX_DEVICES          = 256;   // of each kind in the section
constexpr std::size_t DEBUG_MAX_CUSTOM_ZONES     = 256;   // per custom device
constexpr int32_t     DEBUG_MAX_ZONE_LEDS        = 4096;  // per custom zone
constexpr int32_t     DEBUG_MAX_MATRIX_SIDE      = 256;   // custom matrix width and height
constexpr std::size_t DEBUG_MAX_KEY_EDITS        = 256;   // "change_keys" records

// The elements of object[key]: none when it is absent or null; any other
// non-array raises the JSON library's type error.
const nlohmann::json& DebugArrayMember(const nlohmann::json& object, const char* key);
// The value is an object holding every one of `keys`.
bool DebugHasMembers(const nlohmann::json& value, std::initializer_list<const char*> keys);

// A device that exists only in the settings: a generated test device or a
// custom device written out zone by zone. Nothing is ever sent anywhere.
class RGBController_Debug : public RGBController
{
public:
    // Throws the JSON library's type error on a wrong-typed member that is
    // read directly; nothing is left behind then.
    RGBController_Debug(bool custom, nlohmann::json description);
    ~RGBController_Debug() override;

    void SetupDevice();
    void SetupZones();

protected:
    void DeviceConfigureDevice() override;
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceSetZoneConfiguration(uint32_t zone_idx) override;

private:
    void SetupCustomDevice();
    void SetupTestDevice();
    void SetupCustomZones();
    void SetupTestZones();

    std::unique_ptr<nlohmann::json> description_json;
    bool                            custom;
};
