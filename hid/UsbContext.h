#pragma once

// libusb's default context, initialised once for the whole process and kept
// until it exits. True when the context is usable.
bool AcquireDefaultUsbContext();
