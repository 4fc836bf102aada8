#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <span>
#include <string>

// The Wraith Prism cooler's lighting: logo, fan and a ring of 15 LEDs, each
// part running its own effect from a configuration report, or all of them
// taking per-LED colours in direct mode. Every report is answered with one
// input report.
class AMDWraithPrismController
{
public:
    static constexpr std::size_t REPORT_SIZE     = 65;
    static constexpr std::size_t READ_SIZE       = 64;
    // The cooler answers each report at once; a silent one costs this per report.
    static constexpr int         READ_TIMEOUT_MS = 100;
    static constexpr uint8_t     SPEED_STEPS     = 5;
    static constexpr uint8_t     RING_MODES      = 16;
    // LED groups of 4 bytes from byte 5 of one direct report.
    static constexpr uint8_t     MAX_DIRECT_LEDS = (REPORT_SIZE - 5) / 4;

    AMDWraithPrismController(hid_device* handle, const char* path);

    // The firmware text, empty when the cooler does not answer.
    std::string GetFirmwareVersion();
    std::string GetLocation() const;

    // Store a part's state for its next configuration report; a speed step
    // past the table takes its last step.
    void SetFanMode(uint8_t mode, uint8_t speed_step, uint8_t brightness, bool random);
    void SetLogoMode(uint8_t mode, uint8_t speed_step, uint8_t brightness, bool random);
    void SetRingMode(uint8_t mode, uint8_t speed_step, uint8_t brightness, bool direction, bool random);

    void SetFanColor(uint8_t red, uint8_t green, uint8_t blue);
    void SetLogoColor(uint8_t red, uint8_t green, uint8_t blue);
    // Ring LED map, ring configuration, apply.
    void SetRingColor(uint8_t red, uint8_t green, uint8_t blue);

    void SendEnableCommand(bool direct);
    void SendApply();
    // At most MAX_DIRECT_LEDS groups of LED id and colour.
    void SendDirectPacket(uint8_t count, std::span<const uint8_t> led_ids, std::span<const rgb_color> colors);

private:
    struct PartState
    {
        uint8_t mode       = 0;
        uint8_t speed      = 0xFF;
        uint8_t brightness = 0xFF;
        bool    direction  = false;
        bool    random     = false;
    };

    void SendChannelConfig(uint8_t channel, uint8_t mode_code, const PartState& state, uint8_t red, uint8_t green,
                           uint8_t blue);
    // Writes the report and reads its answer into `answer`; the answer's byte count.
    int  Exchange(std::span<const uint8_t> report, std::span<uint8_t, READ_SIZE> answer);
    void Exchange(std::span<const uint8_t> report);

    HidReportDevice dev;
    PartState       fan{1, 0xFF, 0xFF, false, false};
    PartState       logo{1, 0xFF, 0xFF, false, false};
    PartState       ring{0, 0xFF, 0xFF, false, false};
};
