#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct RoccatVulcanDeviceInfo
{
    std::string version;
    int         version_major = 0;
    int         version_minor = 0;
    int         layout        = 0;
};

// (LED value, colour) pairs.
using RoccatVulcanColors = std::vector<std::pair<uint8_t, rgb_color>>;

// The Vulcan, Magma and Pyro keyboards: feature reports on the control
// interface, colour frames of 65-byte output reports on the LED interface.
class RoccatVulcanKeyboardController
{
public:
    static constexpr int READY_POLLS   = 100;
    static constexpr int READY_WAIT_MS = 25;

    // Owns both handles.
    RoccatVulcanKeyboardController(hid_device* control_handle, hid_device* led_handle, const char* path, uint16_t pid,
                                   std::string name);
    ~RoccatVulcanKeyboardController();

    std::string            GetDeviceName() const { return name; }
    std::string            GetLocation() const { return "HID: " + location; }
    std::string            GetSerialString() { return control.SerialString(); }
    uint16_t               GetPID() const { return pid; }
    RoccatVulcanDeviceInfo ReadDeviceInfo();
    RoccatVulcanDeviceInfo GetDeviceInfo() const { return info; }

    void SendDirectModeReport(bool enable);
    void SendColorFrame(const RoccatVulcanColors& colors);
    void SendModeReport(uint8_t mode, uint8_t speed, uint8_t brightness, const RoccatVulcanColors& colors);
    void WaitUntilReady();

private:
    struct Model
    {
        bool     extended;
        uint32_t frame_length;
        int      grouping;    // 12, 5 or 1; 0: planar
        uint32_t mode_length;
        uint32_t ready_length;
    };
    static Model ModelOf(uint16_t pid);

    // The three colour-area positions of an LED value, or false when the
    // value is not sent.
    bool Positions(uint8_t value, uint32_t planar_t, uint32_t pos[3]) const;
    uint32_t PlanarT(const RoccatVulcanColors& colors) const;
    bool     HighByteFirst() const;
    void     PollReady(uint32_t length);

    HidReportDevice        control;
    HidReportDevice        led;
    uint16_t               pid;
    Model                  model;
    std::string            location;
    std::string            name;
    RoccatVulcanDeviceInfo info;
};
