#include "RGBController_Dummy.h"

// No hardware behind this device: stop the thread at once and keep the data
// usable for the readers that fill it.
RGBController_Dummy::RGBController_Dummy()
{
    Shutdown();
    ReleaseShutdownLock();
}

RGBController_Dummy::~RGBController_Dummy() = default;
