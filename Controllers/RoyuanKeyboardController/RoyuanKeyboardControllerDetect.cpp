#include "RoyuanKeyboardControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "Controllers/Common/HidNodeClaim.h"
#include "Controllers/SkyloongController/RGBController_SkyloongGK68HEPro.h"
#include "RGBController_AkkoKeyboard.h"

#include <memory>

namespace
{
constexpr int ROYUAN_VID = 0x3151;

// Builds the adapter when the keyboard answered its state query; the
// controller (and its handle) goes otherwise. Every collection of the
// interface matches: the keyboard is built once per node.
template <class Adapter>
DetectedControllers DetectReadingKeyboard(hid_device_info* info, const RoyuanKeyboardInfo& model)
{
    if(!info || HidNodeHasDevice(info->path))
    {
        return {};
    }
    hid_device* handle = info->path ? hid_open_path(info->path) : nullptr;
    if(!handle)
    {
        return {};
    }
    auto controller = std::make_unique<RoyuanKeyboardController>(handle, info->path, model);
    if(!controller->IsInitialized())
    {
        return {};
    }
    return {new Adapter(controller.release())};
}
}

RoyuanKeyboardInfo AkkoKeyboardInfo()
{
    RoyuanKeyboardInfo info;
    info.name               = "Akko 3068B Plus / PC75B Plus";
    info.variant            = 1;
    info.checksum_kind      = 1;
    info.max_speed          = 4;
    info.default_speed      = 0;
    info.max_brightness     = 4;
    info.default_brightness = 3;
    info.default_effect_options = 8;
    info.static_mode_options    = 0;
    info.default_color_choice   = 0;
    info.direct_mode            = 0;
    info.speed_inverted         = true;
    info.read_parameters        = true;
    info.has_direct_color       = false;
    info.force_static_mode_options = false;
    info.use_sender_thread         = true;
    return info;
}

RoyuanKeyboardInfo SkyloongGK68HEProInfo()
{
    RoyuanKeyboardInfo info;
    info.name               = "Skyloong GK68HE Pro";
    info.variant            = 1;
    info.checksum_kind      = 1;
    info.max_speed          = 4;
    info.default_speed      = 2;
    info.max_brightness     = 4;
    info.default_brightness = 4;
    info.default_effect_options = 8;
    info.static_mode_options    = 7;
    info.default_color_choice   = 0;
    info.direct_mode            = 0x15;
    info.speed_inverted         = true;
    info.read_parameters        = true;
    info.has_direct_color       = true;
    info.force_static_mode_options = true;
    info.use_sender_thread         = false;
    return info;
}

DetectedControllers DetectAkkoKeyboardControllers(hid_device_info* info, const std::string& /*name*/)
{
    return DetectReadingKeyboard<RGBController_AkkoKeyboard>(info, AkkoKeyboardInfo());
}

DetectedControllers DetectSkyloongGK68HEProControllers(hid_device_info* info, const std::string& /*name*/)
{
    return DetectReadingKeyboard<RGBController_SkyloongGK68HEPro>(info, SkyloongGK68HEProInfo());
}

namespace
{
const HIDDeviceDetectorRegistrar akko_registration("Akko 3068B Plus / PC75B Plus", DetectAkkoKeyboardControllers,
                                                   ROYUAN_VID, 0x4003, 0, -1, -1, true, -1);
const HIDDeviceDetectorRegistrar skyloong_registration("Skyloong GK68HE Pro", DetectSkyloongGK68HEProControllers,
                                                       ROYUAN_VID, 0x5029, 2, -1, -1, true, -1);
}
