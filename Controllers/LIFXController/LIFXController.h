#pragma once

#include "RGBControllerTypes.h"
#include "net_port.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A LIFX lamp or strip on UDP port 56700, driven with the LAN protocol's
// colour messages; a multizone lamp is asked once for its zone count.
class LIFXController
{
public:
    static constexpr const char* PORT                  = "56700";
    static constexpr int         ZONE_QUERY_TIMEOUT_S  = 5;
    static constexpr std::size_t MAX_ZONES             = 255;
    static constexpr std::size_t MAX_EXTENDED_COLORS   = 82;

    enum MessageType : uint16_t
    {
        LIFX_SET_COLOR           = 102,
        LIFX_SET_ZONE_COLOR      = 501,
        LIFX_GET_ZONE_STATE      = 502,
        LIFX_ZONE_STATE          = 503,
        LIFX_SET_EXTENDED_ZONES  = 510,
    };

    static constexpr std::size_t HEADER_SIZE          = 36;
    static constexpr std::size_t SET_COLOR_SIZE       = 49;
    static constexpr std::size_t SET_ZONE_COLOR_SIZE  = 51;
    static constexpr std::size_t GET_ZONE_STATE_SIZE  = 38;
    static constexpr std::size_t ZONE_STATE_SIZE      = 46;
    static constexpr std::size_t SET_EXTENDED_SIZE    = 700;

    LIFXController(const std::string& address, const std::string& name, bool multizone, bool extended_multizone);

    void QueryZoneCount();
    void SetColors(const std::vector<rgb_color>& colors);
    void SetExtendedColorZones(const std::vector<rgb_color>& colors);

    uint32_t    GetZoneCount() const { return zone_count; }
    std::string GetName() const { return name; }
    std::string GetLocation() const { return location; }
    std::string GetManufacturer() const { return "LIFX"; }
    std::string GetVersion() const { return " "; }
    std::string GetSerial() const { return ""; }

private:
    void BuildHeader(std::vector<uint8_t>& message, uint16_t type);
    void Send(const std::vector<uint8_t>& message);

    std::string address;
    std::string name;
    std::string location;
    std::string lamp_address;    // resolved, to tell the lamp's replies from others
    uint32_t    zone_count = 1;
    bool        multizone;
    bool        extended_multizone;
    uint8_t     sequence = 0;
    // Bits 24-31 set: no colour has it, so the first per-zone update sends every zone.
    std::array<rgb_color, MAX_ZONES> zone_cache;
    net_port    port;
};
