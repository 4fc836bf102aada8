#include "EpomakerControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "Controllers/Common/HidNodeClaim.h"
#include "EpomakerController.h"
#include "RGBController_EpomakerController.h"

namespace
{
constexpr int ROYUAN_VID         = 0x3151;
constexpr int LIGHTING_INTERFACE = 2;

const HIDModelRow EPOMAKER_KEYBOARDS[] = {
    {"Epomaker TH80 Pro (USB Cable)", 0x4010},
    {"Epomaker TH80 Pro (USB Dongle)", 0x4011},
    {"Attack Shark K86 (USB Cable)", 0x4015},
};
}

// The name comes from the keyboard's own strings. Every collection of the
// interface matches: the keyboard is built once per node.
DetectedControllers DetectEpomakerKeyboards(hid_device_info* info, const std::string& /*name*/)
{
    if(!info || HidNodeHasDevice(info->path))
    {
        return {};
    }
    return DetectOpened(info, [&](hid_device* dev) -> RGBController* {
        return new RGBController_EpomakerController(new EpomakerController(dev, info->path));
    });
}

namespace
{
[[maybe_unused]] const bool epomaker_registered =
    RegisterHIDRows(EPOMAKER_KEYBOARDS, DetectEpomakerKeyboards, ROYUAN_VID, LIGHTING_INTERFACE, -1, -1);
}
