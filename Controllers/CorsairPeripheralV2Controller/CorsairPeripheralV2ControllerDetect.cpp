/*
 * Connects Corsair product ids to the code that builds their adapters. During static
 * initialisation each row of a table is registered with a detection callback chosen by its kind.
 * For a device that is found, the callback opens the HID path, builds a controller, whose
 * constructor already talks to the device, and wraps it in an adapter. Ownership passes along that
 * chain, from the open handle to the controller to the adapter.
 */
#include "CorsairPeripheralV2ControllerDetect.h"

#include "CorsairPeripheralV2HardwareController.h"
#include "CorsairPeripheralV2SoftwareController.h"
#include "LogManager.h"
#include "RGBController_CorsairV2Hardware.h"
#include "RGBController_CorsairV2Software.h"

#include <memory>
#include <system_error>

namespace
{
constexpr int CORSAIR_VID            = 0x1B1C;
constexpr int LIGHTING_INTERFACE     = 1;
constexpr int LIGHTING_USAGE_PAGE    = 0xFF42;

// Adapter must accept a raw Controller pointer and own it from then on, even when its constructor
// throws.
template <class Controller, class Adapter>
DetectedControllers DetectCorsairV2(hid_device_info* info, const std::string& name)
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

    auto controller = std::make_unique<Controller>(dev, info->path, name, info->vendor_id, info->product_id);
    // The constructor has already looked the device up, behind a receiver by the paired device's
    // id. Returning here destroys the controller, which restores the device's own lighting and
    // closes it.
    if(!controller->IsKnownDevice())
    {
        LOG_WARNING("[%s] not registering device, capabilities unknown.", name.c_str());
        return {};
    }
    try
    {
        // release() runs before the adapter's constructor, so nothing here may delete the
        // controller afterwards. Only std::system_error, which std::thread throws when it cannot
        // start, becomes an empty result; other exceptions pass through.
        return {new Adapter(controller.release())};
    }
    catch(const std::system_error& e)
    {
        // The adapter's members took the controller with them.
        LOG_ERROR("[%s] Refresh thread could not start: %s", name.c_str(), e.what());
        return {};
    }
}

// HW rows get the controller that can send either colour layout, SW rows the one that sends planar
// only.
enum class Kind { HW, SW };

struct Registration
{
    const char* name;
    uint16_t    pid;
    // Belongs to the id that is plugged in: a device behind receiver 0x1B65 gets the SW classes
    // even when the row for its own id says HW.
    Kind        kind;
};

// In registration order. The receivers (0x2B00, 0x1BDC, 0x1BA6, 0x1B65,
// 0x1B66) end up with their paired device's entry under their own name.
constexpr Registration REGISTRATIONS[] =
{
    {"Corsair K55 RGB PRO",                      0x1BA4, Kind::SW},
    {"Corsair K57 RGB (Wired)",                  0x1B6E, Kind::SW},
    {"Corsair K60 RGB PRO",                      0x1BA0, Kind::SW},
    {"Corsair K60 RGB PRO SE",                   0x1B8D, Kind::SW},
    {"Corsair K60 RGB PRO Low Profile",          0x1BAD, Kind::SW},
    {"Corsair K60 RGB PRO TKL Black",            0x1BC7, Kind::HW},
    {"Corsair K60 RGB PRO TKL White",            0x1BED, Kind::HW},
    {"Corsair K65 Mini",                         0x1BAF, Kind::HW},
    {"Corsair K70 Core RGB",                     0x1BFD, Kind::HW},
    {"Corsair K70 Core RGB TKL",                 0x2B01, Kind::HW},
    {"Corsair K70 RGB PRO",                      0x1BC4, Kind::HW},
    {"Corsair K70 RGB PRO V2",                   0x1BB3, Kind::HW},
    {"Corsair K70 RGB TKL",                      0x1B73, Kind::HW},
    {"Corsair K70 RGB TKL Champion Series",      0x1BB9, Kind::HW},
    {"Corsair K95 RGB PLATINUM XT",              0x1B89, Kind::HW},
    {"Corsair K100 RGB Optical",                 0x1B7C, Kind::HW},
    {"Corsair K100 RGB Optical",                 0x1BC5, Kind::HW},
    {"Corsair K100 MX Red",                      0x1B7D, Kind::HW},
    {"Corsair Dark Core RGB SE (Wired)",         0x1B4B, Kind::HW},
    {"Corsair Dark Core RGB Pro SE (Wired)",     0x1B7E, Kind::HW},
    {"Corsair Harpoon Wireless (Wired)",         0x1B5E, Kind::SW},
    {"Corsair Ironclaw Wireless (Wired)",        0x1B4C, Kind::SW},
    {"Corsair Ironclaw Wireless SE (Wired)",     0x2B32, Kind::SW},
    {"Corsair Ironclaw Wireless SE",             0x2B00, Kind::SW},
    {"Corsair Katar Pro",                        0x1B93, Kind::HW},
    {"Corsair Katar Pro V2",                     0x1BBA, Kind::HW},
    {"Corsair Katar Pro XT",                     0x1BAC, Kind::HW},
    {"Corsair M55 RGB PRO",                      0x1B70, Kind::SW},
    {"Corsair M65 RGB Ultra Wired",              0x1B9E, Kind::SW},
    {"Corsair M65 RGB Ultra Wireless (Wired)",   0x1BB5, Kind::HW},
    {"Corsair M75 Gaming Mouse",                 0x1BF0, Kind::HW},
    {"Corsair M75 Wireless",                     0x1BDC, Kind::HW},
    {"Corsair M75 Wireless (Wired)",             0x1BF1, Kind::HW},
    {"Corsair Scimitar Elite RGB",               0x1BE3, Kind::HW},
    {"Corsair Slipstream Wireless Receiver HW",  0x1BA6, Kind::HW},
    {"Corsair Slipstream Wireless Receiver SW",  0x1B65, Kind::SW},
    {"Corsair Slipstream Wireless Receiver HW",  0x1B66, Kind::SW},
    {"Corsair MM700",                            0x1B9B, Kind::SW},
    {"Corsair MM700 3XL",                        0x1BC9, Kind::SW},
};

bool RegisterCorsairV2Detectors()
{
    // The registrar is a temporary because its constructor does the work. The function returns
    // true only to give the constant below an initial value.
    for(const Registration& r : REGISTRATIONS)
    {
        HIDDeviceDetectorRegistrar(r.name,
                                   r.kind == Kind::HW ? DetectCorsairV2HardwareControllers
                                                      : DetectCorsairV2SoftwareControllers,
                                   CORSAIR_VID, r.pid, LIGHTING_INTERFACE, LIGHTING_USAGE_PAGE, -1, true, -1);
    }
    return true;
}

// Nothing reads this constant; initialising it is what runs the registration.
[[maybe_unused]] const bool corsair_v2_registered = RegisterCorsairV2Detectors();
}

// A plain function around the template, so that the registration loop can choose between two
// callbacks of one type.
DetectedControllers DetectCorsairV2HardwareControllers(hid_device_info* info, const std::string& name)
{
    return DetectCorsairV2<CorsairPeripheralV2HWController, RGBController_CorsairV2HW>(info, name);
}

DetectedControllers DetectCorsairV2SoftwareControllers(hid_device_info* info, const std::string& name)
{
    return DetectCorsairV2<CorsairPeripheralV2SWController, RGBController_CorsairV2SW>(info, name);
}
