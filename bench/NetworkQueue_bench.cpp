/*
 * Floods a NetworkServer with colour updates over loopback and reports what that costs in memory
 * and in answer time. FloodOneDevice forks: the child runs the clients, while the parent holds the
 * server and samples its own resident memory. Two pipes join them, carrying first the port and
 * controller id, then a ready byte, then the child's totals, and each side waits for the other in
 * that order. PoliteClientBesideAFlood stays in one process and times a steady client first alone,
 * then beside 63 flooding ones. Results go into benchmark counters, and no goal is enforced.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>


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
// a child process, so the figure is the server's alone.
namespace
{
using SteadyClock = std::chrono::steady_clock;

constexpr uint32_t LEDS          = 300;
constexpr int      CLIENTS       = 16;
constexpr int      FLOOD_SECONDS   = 10;
constexpr int      WARM_UP_SECONDS = 1;
constexpr uint32_t MODE_EVERY    = 64;
// 2 MiB, or 2,097,152 bytes. It is only reported next to the measured growth; nothing compares the
// two.
constexpr long     GOAL_BYTES    = 2l << 20;

// A strip whose hooks do nothing: the device side costs nothing here.
class QuietStrip : public RGBController
{
public:
    explicit QuietStrip(uint32_t leds = LEDS) { LayOutBenchStrip(*this, leds, {"Direct", "Static"}); }
    // Shutdown has to be called here and not left to the base class: once this destructor ends,
    // the overrides below are gone, and a device thread still calling a hook would no longer reach
    // them.
    ~QuietStrip() override { Shutdown(); }

protected:
    void DeviceUpdateLEDs() override {}
    void DeviceUpdateMode() override {}
};

// LED i gets frame + i, so consecutive packets of a client differ in each LED: frame 1 runs from 1
// to 300, frame 2 from 2 to 301. The mask keeps the top byte zero.
std::vector<unsigned char> ColourPacket(uint32_t id, uint32_t frame)
{
    return NetPacketBytes(id, NetPacketId::UpdateLEDs, AllColoursPayload(LEDS, [&](uint32_t i) { return (frame + i) & 0xFFFFFF; }));
}

// Shared by a client's sending and reading threads, hence the atomics. These cannot be moved, so
// the vector holds the structs through unique_ptr.
struct Flooder
{
    std::unique_ptr<LoopbackPacketClient> client;
    std::atomic<uint64_t>                 modes_sent{0};
    std::atomic<uint64_t>                 modes_answered{0};
    std::atomic<uint64_t>                 modes_refused{0};
    std::atomic<uint64_t>                 bytes_sent{0};
};

// Crosses the pipe as raw bytes, so it must stay plain numbers, with no pointers or owning
// members.
struct FloodResult
{
    uint64_t modes_sent     = 0;
    uint64_t modes_answered = 0;
    uint64_t modes_refused  = 0;
    uint64_t bytes_sent     = 0;
};

// True only if one read within the timeout brings exactly size bytes; a timeout, an error, a
// closed pipe or a short read gives false. A single read is enough because the messages are small
// and each is written in one call, which a pipe does not split.
bool ReadWithin(int fd, void* out, std::size_t size, int timeout_ms)
{
    pollfd waiter{fd, POLLIN, 0};
    return poll(&waiter, 1, timeout_ms) == 1 && read(fd, out, size) == static_cast<ssize_t>(size);
}

// The child: connects the clients, says so with one byte, floods through the
// warm-up and the measured time, then reads the last answers back.
FloodResult RunFlooders(uint16_t port, uint32_t id, int ready_fd)
{
    QuietStrip                            device;    // for the mode records
    std::vector<std::unique_ptr<Flooder>> flooders;
    for(int i = 0; i < CLIENTS; i++)
    {
        flooders.push_back(std::make_unique<Flooder>());
        flooders.back()->client = std::make_unique<LoopbackPacketClient>(port);
        flooders.back()->client->Handshake(6, NetClientFlags::Default);
    }
    // Two packets for different modes, sent in turn: n = 64 picks index 1, n = 128 index 0, so a
    // client does not ask for the same mode twice running.
    const std::vector<unsigned char> mode_packets[2] = {NetPacketBytes(id, NetPacketId::UpdateMode, ModeChangePayload(device, 0)),
                                                        NetPacketBytes(id, NetPacketId::UpdateMode, ModeChangePayload(device, 1))};
    char ready = 1;
    (void)!write(ready_fd, &ready, 1);

    // One end time for all senders, 11 s ahead: 1 s of warm-up and 10 s of measured flood.
    const auto               flood_end = SteadyClock::now() + std::chrono::seconds(WARM_UP_SECONDS + FLOOD_SECONDS);
    std::atomic<bool>        flooding{true};
    std::vector<std::thread> threads;
    for(auto& f : flooders)
    {
        threads.emplace_back([&, f = f.get()] {
            for(uint32_t n = 1; SteadyClock::now() < flood_end; n++)
            {
                const bool                 mode   = n % MODE_EVERY == 0;
                std::vector<unsigned char> packet = mode ? mode_packets[n / MODE_EVERY % 2] : ColourPacket(id, n);
                // Adds 0 or 1. Counting before the send means the reader sees an answer as still
                // owed even while the packet is on its way.
                f->modes_sent += mode;
                f->client->SendRaw(packet);
                f->bytes_sent += packet.size();
            }
            flooding = false;
        });
        // Reads everything back; counts the answers to the mode changes.
        threads.emplace_back([&, f = f.get()] {
            // Gives the last answers up to 20 s after the flood, so a lost one cannot hold the
            // reader for good.
            auto deadline = flood_end + std::chrono::seconds(20);
            while(SteadyClock::now() < deadline && (flooding || f->modes_answered < f->modes_sent))
            {
                std::optional<LoopbackPacketClient::Packet> p = f->client->Read(200);
                // The size is checked before the first four bytes are read as the id of the
                // answered packet. Packets that do not match are dropped, but taking them off the
                // socket keeps the server's sends from stalling.
                if(p && p->packet_id == Id(NetPacketId::CommandStatus) && p->payload.size() >= 8
                   && NetReadU32(p->payload.data()) == Id(NetPacketId::UpdateMode))
                {
                    f->modes_answered++;
                    f->modes_refused += StatusOf(*p) != 0;
                }
            }
        });
    }
    // The counters are summed only after the threads have ended, so the totals are final.
    for(auto& t : threads)
    {
        t.join();
    }
    FloodResult result;
    for(auto& f : flooders)
    {
        result.modes_sent += f->modes_sent;
        result.modes_answered += f->modes_answered;
        result.modes_refused += f->modes_refused;
        result.bytes_sent += f->bytes_sent;
    }
    return result;
}

void FloodOneDevice(benchmark::State& state)
{
    long        growth = 0, from_idle = 0;
    FloodResult result;
    std::size_t high_water = 0;
    for(auto _ : state)
    {
        int to_child[2], to_parent[2];
        if(pipe(to_child) != 0 || pipe(to_parent) != 0)
        {
            state.SkipWithError("no pipe");
            return;
        }
        // Forked before the server and its device start their threads.
        pid_t child = fork();
        if(child == 0)
        {
            // Holds the port and the controller id. If they do not arrive within 10 s, the child
            // skips the flood and reports zeros.
            uint32_t where[2] = {};
            FloodResult flood;
            if(ReadWithin(to_child[0], where, sizeof(where), 10000))
            {
                flood = RunFlooders(static_cast<uint16_t>(where[0]), where[1], to_parent[1]);
            }
            (void)!write(to_parent[1], &flood, sizeof(flood));
            // Leaves without running exit handlers or flushing the stdio buffers copied from the
            // parent, which could otherwise print the parent's pending output twice.
            _exit(0);
        }

        {
            // Declared before the server, so the device outlives it.
            QuietStrip    device;
            NetworkServer server;
            if(child < 0 || !ServeOnLoopback(server, {&device}))
            {
                state.SkipWithError("no server or no child");
                return;
            }
            uint32_t where[2] = {server.GetBoundPort(), server.GetControllerIds()[0]};
            (void)!write(to_child[1], where, sizeof(where));
            char ready = 0;
            // Waits up to 30 s for the child's byte, sent once its 16 clients have finished their
            // handshakes, so the idle figure already includes their connections.
            ReadWithin(to_parent[0], &ready, 1, 30000);
            long idle = ResidentBytes();
            // The first second touches every server thread's allocator arena
            // once; growth is counted from its end.
            std::this_thread::sleep_for(std::chrono::seconds(WARM_UP_SECONDS));
            long baseline = ResidentBytes();
            // Starting from the baseline keeps the growth at zero or above even if memory shrinks.
            long peak     = baseline;
            auto end      = SteadyClock::now() + std::chrono::seconds(FLOOD_SECONDS);
            while(SteadyClock::now() < end)
            {
                // Some 200 samples over the 10 s; a peak shorter than 50 ms can fall between two
                // of them.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                peak = std::max(peak, ResidentBytes());
            }
            // With 30 MB idle, 34 MB after the warm-up and a peak of 35 MB, the growth is 1 MB and
            // the growth from idle 5 MB.
            growth    = peak - baseline;
            from_idle = peak - idle;
            // The 60 s leave room for the clients' 20 s of late answers. On a timeout the child is
            // killed, so that the waitpid below returns.
            if(!ReadWithin(to_parent[0], &result, sizeof(result), 60000))
            {
                kill(child, SIGKILL);
                state.SkipWithError("the clients did not report");
            }
            high_water = server.GetWorkerQueueHighWater(0);
            server.StopServer();
        }
        // Reaps the child, so that no zombie process is left behind.
        waitpid(child, nullptr, 0);
        for(int fd : {to_child[0], to_child[1], to_parent[0], to_parent[1]})
        {
            close(fd);
        }
    }
    const double sent = double(result.bytes_sent);
    state.counters["growth_MB"]             = growth / double(1 << 20);
    state.counters["growth_from_idle_MB"]   = from_idle / double(1 << 20);
    state.counters["goal_MB"]               = GOAL_BYTES / double(1 << 20);
    state.counters["baseline_sent_MB"]      = sent / (1 << 20);
    // Growth as a share of all bytes sent: 1 MB of growth against 500 MB sent gives 0.002. Zero if
    // the child reported nothing sent.
    state.counters["growth_per_sent"]       = sent > 0 ? growth / sent : 0;
    state.counters["queue_high_water"]      = double(high_water);
    state.counters["mode_changes_sent"]     = double(result.modes_sent);
    state.counters["mode_changes_answered"] = double(result.modes_answered);
    state.counters["mode_changes_refused"]  = double(result.modes_refused);
}
BENCHMARK(FloodOneDevice)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Status latency of a client that sends one colour update to a 135-LED device
// every 50 ms, alone and while 63 other clients flood the same device with
// single-LED updates that replace nothing (version 5: no statuses to read).
constexpr uint32_t POLITE_LEDS     = 135;
constexpr int      POLITE_FLOODERS = 63;
// At one update per 50 ms, a full run takes about 5 s.
constexpr int      POLITE_SAMPLES  = 100;

// Returns the round-trip times in milliseconds, sorted upwards for Percentile. The list is empty
// if the server does not start and shorter than POLITE_SAMPLES if an answer fails to come.
std::vector<double> PoliteLatencies(int flooders_n)
{
    QuietStrip    device(POLITE_LEDS);
    NetworkServer server;
    if(!ServeOnLoopback(server, {&device}))
    {
        return {};
    }
    const uint32_t    id = server.GetControllerIds()[0];
    std::atomic<bool> flooding{true};
    std::vector<std::unique_ptr<LoopbackPacketClient>> flooders;
    std::vector<std::thread>                           threads;
    for(int i = 0; i < flooders_n; i++)
    {
        flooders.push_back(std::make_unique<LoopbackPacketClient>(server.GetBoundPort()));
        flooders.back()->Handshake(5);
        // The client pointer is captured by value, since the vector may move its elements as it
        // grows while the client itself stays in place.
        threads.emplace_back([&, raw = flooders.back().get()] {
            // The two packets name LED 0 and LED 1 in turn, so a packet does not address the same
            // LED as the one sent before it.
            const std::vector<unsigned char> singles[2] = {
                NetPacketBytes(0, NetPacketId::UpdateSingleLED, NetPayloadWriter().U32(0).U32(0x112233).bytes),
                NetPacketBytes(0, NetPacketId::UpdateSingleLED, NetPayloadWriter().U32(1).U32(0x445566).bytes)};
            for(uint32_t n = 0; flooding; n++)
            {
                raw->SendRaw(singles[n % 2]);
            }
        });
    }
    LoopbackPacketClient polite(server.GetBoundPort());
    polite.Handshake(6, 0);
    // Let the flood fill the queue first.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::vector<unsigned char> frame = NetPacketBytes(id, NetPacketId::UpdateLEDs,
                                                            AllColoursPayload(POLITE_LEDS, [](uint32_t i) { return i * 0x010203; }));
    std::vector<double> samples;
    auto                next = SteadyClock::now();
    for(int i = 0; i < POLITE_SAMPLES; i++)
    {
        // The schedule moves in fixed steps from the start, so slow answers do not shift it. If
        // the first answer takes 120 ms, the sleep until 50 ms returns at once, the second update
        // goes out late, and the third is due at 100 ms.
        next += std::chrono::milliseconds(50);
        auto sent = SteadyClock::now();
        polite.SendRaw(frame);
        // Without an answer in 10 s the run stops early and keeps the samples it has.
        if(!polite.ReadStatusFor(NetPacketId::UpdateLEDs, 10000))
        {
            break;
        }
        // Taken before the sleep, so the pause between updates is not part of the latency.
        samples.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - sent).count());
        std::this_thread::sleep_until(next);
    }
    // The server goes first: its closing ends the flooders' blocked sends.
    flooding = false;
    server.StopServer();
    for(auto& t : threads)
    {
        t.join();
    }
    // Only now, with the threads joined, can the clients go, because the threads used them through
    // raw pointers.
    flooders.clear();
    std::sort(samples.begin(), samples.end());
    return samples;
}

double Percentile(const std::vector<double>& sorted, int percent)
{
    // Expects sorted input. With 100 samples, 50 percent reads index 50 and 99 percent index 99,
    // the largest. The min keeps 100 percent from reading past the end, and an empty list gives 0.
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * percent / 100)];
}

void PoliteClientBesideAFlood(benchmark::State& state)
{
    std::vector<double> alone, flooded;
    for(auto _ : state)
    {
        // Each call sets up its own server and device, so the flooded run does not inherit a queue
        // from the quiet one.
        alone   = PoliteLatencies(0);
        flooded = PoliteLatencies(POLITE_FLOODERS);
    }
    state.counters["alone_p50_ms"]   = Percentile(alone, 50);
    state.counters["alone_p99_ms"]   = Percentile(alone, 99);
    state.counters["flooded_p50_ms"] = Percentile(flooded, 50);
    state.counters["flooded_p99_ms"] = Percentile(flooded, 99);
    // Equals POLITE_SAMPLES when each update beside the flood was answered in time. A lower number
    // means the flooded percentiles rest on fewer samples.
    state.counters["answered"]       = double(flooded.size());
}
BENCHMARK(PoliteClientBesideAFlood)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}
