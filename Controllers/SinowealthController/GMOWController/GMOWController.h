#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <string>

// The wireless mice take their lighting blind: every mode change is three
// 65-byte feature reports built from fixed templates, each after a pause.
class GMOWController
{
public:
    static constexpr std::size_t PACKET_SIZE = 65;
    using Packet                             = std::array<uint8_t, PACKET_SIZE>;

    // `variant` only changes the firmware query (0 for the first receivers, 1 for the later ones).
    GMOWController(hid_device* handle, const std::string& path, uint32_t variant, std::string name);
    ~GMOWController();

    GMOWController(const GMOWController&)            = delete;
    GMOWController& operator=(const GMOWController&) = delete;

    std::string GetLocation() const;
    std::string GetName() const;
    std::string GetSerialString();
    std::string GetFirmwareVersion();

    // Sends the mode packet, then the two brightness packets; `colors` holds `count` colours.
    void SetMode(uint8_t mode, uint8_t speed, uint8_t brightness_b, uint8_t brightness_c, const rgb_color* colors,
                 uint8_t count);

private:
    HidReportDevice dev;
    std::string     name;
    uint32_t        variant;
    Packet          packet_a{};
    Packet          packet_b{};
    Packet          packet_c{};
};
