#include "FanBusInterface.h"

#include "Clock.h"

namespace
{
constexpr uint8_t WRITE_FRAME = 0x00;
constexpr uint8_t READ_FRAME  = 0x01;
constexpr uint8_t FRAME_END   = 0xFF;
}

FanBusInterface::FanBusInterface(const std::string& name) : port_name(name)
{
    if(!port.serial_open(port_name.c_str(), BAUD))
    {
        return;
    }
    Drain();
    MeasureEcho();
}

FanBusInterface::~FanBusInterface() = default;

void FanBusInterface::Drain()
{
    char scratch[DRAIN_READ_BYTES];
    for(int reads = 0; reads < DRAIN_MAX_READS; reads++)
    {
        if(port.serial_read(scratch, DRAIN_READ_BYTES) <= 0)
        {
            return;
        }
    }
}

void FanBusInterface::MeasureEcho()
{
    const char probe = static_cast<char>(FRAME_END);
    port.serial_write(&probe, 1);
    Clock::SleepMs(ANSWER_WAIT_MS);
    char answer = 0;
    echo        = port.serial_read(&answer, 1) == 1;
}

bool FanBusInterface::Probe(uint8_t address)
{
    const char frame[FRAME_BYTES] = {static_cast<char>(READ_FRAME), static_cast<char>(PROBE_REGISTER),
                                     static_cast<char>(address), 0, static_cast<char>(FRAME_END)};
    port.serial_write(frame, static_cast<int>(FRAME_BYTES));
    Clock::SleepMs(ANSWER_WAIT_MS);

    // An echoing bus returns the request before the answer.
    const int want            = echo ? static_cast<int>(FRAME_BYTES) + 1 : 1;
    char      reply[FRAME_BYTES + 1] = {};
    if(port.serial_read(reply, want) != want)
    {
        return false;
    }
    return (static_cast<uint8_t>(reply[want - 1]) & NO_DEVICE_BIT) == 0;
}

std::vector<uint8_t> FanBusInterface::DetectControllers()
{
    std::vector<uint8_t> found;
    if(port.get_descriptor() < 0)
    {
        return found;
    }
    for(unsigned address = FIRST_ADDRESS; address <= LAST_ADDRESS; address++)
    {
        if(Probe(static_cast<uint8_t>(address)))
        {
            found.push_back(static_cast<uint8_t>(address));
        }
    }
    return found;
}

void FanBusInterface::QueueWrite(uint8_t address, uint8_t reg, uint8_t value)
{
    transmit_buffer.insert(transmit_buffer.end(), {WRITE_FRAME, reg, address, value, FRAME_END});
}

void FanBusInterface::Flush()
{
    if(!transmit_buffer.empty())
    {
        port.serial_write(reinterpret_cast<const char*>(transmit_buffer.data()),
                          static_cast<int>(transmit_buffer.size()));
    }
    transmit_buffer.clear();
}
