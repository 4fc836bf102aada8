/*
 * Registers the Cooler Master HID devices during static initialisation and supplies detect
 * functions for the families whose functions are not taken from an included detect header. A table
 * row ties a device name and its HID identifiers to a detect function, and one loop hands the rows
 * to the registrar. When such a function is called with a device's HID info, it goes through a
 * shared template that opens the device, builds the protocol object on the handle and wraps it in
 * the adapter for the RGB interface. Supporting another model of a known family therefore takes a
 * row, while a new family also needs a detect function.
 */
#include "CoolerMasterControllerDetect.h"

#include "CMARGBController/CMARGBControllerDetect.h"
#include "CMARGBGen2A1Controller/CMARGBGen2A1ControllerDetect.h"
#include "CMGD160Controller/RGBController_CMGD160Controller.h"
#include "CMKeyboardController/CMKeyboardControllerDetect.h"
#include "CMMP750Controller/RGBController_CMMP750Controller.h"
#include "CMMonitorController/RGBController_CMMonitorController.h"
#include "CMMouseController/RGBController_CMMouseControllers.h"
#include "CMR6000Controller/RGBController_CMR6000Controller.h"
#include "CMRGBController/CMRGBControllerDetect.h"
#include "CMSmallARGBController/CMSmallARGBControllerDetect.h"
#include "Controllers/Common/HidDetect.h"

#include <memory>

namespace
{
// Builds the protocol object with `make` on the opened handle and hands it
// to its adapter.
template <class Adapter, class Make>
DetectedControllers DetectWith(hid_device_info* info, Make make)
{
    // The lambda captures make by reference, and the callers' lambdas capture info and name the
    // same way, so it has to run before this call returns. Storing it for later use would leave
    // those references dangling.
    return DetectOpened(info, [&](hid_device* handle) { return new Adapter(make(handle)); });
}
}

DetectedControllers DetectCoolerMasterGD160Controllers(hid_device_info* info, const std::string& name)
{
    return DetectWith<RGBController_CMGD160Controller>(
        info, [&](hid_device* h) { return new CMGD160Controller(h, *info, name); });
}

DetectedControllers DetectCoolerMasterGPUControllers(hid_device_info* info, const std::string&)
{
    // The product id goes along because two GPU rows, 0x014D and 0x015B, share this function and
    // the protocol object is not given the name. The unnamed string parameter is there to fit the
    // function pointer type in the table.
    return DetectWith<RGBController_CMR6000Controller>(
        info, [&](hid_device* h) { return new CMR6000Controller(h, info->path, info->product_id); });
}

DetectedControllers DetectCoolerMasterMonitorControllers(hid_device_info* info, const std::string& name)
{
    return DetectWith<RGBController_CMMonitorController>(
        info, [&](hid_device* h) { return new CMMonitorController(h, *info, name); });
}

DetectedControllers DetectCoolerMasterMM711Controllers(hid_device_info* info, const std::string&)
{
    // MM711 and MM712 have a protocol class and an adapter each, so neither can go through the
    // general mouse function below.
    return DetectWith<RGBController_CMMM711Controller>(
        info, [&](hid_device* h) { return new CMMM711Controller(h, info->path); });
}

DetectedControllers DetectCoolerMasterMM712Controllers(hid_device_info* info, const std::string&)
{
    return DetectWith<RGBController_CMMM712Controller>(
        info, [&](hid_device* h) { return new CMMM712Controller(h, info->path); });
}

DetectedControllers DetectCoolerMasterMouseControllers(hid_device_info* info, const std::string& name)
{
    // Serves the MM530, MM720 and MM730 rows, so both the product id and the registered name are
    // passed on to tell the models apart.
    return DetectWith<RGBController_CMMMController>(
        info, [&](hid_device* h) { return new CMMMController(h, info->path, info->product_id, name); });
}

DetectedControllers DetectCoolerMasterMousematControllers(hid_device_info* info, const std::string&)
{
    // The three MP750 sizes end here with the path alone, so the protocol object is not told by
    // its arguments which size it drives.
    return DetectWith<RGBController_CMMP750Controller>(
        info, [&](hid_device* h) { return new CMMP750Controller(h, info->path); });
}

namespace
{
constexpr int VID = 0x2516;
// Fills a column of a row that is not to narrow the match, such as the interface of the MP750
// mats.
constexpr int ANY = -1;

struct Registration
{
    const char*               name;
    // Every detect function in the table must have exactly this signature, which is why some of
    // them take a name they do not use.
    DetectedControllers (*detect)(hid_device_info*, const std::string&);
    int                       pid;
    int                       interface;
    int                       usage_page;
    int                       usage;
};

// The identifiers must pick out the one HID collection that takes lighting commands, since a
// device can expose several. Most rows use page 0xFF00 with usage 0x01, but MM712 sits on
// interface 3 with page 0xFF0A and usage 0x02, and the GPU rows match on the interface without
// page or usage. Check all four columns when copying a row for a new model, and the function too:
// the MasterKeys Pro boards use the V1 keyboard function.
const Registration REGISTRATIONS[] = {
    {"Cooler Master ARGB Gen 2 A1 Mini", DetectCoolerMasterARGBGen2A1Controllers, 0x01CB, 1, 0xFF01, 0x01},
    {"Cooler Master ARGB Gen 2 A1", DetectCoolerMasterARGBGen2A1Controllers, 0x0173, 1, 0xFF01, 0x01},
    {"Cooler Master ARGB Gen 2 A1 V2", DetectCoolerMasterARGBGen2A1Controllers, 0x01C9, 1, 0xFF01, 0x01},
    {"Cooler Master ARGB", DetectCoolerMasterARGBControllers, 0x1011, 0, 0xFF00, 0x01},
    {"Cooler Master GD160 ARGB Gaming Desk", DetectCoolerMasterGD160Controllers, 0x01A9, 0, 0xFF00, 0x01},
    {"Cooler Master GM27-FQS ARGB Monitor", DetectCoolerMasterMonitorControllers, 0x01BB, 0, 0xFF00, 0x01},
    {"Cooler Master GM34-CWQ ARGB Monitor", DetectCoolerMasterMonitorControllers, 0x01BF, 0, 0xFF00, 0x01},
    {"Cooler Master CK530", DetectCoolerMasterKeyboards, 0x009F, 1, 0xFF00, 0x01},
    {"Cooler Master CK530 V2", DetectCoolerMasterKeyboards, 0x0147, 1, 0xFF00, 0x01},
    {"Cooler Master CK550 V2", DetectCoolerMasterKeyboards, 0x0145, 1, 0xFF00, 0x01},
    {"Cooler Master CK550 V1 / CK552", DetectCoolerMasterKeyboards, 0x007F, 1, 0xFF00, 0x01},
    {"Cooler Master MK730", DetectCoolerMasterKeyboards, 0x008F, 1, 0xFF00, 0x01},
    {"Cooler Master MK750", DetectCoolerMasterKeyboards, 0x0067, 1, 0xFF00, 0x01},
    {"Cooler Master MK850", DetectCoolerMasterKeyboards, 0x0069, 1, 0xFF00, 0x01},
    {"Cooler Master MasterKeys Pro L", DetectCoolerMasterKeyboardsV1, 0x003B, 1, 0xFF00, 0x01},
    {"Cooler Master MasterKeys Pro L White", DetectCoolerMasterKeyboardsV1, 0x0047, 1, 0xFF00, 0x01},
    {"Cooler Master MasterKeys Pro S", DetectCoolerMasterKeyboardsV1, 0x003C, 1, 0xFF00, 0x01},
    {"Cooler Master SK620 Black", DetectCoolerMasterKeyboards, 0x0157, 1, 0xFF00, 0x01},
    {"Cooler Master SK620 White", DetectCoolerMasterKeyboards, 0x0159, 1, 0xFF00, 0x01},
    {"Cooler Master SK622 Black", DetectCoolerMasterKeyboards, 0x0149, 1, 0xFF00, 0x01},
    {"Cooler Master SK622 White", DetectCoolerMasterKeyboards, 0x014B, 1, 0xFF00, 0x01},
    {"Cooler Master SK630", DetectCoolerMasterKeyboards, 0x0089, 1, 0xFF00, 0x01},
    {"Cooler Master SK650", DetectCoolerMasterKeyboards, 0x008D, 1, 0xFF00, 0x01},
    {"Cooler Master SK652", DetectCoolerMasterKeyboards, 0x015D, 1, 0xFF00, 0x01},
    {"Cooler Master SK653", DetectCoolerMasterKeyboards, 0x01AB, 1, 0xFF00, 0x01},
    {"Cooler Master MM530", DetectCoolerMasterMouseControllers, 0x0065, 1, 0xFF00, 0x01},
    {"Cooler Master MM711", DetectCoolerMasterMM711Controllers, 0x0101, 1, 0xFF00, 0x01},
    {"Cooler Master MM712", DetectCoolerMasterMM712Controllers, 0x0169, 3, 0xFF0A, 0x02},
    {"Cooler Master MM720", DetectCoolerMasterMouseControllers, 0x0141, 1, 0xFF00, 0x01},
    {"Cooler Master MM730", DetectCoolerMasterMouseControllers, 0x0165, 1, 0xFF00, 0x01},
    {"Cooler Master MP750 Large", DetectCoolerMasterMousematControllers, 0x0107, ANY, 0xFF00, 0x01},
    {"Cooler Master MP750 Medium", DetectCoolerMasterMousematControllers, 0x0105, ANY, 0xFF00, 0x01},
    {"Cooler Master MP750 XL", DetectCoolerMasterMousematControllers, 0x0109, ANY, 0xFF00, 0x01},
    {"Cooler Master Radeon RX 6000 GPU", DetectCoolerMasterGPUControllers, 0x014D, 1, ANY, ANY},
    {"Cooler Master Radeon RX 6900 GPU", DetectCoolerMasterGPUControllers, 0x015B, 1, ANY, ANY},
    {"Cooler Master RGB", DetectCoolerMasterRGBControllers, 0x004F, 1, 0xFF00, 0x01},
    {"Cooler Master Small ARGB", DetectCoolerMasterSmallARGBControllers, 0x1000, 0, 0xFF00, 0x01},
};

bool RegisterCoolerMasterDetectors()
{
    for(const Registration& r : REGISTRATIONS)
    {
        // The registrar is a temporary that is gone at the end of the statement, so its
        // constructor does the whole registration.
        HIDDeviceDetectorRegistrar(r.name, r.detect, VID, r.pid, r.interface, r.usage_page, r.usage, true, ANY);
    }
    return true;
}

// Initialising this constant is what runs the registration, before any detection pass can use the
// rows. Nothing reads the value, hence the attribute; removing the line would leave every device
// in the table unregistered.
[[maybe_unused]] const bool cooler_master_registered = RegisterCoolerMasterDetectors();
}
