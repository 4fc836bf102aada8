#pragma once

#include "Controllers/Common/KeepAliveThread.h"
#include "hid/HidDevice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

// The Turtle Beach Command Series KP7 keypad: a 99-byte colour frame over two
// 64-byte output reports. The keypad drops its colours unless the frame keeps
// coming, so a keep-alive thread resends the last one every 50 ms.
class TurtleBeachKP7Controller
{
public:
    static constexpr std::size_t FRAME_SIZE = 99;    // 33 LEDs, three bytes each

    // Sends the start report and starts the keep-alive thread (std::system_error
    // when it cannot start).
    TurtleBeachKP7Controller(hid_device* handle, const char* path);
    // Stops the keep-alive thread, then closes the handle.
    ~TurtleBeachKP7Controller();

    TurtleBeachKP7Controller(const TurtleBeachKP7Controller&)            = delete;
    TurtleBeachKP7Controller& operator=(const TurtleBeachKP7Controller&) = delete;

    std::string GetLocation() const;
    std::string GetSerial();

    // Keeps the first FRAME_SIZE bytes as the frame to resend, then sends them.
    void SetLEDs(std::span<const uint8_t> data);

private:
    // Both reports of a frame; nothing once the handle is closed. Caller holds frame_mutex.
    void SendLEDs(std::span<const uint8_t> data);

    std::mutex                          frame_mutex;    // the handle, the stored frame and every write
    HidDevice                           dev;
    const std::string                   location;
    std::array<uint8_t, FRAME_SIZE>     frame{};
    std::size_t                         frame_length = 0;    // nothing to resend until the first frame

    // Last: started after everything it uses, stopped first.
    KeepAliveThread                     keepalive;
};
