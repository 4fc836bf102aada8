/*
 * Opens a matching HID device, builds the protocol object on its handle and wraps that in the RGB
 * adapter, while a namespace-scope registrar adds the detector during static initialization.
 */
#include "ThermaltakePoseidonZRGBControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_PoseidonZRGB.h"
#include "ThermaltakePoseidonZRGBController.h"

#include <memory>

DetectedControllers DetectThermaltakePoseidonZRGBControllers(hid_device_info* info, const std::string&)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<ThermaltakePoseidonZRGBController>(handle, info->path);
        // The unique_ptr gives up the pointer before the adapter's constructor runs.
        return new RGBController_PoseidonZRGB(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar poseidon_z_rgb("Thermaltake Poseidon Z RGB", DetectThermaltakePoseidonZRGBControllers,
                                                0x264A, 0x3006, 1, 0xFF01, -1, true, -1);
}
