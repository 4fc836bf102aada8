#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// The light ring of an all-in-one cooler. Every report is a 6144-byte output
// report with id 0x99 and a command byte; all lighting is the cooler's own
// effects, each sent as a header, its colours and a closing report.
class GigabyteAorusCPUCoolerController
{
public:
    static constexpr std::size_t REPORT_SIZE       = 6144;
    static constexpr std::size_t REPLY_SIZE        = 255;
    // How long the version reply is awaited; a silent cooler is still built.
    static constexpr int         READ_TIMEOUT_MS   = 2000;

    // How an effect takes its colours.
    enum ColorKind : int32_t
    {
        COLORS_NONE   = 0,
        COLORS_SINGLE = 1,    // one colour report
        COLORS_EIGHT  = 2,    // four colour-pair reports
    };

    // Asks for the version and waits for the reply.
    GigabyteAorusCPUCoolerController(hid_device* handle, const char* path);

    std::string GetDeviceLocation() const { return dev.Location(); }
    std::string GetSerialString() { return dev.SerialString(); }
    std::string GetVersion() const { return version; }

    void SendModeFrame(uint8_t mode, uint8_t speed, uint8_t brightness, uint8_t p5, uint8_t p6, int32_t color_kind,
                       std::vector<rgb_color> colors);
    // The fixed sequence that turns the ring off.
    void SendUpdate();

private:
    void Send(std::initializer_list<uint8_t> bytes);
    void SendColorPair(uint8_t pair, uint8_t mode, rgb_color first, rgb_color second);

    HidReportDevice dev;
    std::string     version;
};

// The version a reply gives: its byte after the DE command (after an optional
// 99 report id) in decimal; empty for any other reply.
std::string ParseCastor3Version(const uint8_t* reply, int length);
