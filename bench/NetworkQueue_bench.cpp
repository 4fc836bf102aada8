#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>


#include "LoopbackPacketClient.h"
#include "NetworkPayloads.h"
#include "NetworkServer.h"
#include "RGBController.h"
#include "ServerRequests.h"

// Memory of the server while 16 clients flood one 300-LED device with colour
// updates for 10 s (after a 1 s warm-up), each also sending a mode change
// every 64 packets that must be answered; the clients ask for device updates
// and read everything back. The baseline is what an unbounded queue would
// have had to hold at worst: every byte the clients sent. The clients run in
// this process, so their memory is counted too.
namespace
{
using SteadyClock = std::chrono::steady_clock;

constexpr uint32_t LEDS          = 300;
constexpr int      CLIENTS       = 16;
constexpr int      FLOOD_SECONDS   = 10;
constexpr int      WARM_UP_SECONDS = 1;
constexpr uint32_t MODE_EVERY    = 64;
constexpr long     GOAL_BYTES    = 2l << 20;

// A strip whose hooks do nothing: the device side costs nothing here.
class QuietStrip : public RGBController
{
public:
    QuietStrip() { LayOutBenchStrip(*this, LEDS, {"Direct", "Static"}); }
    ~QuietStrip() override { Shutdown(); }

protected:
    void DeviceUpdateLEDs() override {}
    void DeviceUpdateMode() override {}
};

std::vector<unsigned char> ColourPacket(uint32_t id, uint32_t frame)
{
    return NetPacketBytes(id, NetPacketId::UpdateLEDs, AllColoursPayload(LEDS, [&](uint32_t i) { return (frame + i) & 0xFFFFFF; }));
}

struct Flooder
{
    std::unique_ptr<LoopbackPacketClient> client;
    std::atomic<uint64_t>                 modes_sent{0};
    std::atomic<uint64_t>                 modes_answered{0};
    std::atomic<uint64_t>                 modes_refused{0};
    std::atomic<uint64_t>                 bytes_sent{0};
};

void FloodOneDevice(benchmark::State& state)
{
    QuietStrip    device;
    NetworkServer server;
    if(!ServeOnLoopback(server, {&device}))
    {
        state.SkipWithError("the server does not listen");
        return;
    }
    const uint32_t id = server.GetControllerIds()[0];

    long   growth = 0, baseline = 0, idle = 0, from_idle = 0;
    double sent_mb = 0;
    uint64_t modes_sent = 0, modes_answered = 0, modes_refused = 0;
    for(auto _ : state)
    {
        std::vector<std::unique_ptr<Flooder>> flooders;
        for(int i = 0; i < CLIENTS; i++)
        {
            flooders.push_back(std::make_unique<Flooder>());
            flooders.back()->client = std::make_unique<LoopbackPacketClient>(server.GetBoundPort());
            flooders.back()->client->Handshake(6, NetClientFlags::Default);
        }
        std::atomic<bool>        go{false}, flooding{true};
        std::vector<std::thread> threads;
        for(auto& f : flooders)
        {
            threads.emplace_back([&, f = f.get()] {
                while(!go)
                {
                    std::this_thread::yield();
                }
                std::vector<unsigned char> mode_packets[2] = {NetPacketBytes(id, NetPacketId::UpdateMode, ModeChangePayload(device, 0)),
                                                           NetPacketBytes(id, NetPacketId::UpdateMode, ModeChangePayload(device, 1))};
                for(uint32_t n = 1; flooding; n++)
                {
                    std::vector<unsigned char> packet = n % MODE_EVERY ? ColourPacket(id, n) : mode_packets[n / MODE_EVERY % 2];
                    if(n % MODE_EVERY == 0)
                    {
                        f->modes_sent++;
                    }
                    f->client->SendRaw(packet);
                    f->bytes_sent += packet.size();
                }
            });
            // Reads everything back; counts the answers to the mode changes.
            threads.emplace_back([&, f = f.get()] {
                auto deadline = SteadyClock::now() + std::chrono::seconds(FLOOD_SECONDS + 20);
                while(SteadyClock::now() < deadline && (flooding || f->modes_answered < f->modes_sent))
                {
                    std::optional<LoopbackPacketClient::Packet> p = f->client->Read(200);
                    if(p && p->packet_id == Id(NetPacketId::CommandStatus) && p->payload.size() >= 8
                       && NetReadU32(p->payload.data()) == Id(NetPacketId::UpdateMode))
                    {
                        f->modes_answered++;
                        f->modes_refused += StatusOf(*p) != 0;
                    }
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        idle = ResidentBytes();
        go   = true;
        // The first second touches every thread's allocator arena once;
        // growth is counted from its end.
        std::this_thread::sleep_for(std::chrono::seconds(WARM_UP_SECONDS));
        baseline  = ResidentBytes();
        long peak = baseline;
        auto end  = SteadyClock::now() + std::chrono::seconds(FLOOD_SECONDS);
        while(SteadyClock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            peak = std::max(peak, ResidentBytes());
        }
        flooding = false;
        for(auto& t : threads)
        {
            t.join();
        }
        growth    = peak - baseline;
        from_idle = peak - idle;
        sent_mb = 0;
        modes_sent = modes_answered = modes_refused = 0;
        for(auto& f : flooders)
        {
            sent_mb += f->bytes_sent / double(1 << 20);
            modes_sent += f->modes_sent;
            modes_answered += f->modes_answered;
            modes_refused += f->modes_refused;
        }
    }
    state.counters["growth_MB"]            = growth / double(1 << 20);
    state.counters["growth_from_idle_MB"]  = from_idle / double(1 << 20);
    state.counters["goal_MB"]              = GOAL_BYTES / double(1 << 20);
    state.counters["baseline_sent_MB"]     = sent_mb;
    state.counters["growth_per_sent"]      = sent_mb > 0 ? growth / (sent_mb * (1 << 20)) : 0;
    state.counters["queue_high_water"]     = double(server.GetWorkerQueueHighWater(0));
    state.counters["mode_changes_sent"]    = double(modes_sent);
    state.counters["mode_changes_answered"] = double(modes_answered);
    state.counters["mode_changes_refused"] = double(modes_refused);
    server.StopServer();
}
BENCHMARK(FloodOneDevice)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}
