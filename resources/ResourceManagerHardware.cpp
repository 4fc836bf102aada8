/*
 * Answers the hardware list queries of ResourceManager. Each public getter first offers its
 * request to the local client through WithLocalClient, and reads this machine's own hardware only
 * when that request did not run. The local path goes through helpers that turn one library or bus
 * record into one entry. The HID and USB helpers build all their entries before they free the
 * library's list, and nothing here is kept between calls.
 */
#include "ResourceManager.h"

#include "DetectionManager.h"
#include "LogManager.h"
#include "NetworkClient.h"
#include "StringUtils.h"
#include "hid/HidDevice.h"
#include "hid/UsbContext.h"
#include "i2c_smbus/i2c_smbus.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include <hidapi/hidapi.h>
#include <libusb.h>

namespace
{
constexpr const char* RESOURCEMANAGER = "ResourceManager";

// String descriptors are read into a buffer of this size.
constexpr int USB_STRING_BUFFER_SIZE = 256;

// A device string that is not valid UTF-32 gives an empty text rather than
// ending the whole list.
std::string DeviceText(const wchar_t* text)
{
    // Only a string that fails to convert comes back empty when it was not.
    std::string utf8 = HidText(text);
    // The pointer is tested before its first character, so a null string is not read. Null and
    // empty sources give no log line, as nothing was lost.
    if(utf8.empty() && text && *text)
    {
        LOG_DEBUG("[%s] Dropping a HID string that is not valid Unicode", RESOURCEMANAGER);
    }
    return utf8;
}

HIDDeviceEntry EntryFromHID(const hid_device_info& info)
{
    HIDDeviceEntry entry;
    entry.vendor_id        = info.vendor_id;
    entry.product_id       = info.product_id;
    entry.release_number   = info.release_number;
    entry.usage_page       = info.usage_page;
    entry.usage            = info.usage;
    entry.interface_number = info.interface_number;
    entry.serial_number    = DeviceText(info.serial_number);
    entry.manufacturer     = DeviceText(info.manufacturer_string);
    entry.product          = DeviceText(info.product_string);
    // hidapi may leave the path null; it is stored as empty text then.
    entry.path             = info.path ? info.path : "";
    return entry;
}

std::vector<HIDDeviceEntry> LocalHIDDevices()
{
    std::vector<HIDDeviceEntry> list;
    // Vendor 0 and product 0 match every HID device. The result is null both on failure and when
    // nothing is found, so either gives an empty list.
    hid_device_info*            devices = hid_enumerate(0, 0);
    for(hid_device_info* info = devices; info; info = info->next)
    {
        list.push_back(EntryFromHID(*info));
    }
    // Frees the whole chain with its strings, so it must follow the loop. Null is accepted.
    hid_free_enumeration(devices);
    return list;
}

// The bus object's name need not be terminated; the entry's always is.
I2CBusEntry EntryFromBus(const i2c_smbus_interface& bus)
{
    I2CBusEntry entry;
    // One place is kept for the terminator, so the write at index length stays inside the array.
    // With an array of 8, a name of 10 characters keeps 7 and the NUL goes to index 7.
    std::size_t length = strnlen(bus.device_name, sizeof(entry.device_name) - 1);
    std::memcpy(entry.device_name, bus.device_name, length);
    entry.device_name[length]  = '\0';
    entry.port_id              = bus.port_id;
    entry.pci_device           = bus.pci_device;
    entry.pci_vendor           = bus.pci_vendor;
    entry.pci_subsystem_device = bus.pci_subsystem_device;
    entry.pci_subsystem_vendor = bus.pci_subsystem_vendor;
    entry.bus_id               = bus.bus_id;
    return entry;
}

std::vector<I2CBusEntry> LocalI2CBuses()
{
    std::vector<I2CBusEntry> list;
    // Bus pointers are used only during the visit; the list keeps entries filled from them.
    DetectionManager::Get()->VisitI2CBuses([&](i2c_smbus_interface* bus) {
        if(bus)
        {
            list.push_back(EntryFromBus(*bus));
        }
    });
    return list;
}

// Empty when the index is 0 or the read fails; cut at the first NUL.
std::string UsbString(libusb_device_handle* handle, uint8_t index)
{
    // USB uses index 0 to say that the device has no such string; descriptor 0 itself holds the
    // language table.
    if(index == 0)
    {
        return std::string();
    }
    unsigned char buffer[USB_STRING_BUFFER_SIZE] = {};
    int           read = libusb_get_string_descriptor_ascii(handle, index, buffer, USB_STRING_BUFFER_SIZE);
    if(read <= 0)
    {
        return std::string();
    }
    const char* text = reinterpret_cast<const char*>(buffer);
    // The result of the read is a byte count, which bounds the search for a NUL. A read of 12 with
    // a NUL at offset 5 gives 5 characters.
    return std::string(text, strnlen(text, std::min(read, USB_STRING_BUFFER_SIZE)));
}

// Gives nothing only when the device descriptor cannot be read.
std::optional<USBDeviceEntry> EntryFromUSB(libusb_device* device)
{
    libusb_device_descriptor descriptor;
    if(libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS)
    {
        return std::nullopt;
    }
    USBDeviceEntry entry;
    entry.vendor_id  = descriptor.idVendor;
    entry.product_id = descriptor.idProduct;

    libusb_device_handle* handle = nullptr;
    // Opening can fail, often for lack of permission. The ids came from the descriptor, which
    // needs no handle, so the device is still listed, without its strings.
    if(libusb_open(device, &handle) == LIBUSB_SUCCESS && handle)
    {
        entry.serial_number = UsbString(handle, descriptor.iSerialNumber);
        entry.manufacturer  = UsbString(handle, descriptor.iManufacturer);
        entry.product       = UsbString(handle, descriptor.iProduct);
        libusb_close(handle);
    }
    return entry;
}

std::vector<USBDeviceEntry> LocalUSBDevices()
{
    std::vector<USBDeviceEntry> list;
    // The null context passed below means libusb's default one, which has to exist before the
    // call.
    if(!AcquireDefaultUsbContext())
    {
        return list;
    }
    libusb_device** devices = nullptr;
    ssize_t         count   = libusb_get_device_list(nullptr, &devices);
    // A negative count is a libusb error code.
    if(count < 0 || !devices)
    {
        return list;
    }
    for(ssize_t i = 0; i < count && devices[i]; i++)
    {
        if(std::optional<USBDeviceEntry> entry = EntryFromUSB(devices[i]))
        {
            list.push_back(std::move(*entry));
        }
    }
    // The 1 also drops the reference held on each device, so no device pointer may be used after
    // this.
    libusb_free_device_list(devices, 1);
    return list;
}
}

// Once the request has run, its answer stands even when empty: a server without HID devices gives
// an empty list, not this machine's devices.
std::vector<HIDDeviceEntry> ResourceManager::GetHIDDeviceList()
{
    std::vector<HIDDeviceEntry> list;
    if(WithLocalClient(0, [&](NetworkClient* c) { list = c->SendRequest_HIDDevices(); }))
    {
        return list;
    }
    return LocalHIDDevices();
}

std::vector<I2CBusEntry> ResourceManager::GetI2CBusList()
{
    std::vector<I2CBusEntry> list;
    if(WithLocalClient(0, [&](NetworkClient* c) { list = c->SendRequest_I2CBuses(); }))
    {
        return list;
    }
    return LocalI2CBuses();
}

std::vector<USBDeviceEntry> ResourceManager::GetLibUSBDeviceList()
{
    std::vector<USBDeviceEntry> list;
    if(WithLocalClient(0, [&](NetworkClient* c) { list = c->SendRequest_USBDevices(); }))
    {
        return list;
    }
    return LocalUSBDevices();
}

std::vector<std::string> ResourceManager::GetSerialPortList()
{
    std::vector<std::string> list;
    if(WithLocalClient(0, [&](NetworkClient* c) { list = c->SendRequest_SerialPorts(); }))
    {
        return list;
    }
    return serial_port::get_serial_ports();
}

std::vector<SerialDeviceInfo> ResourceManager::GetUSBSerialDeviceList()
{
    std::vector<SerialDeviceInfo> list;
    if(WithLocalClient(0, [&](NetworkClient* c) { list = c->SendRequest_USBSerialDevices(); }))
    {
        return list;
    }
    return list_usb_serial_devices();
}
