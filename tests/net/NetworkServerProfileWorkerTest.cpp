#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

#include "Backstop.h"
#include "FakeNetworkServices.h"
#include "FakeRGBController.h"
#include "LoopbackPacketClient.h"
#include "ManualClock.h"
#include "NetworkPayloads.h"
#include "NetworkServer.h"
#include "ServerRequests.h"

namespace
{
using Packet = LoopbackPacketClient::Packet;

// A profile store whose loads each wait for a pass the test hands out (or
// for the gate to open), and which logs its loads ('L') and saves ('S') in
// the order they begin. Waits run on the real clock, bounded.
class GatedProfileStore : public FakeProfileStore
{
public:
    bool LoadProfile(const std::string& name) override
    {
        {
            std::unique_lock<std::mutex> lock(mutex);
            log += 'L';
            changed.notify_all();
            changed.wait_for(lock, BACKSTOP, [this] { return open || passes > 0; });
            if(!open && passes > 0)
            {
                passes--;
            }
        }
        if(on_load)
        {
            on_load();
        }
        return FakeProfileStore::LoadProfile(name);
    }
    bool SaveProfile(const std::string& name) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            log += 'S';
            changed.notify_all();
        }
        return FakeProfileStore::SaveProfile(name);
    }

    void Pass(int n)
    {
        std::lock_guard<std::mutex> lock(mutex);
        passes += n;
        changed.notify_all();
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    // Until `n` loads have begun.
    bool WaitLoads(std::size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, BACKSTOP, [&] { return Loads() >= n; });
    }
    std::size_t LoadsBegun()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return Loads();
    }
    std::string Log()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return log;
    }

    // Runs in each load once it may go on (before the store's answer).
    std::function<void()> on_load;

private:
    std::size_t Loads() const { return static_cast<std::size_t>(std::count(log.begin(), log.end(), 'L')); }

    std::mutex              mutex;
    std::condition_variable changed;
    std::string             log;
    int                     passes = 0;
    bool                    open   = false;
};

constexpr int QUEUED_LOADS = 16;

// A server of no devices on a loopback port, its profile store gated; the
// gate opens as it goes, so that its stop never waits on it.
struct GatedServer
{
    GatedServer()
    {
        server.SetProfileManager(&store);
        serving = ServeOnLoopback(server, {});
    }
    ~GatedServer()
    {
        store.Open();
        server.StopServer();
    }

    GatedProfileStore store;
    NetworkServer     server;
    bool              serving = false;
};

// Sends the loads; true once the first is under way and the rest are queued.
bool QueueLoads(LoopbackPacketClient& client, GatedProfileStore& store, NetworkServer& server)
{
    for(int i = 0; i < QUEUED_LOADS; i++)
    {
        client.Send(0, NetPacketId::LoadProfile, NetTextPayload("Evening"));
    }
    return store.WaitLoads(1) && WaitUntil([&] { return server.GetProfileQueueLength() == QUEUED_LOADS; });
}
}

// Profile requests of all clients run on one worker that serves each client
// one request per turn: a privileged save sent while another client has a
// row of loads queued waits for the load under way and one more at most.
TEST(NetworkServerProfiles, ARequestWaitsForAtMostOneQueuedLoadOfAnotherClient)
{
    GatedServer        gated;
    GatedProfileStore& store  = gated.store;
    NetworkServer&     server = gated.server;
    ASSERT_TRUE(gated.serving);
    LoopbackPacketClient loader(server.GetBoundPort());
    LoopbackPacketClient owner(server.GetBoundPort());
    loader.Handshake(6, NetClientFlags::Default);
    owner.Handshake(6, NetClientFlags::Default | NetClientFlags::RequestPrivileged);

    ASSERT_TRUE(QueueLoads(loader, store, server));
    // The first load ends; the worker goes on to the next while the save comes.
    store.Pass(1);
    ASSERT_TRUE(store.WaitLoads(2));
    owner.Send(0, NetPacketId::SaveProfile, NetTextPayload("Morning"));
    ASSERT_TRUE(WaitUntil([&] { return server.GetProfileQueueLength() == QUEUED_LOADS; }));

    store.Open();
    std::optional<Packet> saved = owner.ReadStatusFor(NetPacketId::SaveProfile);
    ASSERT_TRUE(saved);
    EXPECT_EQ(StatusOf(*saved), 0u);
    for(int i = 0; i < QUEUED_LOADS; i++)
    {
        std::optional<Packet> loaded = loader.ReadStatusFor(NetPacketId::LoadProfile);
        ASSERT_TRUE(loaded) << "load " << i;
        EXPECT_EQ(StatusOf(*loaded), 0u);
    }
    const std::string log = store.Log();
    ASSERT_EQ(log.size(), static_cast<std::size_t>(QUEUED_LOADS) + 1) << log;
    EXPECT_LE(log.find('S'), 3u) << "loads begun before the save: " << log;
}

// A load tells the profile-aware clients and waits for the answers of those
// of our own user and for the device work queued before it; another user's
// client that never answers, or work another client queues meanwhile, holds
// it up no longer. The clock moves only by sleeps: a wait that ran out its
// time shows as time gone by.
TEST(NetworkServerProfiles, ALoadDoesNotWaitForDeviceWorkQueuedAfterIt)
{
    ManualClock       clock;
    FakeRGBController device;
    device.AddZone("Strip", 3);
    GatedProfileStore store;
    NetworkServer     server;
    store.Open();
    store.on_load = [&] { server.ProfileSync(); };
    server.SetProfileManager(&store);
    ASSERT_TRUE(ServeOnLoopback(server, {&device}));
    LetGo release_at_end{[&] { device.Release(); }};
    const uint32_t       id = server.GetControllerIds().at(0);
    LoopbackPacketClient loader(server.GetBoundPort());
    LoopbackPacketClient window(server.GetBoundPort());
    LoopbackPacketClient busy(server.GetBoundPort());
    // Only the window and another user's client take profile notices.
    loader.Handshake(6, NetClientFlags::DeviceUpdates);
    window.Handshake(6, NetClientFlags::Default);
    busy.Handshake(6, NetClientFlags::DeviceUpdates);
    const uid_t other_user = getuid() == 4242 ? 4243 : 4242;
    server.SetPeerUidLookup([&](const sockaddr_storage&, const sockaddr_storage&) { return std::optional<uid_t>(other_user); });
    LoopbackPacketClient stranger(server.GetBoundPort());
    stranger.Handshake(6, NetClientFlags::Default);
    server.SetPeerUidLookup({});

    const long long before = clock.ElapsedMs();
    loader.Send(0, NetPacketId::LoadProfile, NetTextPayload("Evening"));
    ASSERT_TRUE(window.ReadUntil(NetPacketId::ProfileSync));
    ASSERT_TRUE(stranger.ReadUntil(NetPacketId::ProfileSync));
    // The sync has begun: another client keeps the device's worker busy.
    const std::vector<unsigned char> zone_colours =
        NetPayloadWriter().U32(0).U32(0).U16(3).U32(1).U32(2).U32(3).PatchLeadingSize().bytes;
    device.BlockNext("UpdateZoneLEDs");
    busy.Send(id, NetPacketId::UpdateZoneLEDs, zone_colours);
    ASSERT_TRUE(device.WaitUntilBlocked());
    busy.Send(id, NetPacketId::UpdateZoneLEDs, zone_colours);
    ASSERT_TRUE(WaitUntil([&] { return server.GetWorkerQueueLength(0) == 2; }));

    window.Send(0, NetPacketId::ProfileSync);
    std::optional<Packet> loaded = loader.ReadStatusFor(NetPacketId::LoadProfile);
    ASSERT_TRUE(loaded) << "the load waited for the device work queued after it";
    EXPECT_EQ(StatusOf(*loaded), 0u);
    EXPECT_EQ(device.Count("UpdateZoneLEDs"), 1u) << "the device's worker went on before the load's answer";
    EXPECT_LT(clock.ElapsedMs() - before, NET_SERVER_PROFILE_SYNC_WAIT_MS) << "the sync ran out its time";
    device.Release();
    ASSERT_TRUE(device.WaitForCount("UpdateZoneLEDs", 2));
    server.StopServer();
}

// Loads queued by a client that has gone are not carried out: not when the
// client goes, nor at a stop, which waits only for the load under way.
TEST(NetworkServerProfiles, QueuedLoadsOfAClientThatWentAreDropped)
{
    for(const bool reset_first : {true, false})
    {
        SCOPED_TRACE(reset_first ? "the client resets before the stop" : "the stop closes the client");
        GatedServer          gated;
        GatedProfileStore&   store  = gated.store;
        NetworkServer&       server = gated.server;
        ASSERT_TRUE(gated.serving);
        LoopbackPacketClient client(server.GetBoundPort());
        client.Handshake(6, NetClientFlags::Default);
        ASSERT_TRUE(QueueLoads(client, store, server));
        if(reset_first)
        {
            client.Reset();
            EXPECT_TRUE(WaitUntil([&] { return server.GetProfileQueueLength() == 1; }))
                << "the loads of the client that went stayed queued";
        }
        // The load under way ends once the client is gone and the stop has begun.
        std::thread opener([&] {
            if(!reset_first)
            {
                client.WaitClosed();
            }
            WaitUntil([&] { return !server.GetOnline(); });
            store.Open();
        });
        server.StopServer();
        opener.join();
        EXPECT_EQ(store.LoadsBegun(), 1u) << "queued loads ran at the stop";
    }
}

// A client whose requests fill the profile queue is not read until there is
// room, so its answer to a sync could only come after the load that waits
// for it: the sync does not wait for it.
TEST(NetworkServerProfiles, ASyncDoesNotWaitForAClientHeldBackByTheQueue)
{
    ManualClock        clock;
    GatedServer        gated;
    GatedProfileStore& store  = gated.store;
    NetworkServer&     server = gated.server;
    ASSERT_TRUE(gated.serving);
    store.on_load = [&] { server.ProfileSync(); };
    LoopbackPacketClient flooder(server.GetBoundPort());
    flooder.Handshake(6, NetClientFlags::Default);
    for(std::size_t i = 0; i < NET_SERVER_WORKER_QUEUE_MAX_ITEMS + 8; i++)
    {
        flooder.Send(0, NetPacketId::LoadProfile, NetTextPayload("Evening"));
    }
    ASSERT_TRUE(store.WaitLoads(1));
    ASSERT_TRUE(WaitUntil([&] { return server.GetProfileQueueLength() == NET_SERVER_WORKER_QUEUE_MAX_ITEMS; }));

    const long long before = clock.ElapsedMs();
    store.Pass(1);
    ASSERT_TRUE(flooder.ReadUntil(NetPacketId::ProfileSync));
    // Behind the loads its listener cannot queue yet.
    flooder.Send(0, NetPacketId::ProfileSync);
    std::optional<Packet> loaded = flooder.ReadStatusFor(NetPacketId::LoadProfile);
    ASSERT_TRUE(loaded) << "the sync waited for an answer its own load held back";
    EXPECT_EQ(StatusOf(*loaded), 0u);
    EXPECT_LT(clock.ElapsedMs() - before, NET_SERVER_PROFILE_SYNC_WAIT_MS) << "the sync ran out its time";
}
