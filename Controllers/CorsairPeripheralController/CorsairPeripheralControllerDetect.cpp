/*
 * Registers one HID detector per listed product during static initialisation, and turns a matching
 * device into an adapter. Detection opens the HID path, builds the protocol object, which
 * questions the device while being constructed, and goes on only if a device type came back. The
 * kind of device is thus learned from its reply, not from the product table. The adapter then
 * takes over the protocol object.
 */
#include "CorsairPeripheralControllerDetect.h"

#include "CorsairPeripheralController.h"
#include "LogManager.h"
#include "RGBController_CorsairPeripheral.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace
{
const char* const LOG_TAG = "Corsair peripheral";

constexpr int CORSAIR_VID         = 0x1B1C;
constexpr int LIGHTING_INTERFACE  = 1;
constexpr int LIGHTING_USAGE_PAGE = 0xFFC2;
// Used by the mousemat and the headset stand, the two entries that override the default interface
// 1.
constexpr int ANY_INTERFACE       = -1;

// Enumerated product ids of the keyboards that store the nine effects.
constexpr uint16_t HARDWARE_MODE_PIDS[] = {0x1B49, 0x1B55};

struct Registration
{
    const char* name;
    uint16_t    pid;
    int         interface = LIGHTING_INTERFACE;
};

constexpr Registration REGISTRATIONS[] = {
    {"Corsair Glaive RGB", 0x1B34},
    {"Corsair Glaive RGB PRO", 0x1B74},
    {"Corsair Harpoon RGB", 0x1B3C},
    {"Corsair Harpoon RGB PRO", 0x1B75},
    {"Corsair Ironclaw RGB", 0x1B5D},
    {"Corsair K55 RGB", 0x1B3D},
    {"Corsair K65 LUX RGB", 0x1B37},
    {"Corsair K65 RGB", 0x1B17},
    {"Corsair K65 RGB RAPIDFIRE", 0x1B39},
    {"Corsair K68 RED", 0x1B3F},
    {"Corsair K68 RED SHADOW", 0x1BA5},
    {"Corsair K68 RGB", 0x1B4F},
    {"Corsair K70 LUX", 0x1B36},
    {"Corsair K70 LUX RGB", 0x1B33},
    {"Corsair K70 RGB MK.2 Low Profile", 0x1B55},
    {"Corsair K70 RGB MK.2", 0x1B49},
    {"Corsair K70 RGB MK.2 SE", 0x1B6B},
    {"Corsair K70 RGB", 0x1B13},
    {"Corsair K70 RGB PRO Optomechanical", 0x1BC6},
    {"Corsair K70 RGB RAPIDFIRE", 0x1B38},
    {"Corsair K95 RGB PLATINUM", 0x1B2D},
    {"Corsair K95 RGB PLATINUM SE", 0x1B82},
    {"Corsair K95 RGB", 0x1B11},
    {"Corsair M65", 0x1B12},
    {"Corsair M65 PRO", 0x1B2E},
    {"Corsair M65 RGB Elite", 0x1B5A},
    {"Corsair MM800 RGB Polaris", 0x1B3B, ANY_INTERFACE},
    {"Corsair Nightsword", 0x1B5C},
    {"Corsair Sabre RGB Optical", 0x1B32},
    {"Corsair Sabre RGB", 0x1B2F},
    {"Corsair Scimitar Elite RGB", 0x1B8B},
    {"Corsair Scimitar PRO RGB", 0x1B3E},
    {"Corsair Scimitar RGB", 0x1B1E},
    {"Corsair ST100 RGB", 0x0A34, ANY_INTERFACE},
    {"Corsair Strafe MK.2", 0x1B48},
    {"Corsair Strafe", 0x1B20},
    {"Corsair Strafe Red", 0x1B44},
};

bool RegisterCorsairPeripheralDetectors()
{
    for(const Registration& r : REGISTRATIONS)
    {
        // The registrar is a temporary destroyed at the end of this statement, so the registration
        // rests on its constructor alone.
        HIDDeviceDetectorRegistrar(r.name, DetectCorsairPeripheralControllers, CORSAIR_VID, r.pid, r.interface,
                                   LIGHTING_USAGE_PAGE, -1, true, -1);
    }
    return true;
}

[[maybe_unused]] const bool corsair_peripheral_registered = RegisterCorsairPeripheralDetectors();
}

DetectedControllers DetectCorsairPeripheralControllers(hid_device_info* info, const std::string& name)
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
    LOG_DEBUG("[%s] Device opened. VID/PID %02X:%02X", LOG_TAG, info->vendor_id, info->product_id);

    auto controller = std::make_unique<CorsairPeripheralController>(dev, info->path, name);
    // The type is settled once the constructor returns. On the early return below, the unique_ptr
    // deletes the protocol object.
    if(controller->GetDeviceType() == DEVICE_TYPE_UNKNOWN)
    {
        LOG_DEBUG("[%s] Device type is unknown", LOG_TAG);
        return {};
    }
    // Goes by the id found at enumeration: 0x1B49 gets the stored effects, while 0x1B6B, the MK.2
    // SE, is not in the list and offers Direct alone.
    const bool hardware_modes = std::find(std::begin(HARDWARE_MODE_PIDS), std::end(HARDWARE_MODE_PIDS),
                                          info->product_id) != std::end(HARDWARE_MODE_PIDS);
    return {new RGBController_CorsairPeripheral(controller.release(), hardware_modes)};
}
