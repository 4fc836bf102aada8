#include "GaiZhongGaiControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "GaiZhongGaiKeyboardController.h"
#include "RGBController_GaiZhongGaiKeyboard.h"

#include <memory>

DetectedControllers DetectGaiZhongGaiKeyboardControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<GaiZhongGaiKeyboardController>(handle, *info, name);
        return new RGBController_GaiZhongGaiKeyboard(controller.release());
    });
}

namespace
{
constexpr int VID   = 0x3061;
constexpr int IFACE = 3;
using C             = GaiZhongGaiKeyboardController;

const HIDDeviceDetectorRegistrar gzg_17_pro("GaiZhongGai 17 PRO", DetectGaiZhongGaiKeyboardControllers, VID,
                                            C::PID_17_PRO, IFACE, -1, -1, true, -1);
const HIDDeviceDetectorRegistrar gzg_17_4_touch_pro("GaiZhongGai 17+4+Touch PRO", DetectGaiZhongGaiKeyboardControllers,
                                                    VID, C::PID_17_4_TOUCH_PRO, IFACE, -1, -1, true, -1);
const HIDDeviceDetectorRegistrar gzg_20_pro("GaiZhongGai 20 PRO", DetectGaiZhongGaiKeyboardControllers, VID,
                                            C::PID_20_PRO, IFACE, -1, -1, true, -1);
const HIDDeviceDetectorRegistrar gzg_42_pro("GaiZhongGai 42 PRO", DetectGaiZhongGaiKeyboardControllers, VID,
                                            C::PID_42_PRO, IFACE, -1, -1, true, -1);
const HIDDeviceDetectorRegistrar gzg_68_4_pro("GaiZhongGai 68+4 PRO", DetectGaiZhongGaiKeyboardControllers, VID,
                                              C::PID_68_4_PRO, IFACE, -1, -1, true, -1);
const HIDDeviceDetectorRegistrar gzg_dial("GaiZhongGai Dial", DetectGaiZhongGaiKeyboardControllers, VID, C::PID_DIAL,
                                          IFACE, -1, -1, true, -1);
const HIDDeviceDetectorRegistrar gzg_light_board("GaiZhongGai LightBoard", DetectGaiZhongGaiKeyboardControllers, VID,
                                                 C::PID_LIGHT_BOARD, IFACE, -1, -1, true, -1);
const HIDDeviceDetectorRegistrar gzg_hub_blue("GaiZhongGai RGB HUB Blue", DetectGaiZhongGaiKeyboardControllers, VID,
                                              C::PID_RGB_HUB_BLUE, IFACE, -1, -1, true, -1);
const HIDDeviceDetectorRegistrar gzg_hub_green("GaiZhongGai RGB HUB Green", DetectGaiZhongGaiKeyboardControllers, VID,
                                               C::PID_RGB_HUB_GREEN, IFACE, -1, -1, true, -1);
}
