// One frame of 3,400 LEDs to a loopback receiver: as DDP (eight datagrams)
// and as E1.31 (20 universes). Time per frame, frames per second and heap
// allocations per frame after the first. Figures are printed, never asserted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "AllocationCounter.h"
#include "Controllers/DDPController/RGBController_DDP.h"
#include "Controllers/E131Controller/RGBController_E131.h"
#include "LoopbackAddress.h"

namespace
{
constexpr uint32_t LEDS = 3400;

// A receiver on a loopback address that drains what arrives, so the sender
// never meets a full queue.
class LoopbackDrain
{
public:
    explicit LoopbackDrain(uint16_t port) : address(LoopbackAddress())
    {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port   = htons(port);
        inet_pton(AF_INET, address.c_str(), &local.sin_addr);
        bound  = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0;
        reader = std::thread([this] {
            char buffer[2048];
            while(!stop)
            {
                pollfd pfd{fd, POLLIN, 0};
                if(poll(&pfd, 1, 20) > 0 && recv(fd, buffer, sizeof(buffer), 0) > 0)
                {
                    datagrams++;
                }
            }
        });
    }

    ~LoopbackDrain()
    {
        stop = true;
        reader.join();
        if(fd >= 0)
        {
            close(fd);
        }
    }

    std::string            address;
    bool                   bound = false;
    std::atomic<long long> datagrams{0};

private:
    int               fd = -1;
    std::atomic<bool> stop{false};
    std::thread       reader;
};

// Times UpdateZoneLEDs (the LED hook on this thread) per iteration after a
// first frame that sizes every buffer.
void RunFrames(benchmark::State& state, RGBController& device, LoopbackDrain& drain)
{
    if(!drain.bound)
    {
        state.SkipWithError("no loopback receiver");
        return;
    }
    for(uint32_t i = 0; i < device.colors.size(); i++)
    {
        device.colors[i] = ToRGBColor(i, i >> 8, 0x40);
    }
    device.UpdateZoneLEDs(0);
    long long before = bench::AllocationCount();
    for(auto _ : state)
    {
        device.UpdateZoneLEDs(0);
    }
    long long frames                  = static_cast<long long>(state.iterations());
    state.counters["frames_per_s"]     = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    state.counters["received"]         = static_cast<double>(drain.datagrams.load());
}

void DDPFrame(benchmark::State& state)
{
    LoopbackDrain     drain(4048);
    RGBController_DDP device({{"Strip", drain.address, 4048, LEDS}});
    RunFrames(state, device, drain);
}
BENCHMARK(DDPFrame)->Unit(benchmark::kMicrosecond);

void E131Frame(benchmark::State& state)
{
    LoopbackDrain      drain(5568);
    RGBController_E131 device({{drain.address, "Strip", 0, LEDS, 1, 1, 512}});
    RunFrames(state, device, drain);
}
BENCHMARK(E131Frame)->Unit(benchmark::kMicrosecond);
}
