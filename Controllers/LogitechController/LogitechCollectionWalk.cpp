#include "LogitechCollectionWalk.h"

namespace
{
// More records than any one device lists.
constexpr int MAX_RECORDS = 256;

bool SameGroup(const hid_device_info* a, const hid_device_info* b)
{
    return a->vendor_id == b->vendor_id && a->product_id == b->product_id
        && a->interface_number == b->interface_number && a->usage_page == b->usage_page;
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
    int               seen = 0;
    for(hid_device_info* record = info; record && !pair.Complete() && seen < MAX_RECORDS;
        record = record->next, seen++)
    {
        if(!record->path || !SameGroup(record, info))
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
    return pair;
}
