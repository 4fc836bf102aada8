#include "LogitechCollectionWalk.h"

#include <cstring>

namespace
{
// More records than any one device lists.
constexpr int MAX_RECORDS = 256;

// The collections of one interface are listed with the path of their node:
// a second mouse of the same model has the same ids but another path.
bool SameGroup(const hid_device_info* a, const hid_device_info* b)
{
    return a->vendor_id == b->vendor_id && a->product_id == b->product_id
        && a->interface_number == b->interface_number && a->usage_page == b->usage_page && a->path && b->path
        && std::strcmp(a->path, b->path) == 0;
}

bool SameRecord(const hid_device_info* a, const hid_device_info* b)
{
    return SameGroup(a, b) && a->usage == b->usage;
}

void OpenInto(hid_device*& slot, const hid_device_info* record)
{
    if(!slot)
    {
        slot = hid_open_path(record->path);
    }
}
}

void HidCollectionPair::Close()
{
    if(first)
    {
        hid_close(first);
        first = nullptr;
    }
    if(second)
    {
        hid_close(second);
        second = nullptr;
    }
}

HidCollectionPair OpenCollectionPair(hid_device_info* info, uint16_t first_usage, uint16_t second_usage)
{
    HidCollectionPair pair;
    if(!info || !info->path)
    {
        return pair;
    }
    // A record handed over by a hot-plug arrival stands alone: the walk runs
    // over a fresh listing of the device, from the given record on.
    hid_device_info* list  = hid_enumerate(info->vendor_id, info->product_id);
    hid_device_info* start = info;
    int              seen  = 0;
    for(hid_device_info* record = list; record && seen < MAX_RECORDS; record = record->next, seen++)
    {
        if(SameRecord(record, info))
        {
            start = record;
            break;
        }
    }
    seen = 0;
    for(hid_device_info* record = start; record && !pair.Complete() && seen < MAX_RECORDS;
        record = record->next, seen++)
    {
        if(!SameGroup(record, info))
        {
            continue;
        }
        if(record->usage == first_usage)
        {
            OpenInto(pair.first, record);
        }
        else if(record->usage == second_usage)
        {
            OpenInto(pair.second, record);
        }
    }
    hid_free_enumeration(list);
    return pair;
}
