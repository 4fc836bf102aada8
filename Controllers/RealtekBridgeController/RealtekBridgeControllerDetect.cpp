/*
 * Probes an already enumerated HID bridge and, when it answers with LEDs, wraps it as an RGB
 * controller for the detection manager. Each stage can end in an empty result: no path, a handle
 * that won't open, a zero probe or an unknown device type. The registrars at the bottom tie this
 * one function to each known product id.
 */
#include "RealtekBridgeControllerDetect.h"
#include "RGBController_RealtekBridge.h"
#include "RealtekBridgeController.h"

#include <memory>

// A bridge whose probe byte reads 0 has no LEDs; destroying the controller
// hands it back to its own lighting and closes the handle.
DetectedControllers DetectRealtekBridgeControllers(hid_device_info* info, const std::string& /*name*/)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* dev = hid_open_path(info->path);
    if(!dev)
    {
        return {};
    }
    auto controller = std::make_unique<RealtekBridgeController>(dev, *info);
    if(controller->Probe() == 0)
    {
        return {};
    }
    // Ownership leaves the local pointer here, so on the unknown-type return below only the
    // adapter is left to destroy.
    auto adapter = std::make_unique<RGBController_RealtekBridge>(controller.release());
    if(adapter->GetDeviceType() == DEVICE_TYPE_UNKNOWN)
    {
        return {};
    }
    return {adapter.release()};
}

namespace
{
struct BridgeModel
{
    const char* name;
    uint16_t    pid;
};

constexpr BridgeModel BRIDGES[] = {
    {"RTL9220", 0x9220},
    {"RTL9201", 0x9201},
    {"RTL9210", 0x9210},
};

HIDDeviceDetectorRegistrar MakeRegistrar(const BridgeModel& model)
{
    return HIDDeviceDetectorRegistrar(model.name, DetectRealtekBridgeControllers, RealtekBridgeController::USB_VID,
                                      model.pid, -1, RealtekBridgeController::USAGE_PAGE,
                                      RealtekBridgeController::USAGE, true, -1);
}

// Constructed during static initialization. A new BRIDGES row needs its own MakeRegistrar call
// here.
HIDDeviceDetectorRegistrar bridge_registrars[] = {MakeRegistrar(BRIDGES[0]), MakeRegistrar(BRIDGES[1]),
                                                  MakeRegistrar(BRIDGES[2])};
}
