#pragma once

#include "HidppSimulator.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A scripted wireless receiver on the fake hidapi: its HID++ 1.0 registers
// (0x00 notification flags, 0x02 connection count and the fake reconnect,
// long register 0xB5 pairing names and serials) and the devices paired to
// its slots. Every answer and notification reaches each open handle of the
// node as an input copy, as hidraw gives it.
namespace HidppSim
{
class Receiver
{
public:
    explicit Receiver(std::string path);
    ~Receiver();
    Receiver(const Receiver&)            = delete;
    Receiver& operator=(const Receiver&) = delete;

    // A paired slot; serial {0,0,0,0} is stored as none.
    void Pair(uint8_t slot, uint16_t pid, std::array<uint8_t, 4> serial, const std::string& name);
    // The name page's bytes after its length byte, as the receiver stores them.
    void SetNamePage(uint8_t slot, uint8_t length, std::vector<uint8_t> bytes);
    // The HID++ 2.0 device that answers for a slot while it is switched on.
    Device& Attach(uint8_t slot);
    // Switched off: its requests get no answer.
    void SwitchOff(uint8_t slot);
    void SwitchOn(uint8_t slot);

    // Notifications: 0x41 device connection (link false sets bit 6) and 0x40 disconnection.
    void Announce(uint8_t slot, bool link = true);
    void AnnounceGone(uint8_t slot);

    // Register writes and reads the receiver answered, as "80 00 00 01 00" and the like.
    std::vector<std::string> RegisterTraffic();
    bool                     NotificationsEnabled();

private:
    struct Slot
    {
        uint16_t                pid    = 0;
        std::array<uint8_t, 4>  serial = {0, 0, 0, 0};
        uint8_t                 name_length = 0;
        std::vector<uint8_t>    name_bytes;
        std::unique_ptr<Device> device;
        bool                    on = true;
    };

    void                               Respond(const std::vector<uint8_t>& written);
    std::vector<std::vector<uint8_t>>  RegisterAnswer(const std::vector<uint8_t>& w);
    void                               Deliver(std::vector<uint8_t> report);

    std::string                 path;
    std::mutex                  mtx;
    std::map<uint8_t, Slot>     slots;
    uint8_t                     flags = 0;
    std::vector<std::string>    traffic;
};

// A bridge's ConnectionStateChanged event with `count` sub-devices, on every
// handle of the node: report id, an address byte when addressed, then the
// bridge index, function 0 with software id 0 and the count.
void BridgeConnectionStateChanged(const std::string& path, uint8_t report_id, bool addressed, uint8_t address,
                                  uint8_t bridge_index, uint8_t count);
}
