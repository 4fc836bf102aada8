#pragma once

#include "RGBControllerTypes.h"
#include "pawnio.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// The Steam Machine light bar, driven by the port driver's "LedsValve.bin"
// module: every operation is one named module call, its words range-checked.
class ValveSteamMachineController
{
public:
    static constexpr unsigned LED_COUNT      = 17;
    static constexpr unsigned DELAY_MAX      = 20;
    static constexpr unsigned BRIGHTNESS_MAX = 255;

    // Takes ownership of the handle (module loaded) and initialises the
    // module; a failed init is logged and the object is used all the same.
    ValveSteamMachineController(PawnIOHandle handle, std::string name);
    ~ValveSteamMachineController();

    ValveSteamMachineController(const ValveSteamMachineController&)            = delete;
    ValveSteamMachineController& operator=(const ValveSteamMachineController&) = delete;

    std::string              GetDeviceName() const { return name; }
    std::string              GetDeviceLocation() const;
    unsigned                 GetLEDCount() const { return LED_COUNT; }
    // The module's effects; an effect's number is its index here.
    std::vector<std::string> GetEffectNames() const;

    bool        GetEnabled();
    void        SetEnabled(bool enabled);
    // "" on failure or for an effect number the list does not hold.
    std::string GetEffect();
    void        SetEffect(const std::string& effect);
    // 0 on failure or for a value out of range.
    unsigned    GetDelay();
    void        SetDelay(unsigned delay);
    unsigned    GetBrightnessScale();
    void        SetBrightnessScale(unsigned scale);
    void        SetLEDColor(unsigned led, rgb_color color);

private:
    // One module call; with `out`, true only when the module returned its word.
    bool Call(const char* function, std::initializer_list<uint64_t> in, uint64_t* out = nullptr);
    // The call's output word, or nothing (each failure logged) when the call
    // fails or the word is above `max`.
    std::optional<uint64_t> Read(const char* function, uint64_t max, const char* range_error);

    PawnIOHandle handle;
    std::string  name;
};
