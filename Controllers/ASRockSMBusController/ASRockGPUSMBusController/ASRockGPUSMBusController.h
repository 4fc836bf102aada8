#pragma once

#include "Controllers/Common/I2CCardChip.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class i2c_smbus_interface;

// The lighting controller of ASRock Radeon and Arc cards: fixed 12-byte
// packets written raw, answers read raw, up to sixteen channels of one colour.
class ASRockGPUSMBusController : protected I2CCardChip
{
public:
    static constexpr std::size_t PACKET_BYTES = 12;
    static constexpr std::size_t REPLY_BYTES  = 32;
    static constexpr std::size_t MAX_CHANNELS = 16;

    // The per-LED colour mode of the set-channel-mode packet.
    static constexpr uint8_t MODE_DIRECT = 0xE1;
    // Speed and brightness sent with a mode that has none of its own.
    static constexpr uint8_t DEFAULT_SPEED      = 0x80;
    static constexpr uint8_t DEFAULT_BRIGHTNESS = 0xFF;

    using Packet = std::array<uint8_t, PACKET_BYTES>;

    ASRockGPUSMBusController(i2c_smbus_interface* bus, uint8_t address, std::string name);

    using I2CCardChip::GetDeviceLocation;
    using I2CCardChip::GetDeviceName;

    // Asks the card for its enabled channels and their LED counts; true when
    // at least one channel is active. Every failed step gives false.
    bool ReadChannelConfiguration();

    uint8_t GetChannelCount() const;
    // Number (0-15) of active channel i, i below the channel count.
    uint8_t GetChannelNumber(std::size_t i) const;

    void SetChannelColor(uint8_t channel, uint8_t red, uint8_t green, uint8_t blue);
    void SetChannelMode(uint8_t channel, uint8_t mode, uint8_t speed, uint8_t brightness, uint8_t red, uint8_t green,
                        uint8_t blue);
    void SaveToFlash();

    // Channel names: 3 "ARGB Header", 6 "Top Side", 7 "Fan", any other null.
    static const char* ChannelLabel(uint8_t channel);

private:
    bool WriteBlock(const Packet& packet);
    bool ReadBlock(std::span<uint8_t> buffer);
    // Writes a request, waits for the card to prepare its answer and reads it.
    bool Request(const Packet& request, std::span<uint8_t> reply, const char* request_failed,
                 const char* read_failed);

    std::array<uint8_t, MAX_CHANNELS> channel_numbers{};
    std::array<uint8_t, MAX_CHANNELS> channel_led_counts{};
    uint8_t                           channel_count = 0;
};
