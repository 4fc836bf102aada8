#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <mutex>
#include <string>
#include <vector>

// DuoCast and QuadCast S: a top and a bottom colour as 65-byte feature
// reports through the wrapped hidapi, each report followed by 15 ms.
class HyperXMicrophoneController : public HidFamilyController
{
public:
    HyperXMicrophoneController(const hidapi_wrapper& wrapper, hid_device* handle, const char* path, std::string name);

    std::string GetName() const { return name; }
    std::string GetLocation() const { return dev.Location(); }
    std::string GetSerial() { return dev.SerialString(); }

    // The live colours; nothing unless there are exactly two.
    void SendDirect(const std::vector<rgb_color>& colors);
    // Stores `frames` colour pairs in the microphone (missing colours black),
    // then shows the colours live.
    void SaveColors(const std::vector<rgb_color>& colors, unsigned frames);

private:
    // Callers hold sequence_lock.
    void SendCommand(uint8_t command, uint8_t value, uint8_t flag);
    void SendReport(const std::vector<uint8_t>& report);
    void SendDirectLocked(const std::vector<rgb_color>& colors);

    std::mutex sequence_lock;    // one report sequence at a time
};
