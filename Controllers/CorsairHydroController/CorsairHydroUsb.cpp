#include "CorsairHydroUsb.h"

#include "hid/UsbContext.h"

#include <cstdio>

namespace
{
constexpr int     COOLER_INTERFACE  = 0;
constexpr uint8_t VENDOR_OUT        = 0x40;
}

libusb_device_handle* OpenHydroCooler(uint16_t vid, uint16_t pid)
{
    // libusb's back-end option is Windows-only and is not set.
    if(!AcquireDefaultUsbContext())
    {
        return nullptr;
    }
    libusb_device_handle* handle = libusb_open_device_with_vid_pid(nullptr, vid, pid);
    if(!handle)
    {
        return nullptr;
    }
    libusb_detach_kernel_driver(handle, COOLER_INTERFACE);
    libusb_claim_interface(handle, COOLER_INTERFACE);
    return handle;
}

std::string HydroLocation(libusb_device_handle* handle)
{
    libusb_device_descriptor descriptor{};
    libusb_device*           device = handle ? libusb_get_device(handle) : nullptr;
    if(device)
    {
        libusb_get_device_descriptor(device, &descriptor);
    }
    char text[16];
    std::snprintf(text, sizeof(text), "%04x:%04x", descriptor.idVendor, descriptor.idProduct);
    return text;
}

void SendHydroVendorRequests(libusb_device_handle* handle, std::span<const HydroVendorRequest> requests)
{
    for(const HydroVendorRequest& r : requests)
    {
        libusb_control_transfer(handle, VENDOR_OUT, r.request, r.value, 0, nullptr, 0, HYDRO_TRANSFER_TIMEOUT_MS);
    }
}
