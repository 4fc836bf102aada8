/*
 * Describes a LightSalt device as data and declares one RGB controller that works from it; the
 * keyboard and keypad classes merely choose a spec. Updates and saves arrive in the protected
 * overrides.
 */
#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "LightSaltController.h"
#include "RGBController.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// What the keyboard and the keypad differ in.
struct LightSaltDeviceSpec
{
    const char*                  kind_name;
    uint32_t                     kind_type;
    int                          layer_count;
    int                          packets_per_layer;
    int                          leds_per_packet;
    std::span<const char* const> key_names;
    // Place of each key within a layer; a negative, missing or too large slot leaves the key out
    // of the upload.
    std::span<const int>         key_slots;
    // Bit j: the key is lightened in layer j.
    std::span<const uint32_t>    key_layer_masks;
    uint32_t                     matrix_height;
    uint32_t                     matrix_width;
    // Row by row, each cell holding a key number or an empty mark; with fewer than height x width
    // cells no map is set.
    std::span<const uint32_t>    matrix_cells;
};

extern const LightSaltDeviceSpec lightsalt_keyboard_spec;
extern const LightSaltDeviceSpec lightsalt_keypad_spec;

class RGBController_LightSalt : public LEDFrameRGBController
{
public:
    ~RGBController_LightSalt() override;

protected:
    // Takes ownership of the controller.
    RGBController_LightSalt(LightSaltController* controller_ptr, const LightSaltDeviceSpec& spec);

    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SetupZones();
    void UploadLEDs(bool save);

    // Held by reference, so the spec must outlive this object; both existing specs are globals.
    const LightSaltDeviceSpec&           spec;
    std::unique_ptr<LightSaltController> controller;
};

class RGBController_LightSaltKeyboard : public RGBController_LightSalt
{
public:
    explicit RGBController_LightSaltKeyboard(LightSaltController* controller_ptr);
};

class RGBController_LightSaltKeypad : public RGBController_LightSalt
{
public:
    explicit RGBController_LightSaltKeypad(LightSaltController* controller_ptr);
};

// The colour a lightened layer shows: each channel half way to full.
rgb_color LightSaltLightened(rgb_color color);
