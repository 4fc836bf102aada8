#include "HidDeviceRecord.h"

namespace
{
std::wstring WideOrEmpty(const wchar_t* s)
{
    return s ? std::wstring(s) : std::wstring();
}
}

HidDeviceRecord HidDeviceRecord::From(const hid_device_info& info)
{
    HidDeviceRecord r;
    r.path                = info.path ? info.path : "";
    r.vendor_id           = info.vendor_id;
    r.product_id          = info.product_id;
    r.serial_number       = WideOrEmpty(info.serial_number);
    r.release_number      = info.release_number;
    r.manufacturer_string = WideOrEmpty(info.manufacturer_string);
    r.product_string      = WideOrEmpty(info.product_string);
    r.usage_page          = info.usage_page;
    r.usage               = info.usage;
    r.interface_number    = info.interface_number;
    r.bus_type            = info.bus_type;
    return r;
}

hid_device_info HidDeviceRecord::View() const
{
    // hid_device_info has no const members; callbacks only read them.
    hid_device_info info{};
    info.path                = const_cast<char*>(path.c_str());
    info.vendor_id           = vendor_id;
    info.product_id          = product_id;
    info.serial_number       = const_cast<wchar_t*>(serial_number.c_str());
    info.release_number      = release_number;
    info.manufacturer_string = const_cast<wchar_t*>(manufacturer_string.c_str());
    info.product_string      = const_cast<wchar_t*>(product_string.c_str());
    info.usage_page          = usage_page;
    info.usage               = usage;
    info.interface_number    = interface_number;
    info.next                = nullptr;
    info.bus_type            = bus_type;
    return info;
}

std::vector<HidDeviceRecord> HidRecordsFromList(const hid_device_info* list)
{
    std::vector<HidDeviceRecord> out;
    for(const hid_device_info* i = list; i; i = i->next)
    {
        out.push_back(HidDeviceRecord::From(*i));
    }
    return out;
}

std::vector<HidDeviceRecord> HidRecordsForPath(const hid_device_info* list, const std::string& path)
{
    std::vector<HidDeviceRecord> out;
    for(const hid_device_info* i = list; i; i = i->next)
    {
        if(i->path && path == i->path)
        {
            out.push_back(HidDeviceRecord::From(*i));
        }
    }
    return out;
}
