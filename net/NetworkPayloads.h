/*
 * Turns status, device, plug-in, log and progress data into packet bytes and back, with free
 * functions that keep no state between calls. Builders append fields to a NetPayloadWriter. Apart
 * from status and controller count, the payloads begin with a u32 holding their own total size,
 * written as 0 and patched once the fields are in. The parsers for those compare that u32 with the
 * received size first and then take the fields in wire order, so a field added or moved on one
 * side must change on the other too. The list payloads share one frame and supply a lambda that
 * handles a single entry.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "HardwareIdentity.h"
#include "serial/serial_port.h"
#include "LogManager.h"
#include "NetworkProtocol.h"

// Structured payloads of the remote-control protocol: one builder for what a
// server sends and one parser for what a client reads back. Parsers take the
// payload as received and never read past it; what does not fit is dropped.

// ---- Status (packet 10)

inline std::vector<unsigned char> BuildStatusPayload(uint32_t packet_id, NetStatus status)
{
    NetPayloadWriter w;
    w.bytes.reserve(8);
    return w.U32(packet_id).U32(static_cast<uint32_t>(status)).bytes;
}

// ---- Controller count (packet 0)

static constexpr uint32_t NET_MAX_INDEXED_CONTROLLERS = 0x10000;

// The ids go out only from version 6 on; an older peer gets the bare count. Three ids make 16
// bytes for version 6 (4 + 3 * 4) and 4 bytes for version 5, where the parser makes up the ids 0,
// 1 and 2.
inline std::vector<unsigned char> BuildControllerCountPayload(const std::vector<uint32_t>& ids, uint32_t version)
{
    NetPayloadWriter w;
    w.U32(static_cast<uint32_t>(ids.size()));
    if(version >= 6)
    {
        for(uint32_t id : ids)
        {
            w.U32(id);
        }
    }
    return w.bytes;
}

struct ControllerCountReply
{
    std::vector<uint32_t> ids;
    // Version 6 only: the size did not match the count and the list was emptied.
    bool                  size_mismatch = false;
};

// Nothing for a payload under 4 bytes; below version 6 the ids are the
// server's indices.
inline std::optional<ControllerCountReply> ParseControllerCountPayload(const unsigned char* data, uint32_t size,
                                                                       uint32_t version)
{
    NetPayloadReader r(data, size);
    std::optional<uint32_t> count = r.U32();
    if(!count)
    {
        return std::nullopt;
    }
    ControllerCountReply reply;
    if(version < 6)
    {
        // An index list of billions of entries is no list: no server
        // serves more devices than this.
        uint32_t n = *count < NET_MAX_INDEXED_CONTROLLERS ? *count : NET_MAX_INDEXED_CONTROLLERS;
        for(uint32_t i = 0; i < n; i++)
        {
            reply.ids.push_back(i);
        }
        return reply;
    }
    // Computed in 64 bits because the count comes from the wire: 0x40000000 ids would need 4 +
    // 2^32 bytes, which wraps to 4 in 32 bits and would match a payload holding nothing but the
    // count.
    if(uint64_t(size) != 4 + 4 * uint64_t(*count))
    {
        reply.size_mismatch = true;
        return reply;
    }
    for(uint32_t i = 0; i < *count; i++)
    {
        // The exact size match above means the payload holds *count whole ids, so the optional has
        // a value here.
        reply.ids.push_back(*r.U32());
    }
    return reply;
}

// ---- Hardware lists (packets 120 to 124)

// u32 leading size, u16 count, the entries written by `write_entry`.
template <class T, class WriteEntry>
std::vector<unsigned char> BuildListPayload(const std::vector<T>& entries, WriteEntry&& write_entry)
{
    NetPayloadWriter w;
    // The count field is a u16, so entries past 65535 are left out. Without the clamp, 70000
    // entries would be announced as 4464 while 70000 were written.
    std::size_t      count = entries.size() < 0xFFFF ? entries.size() : 0xFFFF;
    w.U32(0).U16(static_cast<uint16_t>(count));
    for(std::size_t i = 0; i < count; i++)
    {
        write_entry(w, entries[i]);
    }
    // Patched last, because entries with texts vary in length and the total is known only now.
    return w.PatchLeadingSize().bytes;
}

// The common frame of a list reply: more than 5 bytes, leading size equal to
// the size, then up to count entries; the first entry that does not fit
// completely ends the list.
template <class T, class ReadEntry>
std::vector<T> ParseListPayload(const unsigned char* data, uint32_t size, ReadEntry&& read_entry)
{
    std::vector<T> out;
    // A rejected frame and a list with no entries both come back empty; callers cannot tell them
    // apart. At least 6 bytes are needed for the size and the count, which is why the count below
    // is dereferenced unchecked.
    if(size <= 5 || !NetLeadingSizeMatches(data, size))
    {
        return out;
    }
    NetPayloadReader r(data, size);
    r.Skip(4);
    uint16_t count = *r.U16();
    for(uint16_t i = 0; i < count; i++)
    {
        // A fresh entry each round: one that fails halfway is discarded with its partial fields,
        // while those already in `out` are kept.
        T entry;
        if(!read_entry(r, entry) || !r.Ok())
        {
            break;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

inline std::vector<unsigned char> BuildI2CBusListPayload(const std::vector<I2CBusEntry>& buses)
{
    return BuildListPayload(buses, [](NetPayloadWriter& w, const I2CBusEntry& e)
    {
        w.Raw(e.device_name, sizeof(e.device_name));
        // The signed fields travel as their 32-bit patterns: -1 goes out as 0xFFFFFFFF and the
        // parser's cast turns it back into -1.
        w.U32(uint32_t(e.port_id)).U32(uint32_t(e.pci_device)).U32(uint32_t(e.pci_vendor));
        w.U32(uint32_t(e.pci_subsystem_device)).U32(uint32_t(e.pci_subsystem_vendor)).U32(uint32_t(e.bus_id));
    });
}

inline std::vector<I2CBusEntry> ParseI2CBusListPayload(const unsigned char* data, uint32_t size)
{
    return ParseListPayload<I2CBusEntry>(data, size, [](NetPayloadReader& r, I2CBusEntry& e)
    {
        // The struct is at least as large as the name plus its six 4-byte fields, so this one
        // check covers the copy and the unchecked reads below.
        if(!r.Has(sizeof(I2CBusEntry)))
        {
            return false;
        }
        std::memcpy(e.device_name, r.Here(), sizeof(e.device_name));
        // The sender's bytes may fill the whole array without a zero; forcing one keeps later
        // string use inside it, at the cost of the last character.
        e.device_name[sizeof(e.device_name) - 1] = '\0';
        r.Skip(sizeof(e.device_name));
        // Same order as in BuildI2CBusListPayload; the types are all alike, so a swap would
        // compile and mix up the values.
        int32_t* fields[] = {&e.port_id, &e.pci_device, &e.pci_vendor, &e.pci_subsystem_device, &e.pci_subsystem_vendor, &e.bus_id};
        for(int32_t* f : fields)
        {
            *f = static_cast<int32_t>(*r.U32());
        }
        return true;
    });
}

inline std::vector<unsigned char> BuildHIDDeviceListPayload(const std::vector<HIDDeviceEntry>& devices)
{
    return BuildListPayload(devices, [](NetPayloadWriter& w, const HIDDeviceEntry& e)
    {
        w.U16(e.vendor_id).U16(e.product_id).U16(e.release_number).U16(e.usage_page).U16(e.usage);
        w.U32(uint32_t(e.interface_number));
        w.CountedText(e.serial_number).CountedText(e.manufacturer).CountedText(e.product).CountedText(e.path);
    });
}

inline std::vector<HIDDeviceEntry> ParseHIDDeviceListPayload(const unsigned char* data, uint32_t size)
{
    return ParseListPayload<HIDDeviceEntry>(data, size, [](NetPayloadReader& r, HIDDeviceEntry& e)
    {
        // Declarators in one declaration are initialized left to right, so the reads follow the
        // wire order. As arguments of a function call their order would not be guaranteed.
        auto vid = r.U16(), pid = r.U16(), rel = r.U16(), page = r.U16(), usage = r.U16();
        auto iface = r.U32();
        auto serial = r.CountedText(), manufacturer = r.CountedText(), product = r.CountedText(), path = r.CountedText();
        // One check after the reads stands in for testing ten optionals; they must not be
        // dereferenced before it.
        if(!r.Ok())
        {
            return false;
        }
        // Values are placed by position, so this line depends on the member order of
        // HIDDeviceEntry.
        e = HIDDeviceEntry{*vid, *pid, *rel, *page, *usage, static_cast<int32_t>(*iface), *serial, *manufacturer, *product, *path};
        return true;
    });
}

inline std::vector<unsigned char> BuildUSBDeviceListPayload(const std::vector<USBDeviceEntry>& devices)
{
    return BuildListPayload(devices, [](NetPayloadWriter& w, const USBDeviceEntry& e)
    {
        w.U16(e.vendor_id).U16(e.product_id).CountedText(e.serial_number).CountedText(e.manufacturer).CountedText(e.product);
    });
}

inline std::vector<USBDeviceEntry> ParseUSBDeviceListPayload(const unsigned char* data, uint32_t size)
{
    return ParseListPayload<USBDeviceEntry>(data, size, [](NetPayloadReader& r, USBDeviceEntry& e)
    {
        auto vid = r.U16(), pid = r.U16();
        auto serial = r.CountedText(), manufacturer = r.CountedText(), product = r.CountedText();
        if(!r.Ok())
        {
            return false;
        }
        // Placed by position as well: reordering the three strings in USBDeviceEntry would swap
        // them here without an error.
        e = USBDeviceEntry{*vid, *pid, *serial, *manufacturer, *product};
        return true;
    });
}

inline std::vector<unsigned char> BuildSerialPortListPayload(const std::vector<std::string>& ports)
{
    return BuildListPayload(ports, [](NetPayloadWriter& w, const std::string& port) { w.CountedText(port); });
}

inline std::vector<std::string> ParseSerialPortListPayload(const unsigned char* data, uint32_t size)
{
    return ParseListPayload<std::string>(data, size, [](NetPayloadReader& r, std::string& port)
    {
        auto text = r.CountedText();
        if(!text)
        {
            return false;
        }
        port = *text;
        return true;
    });
}

inline std::vector<unsigned char> BuildUSBSerialDeviceListPayload(const std::vector<SerialDeviceInfo>& devices)
{
    return BuildListPayload(devices, [](NetPayloadWriter& w, const SerialDeviceInfo& e)
    {
        w.U16(e.vid).U16(e.pid).CountedText(e.port_name).CountedText(e.hardware_id);
    });
}

inline std::vector<SerialDeviceInfo> ParseUSBSerialDeviceListPayload(const unsigned char* data, uint32_t size)
{
    return ParseListPayload<SerialDeviceInfo>(data, size, [](NetPayloadReader& r, SerialDeviceInfo& e)
    {
        auto vid = r.U16(), pid = r.U16();
        auto port = r.CountedText(), hardware_id = r.CountedText();
        if(!r.Ok())
        {
            return false;
        }
        e.vid         = *vid;
        e.pid         = *pid;
        e.port_name   = *port;
        e.hardware_id = *hardware_id;
        return true;
    });
}

// ---- Plug-in list (packet 200)

struct NetPluginListEntry
{
    std::string name;
    std::string description;
    std::string version;
    uint32_t    index            = 0;
    uint32_t    protocol_version = 0;
};

inline std::vector<unsigned char> BuildPluginListPayload(const std::vector<NetPluginListEntry>& plugins)
{
    return BuildListPayload(plugins, [](NetPayloadWriter& w, const NetPluginListEntry& p)
    {
        w.CountedText(p.name).CountedText(p.description).CountedText(p.version).U32(p.index).U32(p.protocol_version);
    });
}

// ---- Log message (packet 304)

inline std::vector<unsigned char> BuildLogMessagePayload(const LogMessage& message)
{
    NetPayloadWriter w;
    w.U32(0).U32(message.level).U32(message.line).U32(message.time_ms);
    w.CountedText(message.filename).CountedText(message.buffer);
    return w.PatchLeadingSize().bytes;
}

// Only a complete message comes back.
inline std::optional<LogMessage> ParseLogMessagePayload(const unsigned char* data, uint32_t size)
{
    // Just a lower bound for the frame. The fixed fields alone take 16 bytes, and a payload
    // between the two sizes is caught by the Ok check after the reads.
    if(size < 8 || !NetLeadingSizeMatches(data, size))
    {
        return std::nullopt;
    }
    NetPayloadReader r(data, size);
    r.Skip(4);
    auto level = r.U32(), line = r.U32(), time_ms = r.U32();
    auto file = r.CountedText(), text = r.CountedText();
    if(!r.Ok())
    {
        return std::nullopt;
    }
    LogMessage message;
    message.level    = *level;
    message.line     = *line;
    message.time_ms  = *time_ms;
    message.filename = *file;
    message.buffer   = *text;
    return message;
}

// ---- Detection progress (packet 102)

inline std::vector<unsigned char> BuildDetectionProgressPayload(uint32_t percent, const std::string& text)
{
    return NetPayloadWriter().U32(0).U32(percent).CountedText(text).PatchLeadingSize().bytes;
}

struct DetectionProgressReply
{
    // Set independently of the text: a frame that ends after the percent still delivers it and
    // leaves `text` empty. Both are empty when the frame itself is rejected.
    std::optional<uint32_t>    percent;
    std::optional<std::string> text;
};

inline DetectionProgressReply ParseDetectionProgressPayload(const unsigned char* data, uint32_t size)
{
    DetectionProgressReply reply;
    if(size < 8 || !NetLeadingSizeMatches(data, size))
    {
        return reply;
    }
    NetPayloadReader r(data, size);
    r.Skip(4);
    reply.percent = r.U32();
    reply.text    = r.CountedText();
    return reply;
}

// ---- Device update (packet 1150)

struct DeviceUpdateFrame
{
    uint32_t             event = 0;
    // Points into the payload given to the parser, without a copy, so the frame must not outlive
    // that buffer or be used after it changes.
    const unsigned char* data  = nullptr;
    uint32_t             size  = 0;
};

inline std::optional<DeviceUpdateFrame> ParseDeviceUpdatePayload(const unsigned char* data, uint32_t size)
{
    if(size < 8 || !NetLeadingSizeMatches(data, size))
    {
        return std::nullopt;
    }
    // Leading size in bytes 0 to 3, event in 4 to 7, the rest is data: a 20-byte payload gives 12
    // data bytes. Exactly 8 bytes give a frame with size 0, and the minimum checked above keeps
    // size - 8 from wrapping.
    return DeviceUpdateFrame{NetReadU32(data + 4), data + 8, size - 8};
}
