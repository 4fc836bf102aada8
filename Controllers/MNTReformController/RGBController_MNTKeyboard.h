#pragma once

#include "MNTKeyboardController.h"
#include "RGBController.h"

#include <cstdint>
#include <memory>

// One keyboard's static tables: a name per LED position (empty: no key) and
// a 6-row cell map of LED indices.
struct MNTKeyboardLayout
{
    const char* const* led_names;
    const uint32_t*    matrix;
};

extern const MNTKeyboardLayout MNT_REFORM_LAYOUT;          // 14 columns
extern const MNTKeyboardLayout MNT_POCKET_REFORM_LAYOUT;   // 12 columns

class RGBController_MNTKeyboard : public RGBController
{
public:
    ~RGBController_MNTKeyboard() override;

    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

protected:
    // Takes ownership of the controller; lights every key white at once.
    RGBController_MNTKeyboard(MNTKeyboardController* controller_ptr, const std::string& keyboard_name,
                              const MNTKeyboardLayout& layout);

private:
    const MNTKeyboardLayout&               layout;
    std::unique_ptr<MNTKeyboardController> controller;
};

class RGBController_MNTReformKeyboard : public RGBController_MNTKeyboard
{
public:
    explicit RGBController_MNTReformKeyboard(MNTKeyboardController* controller_ptr);
};

class RGBController_MNTPocketReformKeyboard : public RGBController_MNTKeyboard
{
public:
    explicit RGBController_MNTPocketReformKeyboard(MNTKeyboardController* controller_ptr);
};
