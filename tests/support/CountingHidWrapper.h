#pragma once

// A hidapi_wrapper that counts every call of the entries small wrapped
// families use (open, feature report, serial string, close) and passes each
// on to the linked library (the fake in tests).

#include "DetectionManager.h"

#include <hidapi/hidapi.h>

#include <atomic>

inline std::atomic<int>& CountedHidWrapperCalls()
{
    static std::atomic<int> calls{0};
    return calls;
}

inline hidapi_wrapper CountingHidWrapper()
{
    hidapi_wrapper w          = default_hidapi_wrapper;
    w.hid_open_path           = [](const char* p) { CountedHidWrapperCalls()++; return hid_open_path(p); };
    w.hid_send_feature_report = [](hid_device* d, const unsigned char* b, size_t n) {
        CountedHidWrapperCalls()++;
        return hid_send_feature_report(d, b, n);
    };
    w.hid_get_serial_number_string = [](hid_device* d, wchar_t* s, size_t n) {
        CountedHidWrapperCalls()++;
        return hid_get_serial_number_string(d, s, n);
    };
    w.hid_close = [](hid_device* d) { CountedHidWrapperCalls()++; hid_close(d); };
    return w;
}
