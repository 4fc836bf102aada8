#include "LoopbackAddress.h"

#include <atomic>

#include <unistd.h>

namespace
{
// x.y from the process id: 255 x 256 pairs, x never 0, so no address is
// 127.0.0.1; z from the counter, 1..254.
constexpr unsigned int PROCESS_SLOTS = 255 * 256;
constexpr unsigned int HOST_SLOTS    = 254;

std::atomic<unsigned int> counter{0};
}

std::string LoopbackAddress()
{
    unsigned int process = static_cast<unsigned int>(getpid()) % PROCESS_SLOTS;
    unsigned int x       = 1 + process / 256;
    unsigned int y       = process % 256;
    unsigned int z       = 1 + counter.fetch_add(1) % HOST_SLOTS;
    return "127." + std::to_string(x) + "." + std::to_string(y) + "." + std::to_string(z);
}
