#pragma once

#include "Controllers/Common/ListedDevices.h"
#include "serial/serial_port.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One fixture listed in "DMXDevices"; a channel of 0 carries nothing.
struct DMXDevice
{
    std::string name;
    std::string port;
    uint32_t    keepalive_time     = 0;
    uint32_t    red_channel        = 0;
    uint32_t    green_channel      = 0;
    uint32_t    blue_channel       = 0;
    uint32_t    brightness_channel = 0;
};

// Every fixture of the section as one device on the first entry's serial
// port: a break and a whole 513-byte frame at every LED update.
class RGBController_DMX : public RGBController
{
public:
    static constexpr int         BAUD          = 250000;
    static constexpr uint32_t    CHANNELS      = 512;
    static constexpr std::size_t FRAME_BYTES   = CHANNELS + 1;    // start code first

    // Opens the port (a port that does not open is not reported) and starts
    // the keep-alive thread when an entry asks for one (std::system_error
    // when it cannot start).
    explicit RGBController_DMX(const std::vector<DMXDevice>& devices);
    ~RGBController_DMX() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

private:
    void SetupZones();

    std::vector<DMXDevice>              devices;
    std::unique_ptr<serial_port>        port;
    uint32_t                            keepalive_time = 0;
    std::unique_ptr<LEDUpdateKeepAlive> keepalive;
    std::array<uint8_t, FRAME_BYTES>    frame{};
};
