/*
 * Simulates chips behind index/data port pairs: index writes select a register and count towards
 * the entry key, data accesses reach the selected register. The mutex covers one access at a time,
 * so threads sharing a chip need their own lock around an index write and its data access.
 */
#include "SimulatedSuperIo.h"

#include <cerrno>
#include <cstdio>
#include <thread>

namespace
{
std::string Access(uint16_t port, const char* arrow, uint8_t value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%02x %s %02x", port, arrow, value);
    return text;
}
}

int SimulatedSuperIo::Open()
{
    std::lock_guard<std::mutex> lock(mutex);
    opens++;
    return open_result;
}

SimulatedSuperIo::Chip& SimulatedSuperIo::AddChip(uint16_t index_port)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A repeated call returns the existing chip with its state kept.
    return chips[index_port];
}

SimulatedSuperIo::Chip& SimulatedSuperIo::ChipAt(uint16_t index_port)
{
    std::lock_guard<std::mutex> lock(mutex);
    return chips.at(index_port);
}

// Call with the mutex held. With a chip at 0x2E, port 0x2F finds it with is_data true; is_data is
// also true when nothing is found, so check the pointer first.
SimulatedSuperIo::Chip* SimulatedSuperIo::Find(uint16_t port, bool& is_data)
{
    auto chip = chips.find(port);
    is_data   = chip == chips.end();
    if(is_data)
    {
        chip = chips.find(static_cast<uint16_t>(port - 1));
    }
    return chip == chips.end() ? nullptr : &chip->second;
}

int SimulatedSuperIo::Read(uint16_t port, uint8_t& value)
{
    if(yield_between_accesses)
    {
        std::this_thread::yield();
    }
    std::lock_guard<std::mutex> lock(mutex);
    // An injected failure leaves value and the log untouched.
    if(fail_reads > 0)
    {
        fail_reads--;
        return -EIO;
    }
    bool  is_data = false;
    Chip* chip    = Find(port, is_data);
    value         = 0xFF;
    if(chip != nullptr && is_data && chip->in_config)
    {
        value = chip->regs[chip->index];
    }
    log.push_back(Access(port, "->", value));
    return 0;
}

int SimulatedSuperIo::Write(uint16_t port, uint8_t value)
{
    if(yield_between_accesses)
    {
        std::this_thread::yield();
    }
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back(Access(port, "<-", value));
    bool  is_data = false;
    Chip* chip    = Find(port, is_data);
    if(chip == nullptr)
    {
        return 0;
    }
    if(is_data)
    {
        if(chip->in_config)
        {
            chip->regs[chip->index] = value;
        }
        return 0;
    }
    chip->index     = value;
    // Key bytes must be consecutive: 0x87, 0x20, 0x87 leaves the count at 1. They also overwrite
    // index, so select a register after the key.
    chip->key_bytes = value == SUPERIO_ENTRY_KEY ? chip->key_bytes + 1 : 0;
    if(chip->key_bytes >= 2)
    {
        chip->in_config = true;
    }
    return 0;
}

std::vector<std::string> SimulatedSuperIo::Log()
{
    std::lock_guard<std::mutex> lock(mutex);
    return log;
}

void SimulatedSuperIo::ClearLog()
{
    std::lock_guard<std::mutex> lock(mutex);
    log.clear();
}
