#pragma once

// Hot-plug and report-descriptor calls that the packaged hidapi (0.13) lacks,
// declared with the C signatures of hidapi's later hot-plug extension so that
// callers switch to the library's own version without a change.
//
// The program gets these from hid/Linux (a udev monitor and sysfs); the tests
// get them from the fake hidapi. Both deliver through HidHotplugHub, so the
// behaviour below holds for either:
// - With HID_API_HOTPLUG_ENUMERATE, every device present at registration is
//   reported once as an arrival on the calling thread, before
//   hid_hotplug_register_callback returns. Later arrivals and removals come on
//   the layer's own thread, one event at a time, in the order they happened.
// - A callback that returns non-zero is deregistered.
// - Deregistering an unknown handle is ignored. Deregistration from another
//   thread waits until the callback has returned if it is running; from inside
//   a callback it returns at once.
// - The record passed to a callback is valid only during the call.
// - Handles are positive; 0 and negative values are never handed out.

#include <hidapi/hidapi.h>

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int hid_hotplug_callback_handle;

typedef enum
{
    HID_API_HOTPLUG_EVENT_DEVICE_ARRIVED = 1,
    HID_API_HOTPLUG_EVENT_DEVICE_LEFT    = 2,
} hid_hotplug_event;

typedef enum
{
    HID_API_HOTPLUG_ENUMERATE = 1,
} hid_hotplug_flag;

// Largest report descriptor a HID device may have (the kernel's limit).
#define HID_API_MAX_REPORT_DESCRIPTOR_SIZE 4096

typedef int (HID_API_CALL* hid_hotplug_callback_fn)(hid_hotplug_callback_handle callback_handle,
                                                    struct hid_device_info*     device,
                                                    hid_hotplug_event           event,
                                                    void*                       user_data);

// vendor_id / product_id 0 match any device; events is a mask of
// hid_hotplug_event values, flags of hid_hotplug_flag values. Returns 0 and
// stores the handle (when handle is not null), or -1 on bad arguments. When
// the back end cannot watch for changes, registration still reports the
// devices present (and logs the failure once).
int HID_API_EXPORT HID_API_CALL hid_hotplug_register_callback(unsigned short              vendor_id,
                                                              unsigned short              product_id,
                                                              int                         events,
                                                              int                         flags,
                                                              hid_hotplug_callback_fn     callback,
                                                              void*                       user_data,
                                                              hid_hotplug_callback_handle* handle);

// Returns 0, or -1 when the handle is not registered.
int HID_API_EXPORT HID_API_CALL hid_hotplug_deregister_callback(hid_hotplug_callback_handle callback_handle);

// Copies the device's report descriptor into buf (at most buf_size bytes) and
// returns the number of bytes copied, or -1 on error.
int HID_API_EXPORT HID_API_CALL hid_get_report_descriptor(hid_device* dev, unsigned char* buf, size_t buf_size);

#ifdef __cplusplus
}
#endif
