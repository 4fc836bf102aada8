#include "LianLiUniHub_AL10Controller.h"

#include "Clock.h"

#include <algorithm>

namespace
{
constexpr uint16_t    COMMAND_REGISTER      = 0xE020;
constexpr uint16_t    INNER_EFFECT_BASE     = 0xE020;
constexpr uint16_t    OUTER_EFFECT_BASE     = 0xE030;
constexpr uint16_t    EFFECT_STRIDE         = 0x20;
constexpr uint16_t    LED_REGISTER_BASE     = 0xE500;
constexpr uint16_t    LED_REGISTER_STRIDE   = 0xF0;
constexpr std::size_t BLOCK_SIZE            = 16;
constexpr std::size_t BLOCK_END_BYTE        = 15;
constexpr uint8_t     CMD_CHANNEL_FANS      = 0x40;
constexpr uint8_t     IDLE_EFFECT           = 0x01;
constexpr long long   WRITE_PAUSE_MS        = 5;

constexpr std::size_t LEDS_PER_FAN = 20;
constexpr std::size_t INNER_BYTES  = 8 * 3;
constexpr std::size_t OUTER_BYTES  = 12 * 3;
constexpr std::size_t FAN_BYTES    = LEDS_PER_FAN * 3;

// Layouts picked by the channel's effect code.
constexpr uint8_t EFFECT_BREATHING    = 0x02;
constexpr uint8_t EFFECT_RAINBOW_WAVE = 0x05;
constexpr uint8_t EFFECT_TWO_RINGS    = 0x26;
constexpr uint8_t RAINBOW_LED_LEVEL   = 0xFC;

typedef std::array<uint8_t, BLOCK_SIZE> Block;

Block CommandBlock()
{
    Block b{};
    b[BLOCK_END_BYTE] = 0x01;
    return b;
}

Block EffectBlock(uint8_t mode, uint8_t speed, uint8_t direction, uint8_t brightness)
{
    Block b = CommandBlock();
    b[1]    = mode;
    b[2]    = speed;
    b[3]    = direction;
    b[9]    = brightness;
    return b;
}

rgb_color ColorOrBlack(const rgb_color* colors, std::size_t count, std::size_t i)
{
    return colors && i < count ? colors[i] : 0;
}
}

LianLiUniHub_AL10Controller::LianLiUniHub_AL10Controller(libusb_device* device,
                                                         const libusb_device_descriptor& descriptor)
    : LianLiUsbHubShadow(device, descriptor)
{
    for(std::size_t n = 0; n < channels.size(); n++)
    {
        channels[n].led_register = static_cast<uint16_t>(LED_REGISTER_BASE + LED_REGISTER_STRIDE * n);
    }
}

void LianLiUniHub_AL10Controller::SetChannelLEDs(std::size_t channel, const rgb_color* colors, std::size_t count)
{
    LianLiUniHubAL10Channel* c = ChannelAt(channel);
    if(!c)
    {
        return;
    }
    c->colors.fill(0);
    uint8_t* block = c->colors.data();
    switch(c->mode)
    {
    case EFFECT_BREATHING:
        for(std::size_t fan = 0; fan < std::min(count, LianLiUniHubAL10Channel::FANS); fan++)
        {
            for(std::size_t led = 0; led < LEDS_PER_FAN; led++)
            {
                PutLianLiRBG(block + fan * FAN_BYTES + led * 3, ColorOrBlack(colors, count, fan));
            }
        }
        break;
    case EFFECT_RAINBOW_WAVE:
        std::fill(block, block + 3, RAINBOW_LED_LEVEL);
        break;
    case EFFECT_TWO_RINGS:
        PutLianLiRBG(block, ColorOrBlack(colors, count, 0));
        PutLianLiRBG(block + INNER_BYTES, ColorOrBlack(colors, count, 1));
        break;
    default:
        for(std::size_t i = 0; i < std::min(count, LianLiUniHubAL10Channel::LEDS); i++)
        {
            PutLianLiRBG(block + i * 3, LianLiWhiteLimit(ColorOrBlack(colors, count, i)));
        }
        break;
    }
}

void LianLiUniHub_AL10Controller::Write(uint16_t reg, std::span<const uint8_t> data)
{
    if(!link.IsOpen())
    {
        return;
    }
    link.WriteRegister(reg, data);
    Clock::SleepMs(WRITE_PAUSE_MS);
}

void LianLiUniHub_AL10Controller::Synchronize()
{
    Write(COMMAND_REGISTER, CommandBlock());

    for(const LianLiUniHubAL10Channel& c : channels)
    {
        Block fans = CommandBlock();
        fans[1]    = CMD_CHANNEL_FANS;
        fans[2]    = static_cast<uint8_t>(c.index + 1);
        fans[3]    = c.fan_code == NO_LEDS_FAN_CODE ? 1 : static_cast<uint8_t>(c.fan_code + 1);
        Write(COMMAND_REGISTER, fans);
    }

    static const std::array<uint8_t, FAN_BYTES> BLACK{};
    for(const LianLiUniHubAL10Channel& c : channels)
    {
        bool     idle  = c.fan_code == NO_LEDS_FAN_CODE;
        uint16_t inner = static_cast<uint16_t>(INNER_EFFECT_BASE + EFFECT_STRIDE * c.index);
        uint16_t outer = static_cast<uint16_t>(OUTER_EFFECT_BASE + EFFECT_STRIDE * c.index);
        Block    effect = idle ? EffectBlock(IDLE_EFFECT, c.speed, c.direction, 0)
                               : EffectBlock(c.mode, c.speed, c.direction, c.brightness);
        const uint8_t* colors = idle ? BLACK.data() : c.colors.data();
        std::size_t    stride = idle ? 0 : FAN_BYTES;

        for(std::size_t fan = 0; fan < LianLiUniHubAL10Channel::FANS; fan++)
        {
            Write(static_cast<uint16_t>(c.led_register + FAN_BYTES * fan), {colors + stride * fan, INNER_BYTES});
        }
        Write(inner, effect);
        for(std::size_t fan = 0; fan < LianLiUniHubAL10Channel::FANS; fan++)
        {
            Write(static_cast<uint16_t>(c.led_register + FAN_BYTES * fan + INNER_BYTES),
                  {colors + stride * fan + INNER_BYTES, OUTER_BYTES});
        }
        Write(outer, effect);
    }
}
