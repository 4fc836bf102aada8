// In-memory stand-in for libusb, linked into the tests in place of the real
// library. Only context set-up so far; transfers are added with the first user.
#include <libusb.h>

extern "C" {
int LIBUSB_CALL libusb_init(libusb_context** ctx)
{
    if(ctx)
    {
        *ctx = nullptr;
    }
    return 0;
}

void LIBUSB_CALL libusb_exit(libusb_context*) {}
}
