#pragma once

#include "Controllers/Common/ListedDevices.h"
#include "E131Controller.h"
#include "net_port.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One run of LEDs listed in "E131Devices".
struct E131Device
{
    std::string ip;
    std::string name;
    uint32_t    keepalive_time = 0;
    uint32_t    num_leds       = 0;
    uint32_t    start_channel  = 1;
    uint32_t    start_universe = 1;
    uint32_t    universe_size  = 512;
};

// Universes an entry spans: ceil((start_channel + 3 x num_leds - 1) / universe_size)
// from its start universe; 0 for a universe size of 0.
uint64_t E131UniverseCount(const E131Device& device);

class RGBController_E131 : public ListedZonesRGBController
{
public:
    // Resolves a unicast group's host once and lays out every packet; starts
    // the keep-alive thread when an entry asks for one (std::system_error
    // when it cannot start).
    explicit RGBController_E131(const std::vector<E131Device>& devices);
    ~RGBController_E131() override;

    // False when the unicast host did not resolve: the device has no packets.
    bool Ready() const { return ready; }

protected:
    void SetupZones() override;
    void DeviceUpdateLEDs() override;

private:
    void SetupPackets();
    // The index of the packet of universe u, or the packet count when there is none.
    std::size_t PacketOf(uint32_t universe) const;

    std::vector<E131Device>             devices;
    std::vector<E131Packet>             packets;
    std::vector<sockaddr_in>            addresses;
    std::vector<uint32_t>               universes;
    net_port                            socket;
    bool                                ready          = true;
    uint32_t                            keepalive_time = 0;
    std::unique_ptr<LEDUpdateKeepAlive> keepalive;
};
