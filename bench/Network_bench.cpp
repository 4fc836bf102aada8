#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

#include "LoopbackPacketClient.h"
#include "NetworkClient.h"
#include "NetworkServer.h"
#include "RGBController.h"
#include "ServerRequests.h"

namespace
{
using Clock = std::chrono::steady_clock;

constexpr uint32_t LEDS = 300;

// A 300-LED device whose LED hook only counts and stamps.
class RecordingDevice : public RGBController
{
public:
    RecordingDevice() { LayOutBenchStrip(*this, LEDS, {"Direct"}); }
    ~RecordingDevice() override { Shutdown(); }

    std::atomic<uint64_t>   hook_calls{0};
    std::mutex              mutex;
    std::condition_variable cv;
    Clock::time_point       last_hook;

protected:
    void DeviceUpdateLEDs() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            last_hook = Clock::now();
            hook_calls++;
        }
        cv.notify_all();
    }
};

// Counts the colour updates the server applied (one per accepted packet).
void CountApplied(void* arg, uint32_t reason, RGBController*)
{
    if(reason == 0)
    {
        static_cast<std::atomic<uint64_t>*>(arg)->fetch_add(1);
    }
}

struct Served
{
    RecordingDevice       device;
    NetworkServer         server;
    std::atomic<uint64_t> applied{0};

    Served()
    {
        device.RegisterUpdateCallback(&CountApplied, &applied);
        ServeOnLoopback(server, {&device});
    }
};

std::vector<unsigned char> ColourPacket(uint32_t frame)
{
    return NetPacketBytes(0, NetPacketId::UpdateLEDs, AllColoursPayload(LEDS, [&](uint32_t i) { return (frame + i) & 0xFFFFFF; }));
}

void LedUpdatesPerSecond(benchmark::State& state)
{
    const int      clients_n = static_cast<int>(state.range(0));
    const uint32_t per_client = 20000 / static_cast<uint32_t>(clients_n);
    Served         served;
    std::vector<std::unique_ptr<LoopbackPacketClient>> clients;
    for(int i = 0; i < clients_n; i++)
    {
        clients.push_back(std::make_unique<LoopbackPacketClient>(served.server.GetBoundPort()));
        clients.back()->Handshake(5);    // no status packets: nothing to read back
    }
    std::vector<unsigned char> packet = ColourPacket(1);
    // Colour updates that a later one hides are not applied but still served.
    auto handled = [&] { return served.server.GetWorkerHandledCount(0); };
    double                     rate   = 0;
    for(auto _ : state)
    {
        uint64_t before = handled();
        auto     start  = Clock::now();
        std::vector<std::thread> senders;
        for(auto& c : clients)
        {
            senders.emplace_back([&, raw = c.get()] {
                for(uint32_t i = 0; i < per_client; i++)
                {
                    raw->SendRaw(packet);
                }
            });
        }
        for(auto& t : senders)
        {
            t.join();
        }
        uint64_t want = before + per_client * static_cast<uint64_t>(clients_n);
        while(handled() < want && Clock::now() - start < std::chrono::seconds(30))
        {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        rate           = (handled() - before) / seconds;
    }
    state.counters["updates_per_s"] = rate;
    state.counters["leds_per_s"]    = rate * LEDS;
}
BENCHMARK(LedUpdatesPerSecond)->Arg(1)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void ColourRoundTripLatency(benchmark::State& state)
{
    Served        served;
    NetworkClient client;
    client.SetPort(served.server.GetBoundPort());
    client.StartClient();
    while(!client.GetFullyInitialized() || client.GetControllers().empty())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    RGBController*            proxy = client.GetControllers()[0];
    std::vector<double>       samples;
    for(auto _ : state)
    {
        samples.clear();
        for(int i = 0; i < 2000; i++)
        {
            uint64_t seen = served.device.hook_calls;
            proxy->SetAllColors(static_cast<rgb_color>(i));
            auto sent = Clock::now();
            proxy->UpdateLEDs();
            std::unique_lock<std::mutex> lock(served.device.mutex);
            served.device.cv.wait_for(lock, std::chrono::seconds(1), [&] { return served.device.hook_calls > seen; });
            samples.push_back(std::chrono::duration<double, std::micro>(served.device.last_hook - sent).count());
        }
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"]    = samples[samples.size() * 99 / 100];
    client.StopClient();
}
BENCHMARK(ColourRoundTripLatency)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void MemoryPerClient(benchmark::State& state)
{
    Served served;
    double per_client = 0;
    for(auto _ : state)
    {
        long before = ResidentBytes();
        std::vector<std::unique_ptr<LoopbackPacketClient>> clients;
        for(std::size_t i = 0; i < NET_SERVER_MAX_CLIENTS; i++)
        {
            clients.push_back(std::make_unique<LoopbackPacketClient>(served.server.GetBoundPort()));
            clients.back()->Handshake(6, NetClientFlags::DeviceUpdates);
        }
        per_client = double(ResidentBytes() - before) / NET_SERVER_MAX_CLIENTS;
    }
    state.counters["bytes_per_client"] = per_client;
}
BENCHMARK(MemoryPerClient)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}
