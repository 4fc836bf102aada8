#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

enum FnaticStreakKind : int32_t
{
    FNATIC_STREAK      = 0,
    FNATIC_MINI_STREAK = 1,
    FNATIC_STREAK_65   = 2,
};

// Keyboards that take framed commands in 57-byte chunks of 65-byte reports.
class FnaticStreakController
{
public:
    static constexpr std::size_t STREAK_KEYS      = 124;
    static constexpr std::size_t MINI_STREAK_KEYS = 106;
    static constexpr std::size_t MAX_STOPS        = 10;

    FnaticStreakController(hid_device* handle, const hid_device_info& info, std::string name, FnaticStreakKind kind);

    std::string      GetName() const { return name; }
    std::string      GetVersion() const { return version; }
    std::string      GetLocation() const { return dev.Location(); }
    std::string      GetSerialString() { return dev.SerialString(); }
    FnaticStreakKind GetKind() const { return kind; }
    std::size_t      KeyCount() const { return kind == FNATIC_MINI_STREAK ? MINI_STREAK_KEYS : STREAK_KEYS; }

    // One payload, chunked; an effect command (0x05) is followed by its two
    // closing commands. The whole sequence goes out under the frame lock.
    void SendCommand(const std::vector<uint8_t>& payload);
    void SendKeepalive();

    void SetLEDColors(const std::vector<led>& leds, const std::vector<rgb_color>& colors, uint32_t brightness);
    void SendLEDs();

    void SetPulse(uint8_t random, uint8_t r, uint8_t g, uint8_t b, uint8_t speed);
    void SetWave(uint8_t random, uint8_t r, uint8_t g, uint8_t b, uint8_t speed, uint8_t direction);
    void SetReactive(uint8_t random, uint8_t r, uint8_t g, uint8_t b, uint8_t speed);
    void SetReactiveRipple(uint8_t random, uint8_t r, uint8_t g, uint8_t b, uint8_t speed);
    void SetRain(uint8_t random, uint8_t r, uint8_t g, uint8_t b, uint8_t speed, uint8_t direction);
    void SetRainbowGradient(const std::vector<rgb_color>& stops, const std::vector<uint8_t>& positions);
    void SetSpectrumCycle(const std::vector<rgb_color>& stops, const std::vector<uint8_t>& positions, uint8_t speed);

private:
    void SendFramedLocked(const std::vector<uint8_t>& payload);
    void AppendStops(std::vector<uint8_t>& payload, const std::vector<rgb_color>& stops,
                     const std::vector<uint8_t>& positions);

    HidReportDevice                      dev;
    std::mutex                           frame_lock;
    std::string                          name;
    std::string                          version;
    FnaticStreakKind                     kind;
    uint8_t                              profile = 1;
    std::array<uint8_t, STREAK_KEYS * 3> led_buffer = {};
};
