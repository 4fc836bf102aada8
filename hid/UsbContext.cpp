/*
 * Guards one flag with a mutex: libusb is started only while the flag is false, so a failed start
 * is tried again by the next acquire.
 */
#include "UsbContext.h"

#include <mutex>

#include <libusb.h>

namespace
{
std::mutex lock;
bool       acquired = false;
}

bool AcquireDefaultUsbContext()
{
    std::lock_guard<std::mutex> guard(lock);
    if(!acquired)
    {
        acquired = libusb_init(nullptr) == LIBUSB_SUCCESS;
    }
    return acquired;
}

void ReleaseDefaultUsbContext()
{
    std::lock_guard<std::mutex> guard(lock);
    if(acquired)
    {
        libusb_exit(nullptr);
        acquired = false;
    }
}
