#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Robobloq monitor light strip: framed, numbered command packets in 64-byte
// output reports; the strip answers some of them with input reports carrying
// the packet id they answer. Talks to the strip while it is built (device
// information twice, then the start sequence).
class RobobloqLightStripController
{
public:
    // Takes ownership of the handle; `path` is kept as hidapi gave it.
    RobobloqLightStripController(hid_device* handle, const char* path, std::string name);

    RobobloqLightStripController(const RobobloqLightStripController&)            = delete;
    RobobloqLightStripController& operator=(const RobobloqLightStripController&) = delete;

    std::string GetName() const { return name; }
    // The raw HID path, without a transport prefix.
    std::string GetLocation() const { return dev.Path(); }
    std::string GetUUID() const { return uuid; }
    std::string GetFirmwareVersion() const { return firmware_version; }
    uint8_t     GetLEDCount() const { return led_count; }
    uint8_t     GetSize() const { return size_inches; }
    // LEDs on each side of the 34-inch strip; other sizes have no sides.
    uint8_t     GetSideLEDCount() const;

    // One short packet; a command of more than 59 bytes is refused (logged).
    void SendPacket(std::span<const uint8_t> command, bool drain);
    // One long packet, in as many 64-byte chunks as it takes.
    void SendLongPacket(uint8_t code, std::span<const uint8_t> data);
    // The reply to one short packet; empty when none came after three no-ops.
    std::vector<uint8_t> SendPacketWithReply(std::span<const uint8_t> command);
    // Asks for the device information and stores it; false (values kept)
    // when the reply is missing or short.
    bool ReadDeviceInfo();
    void Initialize();

    void SetBrightness(uint8_t brightness);
    void SetSpeed(uint8_t speed);
    void SetEffect(uint8_t effect);
    void SetStatic(rgb_color color);
    void SetLEDColor(uint32_t led_idx, rgb_color color);
    void TurnOff();
    // One colour per LED; any other count is refused (logged).
    void SetCustom(const std::vector<rgb_color>& colors);
    // Five bytes per colour range; any other length is refused (logged).
    void SendSyncScreen(const std::vector<uint8_t>& color_bytes);

private:
    void WritePacketReports(std::span<const uint8_t> packet);
    void Drain();

    HidReportDevice dev;
    std::string     name;
    std::string     uuid;
    std::string     firmware_version;
    uint8_t         led_count   = 0;
    uint8_t         size_inches = 0;
    uint8_t         packet_id   = 2;
};
