#include "FakeHidapi.h"

#include <hidapi/hidapi.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

struct hid_device_
{
    std::string path;
};

namespace FakeHid
{
namespace
{
std::mutex                                 mtx;
std::vector<VirtualDevice>                 devices;
std::map<std::string, std::vector<Report>> reports;

wchar_t* dup_wide(const std::wstring& s)
{
    wchar_t* out = static_cast<wchar_t*>(calloc(s.size() + 1, sizeof(wchar_t)));
    if(out)
    {
        wmemcpy(out, s.c_str(), s.size());
    }
    return out;
}

void record(hid_device* dev, Report::Kind kind, const unsigned char* data, size_t len)
{
    std::lock_guard<std::mutex> lock(mtx);
    reports[dev->path].push_back({kind, std::vector<uint8_t>(data, data + len)});
}
}

void AddDevice(const VirtualDevice& dev)
{
    std::lock_guard<std::mutex> lock(mtx);
    devices.push_back(dev);
}

void Reset()
{
    std::lock_guard<std::mutex> lock(mtx);
    devices.clear();
    reports.clear();
}

std::vector<Report> Reports(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mtx);
    auto it = reports.find(path);
    return it == reports.end() ? std::vector<Report>() : it->second;
}
}

using namespace FakeHid;

extern "C" {

int hid_init(void) { return 0; }
int hid_exit(void) { return 0; }

struct hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id)
{
    std::lock_guard<std::mutex> lock(mtx);
    hid_device_info* head = nullptr;
    hid_device_info** tail = &head;
    for(const VirtualDevice& d : devices)
    {
        if((vendor_id && d.vendor_id != vendor_id) || (product_id && d.product_id != product_id))
        {
            continue;
        }
        hid_device_info* info = static_cast<hid_device_info*>(calloc(1, sizeof(hid_device_info)));
        info->path                = strdup(d.path.c_str());
        info->vendor_id           = d.vendor_id;
        info->product_id          = d.product_id;
        info->serial_number       = dup_wide(d.serial_number);
        info->release_number      = d.release_number;
        info->manufacturer_string = dup_wide(d.manufacturer_string);
        info->product_string      = dup_wide(d.product_string);
        info->usage_page          = d.usage_page;
        info->usage               = d.usage;
        info->interface_number    = d.interface_number;
        info->bus_type            = HID_API_BUS_USB;
        *tail = info;
        tail  = &info->next;
    }
    return head;
}

void hid_free_enumeration(struct hid_device_info* devs)
{
    while(devs)
    {
        hid_device_info* next = devs->next;
        free(devs->path);
        free(devs->serial_number);
        free(devs->manufacturer_string);
        free(devs->product_string);
        free(devs);
        devs = next;
    }
}

hid_device* hid_open(unsigned short, unsigned short, const wchar_t*) { return nullptr; }

hid_device* hid_open_path(const char* path)
{
    std::lock_guard<std::mutex> lock(mtx);
    for(const VirtualDevice& d : devices)
    {
        if(d.path == path)
        {
            return new hid_device_{d.path};
        }
    }
    return nullptr;
}

int hid_write(hid_device* dev, const unsigned char* data, size_t length)
{
    record(dev, Report::Write, data, length);
    return static_cast<int>(length);
}

int hid_read_timeout(hid_device*, unsigned char*, size_t, int) { return 0; }
int hid_read(hid_device*, unsigned char*, size_t) { return 0; }
int hid_set_nonblocking(hid_device*, int) { return 0; }

int hid_send_feature_report(hid_device* dev, const unsigned char* data, size_t length)
{
    record(dev, Report::Feature, data, length);
    return static_cast<int>(length);
}

int hid_get_feature_report(hid_device*, unsigned char*, size_t) { return -1; }
int hid_get_input_report(hid_device*, unsigned char*, size_t) { return -1; }
void hid_close(hid_device* dev) { delete dev; }
int hid_get_manufacturer_string(hid_device*, wchar_t*, size_t) { return -1; }
int hid_get_product_string(hid_device*, wchar_t*, size_t) { return -1; }
int hid_get_serial_number_string(hid_device*, wchar_t*, size_t) { return -1; }
struct hid_device_info* hid_get_device_info(hid_device*) { return nullptr; }
int hid_get_indexed_string(hid_device*, int, wchar_t*, size_t) { return -1; }
const wchar_t* hid_error(hid_device*) { return L"fake hidapi"; }

const struct hid_api_version* hid_version(void)
{
    static const hid_api_version v{HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR, HID_API_VERSION_PATCH};
    return &v;
}

const char* hid_version_str(void) { return HID_API_VERSION_STR; }
}
