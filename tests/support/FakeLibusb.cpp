/*
 * Implements the libusb C API over a list of in-memory devices, so code that calls libusb can run
 * without hardware. A test adds devices and scripts replies, faults and short writes through the
 * FakeUsb functions; the libusb functions consume that script and record what was asked of them,
 * for the test to read back. Both sides share one state behind one mutex. A handle leads to its
 * device through an id, which is the device's index in the list. Functions named Locked expect the
 * caller to hold the mutex, which is not recursive.
 */
#include "FakeLibusb.h"

#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

// The libusb header only declares this type, so its body is supplied here. It carries no state;
// open contexts are counted in State.
struct libusb_context
{
    int unused = 0;
};

// Lives inside a Device, which owns its memory. The reference count is bookkeeping and reaching
// zero frees nothing.
struct libusb_device
{
    int              id = 0;
    // Atomic because libusb_ref_device and libusb_unref_device change it without taking the mutex.
    std::atomic<int> refs{0};
};

struct libusb_device_handle
{
    libusb_device* dev         = nullptr;
    bool           auto_detach = false;
    // The claims made through this handle, also present in Device::claimed. Keeping both lets a
    // repeated claim by one handle be told from a conflict with another.
    std::set<int>  claimed;
    // Interfaces whose driver a claim on this handle pushed aside. Releasing the interface reads
    // this set to decide whether to put the driver back.
    std::set<int>  auto_detached;
};

namespace FakeUsb
{
namespace
{
// usbfs allows this many interfaces per configuration.
const int MAX_INTERFACES = 32;

const uint8_t USB_REQ_GET_DESCRIPTOR = 0x06;
const uint8_t USB_DT_DEVICE          = 0x01;
const uint8_t USB_DT_STRING          = 0x03;
// Language ID 0x0409 split into bytes, low byte first as USB sends it.
const uint8_t USB_LANG_EN_US_LO      = 0x09;
const uint8_t USB_LANG_EN_US_HI      = 0x04;

// A scripted outcome for the next count calls of one operation. In Device::faults the value is an
// error code, in Device::shorts a number of bytes.
struct Fault
{
    int value = 0;
    int count = 0;
};

struct Device
{
    VirtualUsbDevice                                     info;
    libusb_device                                        object;
    // Unplugging clears this flag and keeps the entry, so ids, device pointers and recorded
    // transfers stay usable.
    bool                                                 present = true;
    // Interfaces that have a kernel driver at all; driver_active holds those it is attached to at
    // the moment. Detaching changes only the second set, so attaching can still tell whether there
    // is a driver to bring back.
    std::set<int>                                        driver_bound;
    std::set<int>                                        driver_active;
    std::set<int>                                        claimed;
    int                                                  configuration = 1;
    std::vector<Transfer>                                transfers;
    std::vector<std::string>                             calls;
    // Replies waiting per endpoint address, oldest first. Control reads use the key
    // LIBUSB_ENDPOINT_IN.
    std::map<uint8_t, std::deque<std::vector<uint8_t>>> in;
    std::map<Op, Fault>                                  faults;
    std::map<Op, Fault>                                  shorts;
    int                                                  open_handles = 0;
};

struct State
{
    std::mutex                           mtx;
    // Held by pointer so that a Device stays at the same address when the vector grows: the
    // libusb_device pointers handed to callers point inside it.
    std::vector<std::unique_ptr<Device>> devices;
    int                                  init_result   = 0;
    int                                  open_contexts = 0;
};

State& S()
{
    // Built on first use, so it is ready even if a static initialiser elsewhere calls in early.
    static State state;
    return state;
}

// Finds unplugged devices as well; callers that care test present themselves.
Device* FindLocked(int id)
{
    if(id < 0 || static_cast<size_t>(id) >= S().devices.size())
    {
        return nullptr;
    }
    return S().devices[id].get();
}

Device* FromHandleLocked(libusb_device_handle* h)
{
    return h && h->dev ? FindLocked(h->dev->id) : nullptr;
}

// Uses up one scripted outcome. With a count of 2, the first call leaves 1, the second removes the
// entry and the third gets std::nullopt. An entry set with a count of zero or less does not fire.
std::optional<int> TakeLocked(std::map<Op, Fault>& table, Op op)
{
    auto it = table.find(op);
    if(it == table.end() || it->second.count <= 0)
    {
        return std::nullopt;
    }
    int value = it->second.value;
    if(--it->second.count == 0)
    {
        table.erase(it);
    }
    return value;
}

// The checks every call on an open handle starts with.
int CheckLocked(Device* d, Op op)
{
    if(!d)
    {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    if(!d->present)
    {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    // Looked up after the presence test, so a call on an unplugged device does not use up a
    // scripted fault.
    if(std::optional<int> fault = TakeLocked(d->faults, op))
    {
        return *fault;
    }
    return LIBUSB_SUCCESS;
}

bool ValidInterface(int n)
{
    // Accepts 0 to 31.
    return n >= 0 && n < MAX_INTERFACES;
}

// Tests the number first, so an out-of-range interface leaves a scripted fault in place for the
// next valid call. On success the caller may rely on d, and so on the handle it came from, being
// non-null.
int CheckInterfaceLocked(Device* d, Op op, int interface_number)
{
    return ValidInterface(interface_number) ? CheckLocked(d, op) : LIBUSB_ERROR_INVALID_PARAM;
}

// Numbers the strings 1 to 3, with 0 meaning the device has no such string, as in a USB
// descriptor. Positions are fixed: with an empty product name the serial is still 3. StringAt must
// keep the same numbering.
uint8_t StringIndex(const VirtualUsbDevice& v, int which)
{
    const std::string* s[] = {&v.manufacturer, &v.product, &v.serial};
    return s[which]->empty() ? 0 : static_cast<uint8_t>(which + 1);
}

const std::string* StringAt(const VirtualUsbDevice& v, uint8_t index)
{
    switch(index)
    {
    case 1: return v.manufacturer.empty() ? nullptr : &v.manufacturer;
    case 2: return v.product.empty() ? nullptr : &v.product;
    case 3: return v.serial.empty() ? nullptr : &v.serial;
    default: return nullptr;
    }
}

// Lays out the 18-byte USB device descriptor, with 16-bit fields low byte first: a vendor id of
// 0x1234 becomes 0x34, 0x12. libusb_get_device_descriptor reads these bytes by position, so the
// order must not change.
std::vector<uint8_t> DeviceDescriptorBytes(const VirtualUsbDevice& v)
{
    return {18, USB_DT_DEVICE, 0x00, 0x02, v.device_class, 0, 0, 64,
            uint8_t(v.vendor_id), uint8_t(v.vendor_id >> 8), uint8_t(v.product_id), uint8_t(v.product_id >> 8),
            uint8_t(v.bcd_device), uint8_t(v.bcd_device >> 8),
            StringIndex(v, 0), StringIndex(v, 1), StringIndex(v, 2), 1};
}

// Answers a GET_DESCRIPTOR request, whose value has the type in the high byte and the index in the
// low byte: 0x0302 is string 2, the product name. Gives std::nullopt for a descriptor it cannot
// build, which the control transfer turns into a timeout.
std::optional<std::vector<uint8_t>> StandardDescriptor(const VirtualUsbDevice& v, uint16_t value)
{
    uint8_t type  = value >> 8;
    uint8_t index = value & 0xFF;
    if(type == USB_DT_DEVICE)
    {
        return DeviceDescriptorBytes(v);
    }
    if(type != USB_DT_STRING)
    {
        return std::nullopt;
    }
    if(index == 0)
    {
        // String 0 is not text but the list of supported languages, here a single one.
        return std::vector<uint8_t>{4, USB_DT_STRING, USB_LANG_EN_US_LO, USB_LANG_EN_US_HI};
    }
    const std::string* s = StringAt(v, index);
    if(!s)
    {
        return std::nullopt;
    }
    // A descriptor's length is one byte: at most 126 UTF-16 units.
    size_t               n = std::min<size_t>(s->size(), 126);
    // Two header bytes plus two per character, so a three-letter string has length 8. At the limit
    // of 126 characters it is 254, which still fits the byte.
    std::vector<uint8_t> out{uint8_t(2 + 2 * n), USB_DT_STRING};
    for(size_t i = 0; i < n; i++)
    {
        // Each char becomes one UTF-16 unit, low byte first with a zero high byte, which is exact
        // for ASCII.
        out.push_back(static_cast<uint8_t>((*s)[i]));
        out.push_back(0);
    }
    return out;
}

struct ErrorText
{
    int         code;
    const char* name;
    const char* text;
};

const ErrorText ERROR_TEXTS[] = {
    {LIBUSB_SUCCESS, "LIBUSB_SUCCESS", "Success"},
    {LIBUSB_ERROR_IO, "LIBUSB_ERROR_IO", "Input/output error"},
    {LIBUSB_ERROR_INVALID_PARAM, "LIBUSB_ERROR_INVALID_PARAM", "Invalid parameter"},
    {LIBUSB_ERROR_ACCESS, "LIBUSB_ERROR_ACCESS", "Access denied"},
    {LIBUSB_ERROR_NO_DEVICE, "LIBUSB_ERROR_NO_DEVICE", "No such device"},
    {LIBUSB_ERROR_NOT_FOUND, "LIBUSB_ERROR_NOT_FOUND", "Not found"},
    {LIBUSB_ERROR_BUSY, "LIBUSB_ERROR_BUSY", "Resource busy"},
    {LIBUSB_ERROR_TIMEOUT, "LIBUSB_ERROR_TIMEOUT", "Timed out"},
    {LIBUSB_ERROR_OVERFLOW, "LIBUSB_ERROR_OVERFLOW", "Overflow"},
    {LIBUSB_ERROR_PIPE, "LIBUSB_ERROR_PIPE", "Pipe error"},
    {LIBUSB_ERROR_INTERRUPTED, "LIBUSB_ERROR_INTERRUPTED", "Interrupted"},
    {LIBUSB_ERROR_NO_MEM, "LIBUSB_ERROR_NO_MEM", "Out of memory"},
    {LIBUSB_ERROR_NOT_SUPPORTED, "LIBUSB_ERROR_NOT_SUPPORTED", "Not supported"},
    {LIBUSB_ERROR_OTHER, "LIBUSB_ERROR_OTHER", "Other error"},
};

// Returns null for a code not in the table; both callers then supply their own fallback text.
const ErrorText* FindError(int code)
{
    for(const ErrorText& e : ERROR_TEXTS)
    {
        if(e.code == code)
        {
            return &e;
        }
    }
    return nullptr;
}

// Tells an empty queue, std::nullopt, from a queued reply of zero bytes, an empty vector. A read
// times out on the first and succeeds with no data on the second.
std::optional<std::vector<uint8_t>> TakeInLocked(Device& d, uint8_t endpoint)
{
    auto it = d.in.find(endpoint);
    if(it == d.in.end() || it->second.empty())
    {
        return std::nullopt;
    }
    // Moved out before pop_front, which destroys the element.
    std::vector<uint8_t> data = std::move(it->second.front());
    it->second.pop_front();
    return data;
}

// Common body of bulk and interrupt transfers. Calls with bad arguments or no device return early
// and leave no record; from there on every attempt is recorded, including failed ones, with its
// result and byte count.
int EndpointTransfer(libusb_device_handle* h, Transfer::Kind kind, Op op, unsigned char endpoint, unsigned char* data,
                     int length, int* actual_length, unsigned int timeout)
{
    // Cleared first so that the early returns below also leave a defined count.
    if(actual_length)
    {
        *actual_length = 0;
    }
    if(length < 0 || (!data && length > 0))
    {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FromHandleLocked(h);
    if(!d)
    {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    Transfer t{kind, endpoint};
    t.length     = length;
    t.timeout_ms = timeout;
    t.result     = CheckLocked(d, op);
    // The top bit of the address gives the direction: 0x81 reads from the device, 0x01 writes to
    // it.
    bool in      = endpoint & LIBUSB_ENDPOINT_IN;
    // A read that hits a fault enters neither branch, so its queued reply stays for the next
    // attempt.
    if(t.result == LIBUSB_SUCCESS && in)
    {
        if(std::optional<std::vector<uint8_t>> reply = TakeInLocked(*d, endpoint))
        {
            // Copies no more than the caller's buffer holds. A 64-byte reply read with length 8
            // delivers 8 bytes, and the rest is gone because the whole reply has left the queue.
            t.transferred = static_cast<int>(std::min<size_t>(reply->size(), length));
            t.bytes.assign(reply->begin(), reply->begin() + t.transferred);
            // With length 0 the buffer may be null, and memcpy must not be given a null pointer
            // even for zero bytes.
            if(t.transferred > 0)
            {
                memcpy(data, t.bytes.data(), t.transferred);
            }
        }
        else
        {
            t.result = LIBUSB_ERROR_TIMEOUT;
        }
    }
    else if(!in)
    {
        // Keeps the full buffer even if the write fails or is cut short, so a test sees what was
        // attempted; transferred tells how much was accepted.
        t.bytes.assign(data, data + length);
        if(t.result == LIBUSB_SUCCESS)
        {
            std::optional<int> short_count = TakeLocked(d->shorts, op);
            // Clamped to the request: for a length of 64, a scripted 100 counts as 64 and -1 as 0.
            // A short write still returns success, so the caller learns of it through the count
            // alone.
            t.transferred = short_count ? std::clamp(*short_count, 0, length) : length;
        }
    }
    d->transfers.push_back(t);
    if(actual_length)
    {
        *actual_length = t.transferred;
    }
    return t.result;
}
}

int AddDevice(const VirtualUsbDevice& dev)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    auto d = std::make_unique<Device>();
    d->info          = dev;
    d->configuration = dev.configuration;
    d->driver_bound.insert(dev.kernel_driver_interfaces.begin(), dev.kernel_driver_interfaces.end());
    // Every bound driver starts out attached.
    d->driver_active = d->driver_bound;
    // The index the device is about to get, so it must be read before push_back. The first device
    // after a Reset has id 0.
    int id           = static_cast<int>(S().devices.size());
    d->object.id     = id;
    S().devices.push_back(std::move(d));
    return id;
}

// The device leaves later device lists and calls that check presence return
// LIBUSB_ERROR_NO_DEVICE. Open handles still have to be closed.
void Unplug(int id)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    if(Device* d = FindLocked(id))
    {
        d->present = false;
    }
}

// Destroys the devices together with the libusb_device objects inside them, so device pointers and
// handles from before must no longer be in use. Ids start again from 0.
void Reset()
{
    std::lock_guard<std::mutex> lock(S().mtx);
    S().devices.clear();
    S().init_result   = 0;
    S().open_contexts = 0;
}

// Returns a copy taken under the lock, so the test can read it while other threads go on
// transferring.
std::vector<Transfer> Transfers(int id)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FindLocked(id);
    return d ? d->transfers : std::vector<Transfer>();
}

// Empties the transfer and call records of all devices. Queued replies, scripted faults, claims
// and open handles stay as they are.
void ClearTransfers()
{
    std::lock_guard<std::mutex> lock(S().mtx);
    for(auto& d : S().devices)
    {
        d->transfers.clear();
        d->calls.clear();
    }
}

std::vector<std::string> Calls(int id)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FindLocked(id);
    return d ? d->calls : std::vector<std::string>();
}

// The endpoint must include the direction bit, e.g. 0x81, because reads look up the address as
// given. Use 0x80 to answer a control read.
void QueueIn(int id, uint8_t endpoint, std::vector<uint8_t> data)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    if(Device* d = FindLocked(id))
    {
        d->in[endpoint].push_back(std::move(data));
    }
}

// Replaces what was scripted for this operation instead of adding to it; a count of 0 cancels it.
void FailNext(int id, Op op, int error, int count)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    if(Device* d = FindLocked(id))
    {
        d->faults[op] = {error, count};
    }
}

// Affects writes by control, bulk or interrupt transfer. A write that fails does not use up the
// count.
void ShortNext(int id, Op op, int transferred, int count)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    if(Device* d = FindLocked(id))
    {
        d->shorts[op] = {transferred, count};
    }
}

// Unlike FailNext this is not counted down: it holds until it is set again or Reset is called.
void SetInitResult(int result)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    S().init_result = result;
}

// Ignores whether the device is plugged in, so driver state can be checked after Unplug, where
// libusb_kernel_driver_active reports an error.
bool KernelDriverActive(int id, int interface_number)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FindLocked(id);
    return d && d->driver_active.count(interface_number);
}

bool InterfaceClaimed(int id, int interface_number)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FindLocked(id);
    return d && d->claimed.count(interface_number);
}

int Configuration(int id)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FindLocked(id);
    // -1 marks an unknown id, since 0 can be a real value.
    return d ? d->configuration : -1;
}

int OpenHandles(int id)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FindLocked(id);
    return d ? d->open_handles : 0;
}

int OpenContexts()
{
    std::lock_guard<std::mutex> lock(S().mtx);
    return S().open_contexts;
}
}

using namespace FakeUsb;

extern "C" {

int LIBUSB_CALL libusb_init(libusb_context** ctx)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    if(S().init_result != LIBUSB_SUCCESS)
    {
        return S().init_result;
    }
    // A null pointer asks for libusb's default context, which is counted but has nothing to
    // allocate.
    if(ctx)
    {
        *ctx = new libusb_context;
    }
    S().open_contexts++;
    return LIBUSB_SUCCESS;
}

void LIBUSB_CALL libusb_exit(libusb_context* ctx)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    // The count stops at zero, so a context closed after Reset does not push it negative.
    if(S().open_contexts > 0)
    {
        S().open_contexts--;
    }
    delete ctx;
}

int LIBUSB_CALL libusb_set_option(libusb_context*, enum libusb_option, ...)
{
    return LIBUSB_SUCCESS;
}

ssize_t LIBUSB_CALL libusb_get_device_list(libusb_context*, libusb_device*** list)
{
    if(!list)
    {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    std::lock_guard<std::mutex> lock(S().mtx);
    std::vector<libusb_device*> present;
    for(auto& d : S().devices)
    {
        if(d->present)
        {
            // One reference per listed device, given back by libusb_free_device_list when asked to
            // unref.
            d->object.refs++;
            present.push_back(&d->object);
        }
    }
    // The extra zeroed slot is the null that ends the list. It comes from calloc because
    // libusb_free_device_list releases it with free.
    libusb_device** out = static_cast<libusb_device**>(calloc(present.size() + 1, sizeof(libusb_device*)));
    if(!out)
    {
        return LIBUSB_ERROR_NO_MEM;
    }
    std::copy(present.begin(), present.end(), out);
    *list = out;
    return static_cast<ssize_t>(present.size());
}

void LIBUSB_CALL libusb_free_device_list(libusb_device** list, int unref_devices)
{
    if(!list)
    {
        return;
    }
    // Walks to the closing null; with unref_devices zero the loop does not run and the caller
    // keeps the references.
    for(libusb_device** d = list; unref_devices && *d; d++)
    {
        libusb_unref_device(*d);
    }
    free(list);
}

libusb_device* LIBUSB_CALL libusb_ref_device(libusb_device* dev)
{
    if(dev)
    {
        dev->refs++;
    }
    return dev;
}

void LIBUSB_CALL libusb_unref_device(libusb_device* dev)
{
    if(dev && dev->refs > 0)
    {
        dev->refs--;
    }
}

// Answers for an unplugged device too, as presence is not checked. The fields come from the same
// bytes a GET_DESCRIPTOR request returns, so both views of a device agree.
int LIBUSB_CALL libusb_get_device_descriptor(libusb_device* dev, struct libusb_device_descriptor* desc)
{
    if(!dev || !desc)
    {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FindLocked(dev->id);
    if(!d)
    {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    std::vector<uint8_t> b = DeviceDescriptorBytes(d->info);
    *desc                  = {};
    desc->bLength            = b[0];
    desc->bDescriptorType    = b[1];
    // The shift binds tighter than the or, so bytes 0x00 and 0x02 give 0x0200.
    desc->bcdUSB             = uint16_t(b[2] | b[3] << 8);
    desc->bDeviceClass       = b[4];
    desc->bMaxPacketSize0    = b[7];
    desc->idVendor           = d->info.vendor_id;
    desc->idProduct          = d->info.product_id;
    desc->bcdDevice          = d->info.bcd_device;
    desc->iManufacturer      = b[14];
    desc->iProduct           = b[15];
    desc->iSerialNumber      = b[16];
    desc->bNumConfigurations = b[17];
    return LIBUSB_SUCCESS;
}

// The pointer outlives the lock: info is not changed after AddDevice and the Device stays in place
// until Reset.
static const VirtualUsbDevice* InfoOf(libusb_device* dev)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = dev ? FindLocked(dev->id) : nullptr;
    return d ? &d->info : nullptr;
}

uint8_t LIBUSB_CALL libusb_get_bus_number(libusb_device* dev)
{
    const VirtualUsbDevice* v = InfoOf(dev);
    return v ? v->bus : 0;
}

uint8_t LIBUSB_CALL libusb_get_device_address(libusb_device* dev)
{
    const VirtualUsbDevice* v = InfoOf(dev);
    return v ? v->address : 0;
}

uint8_t LIBUSB_CALL libusb_get_port_number(libusb_device* dev)
{
    const VirtualUsbDevice* v = InfoOf(dev);
    return v ? v->port : 0;
}

int LIBUSB_CALL libusb_get_port_numbers(libusb_device* dev, uint8_t* port_numbers, int port_numbers_len)
{
    const VirtualUsbDevice* v = InfoOf(dev);
    if(!v || !port_numbers || port_numbers_len < 1)
    {
        return LIBUSB_ERROR_OVERFLOW;
    }
    // Reports a path of one port, as for a device plugged straight into a root hub.
    port_numbers[0] = v->port;
    return 1;
}

int LIBUSB_CALL libusb_open(libusb_device* dev, libusb_device_handle** dev_handle)
{
    if(!dev || !dev_handle)
    {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d   = FindLocked(dev->id);
    int                         err = CheckLocked(d, Op::Open);
    if(err != LIBUSB_SUCCESS)
    {
        return err;
    }
    libusb_device_handle* h = new libusb_device_handle;
    h->dev                  = dev;
    // The handle holds its own reference, dropped in libusb_close, so the caller may free the
    // device list while the handle is open.
    dev->refs++;
    d->open_handles++;
    d->calls.push_back("open");
    *dev_handle = h;
    return LIBUSB_SUCCESS;
}

libusb_device_handle* LIBUSB_CALL libusb_open_device_with_vid_pid(libusb_context*, uint16_t vendor_id,
                                                                  uint16_t product_id)
{
    libusb_device* found = nullptr;
    {
        // The lock is confined to this block because libusb_open takes the same mutex and would
        // deadlock. Among devices with equal ids, the one added first is chosen.
        std::lock_guard<std::mutex> lock(S().mtx);
        for(auto& d : S().devices)
        {
            if(d->present && d->info.vendor_id == vendor_id && d->info.product_id == product_id)
            {
                found = &d->object;
                break;
            }
        }
    }
    libusb_device_handle* h = nullptr;
    return found && libusb_open(found, &h) == LIBUSB_SUCCESS ? h : nullptr;
}

libusb_device* LIBUSB_CALL libusb_get_device(libusb_device_handle* dev_handle)
{
    return dev_handle ? dev_handle->dev : nullptr;
}

// Gives an interface back; with auto-detach the kernel driver returns.
static void ReleaseLocked(Device& d, libusb_device_handle* h, int interface_number)
{
    h->claimed.erase(interface_number);
    d.claimed.erase(interface_number);
    d.calls.push_back("release " + std::to_string(interface_number));
    // The erase succeeds only if a claim on this handle removed the driver. A driver detached by
    // hand therefore stays detached after the release.
    if(h->auto_detached.erase(interface_number))
    {
        d.driver_active.insert(interface_number);
        d.calls.push_back("attach " + std::to_string(interface_number) + " (auto)");
    }
}

void LIBUSB_CALL libusb_close(libusb_device_handle* dev_handle)
{
    if(!dev_handle)
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(S().mtx);
        if(Device* d = FromHandleLocked(dev_handle))
        {
            // Works on a copy because ReleaseLocked erases from the handle's own set, which would
            // invalidate the loop's iterator. There is no presence check, so an unplugged device
            // also gets its claims released.
            std::set<int> claimed = dev_handle->claimed;
            for(int n : claimed)
            {
                ReleaseLocked(*d, dev_handle, n);
            }
            d->open_handles--;
            d->calls.push_back("close");
        }
    }
    // Must come before the delete, since it reads the handle. It needs no lock as the count is
    // atomic.
    libusb_unref_device(dev_handle->dev);
    delete dev_handle;
}

int LIBUSB_CALL libusb_set_configuration(libusb_device_handle* dev_handle, int configuration)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d   = FromHandleLocked(dev_handle);
    int                         err = CheckLocked(d, Op::SetConfiguration);
    if(err != LIBUSB_SUCCESS)
    {
        return err;
    }
    // Any number is accepted, and existing claims are left alone.
    d->configuration = configuration;
    d->calls.push_back("set_configuration " + std::to_string(configuration));
    return LIBUSB_SUCCESS;
}

// Has no Op of its own, so FailNext cannot make it fail.
int LIBUSB_CALL libusb_get_configuration(libusb_device_handle* dev_handle, int* config)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FromHandleLocked(dev_handle);
    if(!d || !config)
    {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    if(!d->present)
    {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    *config = d->configuration;
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_claim_interface(libusb_device_handle* dev_handle, int interface_number)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FromHandleLocked(dev_handle);
    int err = CheckInterfaceLocked(d, Op::ClaimInterface, interface_number);
    if(err != LIBUSB_SUCCESS)
    {
        return err;
    }
    // Claiming again through the same handle succeeds and records nothing. This test has to come
    // before the next one, because the device's set contains this handle's claims too.
    if(dev_handle->claimed.count(interface_number))
    {
        return LIBUSB_SUCCESS;
    }
    if(d->claimed.count(interface_number))
    {
        return LIBUSB_ERROR_BUSY;
    }
    // An attached driver blocks the claim unless auto-detach is on. With it on, claiming interface
    // 0 logs "detach 0 (auto)" and "claim 0", and the release later logs "release 0" and "attach 0
    // (auto)".
    if(d->driver_active.count(interface_number))
    {
        if(!dev_handle->auto_detach)
        {
            return LIBUSB_ERROR_BUSY;
        }
        d->driver_active.erase(interface_number);
        dev_handle->auto_detached.insert(interface_number);
        d->calls.push_back("detach " + std::to_string(interface_number) + " (auto)");
    }
    d->claimed.insert(interface_number);
    dev_handle->claimed.insert(interface_number);
    d->calls.push_back("claim " + std::to_string(interface_number));
    return LIBUSB_SUCCESS;
}

// Releases what this handle claimed; another handle's claim gives LIBUSB_ERROR_NOT_FOUND. On an
// unplugged device it fails and the claim remains until libusb_close.
int LIBUSB_CALL libusb_release_interface(libusb_device_handle* dev_handle, int interface_number)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FromHandleLocked(dev_handle);
    int err = CheckInterfaceLocked(d, Op::ReleaseInterface, interface_number);
    if(err != LIBUSB_SUCCESS)
    {
        return err;
    }
    if(!dev_handle->claimed.count(interface_number))
    {
        return LIBUSB_ERROR_NOT_FOUND;
    }
    ReleaseLocked(*d, dev_handle, interface_number);
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_kernel_driver_active(libusb_device_handle* dev_handle, int interface_number)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FromHandleLocked(dev_handle);
    if(!d || !ValidInterface(interface_number))
    {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    if(!d->present)
    {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    return d->driver_active.count(interface_number) ? 1 : 0;
}

int LIBUSB_CALL libusb_detach_kernel_driver(libusb_device_handle* dev_handle, int interface_number)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FromHandleLocked(dev_handle);
    int err = CheckInterfaceLocked(d, Op::DetachKernelDriver, interface_number);
    if(err != LIBUSB_SUCCESS)
    {
        return err;
    }
    // The erase both tests and detaches: it returns 0 when no driver was attached. The handle
    // keeps no note of this, so the caller must attach the driver again itself.
    if(!d->driver_active.erase(interface_number))
    {
        return LIBUSB_ERROR_NOT_FOUND;
    }
    d->calls.push_back("detach " + std::to_string(interface_number));
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_attach_kernel_driver(libusb_device_handle* dev_handle, int interface_number)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FromHandleLocked(dev_handle);
    int err = CheckInterfaceLocked(d, Op::AttachKernelDriver, interface_number);
    if(err != LIBUSB_SUCCESS)
    {
        return err;
    }
    if(!d->driver_bound.count(interface_number))
    {
        return LIBUSB_ERROR_NOT_FOUND;
    }
    // A claimed interface cannot take its driver back, so the release has to come before the
    // attach.
    if(d->driver_active.count(interface_number) || d->claimed.count(interface_number))
    {
        return LIBUSB_ERROR_BUSY;
    }
    d->driver_active.insert(interface_number);
    d->calls.push_back("attach " + std::to_string(interface_number));
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_set_auto_detach_kernel_driver(libusb_device_handle* dev_handle, int enable)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FromHandleLocked(dev_handle);
    if(!d)
    {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    // Takes effect at the next claim. Drivers already pushed aside are still restored on release,
    // even if this is switched off in between.
    dev_handle->auto_detach = enable != 0;
    d->calls.push_back(std::string("auto_detach ") + (enable ? "1" : "0"));
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_set_interface_alt_setting(libusb_device_handle* dev_handle, int interface_number,
                                                 int alternate_setting)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FromHandleLocked(dev_handle);
    if(!d || !dev_handle->claimed.count(interface_number))
    {
        return LIBUSB_ERROR_NOT_FOUND;
    }
    // Logged before the presence check, so the attempt is visible even when the device is
    // unplugged; libusb_clear_halt and libusb_reset_device do the same.
    d->calls.push_back("alt_setting " + std::to_string(interface_number) + " " + std::to_string(alternate_setting));
    return d->present ? LIBUSB_SUCCESS : LIBUSB_ERROR_NO_DEVICE;
}

int LIBUSB_CALL libusb_clear_halt(libusb_device_handle* dev_handle, unsigned char endpoint)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FromHandleLocked(dev_handle);
    if(!d)
    {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    char name[32];
    snprintf(name, sizeof(name), "clear_halt 0x%02x", endpoint);
    d->calls.push_back(name);
    return d->present ? LIBUSB_SUCCESS : LIBUSB_ERROR_NO_DEVICE;
}

int LIBUSB_CALL libusb_reset_device(libusb_device_handle* dev_handle)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FromHandleLocked(dev_handle);
    if(!d)
    {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    // Records the reset and changes nothing else: claims, configuration and queued replies survive
    // it.
    d->calls.push_back("reset");
    return d->present ? LIBUSB_SUCCESS : LIBUSB_ERROR_NO_DEVICE;
}

// Like EndpointTransfer, but the byte count is the return value and errors are negative. Calls
// with bad arguments leave no record; others are recorded, failed ones included.
int LIBUSB_CALL libusb_control_transfer(libusb_device_handle* dev_handle, uint8_t request_type, uint8_t bRequest,
                                        uint16_t wValue, uint16_t wIndex, unsigned char* data, uint16_t wLength,
                                        unsigned int timeout)
{
    if(!data && wLength > 0)
    {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FromHandleLocked(dev_handle);
    if(!d)
    {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    bool     in = request_type & LIBUSB_ENDPOINT_IN;
    Transfer t{Transfer::Control, uint8_t(in ? LIBUSB_ENDPOINT_IN : LIBUSB_ENDPOINT_OUT), request_type, bRequest, wValue,
               wIndex};
    t.length     = wLength;
    t.timeout_ms = timeout;
    t.result     = CheckLocked(d, Op::Control);
    if(t.result == LIBUSB_SUCCESS && in)
    {
        // A queued reply takes precedence over the built-in descriptors, so a test can replace
        // what the device would say about itself.
        std::optional<std::vector<uint8_t>> reply = TakeInLocked(*d, LIBUSB_ENDPOINT_IN);
        // The type must equal LIBUSB_ENDPOINT_IN exactly: with no other bits set it is a standard
        // request to the device itself. Class and vendor requests need a queued reply.
        if(!reply && request_type == LIBUSB_ENDPOINT_IN && bRequest == USB_REQ_GET_DESCRIPTOR)
        {
            reply = StandardDescriptor(d->info, wValue);
        }
        if(reply)
        {
            // Cut to the requested length, as callers often read a descriptor's first bytes to
            // learn its size; byte 0 still holds the full length.
            t.transferred = static_cast<int>(std::min<size_t>(reply->size(), wLength));
            t.bytes.assign(reply->begin(), reply->begin() + t.transferred);
            if(t.transferred > 0)
            {
                memcpy(data, t.bytes.data(), t.transferred);
            }
            t.result = t.transferred;
        }
        else
        {
            t.result = LIBUSB_ERROR_TIMEOUT;
        }
    }
    else if(!in)
    {
        t.bytes.assign(data, data + wLength);
        if(t.result == LIBUSB_SUCCESS)
        {
            std::optional<int> short_count = TakeLocked(d->shorts, Op::Control);
            // The type is spelled out because wLength is a uint16_t, and clamp cannot deduce one
            // type from mixed arguments.
            t.transferred = short_count ? std::clamp<int>(*short_count, 0, wLength) : wLength;
            t.result      = t.transferred;
        }
    }
    d->transfers.push_back(t);
    return t.result;
}

int LIBUSB_CALL libusb_bulk_transfer(libusb_device_handle* dev_handle, unsigned char endpoint, unsigned char* data,
                                     int length, int* actual_length, unsigned int timeout)
{
    return EndpointTransfer(dev_handle, Transfer::Bulk, Op::Bulk, endpoint, data, length, actual_length, timeout);
}

int LIBUSB_CALL libusb_interrupt_transfer(libusb_device_handle* dev_handle, unsigned char endpoint,
                                          unsigned char* data, int length, int* actual_length, unsigned int timeout)
{
    return EndpointTransfer(dev_handle, Transfer::Interrupt, Op::Interrupt, endpoint, data, length, actual_length,
                            timeout);
}

// Reads the device's text directly instead of going through a control transfer, so it leaves no
// record and scripted control faults do not touch it. Index 0 is refused because it is the
// language list.
int LIBUSB_CALL libusb_get_string_descriptor_ascii(libusb_device_handle* dev_handle, uint8_t desc_index,
                                                   unsigned char* data, int length)
{
    if(desc_index == 0 || !data || length <= 0)
    {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    std::lock_guard<std::mutex> lock(S().mtx);
    Device*                     d = FromHandleLocked(dev_handle);
    if(!d)
    {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    if(!d->present)
    {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    const std::string* s = StringAt(d->info, desc_index);
    if(!s)
    {
        return LIBUSB_ERROR_PIPE; // the device stalls a request for a string it lacks
    }
    // Leaves room for the closing zero: "Mouse" read with length 4 gives "Mou" and returns 3.
    size_t n = std::min<size_t>(s->size(), static_cast<size_t>(length) - 1);
    for(size_t i = 0; i < n; i++)
    {
        unsigned char c = static_cast<unsigned char>((*s)[i]);
        data[i]         = c < 0x80 ? c : '?';
    }
    data[n] = 0;
    return static_cast<int>(n);
}

// Returns static text that the caller must not free, also for a code outside the table.
const char* LIBUSB_CALL libusb_error_name(int errcode)
{
    const ErrorText* e = FindError(errcode);
    return e ? e->name : "**UNKNOWN**";
}

const char* LIBUSB_CALL libusb_strerror(int errcode)
{
    const ErrorText* e = FindError(errcode);
    return e ? e->text : "Other error";
}
}
