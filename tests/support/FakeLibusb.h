#pragma once

#include <cstdint>
#include <string>
#include <vector>

// In-memory stand-in for libusb (synchronous API), linked into the tests in
// place of the real library: same C functions. Virtual devices are listed by
// libusb_get_device_list; every transfer is recorded with its bytes; IN data
// is scripted per endpoint; errors are injected per operation.
namespace FakeUsb
{
struct VirtualUsbDevice
{
    uint16_t         vendor_id    = 0;
    uint16_t         product_id   = 0;
    uint8_t          bus          = 1;
    uint8_t          address      = 1;
    uint8_t          port         = 1;
    uint16_t         bcd_device   = 0x0100;
    uint8_t          device_class = 0;
    // String descriptors 1, 2 and 3; an empty one has index 0 in the device descriptor.
    std::string      manufacturer;
    std::string      product;
    std::string      serial;
    int              configuration = 1;
    // Interfaces a kernel driver is bound to when the device appears.
    std::vector<int> kernel_driver_interfaces;
};

enum class Op
{
    Open,
    ClaimInterface,
    ReleaseInterface,
    DetachKernelDriver,
    AttachKernelDriver,
    SetConfiguration,
    Control,
    Bulk,
    Interrupt,
};

struct Transfer
{
    enum Kind { Control, Bulk, Interrupt } kind;
    // Bulk/interrupt: the endpoint address. Control: 0x80 for IN, 0x00 for OUT.
    uint8_t              endpoint     = 0;
    uint8_t              request_type = 0; // control only
    uint8_t              request      = 0;
    uint16_t             value        = 0;
    uint16_t             index        = 0;
    std::vector<uint8_t> bytes;            // OUT: the data sent; IN: what was returned
    int                  length     = 0;   // the length asked
    unsigned int         timeout_ms = 0;
    int                  result     = 0;   // the return value
    int                  transferred = 0;  // bytes moved
};

// Returns the device's id, used by every call below.
int  AddDevice(const VirtualUsbDevice& dev);
// The device goes: it leaves the list and open handles fail with LIBUSB_ERROR_NO_DEVICE.
void Unplug(int id);
// Forgets every device, recording, script and fault.
void Reset();

std::vector<Transfer>    Transfers(int id);
void                     ClearTransfers();
// State changes in order, e.g. "open", "detach 0", "claim 0", "release 0",
// "attach 0", "auto_detach 1", "set_configuration 1", "close".
std::vector<std::string> Calls(int id);

// IN data for an endpoint (0x80 for control IN), used once each in order. A
// reply longer than the length asked is cut. With nothing queued an IN
// transfer fails with LIBUSB_ERROR_TIMEOUT (at once); a control IN GET_DESCRIPTOR
// for the device or a string descriptor is answered from the device's data.
void QueueIn(int id, uint8_t endpoint, std::vector<uint8_t> data);
// The next `count` calls of op on the device return `error` (LIBUSB_ERROR_*).
void FailNext(int id, Op op, int error, int count = 1);
// The next `count` OUT transfers of op (Control, Bulk, Interrupt) move only
// `transferred` bytes and report success.
void ShortNext(int id, Op op, int transferred, int count = 1);
// libusb_init returns this (0 by default).
void SetInitResult(int result);

bool KernelDriverActive(int id, int interface_number);
bool InterfaceClaimed(int id, int interface_number);
int  Configuration(int id);
int  OpenHandles(int id);
int  OpenContexts();
}
