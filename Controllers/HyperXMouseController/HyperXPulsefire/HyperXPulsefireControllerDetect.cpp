#include "HyperXPulsefireControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_HyperXPulsefire.h"

namespace
{
template <class Adapter, class Controller>
DetectedControllers DetectPulsefire(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        return new Adapter(new Controller(handle, info->path, name));
    });
}
}

DetectedControllers DetectHyperXPulsefireFPSProControllers(hid_device_info* info, const std::string& name)
{
    return DetectPulsefire<RGBController_HyperXPulsefireFPSPro, HyperXPulsefireFPSProController>(info, name);
}

DetectedControllers DetectHyperXPulsefireHasteControllers(hid_device_info* info, const std::string& name)
{
    return DetectPulsefire<RGBController_HyperXPulsefireHaste, HyperXPulsefireHasteController>(info, name);
}

DetectedControllers DetectHyperXPulsefireRaidControllers(hid_device_info* info, const std::string& name)
{
    return DetectPulsefire<RGBController_HyperXPulsefireRaid, HyperXPulsefireRaidController>(info, name);
}

DetectedControllers DetectHyperXPulsefireSurgeControllers(hid_device_info* info, const std::string& name)
{
    return DetectPulsefire<RGBController_HyperXPulsefireSurge, HyperXPulsefireSurgeController>(info, name);
}

namespace
{
struct PulsefireRow
{
    HIDRegistrationRow        row;
    HIDDeviceDetectorFunction detect;
};

bool RegisterPulsefire()
{
    const PulsefireRow rows[] = {
        {{"HyperX Pulsefire Core", 0x0951, 0x16DE, 1, 0xFF01, -1}, DetectHyperXPulsefireFPSProControllers},
        {{"HyperX Pulsefire FPS Pro", 0x0951, 0x16D7, 1, 0xFF01, -1}, DetectHyperXPulsefireFPSProControllers},
        {{"HyperX Pulsefire Haste", 0x0951, 0x1727, 3, 0xFF90, -1}, DetectHyperXPulsefireHasteControllers},
        {{"HyperX Pulsefire Raid", 0x0951, 0x16E4, 1, 0xFF01, 0x0001}, DetectHyperXPulsefireRaidControllers},
        {{"HyperX Pulsefire Surge", 0x0951, 0x16D3, 1, 0xFF01, -1}, DetectHyperXPulsefireSurgeControllers},
        {{"HyperX Pulsefire Core (HP)", 0x03F0, 0x0D8F, 1, 0xFF01, -1}, DetectHyperXPulsefireFPSProControllers},
        {{"HyperX Pulsefire Haste", 0x03F0, 0x0F8F, 3, 0xFF90, -1}, DetectHyperXPulsefireHasteControllers},
        {{"HyperX Pulsefire Surge (HP)", 0x03F0, 0x0490, 1, 0xFF01, -1}, DetectHyperXPulsefireSurgeControllers},
    };
    for(const PulsefireRow& r : rows)
    {
        RegisterHIDTable(std::span<const HIDRegistrationRow>(&r.row, 1), r.detect);
    }
    return true;
}

[[maybe_unused]] const bool pulsefire_registered = RegisterPulsefire();
}
