#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The LED microcontroller of the Intel Arc A770 Limited Edition card: every
// request is a 65-byte output report (report id 0) answered by a 64-byte
// input report.
class IntelArcA770LEController
{
public:
    // Four bytes per LED after the five-byte header fill the report.
    static constexpr std::size_t MAX_LEDS_PER_REPORT = 15;

    IntelArcA770LEController(hid_device* handle, const char* path);

    std::string GetDeviceLocation() const { return dev.Location(); }
    // Empty when the card does not answer.
    std::string GetFirmwareVersion();
    void        SendCommand41();
    void        SendCommand51();
    // At most MAX_LEDS_PER_REPORT of `count` are sent.
    void        SetLEDs(std::size_t count, const uint8_t* ids, const rgb_color* colors);

private:
    static constexpr std::size_t REPORT_SIZE = 65;
    static constexpr std::size_t REPLY_SIZE  = 64;

    // Sends the report and reads the answer over it; a missing answer leaves
    // the request in place.
    void Exchange(uint8_t (&report)[REPORT_SIZE]);

    HidReportDevice dev;
};
