#include "HidNodeClaim.h"

#include "DetectionManager.h"
#include "RGBController.h"

bool HidNodeHasDevice(const std::string& path)
{
    if(path.empty())
    {
        return false;
    }
    DetectionManager* dm       = DetectionManager::Get();
    const std::string location = "HID: " + path;
    dm->LockRGBControllers();
    bool found = false;
    for(RGBController* c : dm->GetRGBControllers())
    {
        // The path is set by hot-plug detection; the location also covers a
        // pass that enumerates per registration. Neither changes once the
        // device is listed.
        if(c && (c->device_path == path || c->location == location))
        {
            found = true;
            break;
        }
    }
    dm->UnlockRGBControllers();
    return found;
}
