#pragma once

#include "Controllers/Common/KeepAliveThread.h"
#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <cstdint>
#include <mutex>
#include <string>

// Two addressable headers of up to 512 LEDs, per-LED frames only. The device
// wants a sign of life, so a keep-alive thread writes whenever it has heard
// nothing for a second.
class SRGBmodsPicoController
{
public:
    static constexpr uint32_t MAX_LEDS_PER_HEADER = 512;
    static constexpr uint32_t HEADER_COUNT        = 2;

    // Starts the keep-alive thread (std::system_error when it cannot start).
    SRGBmodsPicoController(hid_device* dev_handle, const char* path, std::string name);
    // Stops the keep-alive thread, then closes the handle.
    ~SRGBmodsPicoController();

    SRGBmodsPicoController(const SRGBmodsPicoController&)            = delete;
    SRGBmodsPicoController& operator=(const SRGBmodsPicoController&) = delete;

    std::string GetLocation();
    std::string GetName();
    std::string GetSerial();

    // A whole frame for one header (zone 0 or 1); no keep-alive falls between its reports.
    void SetChannelLEDs(uint32_t zone_idx, const rgb_color* colors, uint32_t count);

private:
    // One report; the caller holds `lock`. The time is noted only when it went out.
    bool SendPacket(uint32_t zone_idx, uint8_t number, uint8_t reports, uint8_t byte2, const rgb_color* colors,
                    uint32_t count);

    std::mutex              lock;
    HidDevice               dev;
    std::string             location;
    std::string             name;
    bool                    write_error_logged = false;

    // Last: started after everything it uses, stopped first.
    KeepAliveThread         keepalive;
};
