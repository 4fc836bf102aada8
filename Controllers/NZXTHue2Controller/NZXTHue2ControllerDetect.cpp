/*
 * Registers the supported USB product ids with the detection system while static objects are
 * initialised, and turns a matching HID device into a device adapter. Each table row names a small
 * entry point that fixes the channel count and the ELITE flag, and these all end in one common
 * function. That function opens the device, builds the controller on the handle and hands the
 * controller to a new adapter, which is returned to the caller.
 */
#include "NZXTHue2ControllerDetect.h"

#include "LogManager.h"
#include "NZXTHue2Controller.h"
#include "RGBController_NZXTHue2.h"

#include <hidapi/hidapi.h>

#include <memory>

namespace
{
constexpr uint16_t NZXT_VID = 0x1E71;

// The detect pointer has room only for the device info and the name. Channel count and ELITE flag
// therefore have to be baked into the function a row points to.
struct Hue2Registration
{
    const char* name;
    uint16_t    pid;
    DetectedControllers (*detect)(hid_device_info*, const std::string&);
};
}

DetectedControllers DetectNZXTHue2Controllers(hid_device_info* info, const std::string& name, uint32_t rgb_channels,
                                              bool elite)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* dev = hid_open_path(info->path);
    if(!dev)
    {
        LOG_DEBUG("[NZXTHue2Controller] Failed to load device: %s!", info->path);
        return {};
    }
    // Constructing the controller already exchanges reports with the device, so this step can take
    // seconds when the hub stays silent. Ownership moves along a chain: the controller takes the
    // handle, and release() passes the controller to the adapter.
    auto  controller = std::make_unique<NZXTHue2Controller>(dev, rgb_channels, info->path, name, info->product_id, elite);
    auto* adapter    = new RGBController_NZXTHue2(controller.release());
    LOG_TRACE("[NZXTHue2Controller] NZXT Controller setup: %s", info->path);
    return {adapter};
}

DetectedControllers DetectNZXTHue2TwoChannels(hid_device_info* info, const std::string& name)
{
    return DetectNZXTHue2Controllers(info, name, 2, false);
}

DetectedControllers DetectNZXTHue2ThreeChannels(hid_device_info* info, const std::string& name)
{
    return DetectNZXTHue2Controllers(info, name, 3, false);
}

DetectedControllers DetectNZXTHue2FourChannels(hid_device_info* info, const std::string& name)
{
    return DetectNZXTHue2Controllers(info, name, 4, false);
}

DetectedControllers DetectNZXTHue2SixChannels(hid_device_info* info, const std::string& name)
{
    return DetectNZXTHue2Controllers(info, name, 6, false);
}

DetectedControllers DetectNZXTHue2Elite(hid_device_info* info, const std::string& name)
{
    return DetectNZXTHue2Controllers(info, name, 2, true);
}

namespace
{
// Names repeat, so the product id alone tells rows apart, and equal names may differ in channels:
// 0x2010 has two and 0x2011 has six, both as "NZXT RGB & Fan Controller". A wrong entry point
// would make the controller read and show the wrong number of channels.
const Hue2Registration HUE2_REGISTRATIONS[] = {
    {"NZXT Hue 2",                        0x2001, DetectNZXTHue2FourChannels},
    {"NZXT Hue 2 Ambient",                0x2002, DetectNZXTHue2TwoChannels},
    {"NZXT Hue 2 Motherboard",            0x2005, DetectNZXTHue2TwoChannels},
    {"NZXT Smart Device V2",              0x2006, DetectNZXTHue2TwoChannels},
    {"NZXT Kraken X3 Series",             0x2007, DetectNZXTHue2ThreeChannels},
    {"NZXT RGB & Fan Controller",         0x2009, DetectNZXTHue2TwoChannels},
    {"NZXT Hue 2 Motherboard",            0x200B, DetectNZXTHue2TwoChannels},
    {"NZXT Smart Device V2",              0x200D, DetectNZXTHue2TwoChannels},
    {"NZXT RGB & Fan Controller",         0x200E, DetectNZXTHue2TwoChannels},
    {"NZXT Smart Device V2",              0x200F, DetectNZXTHue2TwoChannels},
    {"NZXT RGB & Fan Controller",         0x2010, DetectNZXTHue2TwoChannels},
    {"NZXT RGB & Fan Controller",         0x2011, DetectNZXTHue2SixChannels},
    {"NZXT RGB Controller",               0x2012, DetectNZXTHue2ThreeChannels},
    {"NZXT Kraken X3 Series RGB",         0x2014, DetectNZXTHue2ThreeChannels},
    {"NZXT RGB & Fan Controller",         0x2019, DetectNZXTHue2SixChannels},
    {"NZXT B650E Motherboard",            0x201B, DetectNZXTHue2SixChannels},
    {"NZXT RGB & Fan Controller",         0x201F, DetectNZXTHue2SixChannels},
    {"NZXT RGB & Fan Controller",         0x2020, DetectNZXTHue2SixChannels},
    {"NZXT RGB Controller",               0x2021, DetectNZXTHue2ThreeChannels},
    {"NZXT RGB & Fan Controller 2024",    0x2022, DetectNZXTHue2SixChannels},
    {"NZXT Kraken 2024 ELITE Series RGB", 0x3012, DetectNZXTHue2Elite},
};

bool RegisterNZXTHue2Detectors()
{
    for(const Hue2Registration& r : HUE2_REGISTRATIONS)
    {
        HIDDeviceDetectorRegistrar(r.name, r.detect, NZXT_VID, r.pid, -1, -1, -1, true, -1);
    }
    return true;
}

// Exists for its initialiser: the function returns a bool so that its call can run from a
// namespace-scope variable.
[[maybe_unused]] const bool hue2_registered = RegisterNZXTHue2Detectors();
}
