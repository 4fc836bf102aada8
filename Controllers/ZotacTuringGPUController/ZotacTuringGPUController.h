#pragma once

#include "RGBControllerTypes.h"
#include "i2c_smbus.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// What the card reports it is running.
struct ZotacTuringState
{
    uint8_t   mode  = 0;
    rgb_color color = 0;
    uint8_t   speed = 0;
};

// Reply bytes 0-5; null when fewer came.
std::optional<ZotacTuringState> ParseZotacTuringState(std::span<const uint8_t> reply);

// The lighting controller of Zotac RTX 20 cards: raw 8-byte writes and 32-byte reads.
class ZotacTuringGPUController
{
public:
    static constexpr std::size_t PACKET_BYTES = 8;
    static constexpr std::size_t REPLY_BYTES  = 32;

    ZotacTuringGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name);

    // The probe that answers only where the controller sits; true when acknowledged.
    static bool Probe(i2c_smbus_interface* bus, uint8_t address);

    std::string GetDeviceName();
    std::string GetDeviceLocation();

    // Leaves the outputs as they were when the read fails or is short.
    void GetMode(rgb_color& color, int& mode, int& speed);
    // The mode packet, then a read the card expects; the read's result.
    int  SetMode(rgb_color color, int mode, int speed);

private:
    // Bytes received, or -1 on a failed read; the buffer is zero-filled first.
    int Read(uint8_t (&reply)[REPLY_BYTES]);

    i2c_smbus_interface* bus;
    uint8_t              address;
    std::string          name;
};
