#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Uni Hub SL Infinity: channels of up to six 16-LED fans, colours sent per LED
// and power-limited. The SL V2 speaks the same protocol with two reports of
// another shape: SendFanCount and SendEffect are where they differ.
class LianLiUniHubSLInfinityController : public HidFamilyController
{
public:
    static constexpr uint32_t LEDS_PER_FAN     = 16;
    static constexpr uint32_t MAX_FANS         = 6;
    static constexpr uint32_t MAX_LEDS         = LEDS_PER_FAN * MAX_FANS;
    static constexpr std::size_t COLOR_BLOCK_SIZE = MAX_LEDS * 3;

    LianLiUniHubSLInfinityController(hid_device* handle, const char* path, std::string name);
    virtual ~LianLiUniHubSLInfinityController() = default;

    LianLiUniHubSLInfinityController(const LianLiUniHubSLInfinityController&)            = delete;
    LianLiUniHubSLInfinityController& operator=(const LianLiUniHubSLInfinityController&) = delete;

    // At most four characters of the product string after its last '-';
    // empty when it cannot be read.
    std::string GetFirmwareVersion();

    virtual void SendFanCount(uint32_t channel, uint32_t fans);
    virtual void SendEffect(uint32_t channel, uint8_t effect, uint8_t speed_code, uint8_t direction_code,
                            uint8_t brightness_code);

    // Direct colours; at most MAX_LEDS are taken, `scale` from 0.0 to 1.0.
    void SetChannelLEDs(uint32_t channel, const rgb_color* colors, uint32_t count, double scale);
    // A hardware effect over fans 0 to last_fan, held to 0 to MAX_FANS - 1; a
    // negative last_fan sends no fan.
    void SetChannelMode(uint32_t channel, const mode& active, int last_fan);

protected:
    // One report of `size` bytes with `data` at its start, then the hub's pause.
    void SendReport(std::span<const uint8_t> data, std::size_t size);

private:
    void SendColors(uint32_t channel, const uint8_t* block, uint32_t fans);
};

// Uni Hub SL V2 (and the AL V2 and SL V2 v0.5 hubs): the fan-count report
// carries the fan count, and both it and the effect report are 353 bytes.
class LianLiUniHubSLV2Controller : public LianLiUniHubSLInfinityController
{
public:
    using LianLiUniHubSLInfinityController::LianLiUniHubSLInfinityController;

    void SendFanCount(uint32_t channel, uint32_t fans) override;
    void SendEffect(uint32_t channel, uint8_t effect, uint8_t speed_code, uint8_t direction_code,
                    uint8_t brightness_code) override;
};
