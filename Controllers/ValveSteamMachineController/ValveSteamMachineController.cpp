#include "ValveSteamMachineController.h"

#include "LogManager.h"

#include <algorithm>
#include <vector>

namespace
{
const char* const LOG_TAG  = "ValveSteamMachineController";
const char* const LOCATION = "PawnIO leds-valve";

// The module's effect numbers are the indices of this list.
const std::vector<std::string>& EffectNames()
{
    static const std::vector<std::string> names = {"patrol", "breath",  "factory", "normal",
                                                   "off",    "rainbow", "demo",    "manual"};
    return names;
}
}

ValveSteamMachineController::ValveSteamMachineController(PawnIOHandle module_handle, std::string device_name)
    : handle(module_handle), name(std::move(device_name))
{
    if(!Call("ioctl_init", {}))
    {
        LOG_ERROR("[%s] ioctl_init failed", LOG_TAG);
    }
}

ValveSteamMachineController::~ValveSteamMachineController()
{
    pawnio_close(handle);
}

std::string ValveSteamMachineController::GetDeviceLocation() const
{
    return LOCATION;
}

std::vector<std::string> ValveSteamMachineController::GetEffectNames() const
{
    return EffectNames();
}

bool ValveSteamMachineController::Call(const char* function, std::initializer_list<uint64_t> in, uint64_t* out)
{
    const std::vector<uint64_t> words(in);
    std::size_t                 returned = 0;
    const PawnIOStatus status = pawnio_execute(handle, function, words.data(), words.size(), out, out ? 1 : 0,
                                               &returned);
    return status == PAWNIO_OK && (!out || returned == 1);
}

std::optional<uint64_t> ValveSteamMachineController::Read(const char* function, uint64_t max, const char* range_error)
{
    uint64_t word = 0;
    if(!Call(function, {}, &word))
    {
        LOG_ERROR("[%s] %s failed", LOG_TAG, function);
        return std::nullopt;
    }
    if(word > max)
    {
        LOG_ERROR("[%s] %s %s out of range", LOG_TAG, function, range_error);
        return std::nullopt;
    }
    return word;
}

bool ValveSteamMachineController::GetEnabled()
{
    uint64_t word = 0;
    if(!Call("ioctl_get_enabled", {}, &word))
    {
        LOG_ERROR("[%s] ioctl_get_enabled failed", LOG_TAG);
        return false;
    }
    return word != 0;
}

void ValveSteamMachineController::SetEnabled(bool enabled)
{
    if(!Call("ioctl_set_enabled", {enabled ? 1u : 0u}))
    {
        LOG_ERROR("[%s] ioctl_set_enabled failed", LOG_TAG);
    }
}

std::string ValveSteamMachineController::GetEffect()
{
    std::optional<uint64_t> index = Read("ioctl_get_effect", EffectNames().size() - 1, "effect");
    return index ? EffectNames()[*index] : std::string();
}

void ValveSteamMachineController::SetEffect(const std::string& effect)
{
    const auto found = std::find(EffectNames().begin(), EffectNames().end(), effect);
    if(found == EffectNames().end())
    {
        LOG_ERROR("[%s] ioctl_set_effect effect out of range", LOG_TAG);
        return;
    }
    if(!Call("ioctl_set_effect", {static_cast<uint64_t>(found - EffectNames().begin())}))
    {
        LOG_ERROR("[%s] ioctl_set_effect failed", LOG_TAG);
    }
}

unsigned ValveSteamMachineController::GetDelay()
{
    return static_cast<unsigned>(Read("ioctl_get_delay", DELAY_MAX, "delay").value_or(0));
}

void ValveSteamMachineController::SetDelay(unsigned delay)
{
    if(delay > DELAY_MAX)
    {
        LOG_ERROR("[%s] ioctl_set_delay delay out of range", LOG_TAG);
        return;
    }
    if(!Call("ioctl_set_delay", {delay}))
    {
        LOG_ERROR("[%s] ioctl_set_delay failed", LOG_TAG);
    }
}

unsigned ValveSteamMachineController::GetBrightnessScale()
{
    return static_cast<unsigned>(Read("ioctl_get_brightness_scale", BRIGHTNESS_MAX, "brightness").value_or(0));
}

void ValveSteamMachineController::SetBrightnessScale(unsigned scale)
{
    if(scale > BRIGHTNESS_MAX)
    {
        LOG_ERROR("[%s] ioctl_set_brightness_scale brightness out of range", LOG_TAG);
        return;
    }
    if(!Call("ioctl_set_brightness_scale", {scale}))
    {
        LOG_ERROR("[%s] ioctl_set_brightness_scale failed", LOG_TAG);
    }
}

void ValveSteamMachineController::SetLEDColor(unsigned led, rgb_color color)
{
    if(led >= LED_COUNT)
    {
        LOG_ERROR("[%s] ioctl_set_led_color led index out of range", LOG_TAG);
        return;
    }
    // The module numbers the LEDs the other way round.
    const uint64_t module_led = LED_COUNT - 1 - led;
    if(!Call("ioctl_set_led_color", {module_led, RGBGetRValue(color), RGBGetGValue(color), RGBGetBValue(color)}))
    {
        LOG_ERROR("[%s] ioctl_set_led_color failed", LOG_TAG);
    }
}
