#pragma once

#include <algorithm>
#include <vector>

class RGBController;

// Deletes every page whose device is no longer in `devices` and drops it from
// `pages`. The window runs this in its device-list hand-over, while the old
// devices still exist: each page unregisters from its device as it goes.
template <class Page> void DeletePagesOfDepartedDevices(std::vector<Page*>& pages, const std::vector<RGBController*>& devices)
{
    std::erase_if(pages, [&](Page* page) {
        if(std::find(devices.begin(), devices.end(), page->GetController()) != devices.end())
        {
            return false;
        }
        delete page;
        return true;
    });
}
