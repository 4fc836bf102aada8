#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "Controllers/Common/KeepAliveThread.h"
#include "platform/DeviceGuard.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>

// Corsair's two-channel addressable-LED controllers (Lighting Node Core and
// Pro, Commander Pro, LS100, LT100 and the lighting of two cases). Every
// report is one exchange (a 65-byte write and a short reply) under the Corsair
// device guard. The device shows what it was last sent only while commits keep
// coming, so a keep-alive commits after 5 s without one.
class CorsairLightingNodeController
{
public:
    static constexpr uint32_t MAX_LEDS_PER_CHANNEL = 204;
    static constexpr uint8_t  MAX_BRIGHTNESS       = 100;
    static constexpr uint8_t  CHANNEL_COUNT        = 2;

    // Takes ownership of the handle; asks for the firmware version, then
    // starts the keep-alive (std::system_error when it cannot start).
    CorsairLightingNodeController(hid_device* dev_handle, const char* path, std::string name);
    ~CorsairLightingNodeController();

    CorsairLightingNodeController(const CorsairLightingNodeController&)            = delete;
    CorsairLightingNodeController& operator=(const CorsairLightingNodeController&) = delete;

    std::string GetFirmwareString() const;
    std::string GetLocationString() const;
    std::string GetNameString() const;
    std::string GetSerialString();

    // Direct colours of one channel, at most MAX_LEDS_PER_CHANNEL of them, then a commit.
    void SetChannelLEDs(uint8_t channel, const rgb_color* colors, uint32_t count);
    // A hardware effect on the channel's first `count` LEDs; colors holds
    // red, green, blue of colours 1 to 3.
    void SetChannelEffect(uint8_t channel, uint32_t count, uint8_t mode, uint8_t speed, bool direction, bool random,
                          std::span<const uint8_t, 9> colors);
    // Both channels; above MAX_BRIGHTNESS counts as it.
    void SetBrightness(uint32_t brightness);

private:
    // One write and its reply (into `reply`, zeros past what came) under the
    // guard: what the read returned, nothing when the guard was busy and
    // nothing went out.
    std::optional<int> Exchange(std::span<const uint8_t> report, std::span<uint8_t> reply = {});
    bool SendCommit();
    bool SendPortState(uint8_t channel, uint8_t state);
    void SendFirmwareRequest();

    HidReportDevice    dev;
    std::string        name;
    std::string        firmware;
    DeviceGuardManager guard_manager;
    // Held around each report sequence, so a keep-alive commit never falls inside one.
    std::mutex         frame_mutex;
    // Last: started after everything it uses, stopped first.
    KeepAliveThread    keepalive;
};
