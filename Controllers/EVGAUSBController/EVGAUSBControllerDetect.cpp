/*
 * Connects the EVGA USB devices to detection. The registrars at the end are global objects, so
 * they are constructed at program start, each tying a vendor and product id to a detection
 * function. That function passes the device info to DetectOpened with a callback, which builds the
 * protocol controller on the opened handle and wraps it in the RGBController to be returned.
 */
#include "EVGAUSBControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "EVGAKeyboardController.h"
#include "EVGAMouseController.h"
#include "EVGAX12Controller.h"
#include "RGBController_EVGAKeyboard.h"
#include "RGBController_EVGAMouse.h"
#include "RGBController_EVGAX12.h"

#include <memory>

namespace
{
constexpr int EVGA_VID = 0x3842;
}

DetectedControllers DetectEVGAKeyboardControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<EVGAKeyboardController>(handle, info->path, info->product_id, name);
        // release() hands the controller to the RGBController, which owns it from here; the
        // unique_ptr is left empty.
        return new RGBController_EVGAKeyboard(controller.release());
    });
}

// Serves both ways of connecting: the connection value goes out in reports and decides whether the
// controller waits for late answers.
DetectedControllers DetectEVGAMouseControllers(hid_device_info* info, const std::string& name, int connection)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<EVGAMouseController>(handle, info->path, connection, name);
        return new RGBController_EVGAMouse(controller.release());
    });
}

DetectedControllers DetectWiredEVGAMouseControllers(hid_device_info* info, const std::string& name)
{
    return DetectEVGAMouseControllers(info, name, EVGA_MOUSE_CABLE);
}

DetectedControllers DetectWirelessEVGAMouseControllers(hid_device_info* info, const std::string& name)
{
    return DetectEVGAMouseControllers(info, name, EVGA_MOUSE_RECEIVER);
}

DetectedControllers DetectEVGAX12Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<EVGAX12Controller>(handle, info->path, name);
        return new RGBController_EVGAX12(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar z15_a("EVGA Z15 Keyboard", DetectEVGAKeyboardControllers, EVGA_VID, 0x2608, 1,
                                       0x0008, 0x004B, true, -1);
const HIDDeviceDetectorRegistrar z15_b("EVGA Z15 Keyboard", DetectEVGAKeyboardControllers, EVGA_VID, 0x260E, 1,
                                       0x0008, 0x004B, true, -1);
// Both Z20 product ids must also be in Z20_PRODUCT_IDS in RGBController_EVGAKeyboard.cpp;
// otherwise the keyboard appears without its side and macro LEDs.
const HIDDeviceDetectorRegistrar z20_a("EVGA Z20 Keyboard", DetectEVGAKeyboardControllers, EVGA_VID, 0x260A, 1,
                                       0x0008, 0x004B, true, -1);
const HIDDeviceDetectorRegistrar z20_b("EVGA Z20 Keyboard", DetectEVGAKeyboardControllers, EVGA_VID, 0x2610, 1,
                                       0x0008, 0x004B, true, -1);
// The X20 has a product id for each connection, 0x2420 by cable and 0x2402 through the receiver;
// swapping them would choose the wrong wait behaviour.
const HIDDeviceDetectorRegistrar x20_cable("EVGA X20 Gaming Mouse", DetectWiredEVGAMouseControllers, EVGA_VID,
                                           0x2420, 2, 0xFFFF, 0x0000, true, -1);
const HIDDeviceDetectorRegistrar x20_receiver("EVGA X20 USB Receiver", DetectWirelessEVGAMouseControllers, EVGA_VID,
                                              0x2402, 2, 0xFFFF, 0x0000, true, -1);
const HIDDeviceDetectorRegistrar x12("EVGA X12 Gaming Mouse", DetectEVGAX12Controllers, EVGA_VID, 0x2422, 1, 0x0008,
                                     0x004B, true, -1);
}
