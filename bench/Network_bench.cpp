/*
 * Measures over loopback how fast a NetworkServer takes colour updates, how long one takes to
 * reach a device's hook, and how much memory connected clients cost. RecordingDevice stands at the
 * far end and stamps each hook call, while LoopbackPacketClient threads flood the server or keep
 * one request in flight. LoopbackSink speaks just enough of the same protocol to give a baseline,
 * and the paired benchmarks report the server's rate as a ratio to it. Order matters at both ends:
 * devices must outlive the server that holds them, and clients must disconnect before a sink can
 * be destroyed. Drivers return zeros when a client misses its reply, so a partial run does not
 * pass for a rate.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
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
    explicit RecordingDevice(uint32_t leds = LEDS) { LayOutBenchStrip(*this, leds, {"Direct"}); }
    // The hook uses the mutex, condition and stamp declared here, so updates are shut down while
    // these members still exist; by the time the base destructor runs they are gone.
    ~RecordingDevice() override { Shutdown(); }

    std::atomic<uint64_t>   hook_calls{0};
    std::mutex              mutex;
    std::condition_variable cv;
    Clock::time_point       last_hook;

protected:
    void DeviceUpdateLEDs() override
    {
        {
            // The stamp is a plain time_point, so writer and reader share this lock. Raising the
            // counter under it as well means a waiter cannot check its predicate, miss the change
            // and then sleep through the notification.
            std::lock_guard<std::mutex> lock(mutex);
            last_hook = Clock::now();
            hook_calls++;
        }
        // Notified after the lock is released, so the woken waiter does not run straight into a
        // mutex still held here.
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

// Members are destroyed in reverse order, so the server goes before the device it was given a
// pointer to. Keep the device declared first.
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

// Builds a whole packet for device 0 in which LED i gets the value frame + i, cut to 24 bits:
// frame 1 gives LED 0 the value 1 and LED 299 the value 300. DriveClients writes another device
// over the 0.
std::vector<unsigned char> ColourPacket(uint32_t frame)
{
    return NetPacketBytes(0, NetPacketId::UpdateLEDs, AllColoursPayload(LEDS, [&](uint32_t i) { return (frame + i) & 0xFFFFFF; }));
}

void LedUpdatesPerSecond(benchmark::State& state)
{
    const int      clients_n = static_cast<int>(state.range(0));
    // Splits a fixed total of 20000 packets, so runs with different client counts do equal work:
    // one client sends 20000, sixteen send 1250 each.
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
        // The server lives through all iterations and its count runs on, so each iteration works
        // with the difference from this reading.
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
        // A finished send only means the bytes were handed to the socket, so the clock runs on
        // until the worker has caught up. The 30 seconds count from the start of sending; if they
        // run out, the rate below covers just what was handled by then.
        while(handled() < want && Clock::now() - start < std::chrono::seconds(30))
        {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Overwritten in each iteration, so the counters report the last one.
        rate           = (handled() - before) / seconds;
    }
    state.counters["updates_per_s"] = rate;
    state.counters["leds_per_s"]    = rate * LEDS;
}
// Real time is used because the work happens on sender and server threads, which the benchmark
// thread's own CPU time would not show.
BENCHMARK(LedUpdatesPerSecond)->Arg(1)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A plain loopback sink: one thread per connection reads the same packets
// with blocking receives into a burst buffer and walks their headers; the
// request that ends a client's run is answered with an empty packet 1.
class LoopbackSink
{
public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back.
    // Listening starts before the constructor returns, so clients may connect before Accept runs;
    // the backlog holds them.
    LoopbackSink()
    {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family      = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listener, SOMAXCONN);
        socklen_t len = sizeof(address);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &len);
        port = ntohs(address.sin_port);
    }
    ~LoopbackSink()
    {
        // A reader ends when its connection does, so this blocks for as long as a client stays
        // connected. Callers clear their clients first.
        for(std::thread& t : readers)
        {
            t.join();
        }
        ::close(listener);
    }

    // Accepts `n` connections and serves each on its own thread until it
    // closes; with `statuses` every packet is answered with a status packet.
    void Accept(int n, bool statuses = false)
    {
        for(int i = 0; i < n; i++)
        {
            int fd = accept(listener, nullptr, nullptr);
            int on = 1;
            // Sends small replies at once instead of letting the system hold them back to merge
            // them, which would distort the one-in-flight times.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            // The descriptor now belongs to the reader thread, which closes it when it leaves its
            // loop.
            readers.emplace_back(&LoopbackSink::Serve, fd, statuses);
        }
    }

    uint16_t port = 0;

private:
    static void Serve(int fd, bool statuses)
    {
        std::vector<unsigned char> buffer(64 * 1024);
        std::size_t                have = 0;
        while(true)
        {
            // Appends behind the unfinished packet kept from the last round. A packet has to fit
            // the 64 KiB buffer: with no room left the requested length would be 0, recv would
            // return 0 and the loop would end.
            ssize_t n = recv(fd, buffer.data() + have, buffer.size() - have, 0);
            if(n <= 0)
            {
                break;
            }
            have += static_cast<std::size_t>(n);
            std::size_t at = 0;
            // TCP keeps no packet borders, so one receive can hold several packets and part of
            // another. If packets took 1000 bytes and 2500 had arrived, two would be handled, at
            // would stop at 2000 and the last 500 bytes would wait for the next receive.
            while(have - at >= NET_HEADER_SIZE)
            {
                // The payload size stands at offset 12 of the header and the packet id at offset
                // 8; the size does not count the header itself.
                uint32_t size = NetReadU32(buffer.data() + at + 12);
                if(have - at < NET_HEADER_SIZE + size)
                {
                    break;
                }
                if(statuses)
                {
                    // The status names the id of the packet it answers, which is what
                    // ReadStatusFor on the client side waits for.
                    std::vector<unsigned char> reply = NetPacketBytes(
                        0, NetPacketId::CommandStatus, BuildStatusPayload(NetReadU32(buffer.data() + at + 8), NetStatus::Success));
                    // MSG_NOSIGNAL turns a write to a closed connection into an error return;
                    // otherwise SIGPIPE would end the whole benchmark process.
                    send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                }
                else if(NetReadU32(buffer.data() + at + 8) == Id(NetPacketId::RequestControllerData))
                {
                    std::vector<unsigned char> reply = NetPacketBytes(0, NetPacketId::RequestControllerData, {});
                    send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                }
                at += NET_HEADER_SIZE + size;
            }
            // Moves the unfinished rest to the front so the next receive has the most room. The
            // ranges can overlap, hence memmove and not memcpy.
            std::memmove(buffer.data(), buffer.data() + at, have - at);
            have -= at;
        }
        ::close(fd);
    }

    int                      listener = -1;
    std::vector<std::thread> readers;
};

// Each client sends `per_client` colour packets to its own device, then asks
// for that device's description: the reply comes after the worker handled
// every packet before it. Updates per second over all clients.
double DriveClients(std::vector<std::unique_ptr<LoopbackPacketClient>>& clients, uint32_t per_client)
{
    std::atomic<int> finished{0};
    auto             start = Clock::now();
    std::vector<std::thread> senders;
    for(std::size_t i = 0; i < clients.size(); i++)
    {
        senders.emplace_back([&, i, raw = clients[i].get()] {
            std::vector<unsigned char> packet = ColourPacket(static_cast<uint32_t>(i));
            // Bytes 4 to 7 of the header name the target device. The first four bytes of i are its
            // low half on a little-endian host, so client 3 addresses device 3.
            std::memcpy(packet.data() + 4, &i, 4);
            for(uint32_t n = 0; n < per_client; n++)
            {
                raw->SendRaw(packet);
            }
            raw->Send(static_cast<uint32_t>(i), NetPacketId::RequestControllerData);
            if(raw->ReadUntil(NetPacketId::RequestControllerData, 30000))
            {
                finished++;
            }
        });
    }
    for(auto& t : senders)
    {
        t.join();
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // One missing reply makes the result 0, since the packets of that client may not all have been
    // handled. Otherwise 4 clients with 40000 packets each in half a second give 320000.
    return finished == static_cast<int>(clients.size()) ? per_client * clients.size() / seconds : 0;
}

double SinkRate(int clients_n, uint32_t per_client)
{
    LoopbackSink sink;
    std::vector<std::unique_ptr<LoopbackPacketClient>> clients;
    // Accept blocks until all connections are in, so it needs a thread of its own while this one
    // connects the clients.
    std::thread accepter([&] { sink.Accept(clients_n); });
    for(int i = 0; i < clients_n; i++)
    {
        clients.push_back(std::make_unique<LoopbackPacketClient>(sink.port));
    }
    // After this join each client has its reader, and the sink's thread list is no longer touched
    // from another thread.
    accepter.join();
    DriveClients(clients, per_client);    // warm-up, as for the server
    double rate = DriveClients(clients, per_client);
    // Closing the connections lets the readers see the end of their streams; the sink's destructor
    // then has nothing left to wait for.
    clients.clear();
    return rate;
}

double ServerRate(int clients_n, uint32_t per_client)
{
    // Declared outside the inner block so that the devices outlive the server, which holds plain
    // pointers to them.
    std::vector<std::unique_ptr<RecordingDevice>> devices;
    std::vector<RGBController*>                   list;
    for(int i = 0; i < clients_n; i++)
    {
        devices.push_back(std::make_unique<RecordingDevice>());
        list.push_back(devices.back().get());
    }
    double rate = 0;
    {
        NetworkServer server;
        server.SetHost("127.0.0.1");
        server.SetPort(0);
        server.SetControllers(list);
        server.StartServer();
        // The port was requested as 0, so the real one is asked for below, once the server
        // listens.
        while(!server.GetListening())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::vector<std::unique_ptr<LoopbackPacketClient>> clients;
        for(int i = 0; i < clients_n; i++)
        {
            clients.push_back(std::make_unique<LoopbackPacketClient>(server.GetBoundPort()));
            clients.back()->Handshake(5);    // no status packets: nothing to read back but the last reply
        }
        // Warm-up: the first flood grows every thread's allocator arena, which a
        // long-running server does once.
        DriveClients(clients, per_client);
        rate = DriveClients(clients, per_client);
        clients.clear();
        server.StopServer();
    }
    return rate;
}

// Takes a copy, so the caller's order stays as it is. The input must not be empty; for an even
// count the upper middle value is returned, so 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Server beside the sink, measured in turns in the same run (median of three each).
void ServerBesideSink(benchmark::State& state)
{
    const int      clients_n  = static_cast<int>(state.range(0));
    // Up to four clients send 40000 packets each; beyond that a total of 160000 is shared, so 16
    // clients send 10000 each and 64 send 2500.
    const uint32_t per_client = std::min<uint32_t>(40000, 160000 / static_cast<uint32_t>(clients_n));
    double         server_rate = 0, sink_rate = 0;
    for(auto _ : state)
    {
        std::vector<double> servers, sinks;
        // Taking turns spreads a slow spell of the machine over both sides instead of charging it
        // to one.
        for(int round = 0; round < 3; round++)
        {
            sinks.push_back(SinkRate(clients_n, per_client));
            servers.push_back(ServerRate(clients_n, per_client));
        }
        server_rate = Median(servers);
        sink_rate   = Median(sinks);
    }
    state.counters["server_updates_per_s"] = server_rate;
    state.counters["sink_updates_per_s"]   = sink_rate;
    // SinkRate returns 0 when a client got no reply, so the division is guarded.
    state.counters["ratio"]                = sink_rate > 0 ? server_rate / sink_rate : 0;
}
BENCHMARK(ServerBesideSink)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Version-6 clients with one request in flight each: a colour update, then
// its status, timed from send to status. Either every client drives a
// 300-LED device of its own, or all drive one 135-LED device.
constexpr uint32_t SHARED_LEDS = 135;

// Both fields stay 0 when a run failed, which the callers take over as an ordinary result.
struct ClosedLoop
{
    double rate      = 0;    // statuses per second over all clients
    double median_us = 0;
};

ClosedLoop DriveOneInFlight(std::vector<std::unique_ptr<LoopbackPacketClient>>& clients, const std::vector<uint32_t>& ids,
                            uint32_t leds, uint32_t per_client)
{
    // Each thread writes to its own inner vector, so no lock is needed; the vectors are merged
    // after the joins.
    std::vector<std::vector<double>> latencies(clients.size());
    std::atomic<std::size_t>         answered{0};
    auto                             start = Clock::now();
    std::vector<std::thread>         threads;
    for(std::size_t i = 0; i < clients.size(); i++)
    {
        threads.emplace_back([&, i] {
            const std::vector<unsigned char> packet = NetPacketBytes(
                ids[i], NetPacketId::UpdateLEDs, AllColoursPayload(leds, [&](uint32_t n) { return (i + n) & 0xFFFFFF; }));
            // Reserved up front so that growing the vector does not fall into the timed loop.
            latencies[i].reserve(per_client);
            for(uint32_t n = 0; n < per_client; n++)
            {
                auto sent = Clock::now();
                clients[i]->SendRaw(packet);
                // Waiting here is what keeps a single request in flight. A time-out leaves before
                // the thread adds to the answered count, so the check after the joins sees the
                // shortfall.
                if(!clients[i]->ReadStatusFor(NetPacketId::UpdateLEDs, 30000))
                {
                    return;
                }
                latencies[i].push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
            }
            answered += per_client;
        });
    }
    for(auto& t : threads)
    {
        t.join();
    }
    double              seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for(const auto& l : latencies)
    {
        all.insert(all.end(), l.begin(), l.end());
    }
    if(answered != clients.size() * per_client || all.empty())
    {
        return {};
    }
    // Puts just the middle element in its place, which is cheaper than sorting the samples of all
    // clients.
    std::nth_element(all.begin(), all.begin() + all.size() / 2, all.end());
    return ClosedLoop{answered / seconds, all[all.size() / 2]};
}

ClosedLoop SinkOneInFlight(int clients_n, uint32_t leds, uint32_t per_client)
{
    LoopbackSink sink;
    std::vector<std::unique_ptr<LoopbackPacketClient>> clients;
    std::thread accepter([&] { sink.Accept(clients_n, true); });
    for(int i = 0; i < clients_n; i++)
    {
        clients.push_back(std::make_unique<LoopbackPacketClient>(sink.port));
    }
    accepter.join();
    // The sink does not read the device field, so one id serves all clients.
    std::vector<uint32_t> ids(clients_n, 0);
    DriveOneInFlight(clients, ids, leds, per_client / 4);    // warm-up, as for the server
    ClosedLoop result = DriveOneInFlight(clients, ids, leds, per_client);
    clients.clear();
    return result;
}

ClosedLoop ServerOneInFlight(int clients_n, bool one_device, uint32_t per_client)
{
    const uint32_t leds = one_device ? SHARED_LEDS : LEDS;
    std::vector<std::unique_ptr<RecordingDevice>> devices;
    std::vector<RGBController*>                   list;
    // In shared mode one device is made and all clients compete for it; otherwise there is one
    // device per client.
    for(int i = 0; i < (one_device ? 1 : clients_n); i++)
    {
        devices.push_back(std::make_unique<RecordingDevice>(leds));
        list.push_back(devices.back().get());
    }
    ClosedLoop result;
    NetworkServer server;
    if(!ServeOnLoopback(server, list))
    {
        return result;
    }
    // These clients address devices by the ids the server gave out, not by list position as
    // DriveClients does. In shared mode each of them gets the first id.
    std::vector<uint32_t> served = server.GetControllerIds(), ids;
    std::vector<std::unique_ptr<LoopbackPacketClient>> clients;
    for(int i = 0; i < clients_n; i++)
    {
        clients.push_back(std::make_unique<LoopbackPacketClient>(server.GetBoundPort()));
        clients.back()->Handshake(6, 0);
        ids.push_back(served[one_device ? 0 : i]);
    }
    DriveOneInFlight(clients, ids, leds, per_client / 4);    // warm-up
    result = DriveOneInFlight(clients, ids, leds, per_client);
    clients.clear();
    server.StopServer();
    return result;
}

// Server beside the sink, in turns in the same run, median of three each.
void OneInFlightBesideSink(benchmark::State& state)
{
    const int      clients_n  = static_cast<int>(state.range(0));
    const bool     one_device = state.range(1) != 0;
    // The total stays at 320000 requests per run: 20000 each for 16 clients, 5000 each for 64. The
    // warm-up adds a quarter of that and is not counted.
    const uint32_t per_client = 320000 / static_cast<uint32_t>(clients_n);
    std::vector<double> server_rates, sink_rates, server_us, sink_us;
    for(auto _ : state)
    {
        for(int round = 0; round < 3; round++)
        {
            ClosedLoop sink = SinkOneInFlight(clients_n, one_device ? SHARED_LEDS : LEDS, per_client);
            ClosedLoop srv  = ServerOneInFlight(clients_n, one_device, per_client);
            sink_rates.push_back(sink.rate);
            sink_us.push_back(sink.median_us);
            server_rates.push_back(srv.rate);
            server_us.push_back(srv.median_us);
        }
    }
    const double server_rate = Median(server_rates), sink_rate = Median(sink_rates);
    state.counters["server_per_s"]     = server_rate;
    state.counters["sink_per_s"]       = sink_rate;
    state.counters["ratio"]            = sink_rate > 0 ? server_rate / sink_rate : 0;
    state.counters["server_median_us"] = Median(server_us);
    state.counters["sink_median_us"]   = Median(sink_us);
}
BENCHMARK(OneInFlightBesideSink)
    ->ArgNames({"clients", "one_device"})
    ->Args({16, 0})
    ->Args({64, 0})
    ->Args({16, 1})
    ->Args({64, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void ColourRoundTripLatency(benchmark::State& state)
{
    Served        served;
    NetworkClient client;
    client.SetPort(served.server.GetBoundPort());
    client.StartClient();
    // The proxy used below exists only after the client has received the server's device list.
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
            // Read before the update is sent; read later, it might already include this round's
            // hook call, and the wait would then look for one more.
            uint64_t seen = served.device.hook_calls;
            proxy->SetAllColors(static_cast<rgb_color>(i));
            // The clock starts after the colours are set locally, so the sample covers the way
            // from the proxy's UpdateLEDs through the server to the stamp in the device hook.
            auto sent = Clock::now();
            proxy->UpdateLEDs();
            std::unique_lock<std::mutex> lock(served.device.mutex);
            // The hook may have run before the lock was taken. The predicate is tested before
            // sleeping, so that case returns at once.
            served.device.cv.wait_for(lock, std::chrono::seconds(1), [&] { return served.device.hook_calls > seen; });
            samples.push_back(std::chrono::duration<double, std::micro>(served.device.last_hook - sent).count());
        }
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    // With 2000 sorted samples the median is element 1000 and the 99th percentile element 1980.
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
        // Read once the server is already running, so its fixed cost stays out of the figure. The
        // test clients live in this same process, so their memory is counted along with the
        // server's share.
        long before = ResidentBytes();
        std::vector<std::unique_ptr<LoopbackPacketClient>> clients;
        for(std::size_t i = 0; i < NET_SERVER_MAX_CLIENTS; i++)
        {
            clients.push_back(std::make_unique<LoopbackPacketClient>(served.server.GetBoundPort()));
            clients.back()->Handshake(6, NetClientFlags::DeviceUpdates);
        }
        // Taken while all clients are still connected; they are released at the end of the
        // iteration.
        per_client = double(ResidentBytes() - before) / NET_SERVER_MAX_CLIENTS;
    }
    state.counters["bytes_per_client"] = per_client;
}
BENCHMARK(MemoryPerClient)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}
