#include "ControllerRelease.h"

#include "RGBController.h"

#include <memory>
#include <shared_mutex>

namespace
{
struct ReleaseHookSlot
{
    std::shared_mutex     mutex;
    ControllerReleaseHook hook;
};

// Constructed on first use and never destroyed: owners release devices
// from static destructors too.
ReleaseHookSlot& Slot()
{
    static ReleaseHookSlot* slot = new ReleaseHookSlot();
    return *slot;
}
}

ControllerReleaseHook SetControllerReleaseHook(ControllerReleaseHook hook)
{
    ReleaseHookSlot&                    slot = Slot();
    std::unique_lock<std::shared_mutex> lock(slot.mutex);
    std::swap(slot.hook, hook);
    return hook;
}

void ReleaseControllers(std::vector<RGBController*> devices)
{
    std::erase(devices, nullptr);
    if(devices.empty())
    {
        return;
    }
    ReleaseHookSlot& slot = Slot();
    {
        // Held while the hook runs, so its owner cannot go meanwhile.
        std::shared_lock<std::shared_mutex> lock(slot.mutex);
        if(slot.hook)
        {
            slot.hook(std::move(devices));
            return;
        }
    }
    FreeReleasedControllers(devices);
}

void ReleaseController(RGBController* device)
{
    ReleaseControllers({device});
}

void FreeReleasedControllers(const std::vector<RGBController*>& devices)
{
    for(RGBController* device : devices)
    {
        delete device;
    }
}
