#include "HyperXMousematControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "HyperXMousematController.h"
#include "RGBController_HyperXMousemat.h"

namespace
{
constexpr uint16_t XL_PID = 0x1741;
}

DetectedControllers DetectHyperXMousematControllers(hidapi_wrapper wrapper, hid_device_info* info,
                                                    const std::string& name)
{
    return DetectOpened(wrapper, info, [&](hid_device* handle) -> RGBController* {
        // The XL lights its two underglow LEDs only; the others have 15 and a 5-LED strip.
        const bool xl = info->product_id == XL_PID;
        return new RGBController_HyperXMousemat(new HyperXMousematController(wrapper, handle, info->path, name),
                                                xl ? 2 : 15, xl ? 0 : 5);
    });
}

namespace
{
const HIDRegistrationRow MOUSEMAT_ROWS[] = {
    {"HyperX Pulsefire Mat RGB Mouse Pad XL", 0x0951, XL_PID, 1, 0xFF90, 0xFF00},
    {"HyperX Fury Ultra", 0x0951, 0x1705, 0, -1, -1},
    {"HyperX Pulsefire Mat", 0x03F0, 0x0F8D, 1, 0xFF90, 0xFF00},
};

bool RegisterMousemats()
{
    for(const HIDRegistrationRow& r : MOUSEMAT_ROWS)
    {
        HIDWrappedDeviceDetectorRegistrar(r.name, DetectHyperXMousematControllers, r.vid, r.pid, r.interface,
                                          r.usage_page, r.usage, true, -1);
    }
    return true;
}

[[maybe_unused]] const bool mousemats_registered = RegisterMousemats();
}
