#include "HidNodeClaim.h"

#include "DetectionManager.h"
#include "RGBController.h"

#include <algorithm>
#include <mutex>
#include <string>

bool HidNodeHasDevice(const char* path)
{
    if(!path || !*path)
    {
        return false;
    }
    const std::string node     = path;
    const std::string location = "HID: " + node;

    DetectionManager* dm = DetectionManager::Get();
    std::lock_guard<std::mutex> lock(dm->rgb_controllers_mutex);
    const std::vector<RGBController*>& list = dm->GetRGBControllers();
    return std::any_of(list.begin(), list.end(), [&](RGBController* c) {
        return c && (c->device_path == node || c->GetLocation() == location);
    });
}
