#pragma once

#include "Controllers/RoyuanKeyboardController/RoyuanKeyboardController.h"
#include "RGBController.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// A 67-key keyboard on the Royuan protocol: hardware effects, a whole-board
// direct colour and five per-key profiles whose pictures it uploads.
class RGBController_SkyloongGK68HEPro : public RGBController
{
public:
    static constexpr std::size_t KEY_COUNT = 67;

    // Takes ownership of the controller.
    explicit RGBController_SkyloongGK68HEPro(RoyuanKeyboardController* controller_ptr);
    ~RGBController_SkyloongGK68HEPro() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();
    void StoreKeyCache();
    bool KeysMatchCache() const;

    std::unique_ptr<RoyuanKeyboardController> controller;
    // Red, green and blue last uploaded per key, whichever profile it went to.
    std::array<uint8_t, KEY_COUNT * 3>        key_cache{};
    bool                                      key_cache_valid = false;
    std::vector<uint8_t>                      mode_options;
};
