#include "GigabyteRGBFusion2USBControllerDetect.h"
#include "RGBController_RGBFusion2USB.h"
#include "RGBFusion2USBController.h"

#include "dmiinfo/dmiinfo.h"

#include <memory>

namespace
{
constexpr const char* DETECTOR_NAME = "Gigabyte RGB Fusion 2 USB";
constexpr int         USAGE_PAGE    = 0xFF89;
constexpr int         USAGE         = 0xCC;

struct FusionModel
{
    uint16_t vid;
    uint16_t pid;
};

constexpr FusionModel MODELS[] = {
    {0x0414, RGBFusion2USBController::PID_GC_USB},  {0x048D, RGBFusion2USBController::PID_IT5702},
    {0x048D, RGBFusion2USBController::PID_IT5711},  {0x048D, RGBFusion2USBController::PID_IT8297},
    {0x048D, RGBFusion2USBController::PID_IT82950},
};
}

// The controller stays even when its information report cannot be read: the
// board's layout still comes from its name.
DetectedControllers DetectGigabyteRGBFusion2USBControllers(hid_device_info* info, const std::string& /*name*/)
{
    if(!info || !info->path)
    {
        return {};
    }
    DMIInfo     dmi;
    std::string board = dmi.GetMainboard();
    hid_device* dev   = hid_open_path(info->path);
    if(!dev)
    {
        return {};
    }
    auto controller = std::make_unique<RGBFusion2USBController>(dev, info->path, board, info->product_id);
    return {new RGBController_RGBFusion2USB(controller.release(), DETECTOR_NAME)};
}

namespace
{
HIDDeviceDetectorRegistrar MakeRegistrar(const FusionModel& m)
{
    return HIDDeviceDetectorRegistrar(DETECTOR_NAME, DetectGigabyteRGBFusion2USBControllers, m.vid, m.pid, -1,
                                      USAGE_PAGE, USAGE, true, -1);
}

HIDDeviceDetectorRegistrar fusion_registrars[] = {MakeRegistrar(MODELS[0]), MakeRegistrar(MODELS[1]),
                                                  MakeRegistrar(MODELS[2]), MakeRegistrar(MODELS[3]),
                                                  MakeRegistrar(MODELS[4])};
}
