#pragma once

#include "RGBControllerTypes.h"

#include <hidapi/hidapi.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum AuraChannelKind : uint32_t
{
    AURA_CHANNEL_FIXED       = 0,    // a fixed number of LEDs, such as the board's own lighting
    AURA_CHANNEL_ADDRESSABLE = 1,    // an addressable header the user sizes
};

// One lighting channel of an Aura USB controller.
struct AuraChannel
{
    uint8_t         fx_channel     = 0;    // channel number of effect reports
    uint8_t         direct_channel = 0;    // channel number of direct colour packets
    uint8_t         led_count      = 0;
    uint8_t         header_count   = 0;    // Fixed: how many of its last LEDs are RGB headers
    AuraChannelKind kind           = AURA_CHANNEL_FIXED;
};

// Configuration table bytes the family reads.
enum AuraConfigByte : std::size_t
{
    AURA_CONFIG_ADDRESSABLE_CHANNELS = 0x02,
    AURA_CONFIG_FIXED_LEDS           = 0x1B,    // 0: the board has no Fixed channel
    AURA_CONFIG_RGB_HEADERS          = 0x1D,    // RGB headers that end the Fixed channel
};

// Base of the HID controllers speaking the 0xEC report family. Construction
// reads the firmware text and the configuration table and throws
// std::runtime_error (the handle closed) when the table cannot be read; the
// subclass constructor then fills the channel list.
class AuraUSBController
{
public:
    static constexpr std::size_t REPORT_SIZE       = 65;
    static constexpr uint8_t     REPORT_ID         = 0xEC;
    static constexpr std::size_t CONFIG_TABLE_SIZE = 60;
    static constexpr std::size_t FIRMWARE_CHARS    = 16;
    // The device answers each request with one input report at once; a silent
    // one costs detection this long per request.
    static constexpr int         READ_TIMEOUT_MS   = 500;

    AuraUSBController(hid_device* dev_handle, const char* path, std::string dev_name);
    virtual ~AuraUSBController();

    AuraUSBController(const AuraUSBController&)            = delete;
    AuraUSBController& operator=(const AuraUSBController&) = delete;

    // Colours of one channel (an index into the channel list).
    virtual void SetChannelColors(uint8_t channel, const rgb_color* colors, uint32_t led_count) = 0;
    // The effect of one channel.
    virtual void SetChannelMode(uint8_t channel, uint8_t mode, uint8_t red, uint8_t green, uint8_t blue) = 0;

    std::string                     GetDeviceLocation() const;
    std::string                     GetDeviceName() const;
    std::string                     GetSerialString();
    std::string                     GetFirmwareVersion() const;
    const std::vector<AuraChannel>& GetChannels() const;
    uint32_t                        GetChannelCount() const;

    // Per-LED colours of one direct channel in packets of 20; nothing for 0.
    void SendDirect(uint8_t direct_channel, uint16_t led_count, const rgb_color* colors);

protected:
    // One report: `data` (report id first) at the start of a zero-filled
    // 65-byte buffer, written with hid_write. The write's result; a failure is
    // logged once until a write goes through again.
    int WriteReport(std::span<const uint8_t> data);
    // A table byte (AuraConfigByte).
    uint8_t ConfigByte(std::size_t index) const;
    // The firmware text begins with `prefix`.
    bool FirmwareStartsWith(const char* prefix) const;
    // SendDirect on the direct channel of list entry `channel` (none past the
    // list), the count cut to 16 bits.
    void SendChannelDirect(uint8_t channel, const rgb_color* colors, uint32_t led_count);

    hid_device*                            dev;
    std::array<uint8_t, CONFIG_TABLE_SIZE> config_table = {};
    std::vector<AuraChannel>               channels;
    std::string                            location;
    std::string                            device_name;
    std::string                            firmware;    // at most 16 characters, empty when unread

private:
    // Sends `command` and reads one reply into `reply`; the byte count, or -1
    // for a failed read, 0 when none came within READ_TIMEOUT_MS.
    int  Request(uint8_t command, std::array<uint8_t, REPORT_SIZE>& reply);
    void ReadFirmware();
    bool ReadConfigTable();

    bool write_failure_logged = false;
};
