#include "CMARGBGen2A1ControllerDetect.h"

#include "CMARGBGen2A1Controller.h"
#include "Controllers/Common/HidDetect.h"
#include "RGBController_CMARGBGen2A1Controller.h"

#include <memory>

namespace
{
constexpr int COOLERMASTER_VID   = 0x2516;
constexpr int GEN2_A1_INTERFACE  = 1;
constexpr int GEN2_A1_USAGE_PAGE = 0xFF01;
constexpr int GEN2_A1_USAGE      = 0x01;

struct Gen2A1Model
{
    const char* name;
    int         pid;
};

const Gen2A1Model GEN2_A1_MODELS[] = {
    {"Cooler Master ARGB Gen 2 A1 Mini", CMARGBGen2A1Controller::MINI_PID},
    {"Cooler Master ARGB Gen 2 A1", 0x0173},
    {"Cooler Master ARGB Gen 2 A1 V2", 0x01C9},
};
}

DetectedControllers DetectCoolerMasterARGBGen2A1Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<CMARGBGen2A1Controller>(handle, info, name);
        return new RGBController_CMARGBGen2A1Controller(controller.release());
    });
}

namespace
{
bool RegisterGen2A1Detectors()
{
    for(const Gen2A1Model& m : GEN2_A1_MODELS)
    {
        HIDDeviceDetectorRegistrar(m.name, DetectCoolerMasterARGBGen2A1Controllers, COOLERMASTER_VID, m.pid,
                                   GEN2_A1_INTERFACE, GEN2_A1_USAGE_PAGE, GEN2_A1_USAGE, true, -1);
    }
    return true;
}

[[maybe_unused]] const bool gen2_a1_registered = RegisterGen2A1Detectors();
}
