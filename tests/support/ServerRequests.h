#pragma once

#include "Backstop.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <unistd.h>

#include "NetworkPayloads.h"
#include "NetworkServer.h"
#include "RGBController.h"
#include "RGBControllerDescription.h"

// Request payloads and a plain device for the server's tests and benchmarks.

// Packet 1050: `count` colours, colour i from `colour(i)`.
template <class ColourOf>
std::vector<unsigned char> AllColoursPayload(uint32_t count, ColourOf&& colour)
{
    NetPayloadWriter w;
    w.U32(4 + 2 + 4 * count).U16(static_cast<uint16_t>(count));
    for(uint32_t i = 0; i < count; i++)
    {
        w.U32(colour(i));
    }
    return w.bytes;
}

// Packet 1101 carrying the device's own mode `mode_idx`, version 6.
inline std::vector<unsigned char> ModeChangePayload(const RGBController& device, uint32_t mode_idx)
{
    const mode&                m    = device.modes[mode_idx];
    uint32_t                   size = 8 + GetModeDescriptionSize(m, 6);
    std::vector<unsigned char> payload(size);
    std::vector<unsigned char> head = NetPayloadWriter().U32(size).U32(mode_idx).bytes;
    std::copy(head.begin(), head.end(), payload.begin());
    WriteModeDescription(payload.data() + 8, m, 6);
    return payload;
}

// Packets 1002 and 1003: leading size, zone index, then the record.
inline std::vector<unsigned char> ZoneRecordPayload(uint32_t zone_idx, const std::vector<unsigned char>& record)
{
    NetPayloadWriter w;
    w.U32(static_cast<uint32_t>(8 + record.size())).U32(zone_idx).Raw(record.data(), record.size());
    return w.bytes;
}

inline std::vector<unsigned char> AddSegmentPayload(uint32_t zone_idx, const segment& s)
{
    std::vector<unsigned char> record(GetSegmentDescriptionSize(s, 6));
    WriteSegmentDescription(record.data(), s, 6);
    return ZoneRecordPayload(zone_idx, record);
}

inline std::vector<unsigned char> ConfigureZonePayload(uint32_t zone_idx, const zone& z)
{
    std::vector<unsigned char> record(GetZoneDescriptionSize(z, 6));
    WriteZoneDescription(record.data(), z, 6);
    return ZoneRecordPayload(zone_idx, record);
}

// A 1004 that names device 0 `name` (the manually configured name flag set).
inline std::vector<unsigned char> RenamePayload(const std::string& name)
{
    return NetPayloadWriter().U32(0).U32(CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME).CountedText(name).PatchLeadingSize().bytes;
}

// Packet 1131: zone index, text length with its NUL, the text.
inline std::vector<unsigned char> ZoneConfigurationPayload(uint32_t zone_idx, const std::string& text)
{
    NetPayloadWriter w;
    w.U32(zone_idx).U32(static_cast<uint32_t>(text.size() + 1)).Raw(text.data(), text.size()).U8(0);
    return w.bytes;
}

// One linear zone "Strip" of `leds` LEDs and a per-LED mode of each name.
inline void LayOutBenchStrip(RGBController& device, uint32_t leds, std::initializer_list<const char*> mode_names)
{
    device.name = "Bench strip";
    zone z;
    z.name       = "Strip";
    z.type       = ZONE_TYPE_LINEAR;
    z.leds_count = z.leds_min = z.leds_max = leds;
    device.zones.push_back(z);
    device.leds.resize(leds);
    for(const char* mode_name : mode_names)
    {
        mode m;
        m.name       = mode_name;
        m.flags      = MODE_FLAG_HAS_PER_LED_COLOR;
        m.color_mode = MODE_COLORS_PER_LED;
        device.modes.push_back(m);
    }
    device.SetupColors();
}

// Resident memory of this process.
inline long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long          pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Serves the devices on an ephemeral loopback port; false when the server
// does not listen within 5 s.
inline bool ServeOnLoopback(NetworkServer& server, std::vector<RGBController*> devices)
{
    server.SetHost("127.0.0.1");
    server.SetPort(0);
    server.SetControllers(std::move(devices));
    server.StartServer();
    for(int waited_ms = 0; !server.GetListening(); waited_ms++)
    {
        if(waited_ms >= BACKSTOP_MS)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
