#include "HyperXMicrophoneV2ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "HyperXMicrophoneV2Controller.h"
#include "RGBController_HyperXMicrophoneV2.h"

DetectedControllers DetectHyperXMicrophoneV2Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        return new RGBController_HyperXMicrophoneV2(new HyperXMicrophoneV2Controller(handle, info->path, name));
    });
}

namespace
{
[[maybe_unused]] const HIDDeviceDetectorRegistrar quadcast_2_s("HyperX QuadCast 2 S",
                                                               DetectHyperXMicrophoneV2Controllers, 0x03F0, 0x02B5,
                                                               1, 0xFF13, 0xFF00, true, -1);
}
