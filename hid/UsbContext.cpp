#include "UsbContext.h"

#include <mutex>

#include <libusb.h>

bool AcquireDefaultUsbContext()
{
    static std::mutex lock;
    static bool       acquired = false;

    std::lock_guard<std::mutex> guard(lock);
    if(!acquired)
    {
        acquired = libusb_init(nullptr) == LIBUSB_SUCCESS;
    }
    return acquired;
}
