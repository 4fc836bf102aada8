#pragma once

// libusb's default context, initialised once for the whole process and kept
// until it exits. True when the context is usable.
bool AcquireDefaultUsbContext();

// Drops the context so the next acquire initialises again (tests that make
// the library fail to start).
void ReleaseDefaultUsbContext();
