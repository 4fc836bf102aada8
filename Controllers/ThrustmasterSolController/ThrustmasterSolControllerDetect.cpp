#include "ThrustmasterSolControllerDetect.h"

#include "RGBController_ThrustmasterSol.h"
#include "ThrustmasterSolController.h"
#include "hid/UsbContext.h"

#include <libusb.h>

#include <cstdio>
#include <memory>

namespace
{
constexpr uint16_t THRUSTMASTER_VID = 0x044F;
constexpr int      SOL_INTERFACE    = 1;

const ThrustmasterSolModel MODELS[] = {
    {THRUSTMASTER_VID, 0x0422, "Thrustmaster Sol-R Right"},
    {THRUSTMASTER_VID, 0x042A, "Thrustmaster Sol-R Left"},
    {THRUSTMASTER_VID, 0x0420, "Thrustmaster Sol F16 Right"},
    {THRUSTMASTER_VID, 0x0421, "Thrustmaster Sol F18 Right"},
    {THRUSTMASTER_VID, 0x0428, "Thrustmaster Sol F16 Left"},
    {THRUSTMASTER_VID, 0x0429, "Thrustmaster Sol F18 Left"},
};

// The open joystick with interface 1 claimed, or null (closed again when the claim fails).
libusb_device_handle* OpenSol(libusb_device* device)
{
    libusb_device_handle* handle = nullptr;
    if(libusb_open(device, &handle) != LIBUSB_SUCCESS || !handle)
    {
        return nullptr;
    }
    libusb_set_auto_detach_kernel_driver(handle, 1);
    if(libusb_claim_interface(handle, SOL_INTERFACE) != LIBUSB_SUCCESS)
    {
        libusb_close(handle);
        return nullptr;
    }
    return handle;
}

RGBController* BuildSol(libusb_device* device, libusb_device_handle* handle, const ThrustmasterSolModel& model)
{
    char bus_and_address[32];
    std::snprintf(bus_and_address, sizeof(bus_and_address), "%d-%d", libusb_get_bus_number(device),
                  libusb_get_device_address(device));
    auto controller = std::make_unique<ThrustmasterSolController>(handle, bus_and_address, model.name);
    return new RGBController_ThrustmasterSol(controller.release());
}
}

std::span<const ThrustmasterSolModel> ThrustmasterSolModels()
{
    return MODELS;
}

DetectedControllers DetectThrustmasterSolControllers()
{
    DetectedControllers found;
    if(!AcquireDefaultUsbContext())
    {
        return found;
    }
    // The back-end option exists on Windows only; elsewhere libusb refuses it, which is fine.
    libusb_set_option(nullptr, LIBUSB_OPTION_USE_USBDK);

    libusb_device** list  = nullptr;
    ssize_t         count = libusb_get_device_list(nullptr, &list);
    if(count <= 0 || !list)
    {
        if(list)
        {
            libusb_free_device_list(list, 1);
        }
        return found;
    }
    for(ssize_t i = 0; i < count && list[i]; i++)
    {
        libusb_device_descriptor descriptor{};
        if(libusb_get_device_descriptor(list[i], &descriptor) != LIBUSB_SUCCESS)
        {
            continue;
        }
        for(const ThrustmasterSolModel& model : MODELS)
        {
            if(model.vid != descriptor.idVendor || model.pid != descriptor.idProduct)
            {
                continue;
            }
            if(libusb_device_handle* handle = OpenSol(list[i]))
            {
                found.push_back(BuildSol(list[i], handle, model));
                break;
            }
        }
    }
    libusb_free_device_list(list, 1);
    return found;
}

namespace
{
const DeviceDetectorRegistrar thrustmaster_sol("Thrustmaster Sol", DetectThrustmasterSolControllers, true);
}
