#pragma once

#include <hidapi/hidapi.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Owns one open hidapi handle and closes it when it goes.
class HidDevice
{
public:
    HidDevice() = default;
    explicit HidDevice(hid_device* dev) : dev(dev) {}
    ~HidDevice() { Reset(); }

    HidDevice(HidDevice&& other) noexcept : dev(other.Release()) {}
    HidDevice& operator=(HidDevice&& other) noexcept
    {
        if(this != &other)
        {
            Reset(other.Release());
        }
        return *this;
    }
    HidDevice(const HidDevice&)            = delete;
    HidDevice& operator=(const HidDevice&) = delete;

    static HidDevice OpenPath(const char* path) { return HidDevice(path ? hid_open_path(path) : nullptr); }

    hid_device* Get() const { return dev; }
    explicit    operator bool() const { return dev != nullptr; }
    hid_device* Release()
    {
        hid_device* d = dev;
        dev           = nullptr;
        return d;
    }
    void Reset(hid_device* next = nullptr)
    {
        if(dev)
        {
            hid_close(dev);
        }
        dev = next;
    }

private:
    hid_device* dev = nullptr;
};

enum class HidReportKind
{
    Output,  // hid_write
    Feature, // hid_send_feature_report
};

// Sends one report of exactly report_size bytes: data is copied to the start of
// a zero-filled buffer of that size. Fails (nothing sent) when data is longer
// than the report, and fails unless the whole report went out. Locking is the
// caller's.
bool HidSendReport(hid_device* dev, HidReportKind kind, const uint8_t* data, size_t data_size, size_t report_size);

// hid_write or hid_send_feature_report, or a wrapped library's.
typedef int (*HidReportSender)(hid_device*, const unsigned char*, size_t);

// As HidSendReport, through the given send function.
bool HidSendReportWith(HidReportSender send, hid_device* dev, const uint8_t* data, size_t data_size,
                       size_t report_size);

// hid_get_product_string, hid_get_manufacturer_string, hid_get_serial_number_string.
typedef int (*HidStringGetter)(hid_device*, wchar_t*, size_t);

// A device string as UTF-8; "" when null or not valid UTF-32.
std::string HidText(const wchar_t* text);

// One of the device's strings, read into a buffer of max_chars wide
// characters, as UTF-8; "" when it cannot be read or converted.
std::string HidReadString(hid_device* dev, HidStringGetter getter, size_t max_chars);
