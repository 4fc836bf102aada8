#pragma once

#include "RGBControllerTypes.h"

#include <hidapi/hidapi.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The mice keep their whole lighting setup in one 520-byte feature report:
// every change asks for it on the command collection, reads it from the
// report collection, patches the effect's bytes and writes it back.
class SinowealthController
{
public:
    static constexpr std::size_t CONFIG_REPORT_SIZE = 520;

    // Owns both handles; they may be the same handle.
    SinowealthController(hid_device* report_handle, hid_device* command_handle, std::string path, std::string name);
    ~SinowealthController();

    SinowealthController(const SinowealthController&)            = delete;
    SinowealthController& operator=(const SinowealthController&) = delete;

    std::string  GetLocation() const;
    std::string  GetName() const;
    unsigned int GetLEDCount() const;
    std::string  GetSerialString();
    std::string  GetFirmwareVersion();

    // `colors` is null or holds as many colours as the mode writes (at most 7).
    void SetMode(uint8_t mode, uint8_t speed, uint8_t brightness, uint8_t direction, const rgb_color* colors);

private:
    hid_device*                                report_handle;
    hid_device*                                command_handle;
    std::string                                location;
    std::string                                name;
    std::array<uint8_t, CONFIG_REPORT_SIZE>    config{};
};
