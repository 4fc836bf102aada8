#include "LogitechG815ControllerDetect.h"

#include "LogitechG815Controller.h"
#include "RGBController_LogitechG815.h"

#include <cstring>
#include <memory>

namespace
{
constexpr unsigned short FRAME_USAGE = 0x0602;
constexpr unsigned short HELD_USAGE  = 0x0604;

bool SameCollection(const hid_device_info* a, const hid_device_info* b)
{
    return a->usage == b->usage && a->usage_page == b->usage_page && a->interface_number == b->interface_number
        && a->path && b->path && std::strcmp(a->path, b->path) == 0;
}

bool SameInterface(const hid_device_info* a, const hid_device_info* b)
{
    return a->interface_number == b->interface_number && a->usage_page == b->usage_page && a->path && b->path
        && std::strcmp(a->path, b->path) == 0;
}

struct Handles
{
    hid_device* frame = nullptr;
    hid_device* held  = nullptr;

    void CloseAll()
    {
        for(hid_device* h : {frame, held})
        {
            if(h)
            {
                hid_close(h);
            }
        }
        frame = held = nullptr;
    }
};

// Opens the 0x0602 and 0x0604 collections of the node, walking the listing
// from the given collection onwards so that the node is built once, from the
// collection listed first. Each collection is its own record on the node's
// path.
Handles OpenCollections(hid_device_info* info)
{
    Handles          handles;
    hid_device_info* list = hid_enumerate(info->vendor_id, info->product_id);
    hid_device_info* d    = list;
    while(d && !SameCollection(d, info))
    {
        d = d->next;
    }
    for(; d && !(handles.frame && handles.held); d = d->next)
    {
        if(!SameInterface(d, info))
        {
            continue;
        }
        hid_device** slot = d->usage == FRAME_USAGE ? &handles.frame : d->usage == HELD_USAGE ? &handles.held : nullptr;
        if(slot && !*slot)
        {
            *slot = hid_open_path(d->path);
        }
    }
    hid_free_enumeration(list);
    return handles;
}
}

DetectedControllers DetectLogitechG815Controllers(hid_device_info* info, const std::string& name)
{
    if(!info || !info->path)
    {
        return {};
    }
    Handles handles = OpenCollections(info);
    if(!handles.frame || !handles.held)
    {
        handles.CloseAll();
        return {};
    }
    auto controller = std::make_unique<LogitechG815Controller>(handles.frame, handles.held, info->path, name);
    return {new RGBController_LogitechG815(controller.release())};
}
