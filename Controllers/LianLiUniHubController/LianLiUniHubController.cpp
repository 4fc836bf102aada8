#include "LianLiUniHubController.h"

#include "Clock.h"

#include <algorithm>
#include <vector>

namespace
{
// The hub-wide commands all go to channel 1's mode register and are applied
// through its commit register. What 0x34, 0x32, 0x33 (with its trailing
// 0x08) and 0x30 mean beyond that is not known; they are sent as the hub
// expects them.
constexpr uint16_t HUB_COMMAND_REGISTER = 0xE021;
constexpr uint16_t HUB_COMMIT_REGISTER  = 0xE02F;
constexpr uint8_t  CMD_START            = 0x34;
constexpr uint8_t  CMD_FANS             = 0x32;
constexpr uint8_t  CMD_SYNC_CHANNELS    = 0x33;
constexpr uint8_t  SYNC_LIST_END        = 0x08;
constexpr uint8_t  CMD_RGB_HEADER       = 0x30;
constexpr uint8_t  COMMIT               = 0x01;
constexpr uint8_t  IDLE_EFFECT          = 0x01;
constexpr long long COMMIT_PAUSE_MS     = 5;

// With sync on, the first two LEDs keep their colours and the third carries
// this fixed marker.
constexpr std::size_t                SYNC_MARKER_OFFSET = 6;
constexpr std::array<uint8_t, 3>     SYNC_MARKER        = {0x66, 0x33, 0xCC};
}

LianLiUniHubController::LianLiUniHubController(libusb_device* device, const libusb_device_descriptor& descriptor)
    : LianLiUsbHubShadow(device, descriptor)
{
    for(std::size_t n = 0; n < channels.size(); n++)
    {
        LianLiUniHubChannel& c = channels[n];
        uint16_t base          = static_cast<uint16_t>(0xE020 + 0x10 * n);
        c.index_high           = static_cast<uint8_t>(n << 4);
        c.led_register         = static_cast<uint16_t>(0xE300 + 0xC0 * n);
        c.commit_register      = base + 0x0F;
        c.mode_register        = base + 1;
        c.speed_register       = base + 2;
        c.direction_register   = base + 3;
        c.brightness_register  = base + 9;
    }
}

void LianLiUniHubController::SetChannelLEDs(std::size_t channel, const rgb_color* colors, std::size_t count)
{
    LianLiUniHubChannel* c = ChannelAt(channel);
    if(!c)
    {
        return;
    }
    c->colors.fill(0);
    std::size_t n = colors ? std::min(count, LianLiUniHubChannel::LEDS) : 0;
    for(std::size_t i = 0; i < n; i++)
    {
        PutLianLiRBG(&c->colors[i * 3], colors[i]);
    }
}

// The pause comes even without a device, so a hub that failed to open still
// paces its updates.
void LianLiUniHubController::Commit(uint16_t reg)
{
    const uint8_t commit = COMMIT;
    link.WriteRegister(reg, {&commit, 1});
    Clock::SleepMs(COMMIT_PAUSE_MS);
}

void LianLiUniHubController::Synchronize()
{
    const uint8_t start = CMD_START;
    link.WriteRegister(HUB_COMMAND_REGISTER, {&start, 1});
    Commit(HUB_COMMIT_REGISTER);

    for(const LianLiUniHubChannel& c : channels)
    {
        uint8_t fans       = c.fan_code == NO_LEDS_FAN_CODE ? 0 : c.fan_code;
        uint8_t command[2] = {CMD_FANS, static_cast<uint8_t>(fans | c.index_high)};
        link.WriteRegister(HUB_COMMAND_REGISTER, command);
        Commit(HUB_COMMIT_REGISTER);
    }

    if(sync)
    {
        std::vector<uint8_t> list = {CMD_SYNC_CHANNELS};
        for(const LianLiUniHubChannel& c : channels)
        {
            if(c.fan_code != NO_LEDS_FAN_CODE)
            {
                list.push_back(c.index);
            }
        }
        list.push_back(SYNC_LIST_END);
        link.WriteRegister(HUB_COMMAND_REGISTER, list);
        Commit(HUB_COMMIT_REGISTER);
    }

    for(const LianLiUniHubChannel& c : channels)
    {
        std::array<uint8_t, LianLiUniHubChannel::COLOR_BYTES> block{};
        uint8_t                                               effect = IDLE_EFFECT;
        if(c.fan_code != NO_LEDS_FAN_CODE)
        {
            block = c.colors;
            if(sync)
            {
                std::copy(SYNC_MARKER.begin(), SYNC_MARKER.end(), block.begin() + SYNC_MARKER_OFFSET);
                std::fill(block.begin() + SYNC_MARKER_OFFSET + SYNC_MARKER.size(), block.end(), 0);
            }
            effect = c.mode;
        }
        link.WriteRegister(c.led_register, block);
        link.WriteRegister(c.mode_register, {&effect, 1});
        link.WriteRegister(c.speed_register, {&c.speed, 1});
        link.WriteRegister(c.direction_register, {&c.direction, 1});
        link.WriteRegister(c.brightness_register, {&c.brightness, 1});
        Commit(c.commit_register);
    }

    uint8_t header[2] = {CMD_RGB_HEADER, static_cast<uint8_t>(rgb_header ? 0x01 : 0x00)};
    link.WriteRegister(HUB_COMMAND_REGISTER, header);
    Commit(HUB_COMMIT_REGISTER);
}
