#pragma once

// What the libusb-driven Corsair Hydro coolers share: how detection opens
// them, their location text and the vendor requests that set them up.

#include <libusb.h>

#include <cstdint>
#include <span>
#include <string>

// Bulk transfers give up after this; the control requests too, so that a
// cooler that stops answering never holds up detection for good.
constexpr unsigned int HYDRO_TRANSFER_TIMEOUT_MS = 1000;

// One vendor OUT control request without data.
struct HydroVendorRequest
{
    uint8_t  request;
    uint16_t value;
};

// The first cooler with these ids, opened on the process's libusb context
// with interface 0 detached from its kernel driver and claimed (failures of
// those two are ignored); null when there is none.
libusb_device_handle* OpenHydroCooler(uint16_t vid, uint16_t pid);

// The device's ids as "1b1c:0c15".
std::string HydroLocation(libusb_device_handle* handle);

// The requests in order, index 0; results ignored.
void SendHydroVendorRequests(libusb_device_handle* handle, std::span<const HydroVendorRequest> requests);
