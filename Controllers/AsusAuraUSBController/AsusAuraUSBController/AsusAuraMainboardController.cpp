#include "AsusAuraMainboardController.h"

#include "LogManager.h"

#include <algorithm>

namespace
{
constexpr uint8_t     CMD_EFFECT    = 0x35;
constexpr uint8_t     CMD_COLOR     = 0x36;
constexpr uint8_t     CMD_COMMIT    = 0x3F;
constexpr uint8_t     COMMIT_MAGIC  = 0x55;
constexpr uint8_t     CMD_START     = 0x52;
constexpr uint8_t     MODE_DIRECT   = 0xFF;
constexpr std::size_t COLORS_AT     = 5;

// Boards with this firmware number their Fixed channel after the headers.
constexpr const char* FIXED_LAST_FIRMWARE = "AULA3-AR32";
constexpr uint8_t     FIXED_DIRECT_CHANNEL = 4;
static_assert(COLORS_AT + 3 * AuraMainboardController::COLOR_POSITIONS == AuraUSBController::REPORT_SIZE);
}

AuraMainboardController::AuraMainboardController(hid_device* dev_handle, const char* path, std::string dev_name)
    : AuraUSBController(dev_handle, path, std::move(dev_name))
{
    uint8_t headers     = ConfigByte(AURA_CONFIG_ADDRESSABLE_CHANNELS);
    uint8_t fixed_leds  = ConfigByte(AURA_CONFIG_FIXED_LEDS);
    uint8_t rgb_headers = ConfigByte(AURA_CONFIG_RGB_HEADERS);
    bool    fixed_last  = FirmwareStartsWith(FIXED_LAST_FIRMWARE);

    if(fixed_leds != 0)
    {
        channels.push_back({static_cast<uint8_t>(fixed_last ? headers : 0), FIXED_DIRECT_CHANNEL, fixed_leds,
                            static_cast<uint8_t>(fixed_leds >= rgb_headers ? rgb_headers : 0), AURA_CHANNEL_FIXED});
    }
    uint8_t first_fx = fixed_leds != 0 && !fixed_last ? 1 : 0;
    for(uint8_t i = 0; i < headers; i++)
    {
        channels.push_back({static_cast<uint8_t>(first_fx + i), i, 1, 0, AURA_CHANNEL_ADDRESSABLE});
    }

    // Unanswered; what it does in the device is not known.
    const uint8_t start[] = {REPORT_ID, CMD_START, 0x53, 0x00, 0x01};
    WriteReport(start);
}

void AuraMainboardController::SetChannelColors(uint8_t channel, const rgb_color* colors, uint32_t led_count)
{
    SendChannelDirect(channel, colors, led_count);
}

void AuraMainboardController::SetChannelMode(uint8_t channel, uint8_t mode, uint8_t red, uint8_t green, uint8_t blue)
{
    SendEffect(channel, mode, red, green, blue, 0);
}

void AuraMainboardController::SendEffect(uint8_t channel, uint8_t mode, uint8_t red, uint8_t green, uint8_t blue,
                                         uint8_t shutdown)
{
    if(channel >= channels.size())
    {
        return;
    }
    const AuraChannel& ch       = channels[channel];
    const uint8_t      effect[] = {REPORT_ID, CMD_EFFECT, ch.fx_channel, 0x00, shutdown, mode};
    int                result   = WriteReport(effect);
    LOG_DEBUG("[AsusAura] SendEffect channel=%u mode=0x%02X shutdown=%d hid=%d", ch.fx_channel, mode, shutdown,
              result);
    if(mode == MODE_DIRECT)
    {
        return;
    }
    // Each channel takes led_count positions, an addressable header one.
    uint32_t start = 0;
    for(uint8_t i = 0; i < channel; i++)
    {
        start += channels[i].led_count;
    }
    SendColor(start, ch.led_count, red, green, blue, shutdown);
}

void AuraMainboardController::SendColor(uint32_t start, uint32_t count, uint8_t red, uint8_t green, uint8_t blue,
                                        uint8_t shutdown)
{
    // The device's table sizes the channels: positions past the mask get no
    // bit and positions past the report's triples no colour.
    uint16_t mask                = 0;
    uint8_t  report[REPORT_SIZE] = {REPORT_ID, CMD_COLOR};
    for(uint32_t p = start; p < start + count; p++)
    {
        if(p < MASK_POSITIONS)
        {
            mask |= static_cast<uint16_t>(1u << p);
        }
        if(p < COLOR_POSITIONS)
        {
            report[COLORS_AT + 3 * p]     = red;
            report[COLORS_AT + 3 * p + 1] = green;
            report[COLORS_AT + 3 * p + 2] = blue;
        }
    }
    report[2]  = static_cast<uint8_t>(mask >> 8);
    report[3]  = static_cast<uint8_t>(mask & 0xFF);
    report[4]  = shutdown;
    int result = WriteReport(report);
    bool lit   = count != 0;
    LOG_DEBUG("[AsusAura] SendColor start=%u count=%u mask=0x%04X rgb=%u,%u,%u hid=%d", start, count, mask,
              lit ? red : 0, lit ? green : 0, lit ? blue : 0, result);
}

void AuraMainboardController::SendCommit()
{
    const uint8_t commit[] = {REPORT_ID, CMD_COMMIT, COMMIT_MAGIC};
    WriteReport(commit);
}
