#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Open-hardware keyboards, keypads, a dial, a tiled light board and two strip
// hubs that share one vendor id and one 65-byte report format; every
// operation branches on the product id.
class GaiZhongGaiKeyboardController
{
public:
    enum ProductId : uint16_t
    {
        PID_68_4_PRO       = 0x4700,
        PID_42_PRO         = 0x4701,
        PID_LIGHT_BOARD    = 0x4710,
        PID_RGB_HUB_GREEN  = 0x4711,
        PID_RGB_HUB_BLUE   = 0x4712,
        PID_DIAL           = 0x4720,
        PID_17_4_TOUCH_PRO = 0x4770,
        PID_17_PRO         = 0x4771,
        PID_20_PRO         = 0x4772,
    };

    enum Command : uint8_t
    {
        CMD_READ_LAYOUT         = 0x85,
        CMD_WRITE_CHANNELS      = 0x86,
        CMD_READ_CHANNELS       = 0x87,
        CMD_GREEN_FULL_CHANNEL  = 0x88,
        CMD_EXIT                = 0xFF,
    };

    static constexpr std::size_t LAYOUT_SIZE      = 128;
    static constexpr std::size_t REPORT_SIZE      = 65;
    // The device answers at once; a silent one must not hold detection or
    // the update thread for long.
    static constexpr int         READ_TIMEOUT_MS  = 500;

    // Talks to the light board and the hubs at once (layout, channel lengths).
    GaiZhongGaiKeyboardController(hid_device* handle, const hid_device_info& info, std::string name);
    // Sends the exit report, then closes.
    ~GaiZhongGaiKeyboardController();

    std::string GetName() const { return name; }
    std::string GetVersion() const { return version; }
    std::string GetLocation() const { return dev.Location(); }
    std::string GetSerialString() { return dev.SerialString(); }
    uint16_t    GetUSBPID() const { return usb_pid; }
    const uint8_t* GetLayoutData() const { return layout_data.data(); }

    bool IsHub() const { return usb_pid == PID_RGB_HUB_GREEN || usb_pid == PID_RGB_HUB_BLUE; }

    uint16_t GetChannelLength(uint8_t channel) const;
    void     SetChannelLength(uint8_t channel, uint16_t length);

    void SendColors(const uint8_t* bytes, std::size_t length);

private:
    void SendReport(uint8_t command, const uint8_t* data, std::size_t n);
    // One reply into a zeroed buffer; false when nothing came.
    bool ReadReply(std::array<uint8_t, REPORT_SIZE>& reply);
    void ReadLayout();
    void ReadChannels(uint8_t command);
    void SendPacketed(const uint8_t* bytes, std::size_t length);

    HidReportDevice                   dev;
    std::string                       name;
    std::string                       version;
    uint16_t                          usb_pid = 0;
    std::array<uint8_t, LAYOUT_SIZE>  layout_data = {};
};
