#include "HyperXMicrophoneControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "HyperXMicrophoneController.h"
#include "RGBController_HyperXMicrophone.h"

DetectedControllers DetectHyperXMicrophoneControllers(hidapi_wrapper wrapper, hid_device_info* info,
                                                      const std::string& name)
{
    return DetectOpened(wrapper, info, [&](hid_device* handle) -> RGBController* {
        return new RGBController_HyperXMicrophone(new HyperXMicrophoneController(wrapper, handle, info->path, name));
    });
}

namespace
{
const HIDModelRow MICROPHONE_ROWS[] = {
    {"HyperX DuoCast", 0x098C},    {"HyperX Quadcast S", 0x0F8B}, {"HyperX Quadcast S", 0x068C},
    {"HyperX Quadcast S", 0x0294}, {"HyperX Quadcast S", 0x028C}, {"HyperX Quadcast S", 0x048C},
    {"HyperX Quadcast S", 0x0D8B},
};

bool RegisterMicrophones()
{
    for(const HIDModelRow& row : MICROPHONE_ROWS)
    {
        HIDWrappedDeviceDetectorRegistrar(row.name, DetectHyperXMicrophoneControllers, 0x03F0, row.pid, 0, -1, -1,
                                          true, -1);
    }
    HIDWrappedDeviceDetectorRegistrar("HyperX Quadcast S", DetectHyperXMicrophoneControllers, 0x0951, 0x171F, 0, -1,
                                      -1, true, -1);
    return true;
}

[[maybe_unused]] const bool microphones_registered = RegisterMicrophones();
}
