#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Uni Hub SL: four channels of up to four 16-LED fans. The hub runs the
// effects itself; a channel gets one colour block (at most four colours) and
// an effect report.
class LianLiUniHubSLController
{
public:
    static constexpr uint32_t CHANNELS       = 4;
    static constexpr uint32_t FANS           = 4;
    static constexpr uint32_t LEDS_PER_FAN   = 16;
    static constexpr uint32_t COLOR_BLOCK_SIZE = FANS * LEDS_PER_FAN * 3;

    LianLiUniHubSLController(hid_device* handle, const char* path);

    LianLiUniHubSLController(const LianLiUniHubSLController&)            = delete;
    LianLiUniHubSLController& operator=(const LianLiUniHubSLController&) = delete;

    std::string GetLocation() const;
    // The product string after its first '-', trailing blanks removed; empty
    // when it cannot be read.
    std::string GetFirmwareVersion();
    std::string GetSerialString();

    // The colour report of one channel, then its mode report. While the
    // channels are merged only channel 0 is sent, unless the mode is per-LED.
    void SendColor(uint32_t channel, const zone& channel_zone, const mode& active);
    void SendMode(uint32_t channel, const mode& active);
    // Every channel: activation with its fan count, merge state, then colours and mode.
    void UpdateChannels(const std::vector<zone>& channel_zones, const mode& active);

private:
    // Logs the report at Debug level as `step`, then sends it.
    void Send(const char* step, std::span<const uint8_t> report);

    HidReportDevice dev;
    bool            merged = false;
};
