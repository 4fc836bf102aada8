#pragma once

#include "Controllers/MSIMotherboardController/MSIHidLink.h"
#include "Controllers/MSIMotherboardController/MSIZoneRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One row of the 761-byte board table, keyed by the exact device name.
struct MSI761Board
{
    const char*      name;
    unsigned         io_shield_leds;
    std::vector<int> zones;
};

const MSI761Board* FindMSI761Board(const std::string& device_name);

// The newest boards: colours per LED only, one 727-byte report per channel
// and a 290-byte configuration report with the LED count of each channel.
class MSIMotherboard761Controller
{
public:
    using Color = MSIZoneRecord::Color;

    enum ZoneCode : int
    {
        ZONE_IO_SHIELD = 3,
        ZONE_JAF       = 24,
        ZONE_JARGB1    = 25,
        ZONE_JARGB2    = 26,
        ZONE_JARGB3    = 27,
    };

    static constexpr std::size_t CONFIG_REPORT_SIZE  = 290;
    static constexpr std::size_t CHANNEL_REPORT_SIZE = 727;
    static constexpr unsigned    CHANNEL_MAX_LEDS    = 240;
    static constexpr int         DIRECT_MODE_CODE    = 100;

    // Throws std::runtime_error("No Config Found For Board") for a name
    // missing from the board table.
    MSIMotherboard761Controller(HidDevice dev, std::string path, std::string name);

    MSIMotherboard761Controller(const MSIMotherboard761Controller&)            = delete;
    MSIMotherboard761Controller& operator=(const MSIMotherboard761Controller&) = delete;

    std::string             GetDeviceName() const { return device_name; }
    std::string             GetLocation() const { return "HID: " + device_path; }
    std::string             GetSerial() { return link.SerialString(); }
    // This generation reports no versions.
    std::string             GetFirmwareVersion() const { return "AP/LD  / "; }
    const std::vector<int>& GetZoneList() const { return zone_list; }
    unsigned                GetZoneLedCount(int code) const;
    int                     GetActiveModeCode() const { return DIRECT_MODE_CODE; }
    bool                    IsDirectMode() const { return true; }
    void                    SetDirectMode(bool) {}

    void SetLedColor(int code, unsigned index, Color color);
    void SetZoneLedCount(int code, unsigned count);
    void SendConfiguration();
    // True when no send failed.
    bool SendUpdate();

    const std::vector<uint8_t>& ConfigReport() const { return config; }
    bool                        IsConfigChanged() const { return config_changed; }

private:
    enum Channel : std::size_t
    {
        CHANNEL_JARGB1    = 0,
        CHANNEL_JARGB2    = 1,
        CHANNEL_JARGB3    = 2,
        CHANNEL_JAF       = 3,
        CHANNEL_IO_SHIELD = 4,
        CHANNEL_COUNT     = 5,
    };

    struct ChannelReport
    {
        std::vector<uint8_t> bytes;
        bool                 changed = false;
    };

    static bool ChannelOf(int code, Channel& channel);
    void        BuildConfiguration();
    void        BuildChannels();
    bool        SendChannel(Channel channel);

    MSIHidLink       link;
    std::string      device_name;
    std::string      device_path;
    std::vector<int> zone_list;
    unsigned         io_shield_leds = 0;
    std::vector<uint8_t> config;
    bool             config_changed = false;
    ChannelReport    channels[CHANNEL_COUNT];
};
