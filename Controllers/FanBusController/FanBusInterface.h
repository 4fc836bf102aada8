#pragma once

#include "serial/serial_port.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// One FanBus serial bus: 5-byte register frames to the controllers at bus
// addresses 3 to 254. Every controller found on the bus shares this object
// (it closes its port after the last of them); their updates take the
// transmit lock around queueing and flushing, so frames never interleave.
class FanBusInterface
{
public:
    static constexpr int      BAUD              = 38400;
    static constexpr size_t   FRAME_BYTES       = 5;
    static constexpr uint8_t  FIRST_ADDRESS     = 3;
    static constexpr uint8_t  LAST_ADDRESS      = 254;
    static constexpr uint8_t  PROBE_REGISTER    = 0x00;
    static constexpr uint8_t  NO_DEVICE_BIT     = 0x80;    // set in a probe answer: nobody there
    static constexpr int      ANSWER_WAIT_MS    = 10;
    // A port that keeps sending would hold the set-up forever: the drain
    // gives up after this many reads (6 bytes each).
    static constexpr int      DRAIN_MAX_READS   = 64;
    static constexpr int      DRAIN_READ_BYTES  = 6;

    explicit FanBusInterface(const std::string& port_name);
    ~FanBusInterface();

    FanBusInterface(const FanBusInterface&)            = delete;
    FanBusInterface& operator=(const FanBusInterface&) = delete;

    const std::string& GetPortName() const { return port_name; }
    bool               HasEcho() const { return echo; }

    // Addresses whose register 0 answers with bit 7 clear, ascending.
    std::vector<uint8_t> DetectControllers();

    // Held by the caller around QueueWrite ... Flush.
    std::mutex& TransmitLock() { return transmit_lock; }
    void        QueueWrite(uint8_t address, uint8_t reg, uint8_t value);
    void        Flush();

private:
    void Drain();
    void MeasureEcho();
    bool Probe(uint8_t address);

    std::string          port_name;
    serial_port          port;
    bool                 echo = false;
    std::mutex           transmit_lock;
    std::vector<uint8_t> transmit_buffer;    // under transmit_lock
};
