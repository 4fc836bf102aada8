#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "Backstop.h"
#include "Controllers/DebugController/RGBController_Debug.h"
#include "DeviceRetirement.h"
#include "FakeClock.h"
#include "FakeNetworkServices.h"
#include "FakeRGBController.h"
#include "HexBytes.h"
#include "LogRecorder.h"
#include "LoopbackPacketClient.h"
#include "ManualClock.h"
#include "NetworkPayloads.h"
#include "NetworkServer.h"
#include "ProfileManager.h"
#include "RGBControllerBounds.h"
#include "RGBControllerDescription.h"
#include "ServerRequests.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"
#include "ThreadStates.h"

namespace
{
using Packet = LoopbackPacketClient::Packet;

std::vector<unsigned char> U(const std::string& hex)
{
    std::vector<uint8_t> b = Bytes(hex);
    return std::vector<unsigned char>(b.begin(), b.end());
}


// A server on an ephemeral loopback port serving two fake devices of 3 LEDs
// (one zone with a zone mode) and two modes.
class NetworkServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for(auto& d : devices)
        {
            d = std::make_unique<FakeRGBController>();
            d->AddZone("Strip", 3);
            d->AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
            d->AddMode("Static", MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC);
            d->zones[0].modes.push_back(d->modes[0]);
        }
        devices[1]->name = "Second";
        server.SetResourceServices(&resources);
        server.SetProfileManager(&profiles);
        server.SetHost("127.0.0.1");
        server.SetPort(0);
        server.SetName("Lumivex 3.0.3");
        server.SetControllers({devices[0].get(), devices[1].get()});
        server.StartServer();
        ASSERT_TRUE(server.GetOnline());
        ASSERT_TRUE(WaitUntil([&] { return server.GetListening(); }));
        port = server.GetBoundPort();
    }
    void TearDown() override { server.StopServer(); }

    std::unique_ptr<LoopbackPacketClient> Connect(uint32_t version = 6, uint32_t flags = NetClientFlags::Default)
    {
        auto c = std::make_unique<LoopbackPacketClient>(port);
        EXPECT_TRUE(c->Connected());
        c->Handshake(version, flags);
        return c;
    }

    // Sends one request and returns its status (v6).
    uint32_t Status(LoopbackPacketClient& c, uint32_t device, NetPacketId id, const std::vector<unsigned char>& payload)
    {
        c.Send(device, id, payload);
        std::optional<Packet> status = c.ReadStatusFor(id);
        return status ? StatusOf(*status) : 0xFFFFFFFF;
    }

    std::unique_ptr<FakeRGBController> devices[2];
    FakeResourceServices               resources;
    FakeProfileStore                   profiles;
    NetworkServer                      server;
    uint16_t                           port = 0;
};
}

TEST_F(NetworkServerTest, NegotiatesTheVersionAndAlwaysAnswersSix)
{
    struct Case
    {
        const char* name;
        const char* payload;
        uint32_t    version;
        uint32_t    status;
    };
    const Case cases[] = {
        {"higher", "c8 00 00 00", 6, 0},
        {"eight bytes", "06 00 00 00 00 00 00 00", 0, 0},
        {"three", "03 00 00 00", 3, 0},
    };
    for(const Case& c : cases)
    {
        LoopbackPacketClient client(port);
        // Start from version 6 so that the status packet of the case is visible.
        client.Send(0, NetPacketId::RequestProtocolVersion, U("06 00 00 00"));
        client.ReadStatusFor(NetPacketId::RequestProtocolVersion);
        client.Send(0, NetPacketId::RequestProtocolVersion, U(c.payload));
        std::optional<Packet> reply = client.ReadUntil(NetPacketId::RequestProtocolVersion);
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(Hex(std::vector<uint8_t>(reply->payload.begin(), reply->payload.end())), "06 00 00 00") << c.name;
        ASSERT_TRUE(WaitUntil([&] { return server.GetNumClients() == 1 && server.GetClientProtocolVersion(0) == c.version; }))
            << c.name;
    }

    // No payload: version unchanged, status 5.
    ASSERT_TRUE(WaitUntil([&] { return server.GetNumClients() == 0; }));
    auto client = Connect();
    EXPECT_EQ(Status(*client, 0, NetPacketId::RequestProtocolVersion, {}), 5u);
    EXPECT_EQ(server.GetClientProtocolVersion(0), 6u);
    // The server name came after the version reply.
    client->Send(0, NetPacketId::RequestProtocolVersion, U("06 00 00 00"));
    std::optional<Packet> name = client->ReadUntil(NetPacketId::ServerName);
    ASSERT_TRUE(name);
    EXPECT_EQ(NetPayloadText(name->payload.data(), static_cast<uint32_t>(name->payload.size())), "Lumivex 3.0.3");
}

TEST_F(NetworkServerTest, FramingErrorsCloseTheConnection)
{
    struct Case
    {
        const char* name;
        const char* hex;
    };
    const Case cases[] = {
        {"bad fourth magic byte", "4c 4d 56 00"},
        {"payload above 8 MiB", "4c 4d 56 58 00 00 00 00 00 00 00 00 01 00 80 00"},
    };
    for(const Case& c : cases)
    {
        auto client = Connect();
        client->SendRaw(U(c.hex));
        EXPECT_TRUE(client->WaitClosed()) << c.name;
    }
    // Exactly 8 MiB is a packet: an unknown id answered with status 2.
    auto client = Connect();
    EXPECT_EQ(Status(*client, 0, static_cast<NetPacketId>(9999), std::vector<unsigned char>(NET_MAX_PAYLOAD_SIZE, 0)), 2u);
}

TEST_F(NetworkServerTest, StatusesOnlyForVersionSix)
{
    auto v6 = Connect(6);
    EXPECT_EQ(Status(*v6, 0, static_cast<NetPacketId>(77), {}), 2u);

    auto v5 = Connect(5);
    v5->Send(0, static_cast<NetPacketId>(77));
    v5->Send(0, NetPacketId::RequestControllerCount);
    std::optional<Packet> next = v5->Read();
    ASSERT_TRUE(next);
    // Nothing for the unknown id; the count reply carries only the count.
    EXPECT_EQ(next->packet_id, Id(NetPacketId::RequestControllerCount));
    EXPECT_EQ(next->payload, U("02 00 00 00"));
    EXPECT_TRUE(v5->Drain(100).empty());
}

TEST_F(NetworkServerTest, ControllerListAndDescriptions)
{
    auto client = Connect();
    client->Send(0, NetPacketId::RequestControllerCount);
    std::optional<Packet> count = client->ReadUntil(NetPacketId::RequestControllerCount);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->payload, U("02 00 00 00 00 00 00 00 01 00 00 00"));

    client->Send(1, NetPacketId::RequestControllerData);
    std::optional<Packet> data = client->ReadUntil(NetPacketId::RequestControllerData);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->device, 1u);
    uint32_t expected;
    {
        std::shared_lock<std::shared_mutex> lock(devices[1]->access_mutex);
        expected = GetDeviceDescriptionSize(devices[1].get(), 6) + 4;
    }
    EXPECT_EQ(data->payload.size(), expected);
    EXPECT_EQ(NetReadU32(data->payload.data()), expected);

    // An id that no controller has: the status alone.
    client->Send(42, NetPacketId::RequestControllerData);
    std::optional<Packet> only = client->Read();
    ASSERT_TRUE(only);
    EXPECT_EQ(only->packet_id, Id(NetPacketId::CommandStatus));
    EXPECT_EQ(StatusOf(*only), 0u);
}

// A client below version 6 names controllers by index, also when it asks
// for a version-6 description.
TEST_F(NetworkServerTest, OldClientAskingForVersionSixIsServedByIndex)
{
    server.SetControllers({devices[1].get()});    // id 1 now at index 0
    auto client = Connect(5);
    client->Send(0, NetPacketId::RequestControllerData, U("06 00 00 00"));
    std::optional<Packet> data = client->ReadUntil(NetPacketId::RequestControllerData);
    ASSERT_TRUE(data);
    uint32_t expected;
    {
        std::shared_lock<std::shared_mutex> lock(devices[1]->access_mutex);
        expected = GetDeviceDescriptionSize(devices[1].get(), 6) + 4;
    }
    EXPECT_EQ(data->payload.size(), expected);

    // A version-0 description when nothing is asked for.
    client->Send(0, NetPacketId::RequestControllerData);
    data = client->ReadUntil(NetPacketId::RequestControllerData);
    ASSERT_TRUE(data);
    std::shared_lock<std::shared_mutex> lock(devices[1]->access_mutex);
    EXPECT_EQ(data->payload.size(), GetDeviceDescriptionSize(devices[1].get(), 0) + 4);
}

TEST_F(NetworkServerTest, DeviceRequestStatuses)
{
    auto client = Connect();
    devices[0]->SetAllColors(0);
    struct Case
    {
        const char* name;
        uint32_t    device;
        uint32_t    id;
        const char* payload;
        uint32_t    status;
    };
    const Case cases[] = {
        {"colours", 0, 1050, "12 00 00 00 03 00 01 00 00 00 02 00 00 00 03 00 00 00", 0},
        {"more colours than LEDs", 0, 1050, "16 00 00 00 04 00 09 00 00 00 09 00 00 00 09 00 00 00 09 00 00 00", 5},
        {"leading size wrong", 0, 1050, "13 00 00 00 03 00 01 00 00 00 02 00 00 00 03 00 00 00", 5},
        {"no worker for the device", 9, 1050, "12 00 00 00 03 00 01 00 00 00 02 00 00 00 03 00 00 00", 0},
        {"single LED all bits set", 0, 1052, "ff ff ff ff 05 00 00 00", 5},
        {"single LED", 0, 1052, "02 00 00 00 07 00 00 00", 0},
        {"single LED, no such device", 9, 1052, "00 00 00 00 05 00 00 00", 4},
        {"single LED, 7 bytes, no such device", 9, 1052, "00 00 00 00 05 00 00", 5},
        {"all LEDs, no such device", 9, 1050, "0a 00 00 00 01 00 05 00 00 00", 0},
        {"resize 12 bytes, bad device", 9, 1000, "00 00 00 00 01 00 00 00 00 00 00 00", 5},
        {"zone mode none", 0, 1103, "0c 00 00 00 00 00 00 00 ff ff ff ff", 0},
        {"zone mode -2", 0, 1103, "0c 00 00 00 00 00 00 00 fe ff ff ff", 5},
        {"zone mode past the list", 0, 1103, "0c 00 00 00 00 00 00 00 01 00 00 00", 5},
        {"zone LEDs short", 0, 1051, "12 00 00 00 00 00 00 00 03 00 0a 00 00 00 0b 00 00 00", 5},
        {"zone LEDs, zone equal to the zone count", 0, 1051, "0e 00 00 00 01 00 00 00 01 00 0c 00 00 00", 5},
        {"configure device name past end", 0, 1004, "0e 00 00 00 00 00 00 00 09 00 41 42 43 00", 5},
        {"zone configuration length past end", 0, 1131, "00 00 00 00 ff ff ff ff 7b 7d", 5},
        {"hidden without payload", 0, 1005, "", 5},
        {"custom mode, bad device", 9, 1100, "", 4},
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(Status(*client, c.device, static_cast<NetPacketId>(c.id), U(c.payload)), c.status) << c.name;
    }
    // The refused colour packets changed nothing; the short zone packet kept its two colours.
    EXPECT_EQ(devices[0]->colors, (std::vector<rgb_color>{0x0a, 0x0b, 7}));
    EXPECT_EQ(devices[0]->zones[0].active_mode, -1);
    EXPECT_EQ(devices[0]->Count("UpdateZoneLEDs"), 0u);
}

TEST_F(NetworkServerTest, LegacyClientsSkipTheSizeCheckOnlyWhenAsked)
{
    server.SetLegacyWorkaround(true);
    struct Case
    {
        uint32_t  version;
        rgb_color expected;
    };
    for(const Case& c : {Case{4, 0x11}, Case{5, 0}})
    {
        devices[0]->SetAllColors(0);
        auto client = Connect(c.version);
        client->Send(0, NetPacketId::UpdateLEDs, U("00 00 00 00 01 00 11 00 00 00"));
        // Same worker, in order: once its reply is here the colours were handled.
        client->Send(0, NetPacketId::RequestControllerData);
        ASSERT_TRUE(client->ReadUntil(NetPacketId::RequestControllerData));
        EXPECT_EQ(devices[0]->GetColor(0), c.expected) << "version " << c.version;
    }
}

TEST_F(NetworkServerTest, PrivilegeNeedsALoopbackPeerOfOurOwnUser)
{
    const uid_t other_user = getuid() == 4242 ? 4243 : 4242;
    struct Case
    {
        const char*          name;
        bool                 inject;    // else the kernel tells who the peer is: our own process
        std::optional<uid_t> owner;
        uint32_t             flags;
        uint32_t             word;
        uint32_t             hid_status;
    };
    const Case cases[] = {
        {"not asked", false, {}, NetClientFlags::Default, 0x7F, 3},
        {"our own process", false, {}, NetClientFlags::Default | NetClientFlags::RequestPrivileged, 0x1007F, 0},
        {"same user", true, getuid(), NetClientFlags::Default | NetClientFlags::RequestPrivileged, 0x1007F, 0},
        {"another user", true, other_user, NetClientFlags::Default | NetClientFlags::RequestPrivileged, 0x7F, 3},
        {"owner unknown", true, std::nullopt, NetClientFlags::Default | NetClientFlags::RequestPrivileged, 0x7F, 3},
    };
    for(const Case& c : cases)
    {
        if(c.inject)
        {
            server.SetPeerUidLookup([owner = c.owner](const sockaddr_storage&, const sockaddr_storage&) { return owner; });
        }
        else
        {
            server.SetPeerUidLookup({});
        }
        auto client = Connect(6, c.flags);
        client->Send(0, NetPacketId::SetClientFlags, NetPayloadWriter().U32(c.flags).bytes);
        std::optional<Packet> word = client->ReadUntil(NetPacketId::ServerFlags);
        ASSERT_TRUE(word) << c.name;
        EXPECT_EQ(NetReadU32(word->payload.data()), c.word) << c.name;
        EXPECT_EQ(Status(*client, 0, NetPacketId::RequestHIDDevices, {}), c.hid_status) << c.name;
    }
    // The owner is taken once, at the accept, while the server's end holds
    // the connection: what the kernel would say later (of a peer that has
    // shut down its sending side, say) changes nothing.
    std::atomic<int> asked{0};
    server.SetPeerUidLookup([&](const sockaddr_storage&, const sockaddr_storage&) {
        return asked++ == 0 ? std::optional<uid_t>(getuid()) : std::nullopt;
    });
    {
        const uint32_t flags = NetClientFlags::Default | NetClientFlags::RequestPrivileged;
        auto           kept  = Connect(6, flags);
        kept->Send(0, NetPacketId::SetClientFlags, NetPayloadWriter().U32(flags).bytes);
        std::optional<Packet> word = kept->ReadUntil(NetPacketId::ServerFlags);
        ASSERT_TRUE(word);
        EXPECT_EQ(NetReadU32(word->payload.data()), 0x1007Fu);
        EXPECT_EQ(Status(*kept, 0, NetPacketId::RequestHIDDevices, {}), 0u);
        EXPECT_EQ(asked.load(), 1);
    }
    server.SetPeerUidLookup({});

    // Granted once, kept; the word answers the request that carries it.
    auto trusted = Connect(6, NetClientFlags::Default | NetClientFlags::RequestPrivileged);
    trusted->Send(0, NetPacketId::SetClientFlags, NetPayloadWriter().U32(NetClientFlags::Default).bytes);
    std::optional<Packet> word = trusted->ReadUntil(NetPacketId::ServerFlags);
    ASSERT_TRUE(word);
    EXPECT_EQ(NetReadU32(word->payload.data()), 0x7Fu);
    trusted->Send(0, NetPacketId::RequestHIDDevices);
    std::optional<Packet> list = trusted->ReadUntil(NetPacketId::RequestHIDDevices);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->payload, U("06 00 00 00 00 00"));

    // Version 5: no flags reply, no privilege.
    auto old = Connect(5);
    old->Send(0, NetPacketId::SetClientFlags, NetPayloadWriter().U32(0x10017).bytes);
    old->Send(0, NetPacketId::RequestControllerCount);
    std::optional<Packet> next = old->Read();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->packet_id, Id(NetPacketId::RequestControllerCount));
}

TEST_F(NetworkServerTest, LogLinesGoOnlyToPrivilegedClients)
{
    auto plain   = Connect(6, NetClientFlags::Default);
    auto trusted = Connect(6, NetClientFlags::Default | NetClientFlags::RequestPrivileged);
    server.SendLogMessage(std::make_shared<LogMessage>(LogMessage{3, 1, 2, "f.cpp", "secret path"}));
    std::optional<Packet> line = trusted->ReadUntil(NetPacketId::LogMessage);
    ASSERT_TRUE(line);
    EXPECT_EQ(ParseLogMessagePayload(line->payload.data(), static_cast<uint32_t>(line->payload.size()))->buffer, "secret path");
    for(const Packet& p : plain->Drain(100))
    {
        EXPECT_NE(p.packet_id, Id(NetPacketId::LogMessage));
    }
    EXPECT_EQ(Status(*plain, 0, NetPacketId::RequestLogMessages, {}), 3u);
}

TEST_F(NetworkServerTest, DeviceUpdatesReachSubscribedClients)
{
    auto subscribed = Connect(6, NetClientFlags::DeviceUpdates);
    auto other      = Connect(6, NetClientFlags::ProfileNotifications);
    auto old        = Connect(5);

    devices[0]->SetAllColors(0x123456);
    devices[0]->UpdateLEDs();
    std::optional<Packet> update = subscribed->ReadUntil(NetPacketId::SignalUpdate);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->device, 0u);
    EXPECT_EQ(update->payload.size(), 8u + 2u + 12u);
    EXPECT_EQ(NetReadU32(update->payload.data()), update->payload.size());
    EXPECT_EQ(NetReadU32(update->payload.data() + 4), 0u);
    EXPECT_EQ(NetReadU32(update->payload.data() + 10), 0x123456u);

    // A device that is not served sends nothing.
    FakeRGBController stranger;
    server.SignalUpdate(&stranger, 0);
    server.ResourceManagerUpdated(5);
    for(auto* c : {subscribed.get(), other.get(), old.get()})
    {
        // The first packet may take its time on a busy machine; then nothing follows.
        std::optional<Packet> first = c->Read(10000);
        ASSERT_TRUE(first);
        std::vector<Packet> got = c->Drain(100);
        got.insert(got.begin(), *first);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].packet_id, Id(NetPacketId::DeviceListUpdated));
    }
}

namespace
{
// The notices among `kinds` that reach `client` before the answer to a
// request sent now: what the server queues to a client goes out in order.
std::optional<std::vector<uint32_t>> NoticesBeforeAnAnswer(LoopbackPacketClient& client, const std::set<uint32_t>& kinds)
{
    client.Send(0, NetPacketId::RequestControllerCount);
    std::vector<uint32_t> notices;
    for(int i = 0; i < 1000; i++)
    {
        std::optional<Packet> p = client.Read();
        if(!p)
        {
            break;
        }
        if(p->packet_id == Id(NetPacketId::RequestControllerCount))
        {
            return notices;
        }
        if(kinds.count(p->packet_id) != 0)
        {
            notices.push_back(p->packet_id);
        }
    }
    return std::nullopt;
}
}

// Each code of the resource manager sends its own notice, the detection ones
// to version-6 clients alone.
TEST_F(NetworkServerTest, ResourceCodesSendTheirDetectionNotices)
{
    resources.percent = 40;
    resources.status  = "Detecting";
    auto v6 = Connect(6, 0);
    auto v5 = Connect(5);
    struct Case
    {
        unsigned int          code;
        std::vector<uint32_t> to_v6;
        std::vector<uint32_t> to_v5;
    };
    const Case cases[] = {
        {0, {101}, {}}, {1, {102}, {}}, {2, {103}, {}}, {3, {}, {}}, {4, {}, {}}, {5, {100}, {100}}, {6, {}, {}},
    };
    const std::set<uint32_t> detection = {100, 101, 102, 103};
    for(const Case& c : cases)
    {
        SCOPED_TRACE("code " + std::to_string(c.code));
        server.ResourceManagerUpdated(c.code);
        EXPECT_EQ(NoticesBeforeAnAnswer(*v6, detection), c.to_v6);
        EXPECT_EQ(NoticesBeforeAnAnswer(*v5, detection), c.to_v5);
    }
}

// The profile notices go to version-6 clients that set flag 0x4, the loaded
// profile to privileged ones of those only; a saved profile sends the list.
TEST_F(NetworkServerTest, ProfileNoticesGoOnlyToClientsThatAskForThem)
{
    TempConfigDir       dir;
    ProfileManager      store(dir.Path());
    ProfileManagerHooks hooks;
    hooks.server.available               = [] { return true; };
    hooks.server.profile_manager_updated = [this](unsigned int code) { server.ProfileManagerUpdated(code); };
    store.SetHooks(hooks);
    server.SetProfileManager(&store);
    // The fixture's store is back before this one goes, however the test ends.
    struct Restore
    {
        NetworkServer&       server;
        NetworkProfileStore* store;
        ~Restore() { server.SetProfileManager(store); }
    } restore{server, &profiles};

    const uint32_t notices = NetClientFlags::ProfileNotifications;
    struct Row
    {
        const char*           name;
        uint32_t              version;
        uint32_t              flags;
        bool                  synced;
        std::vector<uint32_t> got;
    };
    const Row rows[] = {
        {"device updates only", 6, NetClientFlags::DeviceUpdates, false, {}},
        {"version 5 with flag 0x4", 5, notices, false, {}},
        {"flag 0x4", 6, notices, true, {157, 160}},
        {"flags 0x7 without privilege", 6, 0x7, true, {157, 160}},
        {"flag 0x4 and privileged", 6, notices | NetClientFlags::RequestPrivileged, true, {157, 158, 160}},
    };
    std::vector<std::unique_ptr<LoopbackPacketClient>> clients;
    for(const Row& r : rows)
    {
        clients.push_back(Connect(r.version, r.flags));
        if(r.version < 6)
        {
            // Flags a version-5 client sets are kept all the same.
            clients.back()->Send(0, NetPacketId::SetClientFlags, NetPayloadWriter().U32(r.flags).bytes);
            ASSERT_TRUE(NoticesBeforeAnAnswer(*clients.back(), {}));
        }
    }

    // The sync returns once every client it asked has answered.
    std::future<void> sync = std::async(std::launch::async, [this] { server.ProfileSync(); });
    for(std::size_t i = 0; i < clients.size(); i++)
    {
        if(rows[i].synced)
        {
            ASSERT_TRUE(clients[i]->ReadUntil(NetPacketId::ProfileSync)) << rows[i].name;
            clients[i]->Send(0, NetPacketId::ProfileSync);
        }
    }
    ASSERT_EQ(sync.wait_for(BACKSTOP), std::future_status::ready);

    ASSERT_TRUE(store.SaveProfile("Evening"));
    server.ProfileManagerUpdated(1);
    server.SendProfileLoaded(R"({"profile_name":"Evening"})");
    for(std::size_t i = 0; i < clients.size(); i++)
    {
        SCOPED_TRACE(rows[i].name);
        std::optional<std::vector<uint32_t>> got = NoticesBeforeAnAnswer(*clients[i], {157, 158, 159, 160});
        ASSERT_TRUE(got);
        std::sort(got->begin(), got->end());
        EXPECT_EQ(*got, rows[i].got);
    }
}

TEST(NetworkServerClientQueue, CoalescesColoursAndBoundsTheRest)
{
    NetworkServerClient client;    // no socket, no sender: only the queue
    using Entry = NetworkServerClient::UpdateEntry;
    EXPECT_FALSE(client.QueueUpdate(Entry{3, true, {1}}));
    EXPECT_FALSE(client.QueueUpdate(Entry{3, true, {2}}));
    EXPECT_EQ(client.UpdateQueueLength(), 1u);
    for(std::size_t i = 1; i < NET_SERVER_UPDATE_QUEUE_MAX; i++)
    {
        EXPECT_FALSE(client.QueueUpdate(Entry{3, false, {3}}));
    }
    EXPECT_EQ(client.UpdateQueueLength(), NET_SERVER_UPDATE_QUEUE_MAX);
    // Full: a plain entry drops the oldest; a colour entry still coalesces.
    EXPECT_TRUE(client.QueueUpdate(Entry{3, false, {4}}));
    EXPECT_EQ(client.UpdateQueueLength(), NET_SERVER_UPDATE_QUEUE_MAX);
    EXPECT_FALSE(client.QueueUpdate(Entry{3, true, {5}}));
    EXPECT_EQ(client.UpdateQueueLength(), NET_SERVER_UPDATE_QUEUE_MAX + 1);
    EXPECT_FALSE(client.QueueUpdate(Entry{3, true, {6}}));
    EXPECT_EQ(client.UpdateQueueLength(), NET_SERVER_UPDATE_QUEUE_MAX + 1);
}

TEST_F(NetworkServerTest, ControllerIdsStayWithTheirDevices)
{
    FakeRGBController third;
    server.SetControllers({devices[0].get(), devices[1].get()});
    EXPECT_EQ(server.GetControllerIds(), (std::vector<uint32_t>{0, 1}));
    server.SetControllers({devices[1].get()});
    EXPECT_EQ(server.GetControllerIds(), (std::vector<uint32_t>{1}));
    server.SetControllers({devices[1].get(), devices[0].get(), &third});
    EXPECT_EQ(server.GetControllerIds(), (std::vector<uint32_t>{1, 2, 3}));
    server.SetControllers({devices[0].get(), devices[1].get()});
}

TEST_F(NetworkServerTest, StalledClientDoesNotStallOthers)
{
    // Subscribes to device updates and never reads.
    auto stalled = Connect(6, NetClientFlags::DeviceUpdates);
    auto reader  = Connect(6, 0);
    for(int i = 0; i < 3000; i++)
    {
        devices[0]->SetHidden(i % 2 == 0);    // a full description each time
    }
    auto start = std::chrono::steady_clock::now();
    reader->Send(0, NetPacketId::RequestControllerCount);
    // Bounds that show nothing hangs, with room for a busy machine.
    EXPECT_TRUE(reader->ReadUntil(NetPacketId::RequestControllerCount, 10000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10000));
    EXPECT_LE(server.GetClientUpdateQueueLength(0), NET_SERVER_UPDATE_QUEUE_MAX + 2);
}

TEST_F(NetworkServerTest, ClientsOverTheCapAreRefused)
{
    std::vector<std::unique_ptr<LoopbackPacketClient>> clients;
    for(std::size_t i = 0; i < NET_SERVER_MAX_CLIENTS; i++)
    {
        // One at a time: a burst would overrun the listen backlog and wait for SYN retries.
        clients.push_back(std::make_unique<LoopbackPacketClient>(port));
        ASSERT_TRUE(WaitUntil([&] { return server.GetNumClients() == i + 1; }));
    }
    LoopbackPacketClient extra(port);
    EXPECT_TRUE(extra.WaitClosed());
    clients.pop_back();
    ASSERT_TRUE(WaitUntil([&] { return server.GetNumClients() == NET_SERVER_MAX_CLIENTS - 1; }));
    auto served = Connect();
    served->Send(0, NetPacketId::RequestControllerCount);
    EXPECT_TRUE(served->ReadUntil(NetPacketId::RequestControllerCount));
}

// Garbage, truncated packets and abrupt disconnects in a bounded flood: the
// server keeps serving.
TEST_F(NetworkServerTest, SurvivesMalformedFloodAndAbruptDisconnects)
{
    uint32_t seed = 12345;
    auto     next = [&] { return seed = seed * 1103515245u + 12345u; };
    for(int round = 0; round < 60; round++)
    {
        LoopbackPacketClient c(port);
        switch(round % 4)
        {
        case 0:
        {
            std::vector<unsigned char> junk(64 + next() % 512);
            for(auto& b : junk)
            {
                b = static_cast<unsigned char>(next());
            }
            c.SendRaw(junk);
            break;
        }
        case 1:
            // A valid header promising more payload than ever comes.
            c.SendRaw(U("4c 4d 56 58 00 00 00 00 1a 04 00 00 00 01 00 00 01 02"));
            break;
        case 2:
        {
            // Valid framing, random ids and payloads.
            c.Handshake();
            for(int i = 0; i < 20; i++)
            {
                std::vector<unsigned char> payload(next() % 40);
                for(auto& b : payload)
                {
                    b = static_cast<unsigned char>(next());
                }
                static const uint32_t ids[] = {0, 1, 40, 52, 1000, 1001, 1002, 1003, 1004, 1050, 1051, 1052, 1101, 1103, 1130, 1131, 201, 250};
                c.Send(next() % 3, static_cast<NetPacketId>(ids[next() % (sizeof(ids) / sizeof(ids[0]))]), payload);
            }
            break;
        }
        default:
            c.SendRaw(U("4c 4d"));
            break;
        }
        c.Close();
    }
    auto client = Connect();
    client->Send(0, NetPacketId::RequestControllerCount);
    EXPECT_TRUE(client->ReadUntil(NetPacketId::RequestControllerCount));
    EXPECT_TRUE(WaitUntil([&] { return server.GetNumClients() == 1; }));
}

TEST(NetworkServer, PortChangesOnlyWhileOffline)
{
    NetworkServer server;
    server.SetHost("127.0.0.1");
    server.SetPort(0);
    server.StartServer();
    ASSERT_TRUE(server.GetOnline());
    ASSERT_TRUE(WaitUntil([&] { return server.GetListening(); }));
    uint16_t taken = server.GetBoundPort();
    server.SetPort(1234);
    EXPECT_EQ(server.GetPort(), 0);

    // Another server on the taken port stays offline.
    NetworkServer second;
    second.SetHost("127.0.0.1");
    second.SetPort(taken);
    second.StartServer();
    EXPECT_FALSE(second.GetOnline());

    server.StopServer();
    EXPECT_FALSE(server.GetOnline());
    server.SetPort(taken);
    EXPECT_EQ(server.GetPort(), taken);
    EXPECT_EQ(server.GetClientName(5), "");
    EXPECT_EQ(server.GetClientProtocolVersion(5), 0u);
}

TEST_F(NetworkServerTest, ServiceRequestStatuses)
{
    auto plain   = Connect(6, NetClientFlags::ProfileNotifications);
    auto trusted = Connect(6, NetClientFlags::ProfileNotifications | NetClientFlags::RequestPrivileged);
    struct Case
    {
        const char*                name;
        bool                       privileged;
        uint32_t                   id;
        std::vector<unsigned char> payload;
        uint32_t                   status;
    };
    const Case cases[] = {
        {"load fails", false, 152, NetTextPayload("Morning"), 5},
        {"load", false, 152, NetTextPayload("Evening"), 0},
        {"delete is always fine", true, 153, NetTextPayload("Gone"), 0},
        {"delete without privilege", false, 153, NetTextPayload("Gone"), 3},
        {"download with a slash", false, 155, NetTextPayload("../Evening"), 5},
        {"save without a name before privilege", false, 151, {}, 5},
        {"save without privilege", false, 151, NetTextPayload("Evening"), 3},
        {"upload with a path as name", true, 154, NetTextPayload(R"({"profile_name":"a/b"})"), 5},
        {"plug-in packet too short", false, 201, {1, 2}, 5},
        {"plug-in packet, no plug-ins", false, 201, {1, 0, 0, 0}, 0},
        {"save settings, no settings manager", true, 254, {}, 2},
        {"save settings without privilege", false, 254, {}, 3},
        {"get settings without privilege", false, 250, NetTextPayload("Server"), 3},
        {"log level short before privilege", false, 303, {1}, 5},
        {"log messages without flag 0x2", true, 301, {}, 0},
        {"rescan", false, 140, {}, 0},
    };
    for(const Case& c : cases)
    {
        int before = profiles.calls;
        EXPECT_EQ(Status(c.privileged ? *trusted : *plain, 0, static_cast<NetPacketId>(c.id), c.payload), c.status) << c.name;
        if(std::string(c.name) == "download with a slash")
        {
            EXPECT_EQ(profiles.calls, before) << "the store saw a path";
        }
    }
    EXPECT_EQ(resources.rescans.load(), 1);

    // To a peer without privilege: every privileged request is refused before
    // it reaches the store, the settings or the log; the others are served.
    const uint32_t log_level = LogManager::Get()->GetLogLevel();
    const struct
    {
        uint32_t                   id;
        std::vector<unsigned char> payload;
        uint32_t                   status;
    } unprivileged[] = {
        {120, {}, 3},
        {121, {}, 3},
        {122, {}, 3},
        {123, {}, 3},
        {124, {}, 3},
        {154, NetTextPayload(R"({"profile_name":"Evening"})"), 3},
        {252, NetTextPayload(R"({"Server":{}})"), 3},
        {253, NetTextPayload(R"({"Server":{}})"), 3},
        {300, {}, 3},
        {301, {}, 3},
        {302, {}, 3},
        {303, NetPayloadWriter().U32(log_level).bytes, 3},
        {150, {}, 0},
        {156, {}, 0},
        {161, {}, 0},
        {200, {}, 0},
        {251, NetTextPayload(""), 2},
    };
    for(const auto& r : unprivileged)
    {
        const int before = profiles.calls;
        EXPECT_EQ(Status(*plain, 0, static_cast<NetPacketId>(r.id), r.payload), r.status) << "request " << r.id;
        if(r.status == 3)
        {
            EXPECT_EQ(profiles.calls, before) << "request " << r.id << " reached the store";
        }
    }
    EXPECT_EQ(LogManager::Get()->GetLogLevel(), log_level);

    for(const Packet& p : trusted->Drain(50))
    {
        EXPECT_NE(p.packet_id, Id(NetPacketId::LogMessage));
    }
    // The profile list goes out as the store packs it.
    plain->Send(0, NetPacketId::RequestProfileList);
    std::optional<Packet> list = plain->ReadUntil(NetPacketId::RequestProfileList);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->payload, U("06 00 00 00 00 00"));
}

TEST_F(NetworkServerTest, SaveSettingsAnswersAFailedSaveAsRefused)
{
    TempConfigDir   dir;
    SettingsManager settings;
    settings.LoadSettings(dir.File("Lumivex.json"));
    settings.SetSettings("General", {{"a", 1}});
    server.SetSettingsManager(&settings);
    auto trusted = Connect(6, NetClientFlags::RequestPrivileged);

    // A full disk: the text never reaches it.
    static const AtomicFileCalls full = {[](int) { errno = ENOSPC; return -1; }, ::rename};
    struct Case
    {
        const char*            name;
        const AtomicFileCalls* calls;
        uint32_t               status;
    };
    const Case cases[] = {
        {"disk full", &full, 5},
        {"saved", nullptr, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        SetAtomicFileCalls(c.calls);
        uint32_t status = Status(*trusted, 0, NetPacketId::SaveSettings, {});
        SetAtomicFileCalls(nullptr);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(dir.Exists("Lumivex.json"), c.status == 0);
        EXPECT_EQ(log.Has(LL_ERROR, "Cannot write to file"), c.status != 0);
    }
    server.SetSettingsManager(nullptr);
}

TEST_F(NetworkServerTest, ConnectionLimitsPerPeerAndKeptSlots)
{
    // Each connection's owner is what the lookup says at its accept.
    std::atomic<uid_t> owner{0};
    server.SetPeerUidLookup([&](const sockaddr_storage&, const sockaddr_storage&) { return std::optional<uid_t>(owner.load()); });
    const uid_t me   = getuid();
    auto        user = [&](uid_t n) { return n == me || n == 0 ? n + 50000 : n; };
    struct Row
    {
        const char* name;
        uid_t       uid;
        std::size_t count;
        bool        accepted;
    };
    const Row rows[] = {
        {"one user's first 16", user(5001), 16, true},
        {"that user's 17th", user(5001), 1, false},
        {"three more users", user(5002), 16, true},
        {"", user(5003), 16, true},
        {"up to the kept slots", user(5004), 8, true},
        {"another user in a kept slot", user(5005), 1, false},
        {"our own user takes the kept slots", me, NET_SERVER_RESERVED_CLIENTS, true},
        {"even our own user stops at the cap", me, 1, false},
    };
    std::vector<std::unique_ptr<LoopbackPacketClient>> held;
    for(const Row& r : rows)
    {
        owner = r.uid;
        for(std::size_t i = 0; i < r.count; i++)
        {
            std::size_t before = server.GetNumClients();
            auto        c      = std::make_unique<LoopbackPacketClient>(port);
            if(r.accepted)
            {
                ASSERT_TRUE(WaitUntil([&] { return server.GetNumClients() == before + 1; })) << r.name << " #" << i;
                held.push_back(std::move(c));
            }
            else
            {
                EXPECT_TRUE(c->WaitClosed()) << r.name;
            }
        }
    }
    EXPECT_EQ(server.GetNumClients(), NET_SERVER_MAX_CLIENTS);
    // A held connection is served.
    held.back()->Handshake(6, 0);
    held.back()->Send(0, NetPacketId::RequestControllerCount);
    EXPECT_TRUE(held.back()->ReadUntil(NetPacketId::RequestControllerCount));
}

TEST(NetworkServer, ConnectionWithoutACompletePacketIsClosedAfterTenSeconds)
{
    // A wait for the first packet gives up after 200 ms of real time.
    FakeClock     clock(std::chrono::milliseconds(200));
    LogRecorder   log;
    NetworkServer server;
    server.SetHost("127.0.0.1");
    server.SetPort(0);
    server.StartServer();
    ASSERT_TRUE(WaitUntil([&] { return server.GetListening(); }));
    uint16_t port = server.GetBoundPort();

    LoopbackPacketClient talker(port);
    talker.Send(0, NetPacketId::RequestProtocolVersion, NetPayloadWriter().U32(6).bytes);
    ASSERT_TRUE(talker.ReadUntil(NetPacketId::RequestProtocolVersion));

    struct Case
    {
        const char* name;
        const char* hex;
    };
    const Case cases[] = {
        {"silent", ""},
        {"part of a header", "4c 4d 56 58 00 00"},
        {"header without its payload", "4c 4d 56 58 00 00 00 00 32 00 00 00 04 00 00 00"},
    };
    for(const Case& c : cases)
    {
        auto start = clock.Now();
        LoopbackPacketClient quiet(port);
        quiet.SendRaw(U(c.hex));
        EXPECT_TRUE(quiet.WaitClosed(5000)) << c.name;
        EXPECT_GE(clock.Now() - start, std::chrono::milliseconds(NET_SERVER_FIRST_PACKET_TIMEOUT_MS)) << c.name;
    }
    EXPECT_TRUE(log.Has(LL_WARNING, "No complete packet from 127.0.0.1 within 10 s"));

    // A client that sent its first packet stays.
    talker.Send(0, NetPacketId::RequestControllerCount);
    EXPECT_TRUE(talker.ReadUntil(NetPacketId::RequestControllerCount));
    server.StopServer();
}

TEST_F(NetworkServerTest, OrderlyDisconnectLogsOneInfoLine)
{
    LogRecorder log;
    {
        auto client = Connect();
        client->Send(0, NetPacketId::RequestControllerCount);
        ASSERT_TRUE(client->ReadUntil(NetPacketId::RequestControllerCount));
    }
    ASSERT_TRUE(WaitUntil([&] { return log.Count(LL_INFO, "Closing server connection: 127.0.0.1") > 0; }));
    EXPECT_EQ(server.GetNumClients(), 0u);
    EXPECT_EQ(log.Count(LL_ERROR), 0u);
    EXPECT_EQ(log.Count(LL_WARNING), 0u);
    EXPECT_EQ(log.Count(LL_INFO, "Closing server connection: 127.0.0.1"), 1u);
}

// The server learns its peers' owners from `owner`, on a manual clock; it
// stops, its device workers too, before the clock and the owner go,
// whatever fails: a worker still waiting would wait on a clock that is gone.
// A peer's rescans carried out at once, and the interval after which those
// held back run.
const int  RESCANS_IN_FULL = static_cast<int>(NET_SERVER_REFUSALS_LOGGED);
const auto RESCAN_INTERVAL = std::chrono::milliseconds(NET_SERVER_REFUSAL_SUMMARY_MS);

struct PeerUids
{
    // `user`: the first connections' owner (User(user)); 0 for root.
    explicit PeerUids(NetworkServer& server, uid_t user = 0) : owner(user == 0 ? 0 : User(user)), server(server)
    {
        server.SetPeerUidLookup([this](const sockaddr_storage&, const sockaddr_storage&) { return std::optional<uid_t>(owner.load()); });
    }
    ~PeerUids()
    {
        server.StopServer();
        server.SetControllers({});
    }
    // A user that is neither root nor the one running the test.
    static uid_t User(uid_t n) { return n == getuid() || n == 0 ? n + 50000 : n; }

    ManualClock        clock;
    std::atomic<uid_t> owner{0};
    NetworkServer&     server;
};

// One peer connecting again and again, past its limit too, logs its first
// connection and its first refusals; the rest is counted across its
// connections, at most once an interval. Another peer's Error still goes in.
TEST_F(NetworkServerTest, OnePeerConnectingAgainAndAgainTakesAFewLogLines)
{
    PeerUids     peers(server);
    ManualClock& clock = peers.clock;
    auto         user  = [&](uid_t n) { return peers.User(n); };
    auto&        owner = peers.owner;
    const uid_t flood = user(5001);
    owner             = flood;
    const std::string peer = "127.0.0.1 (uid " + std::to_string(flood) + ")";
    LogRecorder log;
    // Ten rounds of 16 held and 4 refused, then all closed.
    constexpr int rounds = 10;
    for(int round = 0; round < rounds; round++)
    {
        std::vector<std::unique_ptr<LoopbackPacketClient>> held;
        for(std::size_t i = 0; i < NET_SERVER_MAX_CLIENTS_PER_PEER; i++)
        {
            held.push_back(std::make_unique<LoopbackPacketClient>(port));
            ASSERT_TRUE(WaitUntil([&] { return server.GetNumClients() == i + 1; })) << round << " #" << i;
        }
        for(int i = 0; i < 4; i++)
        {
            LoopbackPacketClient refused(port);
            ASSERT_TRUE(refused.WaitClosed()) << round;
        }
        held.clear();
        ASSERT_TRUE(WaitUntil([&] { return server.GetNumClients() == 0; })) << round;
    }
    const std::string refusal = "Refusing connection from 127.0.0.1: uid " + std::to_string(flood) + " holds 16 connections already";
    EXPECT_EQ(log.Count(LL_INFO, "Network server started"), 1u);
    EXPECT_EQ(log.Count(LL_INFO, "Closing server connection: 127.0.0.1"), 1u);
    EXPECT_EQ(log.Count(LL_WARNING, refusal), NET_SERVER_REFUSALS_LOGGED);
    EXPECT_EQ(log.Count(LL_INFO, "more connections from"), 0u);
    EXPECT_EQ(log.Count(LL_WARNING, "more refused"), 0u);

    // Once the intervals have passed, the next connection brings the counts.
    clock.Advance(std::chrono::milliseconds(NET_SERVER_CONNECTION_SUMMARY_MS));
    {
        LoopbackPacketClient again(port);
        ASSERT_TRUE(WaitUntil([&] { return server.GetNumClients() == 1; }));
    }
    ASSERT_TRUE(WaitUntil([&] { return log.Count(LL_WARNING, "more refused") > 0; }));
    EXPECT_EQ(log.Texts(LL_INFO, "more connections from"),
              (std::vector<std::string>{"[NetworkServer] " + std::to_string(rounds * 16) + " more connections from " + peer}));
    EXPECT_EQ(log.Texts(LL_WARNING, "more refused"),
              (std::vector<std::string>{"[NetworkServer] " + std::to_string(rounds * 4 - NET_SERVER_REFUSALS_LOGGED)
                                        + " more refused connection requests from " + peer}));
    std::size_t lines = 0;
    for(unsigned level = LL_FATAL; level <= LL_TRACE; level++)
    {
        lines += level <= LL_INFO ? log.Count(level) : 0;
    }
    EXPECT_EQ(lines, 2u + NET_SERVER_REFUSALS_LOGGED + 2u);

    // Another peer's first connection and Error are logged in full.
    owner      = user(5002);
    auto other = Connect();
    EXPECT_EQ(Status(*other, 0, NetPacketId::ConfigureDevice, NetPayloadWriter().U32(99).U32(0).bytes), 5u);
    EXPECT_EQ(log.Count(LL_ERROR, "ConfigureDevice packet has invalid size"), 1u);
    EXPECT_EQ(log.Count(LL_INFO, "Network server started"), 2u);
}

// One peer that connects again and again and each time sends what closes its
// connection logs the first few of each kind of close in full; the rest is
// counted across its connections and the count comes once an interval has
// passed.
TEST_F(NetworkServerTest, OnePeerClosedAgainAndAgainTakesAFewLogLines)
{
    PeerUids     peers(server);
    ManualClock& clock = peers.clock;

    struct Case
    {
        const char*  name;
        const char*  hex;        // sent, then the connection is closed
        unsigned int level;
        const char*  line;       // logged in full
        const char*  left_out;   // in the count's line
        int          batches;    // of connections held at once
        std::size_t  per_batch;
    };
    const Case cases[] = {
        {"bad magic", "47 41 52 42 41 47 45 21", LL_ERROR, "Invalid magic received, closing listener",
         "connections closed (Invalid magic received)", 50, 1},
        {"part of the magic", "4c 4d", LL_ERROR, "recv_select failed receiving magic, closing listener",
         "connections closed (recv_select failed receiving magic)", 50, 1},
        {"part of a header", "4c 4d 56 58 00 00", LL_ERROR, "recv_select failed receiving header, closing listener",
         "connections closed (recv_select failed receiving header)", 50, 1},
        {"too large a payload", "4c 4d 56 58 00 00 00 00 00 00 00 00 01 00 80 00", LL_ERROR,
         "received too large packet, closing listener", "connections closed (received too large packet)", 50, 1},
        {"part of a payload", "4c 4d 56 58 00 00 00 00 32 00 00 00 04 00 00 00 06", LL_ERROR,
         "recv_select failed receiving data, closing listener", "connections closed (recv_select failed receiving data)", 50, 1},
        // Silent connections end as their first packet's time runs out.
        {"silent", "", LL_WARNING, "No complete packet from 127.0.0.1 within 10 s",
         "connections closed (no complete packet in time)", 1, NET_SERVER_MAX_CLIENTS_PER_PEER},
    };
    uid_t next_user = 6000;
    for(const Case& c : cases)
    {
        next_user         = PeerUids::User(next_user + 1);
        peers.owner       = next_user;
        const bool silent = std::string(c.hex).empty();
        LogRecorder log;
        const auto  batch = [&](std::size_t n) {
            std::vector<std::unique_ptr<LoopbackPacketClient>> held;
            for(std::size_t i = 0; i < n; i++)
            {
                held.push_back(std::make_unique<LoopbackPacketClient>(port));
                held.back()->SendRaw(U(c.hex));
                if(!silent)
                {
                    held.back()->EndSending();
                }
            }
            if(silent)
            {
                EXPECT_TRUE(WaitUntil([&] { return server.GetNumClients() == n; })) << c.name;
                clock.Advance(std::chrono::milliseconds(NET_SERVER_FIRST_PACKET_TIMEOUT_MS));
            }
            bool closed = true;
            for(auto& client : held)
            {
                closed = client->WaitClosed() && closed;
            }
            return closed;
        };
        for(int i = 0; i < c.batches; i++)
        {
            ASSERT_TRUE(batch(c.per_batch)) << c.name << " #" << i;
        }
        const std::size_t total = static_cast<std::size_t>(c.batches) * c.per_batch;
        EXPECT_EQ(log.Count(c.level, c.line), NET_SERVER_REFUSALS_LOGGED) << c.name;
        EXPECT_EQ(log.Count(c.level, "more connections closed"), 0u) << c.name;
        std::size_t lines = 0;
        for(unsigned level = LL_FATAL; level <= LL_INFO; level++)
        {
            lines += log.Count(level);
        }
        // The first connection's open and close, and the first closes.
        EXPECT_EQ(lines, 2u + NET_SERVER_REFUSALS_LOGGED) << c.name;

        // Once the interval has passed, the next one brings the count.
        clock.Advance(std::chrono::milliseconds(NET_SERVER_REFUSAL_SUMMARY_MS));
        ASSERT_TRUE(batch(1)) << c.name;
        ASSERT_TRUE(WaitUntil([&] { return log.Count(c.level, "more connections closed") > 0; })) << c.name;
        EXPECT_EQ(log.Texts(c.level, "more connections closed"),
                  (std::vector<std::string>{"[NetworkServer] " + std::to_string(total + 1 - NET_SERVER_REFUSALS_LOGGED) + " more "
                                            + c.left_out + " from 127.0.0.1 (uid " + std::to_string(next_user) + ")"}))
            << c.name;
        EXPECT_EQ(log.Count(c.level, c.line), NET_SERVER_REFUSALS_LOGGED) << c.name;
    }
}

// A connection from 127.x.y.z that closes after a bad magic, from a source of
// its own each time: while the owner is not known they all count as one peer.
TEST_F(NetworkServerTest, LoopbackSourcesOfUnknownOwnerCountAsOnePeer)
{
    PeerUids     peers(server);
    ManualClock& clock = peers.clock;
    server.SetPeerUidLookup([](const sockaddr_storage&, const sockaddr_storage&) { return std::optional<uid_t>(); });
    LogRecorder log;
    const auto  from = [&](const std::string& source) {
        int              fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in      ours{};
        sockaddr_in      target{};
        ours.sin_family   = AF_INET;
        target.sin_family = AF_INET;
        target.sin_port   = htons(port);
        inet_pton(AF_INET, source.c_str(), &ours.sin_addr);
        inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
        bool closed = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&ours), sizeof(ours)) == 0
                   && connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof(target)) == 0
                   && send(fd, "GARB", 4, MSG_NOSIGNAL) == 4 && shutdown(fd, SHUT_WR) == 0;
        char sink[64];
        pollfd waiter{fd, POLLIN, 0};
        closed = closed && poll(&waiter, 1, BACKSTOP_MS) == 1 && recv(fd, sink, sizeof(sink), 0) <= 0;
        if(fd >= 0)
        {
            close(fd);
        }
        return closed;
    };
    constexpr int sources = 40;
    for(int i = 0; i < sources; i++)
    {
        ASSERT_TRUE(from("127." + std::to_string(10 + i) + "." + std::to_string(i * 7 % 256) + ".9")) << i;
    }
    EXPECT_EQ(log.Count(LL_ERROR, "Invalid magic received"), NET_SERVER_REFUSALS_LOGGED);
    EXPECT_EQ(log.Count(LL_INFO, "Closing server connection"), 1u);

    clock.Advance(std::chrono::milliseconds(NET_SERVER_REFUSAL_SUMMARY_MS));
    ASSERT_TRUE(from("127.200.1.2"));
    ASSERT_TRUE(WaitUntil([&] { return log.Count(LL_ERROR, "more connections closed") > 0; }));
    EXPECT_EQ(log.Texts(LL_ERROR, "more connections closed"),
              (std::vector<std::string>{"[NetworkServer] " + std::to_string(sources + 1 - NET_SERVER_REFUSALS_LOGGED)
                                        + " more connections closed (Invalid magic received) from 127.200.1.2 (unknown local user)"}));
}

// A client asking for a rescan every 20 ms: each pass logs its banners, so
// its peer's first few rescans are carried out, then one pass as each second
// ends, for all asked in it, with their count. Another peer's rescan and
// Error still go in.
TEST_F(NetworkServerTest, ARescanLoopTakesAFewPassesAndLogLines)
{
    PeerUids     peers(server, 4101);
    ManualClock& clock = peers.clock;
    LogRecorder  log;
    auto         looping  = Connect();
    constexpr int seconds  = 420;
    constexpr int every_ms = 20;
    constexpr int requests = seconds * 1000 / every_ms;
    const int     in_full  = RESCANS_IN_FULL;
    const auto    interval = RESCAN_INTERVAL;
    // The held ones run an interval after the last pass; the test waits for
    // each pass before it moves the clock on.
    int               passes = 0;
    Clock::time_point due{};
    const auto        pass_due = [&] {
        passes++;
        due = clock.Now() + interval;
        return WaitUntil([&] { return resources.rescans.load() == passes; });
    };
    for(int i = 0; i < requests; i++)
    {
        ASSERT_EQ(Status(*looping, 0, NetPacketId::RequestRescanDevices, {}), 0u) << i;
        if(i < in_full)
        {
            ASSERT_TRUE(pass_due()) << i;
        }
        clock.Advance(std::chrono::milliseconds(every_ms));
        if(i >= in_full && clock.Now() >= due)
        {
            ASSERT_TRUE(pass_due()) << i;
        }
    }
    // The last second's, with no later request.
    clock.Advance(interval);
    ASSERT_TRUE(pass_due());
    EXPECT_EQ(passes, in_full + seconds);
    EXPECT_EQ(log.Count(LL_INFO, "Rescanning devices for 127.0.0.1"), NET_SERVER_REFUSALS_LOGGED);
    const std::vector<std::string> counts = log.Texts(LL_INFO, "more rescan requests from");
    ASSERT_EQ(static_cast<int>(counts.size()), passes - in_full);
    const std::string prefix = "[NetworkServer] ";
    const std::string suffix = " more rescan requests from 127.0.0.1 (uid " + std::to_string(peers.owner) + ")";
    long              sum    = 0;
    for(const std::string& line : counts)
    {
        ASSERT_TRUE(line.starts_with(prefix) && line.ends_with(suffix)) << line;
        const long count = std::stol(line.substr(prefix.size()));
        EXPECT_LE(count, 1000 / every_ms) << line;
        sum += count;
    }
    EXPECT_EQ(sum, requests - in_full);
    EXPECT_EQ(counts[counts.size() / 2], prefix + "50" + suffix);
    EXPECT_LT(log.CountAll(), static_cast<std::size_t>(passes) + 10);

    peers.owner = peers.User(4102);
    auto other  = Connect();
    EXPECT_EQ(Status(*other, 0, NetPacketId::RequestRescanDevices, {}), 0u);
    EXPECT_EQ(resources.rescans.load(), passes + 1);
    EXPECT_EQ(Status(*other, 0, NetPacketId::ConfigureDevice, NetPayloadWriter().U32(99).U32(0).bytes), 5u);
    EXPECT_EQ(log.Count(LL_ERROR, "ConfigureDevice packet has invalid size"), 1u);
}

// A rescan answered 0 is carried out: those held back within their peer's
// second run in one pass as it ends, with no later request to bring it.
TEST_F(NetworkServerTest, RescansHeldBackRunInOnePassAsTheirSecondEnds)
{
    PeerUids     peers(server, 4101);
    ManualClock& clock = peers.clock;
    LogRecorder  log;
    auto         client = Connect();
    struct Round
    {
        int held;    // asked within one second, after the first few
    };
    const Round rounds[] = {{3}, {1}};
    int         passes   = RESCANS_IN_FULL;
    for(int i = 0; i < RESCANS_IN_FULL; i++)
    {
        ASSERT_EQ(Status(*client, 0, NetPacketId::RequestRescanDevices, {}), 0u) << i;
    }
    for(const Round& round : rounds)
    {
        log.Clear();
        for(int i = 0; i < round.held; i++)
        {
            ASSERT_EQ(Status(*client, 0, NetPacketId::RequestRescanDevices, {}), 0u) << i;
        }
        EXPECT_EQ(resources.rescans.load(), passes);
        clock.Advance(RESCAN_INTERVAL);
        passes++;
        ASSERT_TRUE(WaitUntil([&] { return resources.rescans.load() == passes; })) << round.held << " held";
        EXPECT_EQ(log.Texts(LL_INFO, "more rescan requests"),
                  (std::vector<std::string>{"[NetworkServer] " + std::to_string(round.held) + " more rescan requests from 127.0.0.1 (uid "
                                            + std::to_string(peers.owner) + ")"}));
    }
}

// A client that shuts down its sending side after its requests (as `nc -N`
// and many scripts do) still gets every reply, among them the status of a
// save still under way as its end of input is read; then the server closes.
TEST_F(NetworkServerTest, AClientThatEndsItsSendingStillGetsItsReplies)
{
    const auto read_to_end = [](LoopbackPacketClient& c) {
        std::vector<Packet> got;
        while(std::optional<Packet> p = c.Read())
        {
            got.push_back(std::move(*p));
        }
        return got;
    };
    const auto find = [](const std::vector<Packet>& got, NetPacketId id, std::optional<NetPacketId> answering = std::nullopt) {
        auto at = std::find_if(got.begin(), got.end(), [&](const Packet& p) {
            return p.packet_id == Id(id) && (!answering || (p.payload.size() >= 4 && NetReadU32(p.payload.data()) == Id(*answering)));
        });
        return at == got.end() ? std::optional<Packet>() : std::optional<Packet>(*at);
    };

    LoopbackPacketClient plain(port);
    plain.Send(0, NetPacketId::RequestProtocolVersion, NetPayloadWriter().U32(6).bytes);
    plain.Send(0, NetPacketId::RequestControllerCount);
    plain.EndSending();
    std::vector<Packet> got = read_to_end(plain);
    EXPECT_TRUE(plain.WaitClosed());
    std::optional<Packet> version = find(got, NetPacketId::RequestProtocolVersion);
    std::optional<Packet> count   = find(got, NetPacketId::RequestControllerCount);
    ASSERT_TRUE(version && count) << got.size() << " packets";
    EXPECT_EQ(NetReadU32(version->payload.data()), 6u);
    ASSERT_GE(count->payload.size(), 4u);
    EXPECT_EQ(NetReadU32(count->payload.data()), 2u);
    EXPECT_TRUE(find(got, NetPacketId::CommandStatus, NetPacketId::RequestControllerCount));

    // The save waits until the listener has read the end of input. Privilege
    // asked for after the accept and before the end is still granted.
    struct HeldProfileStore : FakeProfileStore
    {
        std::promise<void>       go;
        std::shared_future<void> released = go.get_future().share();
        bool SaveProfile(const std::string& name) override
        {
            released.wait_for(BACKSTOP);
            return FakeProfileStore::SaveProfile(name);
        }
    } held;
    server.SetProfileManager(&held);
    auto saving = Connect();
    saving->Send(0, NetPacketId::SetClientFlags, NetPayloadWriter().U32(NetClientFlags::Default | NetClientFlags::RequestPrivileged).bytes);
    saving->Send(0, NetPacketId::SaveProfile, NetTextPayload("Evening"));
    saving->EndSending();
    WaitForQuietThreads();
    held.go.set_value();
    got = read_to_end(*saving);
    EXPECT_TRUE(saving->WaitClosed());
    server.SetProfileManager(&profiles);
    std::optional<Packet> word   = find(got, NetPacketId::ServerFlags);
    std::optional<Packet> status = find(got, NetPacketId::CommandStatus, NetPacketId::SaveProfile);
    ASSERT_TRUE(word && status) << got.size() << " packets";
    EXPECT_EQ(NetReadU32(word->payload.data()), 0x1007Fu);
    EXPECT_EQ(StatusOf(*status), 0u);
    EXPECT_EQ(held.calls.load(), 1);
}

TEST_F(NetworkServerTest, PayloadsOfAllClientsShareOneBound)
{
    LogRecorder       log;
    const std::size_t kib = 1024;
    server.SetPayloadBudget(1024 * kib);
    auto start = [](uint32_t size) {
        std::vector<unsigned char> h = NetPacketBytes(0, static_cast<NetPacketId>(9999), {});
        std::memcpy(h.data() + 12, &size, 4);
        return h;
    };

    auto holder = Connect();
    holder->SendRaw(start(800 * kib));
    holder->SendRaw(std::vector<unsigned char>(700 * kib, 1));
    ASSERT_TRUE(WaitUntil([&] { return server.GetPayloadBytesHeld() >= 700 * kib; }));

    // Another 400 KiB would pass the bound: that connection goes, with an Error line.
    auto greedy = Connect();
    greedy->SendRaw(start(800 * kib));
    greedy->SendRaw(std::vector<unsigned char>(400 * kib, 2));
    EXPECT_TRUE(greedy->WaitClosed());
    EXPECT_TRUE(log.Has(LL_ERROR, "would pass the 1 MiB all clients may hold at once"));

    // The first one completes; once handled its share is back.
    holder->SendRaw(std::vector<unsigned char>(100 * kib, 1));
    EXPECT_EQ(Status(*holder, 0, static_cast<NetPacketId>(9998), {}), 2u);
    EXPECT_TRUE(WaitUntil([&] { return server.GetPayloadBytesHeld() == 0; }));
    auto next = Connect();
    next->SendRaw(start(800 * kib));
    next->SendRaw(std::vector<unsigned char>(800 * kib, 3));
    EXPECT_EQ(Status(*next, 0, static_cast<NetPacketId>(9998), {}), 2u);
}

namespace
{
// Holds the connection thread inside its first client-info signal.
struct AcceptGate
{
    std::mutex              mutex;
    std::condition_variable cv;
    bool                    entered = false;
    bool                    open    = false;

    static void Hold(void* arg)
    {
        AcceptGate*                  g = static_cast<AcceptGate*>(arg);
        std::unique_lock<std::mutex> lock(g->mutex);
        g->entered = true;
        g->cv.notify_all();
        g->cv.wait_for(lock, BACKSTOP, [g] { return g->open; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        cv.notify_all();
    }
};

int ConnectNonBlocking(uint16_t port)
{
    int         fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family      = AF_INET;
    address.sin_port        = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    return fd;
}
}

TEST_F(NetworkServerTest, BurstOfConnectsIsQueuedWhileTheServerIsBusy)
{
    // Registered for the server's life, which may be longer than the test's.
    static AcceptGate gate;
    server.RegisterClientInfoChangeCallback(&AcceptGate::Hold, &gate);
    auto first = std::make_unique<LoopbackPacketClient>(port);
    {
        std::unique_lock<std::mutex> lock(gate.mutex);
        ASSERT_TRUE(gate.cv.wait_for(lock, BACKSTOP, [&] { return gate.entered; }));
    }
    // Nothing is accepted now: the kernel's queue alone holds these.
    constexpr int   burst = 40;
    std::vector<int> fds;
    for(int i = 0; i < burst; i++)
    {
        fds.push_back(ConnectNonBlocking(port));
    }
    int connected = 0;
    for(int fd : fds)
    {
        pollfd waiter{fd, POLLOUT, 0};
        int    error = 1;
        socklen_t len = sizeof(error);
        if(poll(&waiter, 1, 1000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0)
        {
            connected++;
        }
    }
    EXPECT_EQ(connected, burst);
    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return server.GetNumClients() == burst + 1u; }));
    for(int fd : fds)
    {
        close(fd);
    }
}

TEST_F(NetworkServerTest, BigReceiveBuffersGoBackOnceHandled)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine";
#endif
    constexpr int clients_n = 12;
    std::vector<std::unique_ptr<LoopbackPacketClient>> clients;
    for(int i = 0; i < clients_n; i++)
    {
        clients.push_back(Connect(6, 0));
    }
    const std::vector<unsigned char> packet = NetPacketBytes(0, static_cast<NetPacketId>(9999), std::vector<unsigned char>(NET_MAX_PAYLOAD_SIZE, 7));
    const long before = ResidentBytes();
    std::vector<std::thread> senders;
    for(auto& c : clients)
    {
        senders.emplace_back([&packet, raw = c.get()] { raw->SendRaw(packet); });
    }
    for(auto& t : senders)
    {
        t.join();
    }
    for(auto& c : clients)
    {
        std::optional<Packet> status = c->ReadStatusFor(static_cast<NetPacketId>(9999), 10000);
        ASSERT_TRUE(status);
        EXPECT_EQ(StatusOf(*status), 2u);
    }
    // A status goes out before its listener lets the payload go: wait until
    // every listener has given its buffer back.
    EXPECT_TRUE(WaitUntil([&] { return server.GetPayloadBytesHeld() == 0; }, 10000));
    // 96 MiB went through; what stays is far less than one payload per client.
    EXPECT_LT(ResidentBytes() - before, long(4 * NET_MAX_PAYLOAD_SIZE));
}

namespace
{
segment Segment(uint32_t start, uint32_t count, uint32_t height, uint32_t width)
{
    segment s;
    s.name       = "Part";
    s.type       = ZONE_TYPE_LINEAR;
    s.start_idx  = start;
    s.leds_count = count;
    s.matrix_map.Set(height, width, nullptr);
    return s;
}

segment Named(segment s, std::size_t name_bytes)
{
    s.name.assign(name_bytes, 'n');
    return s;
}
}

// A zone keeps at most one segment of LEDs per LED, each inside the zone,
// and a segment's matrix at most max(4 x LEDs, 4096) cells: whatever a
// client sends, each request stays small to keep, describe and save.
TEST_F(NetworkServerTest, SegmentsOfAZoneAreBoundedByItsLEDs)
{
    devices[0]->zones[0].flags |= ZONE_FLAG_MANUALLY_CONFIGURABLE_SEGMENTS;
    auto client = Connect();
    struct Case
    {
        const char* name;
        segment     s;
        uint32_t    status;
        std::size_t held;
        const char* warning;
    };
    const Case cases[] = {
        {"a 64 x 64 matrix on 3 LEDs", Segment(0, 1, 64, 64), 0, 1, nullptr},
        {"a matrix past 4096 cells", Segment(0, 1, 1, 4097), 5, 1,
         "AddSegment from 127.0.0.1 for zone 0 refused: its matrix map of 4097 cells is larger than the 4096 a zone of 3 LEDs may use"},
        {"past the zone's last LED", Segment(2, 2, 0, 0), 5, 1, "for zone 0 refused: its LEDs 2 to 4 lie outside the zone of 3 LEDs"},
        {"starting at the last 32-bit index", Segment(0xFFFFFFFF, 1, 0, 0), 5, 1,
         "for zone 0 refused: its LEDs 4294967295 to 4294967296 lie outside the zone of 3 LEDs"},
        {"a name past 256 bytes", Named(Segment(1, 1, 0, 0), 257), 5, 1,
         "for zone 0 refused: its name of 257 bytes is longer than the 256 a segment keeps"},
        {"second, its name at 256 bytes", Named(Segment(1, 1, 0, 0), 256), 0, 2, nullptr},
        {"a group row of no LEDs", Segment(0, 0, 0, 0), 0, 3, nullptr},
        {"third of LEDs: one per LED", Segment(2, 1, 0, 0), 0, 4, nullptr},
        {"fourth of LEDs", Segment(0, 3, 0, 0), 5, 4, "for zone 0 refused: the zone of 3 LEDs holds 3 segments already"},
    };
    for(const Case& c : cases)
    {
        LogRecorder log;
        EXPECT_EQ(Status(*client, 0, NetPacketId::AddSegment, AddSegmentPayload(0, c.s)), c.status) << c.name;
        EXPECT_EQ(devices[0]->GetZoneSegmentCount(0), c.held) << c.name;
        EXPECT_EQ(log.Count(LL_WARNING), c.warning ? 1u : 0u) << c.name;
        if(c.warning)
        {
            EXPECT_TRUE(log.Has(LL_WARNING, c.warning)) << c.name;
        }
    }

    // A zone record that brings more segments than LEDs is refused the same way.
    zone z  = devices[0]->GetZone(0);
    z.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS;
    z.segments.assign(4, Segment(0, 1, 0, 0));
    LogRecorder log;
    EXPECT_EQ(Status(*client, 0, NetPacketId::ConfigureZone, ConfigureZonePayload(0, z)), 5u);
    EXPECT_TRUE(log.Has(LL_WARNING, "ConfigureZone from 127.0.0.1 for zone 0 refused: segment 3: the zone of 3 LEDs holds 3 segments already"));
    EXPECT_EQ(devices[0]->GetZoneSegmentCount(0), 4u);

    // Without the size bit, a record is held to the zone's own 3 LEDs, whatever count it carries.
    zone far = z;
    far.leds_count = 1100;
    far.segments.clear();
    for(uint32_t i = 0; i < 16; i++)
    {
        far.segments.push_back(Segment(100 + 62 * i, 62, 0, 0));
    }
    zone wrapped = z;
    wrapped.segments.assign(1, Segment(0xFFFFFFFF, 1, 0, 0));
    zone at_end     = z;
    at_end.segments = {Segment(0, 2, 0, 0), Segment(2, 1, 0, 0), Segment(3, 1, 0, 0)};
    const struct
    {
        const char* name;
        zone        record;
        const char* warning;
    } records[] = {
        {"16 segments over LEDs 100 to 1092, the record saying 1100", far,
         "for zone 0 refused: segment 0: its LEDs 100 to 162 lie outside the zone of 3 LEDs"},
        {"a segment starting at the last 32-bit index", wrapped,
         "for zone 0 refused: segment 0: its LEDs 4294967295 to 4294967296 lie outside the zone of 3 LEDs"},
        {"a segment starting at the zone's end", at_end, "for zone 0 refused: segment 2: its LEDs 3 to 4 lie outside the zone of 3 LEDs"},
    };
    for(const auto& r : records)
    {
        LogRecorder refused;
        EXPECT_EQ(Status(*client, 0, NetPacketId::ConfigureZone, ConfigureZonePayload(0, r.record)), 5u) << r.name;
        EXPECT_TRUE(refused.Has(LL_WARNING, r.warning)) << r.name;
        EXPECT_EQ(devices[0]->GetZoneSegmentCount(0), 4u) << r.name;
    }

    z.segments.resize(3);
    EXPECT_EQ(Status(*client, 0, NetPacketId::ConfigureZone, ConfigureZonePayload(0, z)), 0u);
}

namespace
{
// Remembers what the device has configured at each configuration save.
class SaveRecorder : public FakeProfileStore
{
public:
    explicit SaveRecorder(RGBController& device) : device(device) {}
    bool SaveConfiguration() override
    {
        std::string     name     = device.GetDisplayName();
        ConfiguredState state    = ReadConfiguredState(device);
        nlohmann::json  settings = device.GetConfiguration();
        std::lock_guard<std::mutex> lock(mutex);
        names.push_back(name);
        states.push_back(std::move(state));
        device_settings.push_back(std::move(settings));
        return true;
    }
    std::vector<nlohmann::json> Settings()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return device_settings;
    }
    std::vector<std::string> Names()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return names;
    }
    std::vector<ConfiguredState> States()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return states;
    }

private:
    RGBController&               device;
    std::mutex                   mutex;
    std::vector<std::string>     names;
    std::vector<ConfiguredState> states;
    std::vector<nlohmann::json>  device_settings;
};

// A server whose configuration saves are recorded, and one client of version 6.
struct SavingServer
{
    explicit SavingServer(RGBController& device) : saves(device)
    {
        server.SetProfileManager(&saves);
        serving = ServeOnLoopback(server, {&device});
        client  = std::make_unique<LoopbackPacketClient>(server.GetBoundPort());
        serving = serving && client->Connected();
        client->Handshake(6, NetClientFlags::Default);
    }
    uint32_t Status(NetPacketId id, const std::vector<unsigned char>& payload)
    {
        client->Send(0, id, payload);
        std::optional<LoopbackPacketClient::Packet> answer = client->ReadStatusFor(id, 10000);
        return answer ? StatusOf(*answer) : 0xFFFFFFFF;
    }

    SaveRecorder                          saves;
    NetworkServer                         server;
    std::unique_ptr<LoopbackPacketClient> client;
    bool                                  serving = false;
};
}

// Requests that change nothing write nothing; changes reach the file at
// most once a second, the last one at the latest when the server stops.
TEST(NetworkServerSaves, ChangesAreSavedAtMostOnceASecondAndNoOpsNever)
{
    ManualClock       clock;
    FakeRGBController device;
    device.AddZone("Strip", 3);
    device.flags |= CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_NAME;
    SavingServer s(device);
    ASSERT_TRUE(s.serving);
    SaveRecorder&  saves  = s.saves;
    NetworkServer& server = s.server;
    const auto status = [&](NetPacketId id, const std::vector<unsigned char>& payload) { return s.Status(id, payload); };

    struct NoOp
    {
        const char*                name;
        NetPacketId                id;
        std::vector<unsigned char> payload;
        uint32_t                   status;
    };
    const NoOp no_ops[] = {
        {"clear the segments of a zone that does not exist", NetPacketId::ClearSegments, NetPayloadWriter().U32(7).bytes, 0},
        {"clear a zone without segments", NetPacketId::ClearSegments, NetPayloadWriter().U32(0).bytes, 0},
        {"resize a zone of fixed size", NetPacketId::ResizeZone, NetPayloadWriter().U32(0).U32(9).bytes, 5},
    };
    for(const NoOp& n : no_ops)
    {
        for(int i = 0; i < 20; i++)
        {
            ASSERT_EQ(status(n.id, n.payload), n.status) << n.name;
        }
    }
    clock.Advance(std::chrono::seconds(2));

    // The first change is written at once, the next ones once the second is over.
    ASSERT_EQ(status(NetPacketId::ConfigureDevice, RenamePayload("Name 0")), 0u);
    ASSERT_TRUE(WaitUntil([&] { return saves.Names().size() == 1; }, 10000));
    for(int i = 1; i < 10; i++)
    {
        ASSERT_EQ(status(NetPacketId::ConfigureDevice, RenamePayload("Name " + std::to_string(i))), 0u);
    }
    ASSERT_EQ(status(NetPacketId::ConfigureDevice, RenamePayload("Name 9")), 0u);    // no change either
    EXPECT_EQ(saves.Names(), (std::vector<std::string>{"Name 0"}));
    clock.Advance(std::chrono::milliseconds(NET_SERVER_CONFIGURATION_SAVE_INTERVAL_MS));
    ASSERT_TRUE(WaitUntil([&] { return saves.Names().size() == 2; }, 10000));
    EXPECT_EQ(saves.Names().back(), "Name 9");

    // A change still waiting for its second is written at the stop.
    ASSERT_EQ(status(NetPacketId::ConfigureDevice, RenamePayload("Name 10")), 0u);
    server.StopServer();
    EXPECT_EQ(saves.Names(), (std::vector<std::string>{"Name 0", "Name 9", "Name 10"}));
}

// A configuration text a client changes is a change to save, as a zone or
// a name is; the same text again is none.
TEST(NetworkServerSaves, AChangedConfigurationTextIsSaved)
{
    ManualClock       clock;
    FakeRGBController device;
    device.AddZone("Strip", 3);
    device.configuration = R"({"schema":{"speed":{"title":"Speed","type":"integer"}},"configuration":{"speed":1}})";
    SavingServer s(device);
    ASSERT_TRUE(s.serving);

    ASSERT_EQ(s.Status(NetPacketId::SetDeviceConfiguration, NetTextPayload(R"({"speed":7})")), 0u);
    ASSERT_EQ(s.Status(NetPacketId::ClearSegments, NetPayloadWriter().U32(0).bytes), 0u);
    ASSERT_TRUE(WaitUntil([&] { return !s.saves.States().empty(); }, 10000));
    ASSERT_EQ(s.Status(NetPacketId::SetDeviceConfiguration, NetTextPayload(R"({"speed":7})")), 0u);
    s.server.StopServer();
    std::vector<nlohmann::json> saved = s.saves.Settings();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["speed"], 7);
}

namespace
{
// `base` with the size bit and `leds` LEDs.
zone Sized(zone base, uint32_t leds)
{
    base.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SIZE;
    base.leds_count = leds;
    return base;
}

// `base` with `count` configured segments of one LED and `cells` cells each.
zone WithSegments(zone base, uint32_t count, uint32_t cells)
{
    base.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS;
    base.segments.assign(count, Segment(0, 1, 1, cells));
    return base;
}

zone WithMatrix(zone base, uint32_t height, uint32_t width)
{
    base.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP;
    base.matrix_map.Set(height, width, nullptr);
    return base;
}

std::vector<unsigned char> ResizePayload(uint32_t zone_idx, uint32_t size)
{
    return NetPayloadWriter().U32(zone_idx).U32(size).bytes;
}
}

// Sizes, segments and matrix maps are bounded by what the zone has, never by
// what the same request claims: a refused request changes and writes
// nothing, with one Warning, and a real change after it is still saved.
TEST(NetworkServerSaves, ZoneRequestsAreHeldToWhatTheZoneHas)
{
    ManualClock clock;
    // Zone 0 of 10 fixed LEDs, zone 1 resizable from 0 to 100.
    RGBController_Debug device(false, {{"name", "Demo ARGB Controller"}, {"type", "argb"}, {"single", false}, {"resizable", true}});
    ASSERT_EQ(device.GetZoneCount(), 2u);
    const zone fixed     = device.GetZone(0);
    const zone resizable = device.GetZone(1);
    SavingServer s(device);
    ASSERT_TRUE(s.serving);

    struct Row
    {
        const char*                name;
        NetPacketId                id;
        std::vector<unsigned char> payload;
        uint32_t                   status;
        const char*                warning;
    };
    const Row rows[] = {
        {"resize the fixed zone", NetPacketId::ResizeZone, ResizePayload(0, 11), 5,
         "ResizeZone from 127.0.0.1 for zone 0 refused: the zone's size cannot be configured"},
        {"resize past leds_max", NetPacketId::ResizeZone, ResizePayload(1, 101), 5,
         "ResizeZone from 127.0.0.1 for zone 1 refused: size 101 is outside 0 to 100"},
        {"resize to all bits set", NetPacketId::ResizeZone, ResizePayload(1, 0xFFFFFFFF), 5, "size 4294967295 is outside 0 to 100"},
        {"resize a zone that does not exist", NetPacketId::ResizeZone, ResizePayload(7, 1), 0,
         "ResizeZone from 127.0.0.1 for zone 7 ignored: the device has 2 zones"},
        {"4,000 LEDs and 100 segments of 16,000 cells on the fixed zone", NetPacketId::ConfigureZone,
         ConfigureZonePayload(0, WithSegments(Sized(fixed, 4000), 100, 16000)), 5,
         "ConfigureZone from 127.0.0.1 for zone 0 refused: the zone's size cannot be configured"},
        {"all bits set as the size of the resizable zone", NetPacketId::ConfigureZone,
         ConfigureZonePayload(1, Sized(resizable, 0xFFFFFFFF)), 5, "for zone 1 refused: size 4294967295 is outside 0 to 100"},
        {"segments on the fixed zone", NetPacketId::ConfigureZone, ConfigureZonePayload(0, WithSegments(fixed, 1, 0)), 5,
         "for zone 0 refused: the zone's segments cannot be configured"},
        {"the fixed zone sent back as it is", NetPacketId::ConfigureZone, ConfigureZonePayload(0, fixed), 0, nullptr},
        {"a 1024 x 1024 matrix map on 100 LEDs", NetPacketId::ConfigureZone,
         ConfigureZonePayload(1, WithMatrix(Sized(resizable, 100), 1024, 1024)), 5,
         "for zone 1 refused: its matrix map of 1048576 cells is larger than the 4096 a zone of 100 LEDs may use"},
        {"100 segments of 400 cells on 100 LEDs", NetPacketId::ConfigureZone,
         ConfigureZonePayload(1, WithSegments(Sized(resizable, 100), 100, 400)), 5,
         "for zone 1 refused: segment 40: its matrix maps would hold 16400 cells, more than the 16384 a zone of 100 LEDs keeps"},
        {"a segment on the fixed zone", NetPacketId::AddSegment, AddSegmentPayload(0, Segment(0, 1, 0, 0)), 5,
         "AddSegment from 127.0.0.1 for zone 0 refused: the zone's segments cannot be configured"},
        {"a segment on a zone that does not exist", NetPacketId::AddSegment, AddSegmentPayload(7, Segment(0, 1, 0, 0)), 0,
         "AddSegment from 127.0.0.1 for zone 7 ignored: the device has 2 zones"},
        {"settings of a zone that has none", NetPacketId::SetZoneConfiguration, ZoneConfigurationPayload(0, R"({"x":1})"), 0,
         "Configuration of zone 0 from 127.0.0.1: values left out: there are no settings of the zone"},
        {"device settings its schema does not describe", NetPacketId::SetDeviceConfiguration,
         NetTextPayload(R"({"bogus":1,"other":2})"), 0,
         "Device configuration from 127.0.0.1: values left out: \"bogus\", \"other\" are not settings of the device"},
    };
    const ConfiguredState before = ReadConfiguredState(device);
    for(const Row& r : rows)
    {
        LogRecorder log;
        EXPECT_EQ(s.Status(r.id, r.payload), r.status) << r.name;
        EXPECT_TRUE(SameConfiguredState(ReadConfiguredState(device), before)) << r.name;
        EXPECT_EQ(log.Count(LL_WARNING), r.warning ? 1u : 0u) << r.name;
        if(r.warning)
        {
            EXPECT_TRUE(log.Has(LL_WARNING, r.warning)) << r.name;
        }
    }
    EXPECT_TRUE(s.saves.States().empty());

    // A real change after them is written, and the cells of a zone hold at their bound.
    ASSERT_EQ(s.Status(NetPacketId::ResizeZone, ResizePayload(1, 100)), 0u);
    ASSERT_TRUE(WaitUntil([&] { return s.saves.States().size() == 1; }, 10000));
    EXPECT_EQ(s.saves.States()[0].zones[1].leds_count, 100u);
    for(uint32_t i = 0; i < 4; i++)
    {
        EXPECT_EQ(s.Status(NetPacketId::AddSegment, AddSegmentPayload(1, Segment(25 * i, 25, 64, 64))), 0u) << i;
    }
    LogRecorder log;
    EXPECT_EQ(s.Status(NetPacketId::AddSegment, AddSegmentPayload(1, Segment(0, 1, 1, 1))), 5u);
    EXPECT_TRUE(log.Has(LL_WARNING, "its matrix maps would hold 16385 cells, more than the 16384 a zone of 100 LEDs keeps"));
    s.server.StopServer();
    ASSERT_EQ(s.saves.States().size(), 2u);
    EXPECT_EQ(s.saves.States()[1].zones[1].segments.size(), 4u);
}

// A matrix map is the same only cell for cell: a request that moves one cell
// of a configured 2 x 2 map is a change, saved where the map is configurable
// and refused where it is not, as a change of its size would be.
TEST(NetworkServerSaves, OneMovedCellOfAConfiguredMapIsAChange)
{
    const uint32_t cells[] = {0, 1, 2, 3};
    const uint32_t moved[] = {0, 1, 3, 0xFFFFFFFF};
    const struct
    {
        const char* name;
        uint32_t    configurable;
        uint32_t    status;
        std::size_t saves;
        const char* warning;
    } rows[] = {
        {"configurable map", ZONE_FLAG_MANUALLY_CONFIGURABLE_MATRIX_MAP, 0, 1, nullptr},
        {"map not configurable", 0, 5, 0, "ConfigureZone from 127.0.0.1 for zone 0 refused: the zone's matrix map cannot be configured"},
    };
    for(const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        ManualClock       clock;
        FakeRGBController device;
        device.AddZone("Grid", 4, r.configurable);
        device.zones[0].type = ZONE_TYPE_MATRIX;
        device.zones[0].flags |= ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP;
        device.zones[0].matrix_map.Set(2, 2, cells);
        SavingServer s(device);
        ASSERT_TRUE(s.serving);

        zone request = device.GetZone(0);
        request.matrix_map.Set(2, 2, moved);
        LogRecorder log;
        EXPECT_EQ(s.Status(NetPacketId::ConfigureZone, ConfigureZonePayload(0, request)), r.status);
        s.server.StopServer();
        EXPECT_EQ(s.saves.States().size(), r.saves);
        EXPECT_EQ(device.GetZone(0).matrix_map.map, r.saves ? request.matrix_map.map : std::vector<uint32_t>(cells, cells + 4));
        EXPECT_EQ(log.Count(LL_WARNING), r.warning ? 1u : 0u);
        if(r.warning)
        {
            EXPECT_TRUE(log.Has(LL_WARNING, r.warning));
        }
    }
}

// A record that brings segments but clears the configured size leaves the
// size to the device (0 for this header), which the segments cannot be held
// to beforehand: refused, and the zone keeps its size and segments. A record
// that brings none, or keeps the size, is taken.
TEST(NetworkServerSaves, SegmentsBroughtWhileTheConfiguredSizeGoesAreRefused)
{
    constexpr uint32_t SIZE     = ZONE_FLAG_MANUALLY_CONFIGURED_SIZE;
    constexpr uint32_t SEGMENTS = ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS;
    struct Row
    {
        const char* name;
        uint32_t    cleared;     // configured bits the record clears
        uint32_t    segments;    // segments the record lists, evenly over 100 LEDs
        uint32_t    status;
        uint32_t    flags;       // of SIZE and SEGMENTS, after
        std::size_t kept;        // segments after
    };
    const Row rows[] = {
        {"segments brought as the size goes", SIZE, 4, 5, SIZE | SEGMENTS, 4},
        {"the segments flag with no segment as the size goes", SIZE, 0, 0, SEGMENTS, 0},
        {"the size and the segments go", SIZE | SEGMENTS, 0, 0, 0, 0},
        {"the size and the segments flag go, segments still listed", SIZE | SEGMENTS, 4, 0, 0, 0},
        {"the size kept, other segments brought", 0, 2, 0, SIZE | SEGMENTS, 2},
    };
    for(const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        ManualClock         clock;
        RGBController_Debug device(false, {{"name", "Demo ARGB Controller"}, {"type", "argb"}, {"single", false}, {"resizable", true}});
        SavingServer        s(device);
        ASSERT_TRUE(s.serving);
        ASSERT_EQ(s.Status(NetPacketId::ResizeZone, ResizePayload(1, 100)), 0u);
        for(uint32_t i = 0; i < 4; i++)
        {
            ASSERT_EQ(s.Status(NetPacketId::AddSegment, AddSegmentPayload(1, Segment(25 * i, 25, 0, 0))), 0u) << i;
        }
        const ConfiguredState laid   = ReadConfiguredState(device);
        zone                  record = device.GetZone(1);
        record.flags &= ~r.cleared;
        record.segments.clear();
        for(uint32_t i = 0; i < r.segments; i++)
        {
            record.segments.push_back(Segment(100 / r.segments * i, 100 / r.segments, 0, 0));
        }

        LogRecorder log;
        EXPECT_EQ(s.Status(NetPacketId::ConfigureZone, ConfigureZonePayload(1, record)), r.status);
        if(r.status != 0)
        {
            EXPECT_TRUE(log.Has(LL_WARNING, "ConfigureZone from 127.0.0.1 for zone 1 refused: it brings segments but clears "
                                            "the zone's configured size of 100 LEDs"));
            EXPECT_TRUE(SameConfiguredState(ReadConfiguredState(device), laid));
        }
        EXPECT_EQ(device.GetZoneFlags(1) & (SIZE | SEGMENTS), r.flags);
        EXPECT_EQ(device.GetZoneSegmentCount(1), r.kept);
        s.server.StopServer();
    }
}

namespace
{
// A served device whose display name a client may set, with its client.
struct RenameRig
{
    RenameRig()
    {
        device.name     = "Strip";
        device.location = "HID: /dev/hidraw1";
        device.AddZone("Strip", 3);
        device.flags |= CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_NAME;
    }
    // A store of the device's saves, made here so that it outlives the server.
    template <class Store, class... Args>
    Store& SaveTo(Args&&... args)
    {
        auto   made   = std::make_unique<Store>(device, std::forward<Args>(args)...);
        Store& result = *made;
        store         = std::move(made);
        server.SetProfileManager(store.get());
        return result;
    }
    bool Start()
    {
        if(!ServeOnLoopback(server, {&device}))
        {
            return false;
        }
        client = std::make_unique<LoopbackPacketClient>(server.GetBoundPort());
        client->Handshake(6, NetClientFlags::Default);
        return client->Connected();
    }
    uint32_t Rename(const std::string& name)
    {
        client->Send(0, NetPacketId::ConfigureDevice, RenamePayload(name));
        std::optional<LoopbackPacketClient::Packet> answer = client->ReadStatusFor(NetPacketId::ConfigureDevice, 10000);
        return answer ? StatusOf(*answer) : 0xFFFFFFFF;
    }

    FakeRGBController                     device;
    std::unique_ptr<NetworkProfileStore>  store;
    NetworkServer                         server;
    std::unique_ptr<LoopbackPacketClient> client;
};

// Fails its next save as `how` says, then records like SaveRecorder.
class FailingSaveRecorder : public SaveRecorder
{
public:
    enum class Failure
    {
        OutOfMemory,
        Throws,
    };
    FailingSaveRecorder(RGBController& device, Failure how) : SaveRecorder(device), how(how) {}
    bool SaveConfiguration() override
    {
        if(failures_left.exchange(0) > 0)
        {
            if(how == Failure::OutOfMemory)
            {
                throw std::bad_alloc();
            }
            throw std::runtime_error("disk gone");
        }
        return SaveRecorder::SaveConfiguration();
    }

    std::atomic<int> failures_left{1};

private:
    Failure how;
};

const auto SAVE_INTERVAL = std::chrono::milliseconds(NET_SERVER_CONFIGURATION_SAVE_INTERVAL_MS);

// The real store, whose "Configuration.json" a directory can stand in for,
// so that every write fails as on a full disk.
struct FileStore
{
    explicit FileStore(RenameRig& rig) : profiles(dir.Path())
    {
        rig.server.SetProfileManager(&profiles);
        ProfileManagerHooks hooks;
        hooks.get_controllers = [&rig] { return std::vector<RGBController*>{&rig.device}; };
        profiles.SetHooks(hooks);
    }
    bool OnDisk(const std::string& name)
    {
        std::optional<std::string> text = dir.ReadFile("Configuration.json");
        return text && text->find("\"" + name + "\"") != std::string::npos;
    }
    void Unblock() { std::filesystem::remove_all(dir.File("Configuration.json")); }
    void Block()
    {
        Unblock();
        dir.WriteFile("Configuration.json/in the way", "x");
    }
    std::size_t Failures() { return log.Count(LL_ERROR, "Failed to write"); }
    bool        FailedAfter(std::size_t n) { return WaitUntil([&] { return Failures() > n; }); }

    TempConfigDir  dir;
    ProfileManager profiles;
    LogRecorder    log;
};

// Past the longest wait between retries.
const auto LONGEST_RETRY_WAIT = SAVE_INTERVAL * (1 << NET_SERVER_SAVE_RETRY_DOUBLINGS);
}

// A save that cannot write its file (a directory stands in its way) stays
// owed: once the file can be written, the next interval or the stop writes
// what was answered meanwhile.
TEST(NetworkServerSaves, ChangesAnsweredWhileTheFileCannotBeWrittenReachItLater)
{
    ManualClock    clock;
    RenameRig      rig;
    FileStore store(rig);
    ASSERT_TRUE(rig.Start());

    store.Block();
    ASSERT_EQ(rig.Rename("Name 1"), 0u);
    ASSERT_TRUE(store.FailedAfter(0));
    store.Unblock();
    clock.Advance(LONGEST_RETRY_WAIT);
    EXPECT_TRUE(WaitUntil([&] { return store.OnDisk("Name 1"); }));

    const std::size_t failures = store.Failures();
    store.Block();
    ASSERT_EQ(rig.Rename("Name 2"), 0u);
    clock.Advance(LONGEST_RETRY_WAIT);
    ASSERT_TRUE(store.FailedAfter(failures));
    store.Unblock();
    rig.server.StopServer();
    EXPECT_TRUE(store.OnDisk("Name 2"));
}

// Retries of a save that keeps failing wait longer and longer, but a new
// change is tried after the interval, and a save that succeeds starts the
// waits from the interval again.
TEST(NetworkServerSaves, ANewChangeOrASaveThatSucceedsEndsTheLongRetryWaits)
{
    ManualClock    clock;
    RenameRig      rig;
    FileStore store(rig);
    ASSERT_TRUE(rig.Start());

    store.Block();
    ASSERT_EQ(rig.Rename("Name 1"), 0u);
    ASSERT_TRUE(store.FailedAfter(0));
    for(unsigned int doubling = 0; doubling <= NET_SERVER_SAVE_RETRY_DOUBLINGS; doubling++)
    {
        const std::size_t failures = store.Failures();
        clock.Advance(SAVE_INTERVAL * (1 << doubling));
        ASSERT_TRUE(store.FailedAfter(failures)) << doubling;
    }

    // The disk has room again: the next change is written an interval on.
    store.Unblock();
    ASSERT_EQ(rig.Rename("Name 2"), 0u);
    clock.Advance(SAVE_INTERVAL);
    EXPECT_TRUE(WaitUntil([&] { return store.OnDisk("Name 2"); }));

    // That save ended the long waits: a failure now is retried an interval on.
    store.Block();
    std::size_t failures = store.Failures();
    ASSERT_EQ(rig.Rename("Name 3"), 0u);
    clock.Advance(SAVE_INTERVAL);
    ASSERT_TRUE(store.FailedAfter(failures));
    store.Unblock();
    clock.Advance(SAVE_INTERVAL);
    EXPECT_TRUE(WaitUntil([&] { return store.OnDisk("Name 3"); }));
    rig.server.StopServer();
}

namespace
{
// Settings of the device and of its one zone, as an adapter describes them.
constexpr const char* DEVICE_AND_ZONE_SETTINGS =
    R"({"schema":{"speed":{"title":"Speed","type":"integer"}},"configuration":{"speed":1},)"
    R"("zones":[{"schema":{"order":{"title":"Order","type":"string"}},"configuration":{"order":"RGB"}}]})";

void OfferSettings(FakeRGBController& device)
{
    device.flags |= CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_DEVICE_SPECIFIC;
    device.configuration = DEVICE_AND_ZONE_SETTINGS;
}
}

// Settings a client changes on a device with nothing else configured are
// the user's, as those the editors change: the stop saves them and the next
// start brings them back. Values no schema describes configure nothing.
TEST(NetworkServerSaves, SettingsAClientChangesAreSavedAndComeBackAfterARestart)
{
    struct Case
    {
        const char*                name;
        NetPacketId                id;
        std::vector<unsigned char> payload;
        bool                       saved;
        nlohmann::json             device_after;
        nlohmann::json             zone_after;
    };
    const Case cases[] = {
        {"the device's settings", NetPacketId::SetDeviceConfiguration, NetTextPayload(R"({"speed":7})"), true, {{"speed", 7}},
         {{"order", "RGB"}}},
        {"a zone's settings", NetPacketId::SetZoneConfiguration, ZoneConfigurationPayload(0, R"({"order":"GRB"})"), true,
         {{"speed", 1}}, {{"order", "GRB"}}},
        {"a value no schema describes", NetPacketId::SetDeviceConfiguration, NetTextPayload(R"({"colour":7})"), false,
         {{"speed", 1}}, {{"order", "RGB"}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FileStore> store;
        {
            RenameRig rig;
            OfferSettings(rig.device);
            store = std::make_unique<FileStore>(rig);
            ASSERT_TRUE(rig.Start());
            rig.client->Send(0, c.id, c.payload);
            std::optional<LoopbackPacketClient::Packet> answer = rig.client->ReadStatusFor(c.id);
            ASSERT_TRUE(answer);
            ASSERT_EQ(StatusOf(*answer), 0u);
            rig.server.StopServer();
        }
        EXPECT_EQ(store->OnDisk("Strip"), c.saved);

        RenameRig restarted;
        OfferSettings(restarted.device);
        ProfileManager profiles(store->dir.Path());
        profiles.ApplyConfigurationToController(&restarted.device);
        EXPECT_EQ(restarted.device.GetConfiguration(), c.device_after);
        EXPECT_EQ(restarted.device.GetZoneConfiguration(0), c.zone_after);
    }
}

// A save that runs out of memory or throws is logged and stays owed; the
// server goes on and the next interval writes it.
TEST(NetworkServerSaves, ASaveThatThrowsIsLoggedAndTriedAgain)
{
    using Failure = FailingSaveRecorder::Failure;
    struct Case
    {
        const char* name;
        Failure     how;
        const char* error;
    };
    const Case cases[] = {
        {"out of memory", Failure::OutOfMemory, "Out of memory saving the configuration: the save is tried again"},
        {"another exception", Failure::Throws, "Configuration save failed (disk gone): the save is tried again"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ManualClock         clock;
        RenameRig            rig;
        FailingSaveRecorder& saves = rig.SaveTo<FailingSaveRecorder>(c.how);
        ASSERT_TRUE(rig.Start());
        LogRecorder log;
        ASSERT_EQ(rig.Rename("Name 1"), 0u);
        ASSERT_TRUE(WaitUntil([&] { return log.Has(LL_ERROR, c.error); }));
        clock.Advance(SAVE_INTERVAL);
        EXPECT_TRUE(WaitUntil([&] { return saves.Names().size() == 1; }));
        rig.server.StopServer();
        EXPECT_EQ(saves.Names().size(), 1u);
    }
}

// The devices a save reads are those of the server's list, which a rescan
// swaps before it deletes the old devices: the swap waits for the reading.
TEST(NetworkServerSaves, TheServedListWaitsForASaveThatReadsTheDevices)
{
    TempConfigDir      dir;
    ProfileManager     profiles(dir.Path());
    RenameRig          rig;
    rig.server.SetProfileManager(&profiles);
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool>  armed{true};
    ProfileManagerHooks hooks;
    hooks.get_controllers = [&] {
        if(armed.exchange(false))
        {
            entered.set_value();
            released.wait_for(BACKSTOP);
        }
        return std::vector<RGBController*>{&rig.device};
    };
    profiles.SetHooks(hooks);
    ASSERT_TRUE(rig.Start());
    ASSERT_EQ(rig.Rename("Renamed"), 0u);
    ASSERT_EQ(entered.get_future().wait_for(BACKSTOP), std::future_status::ready);

    std::atomic<pid_t> tid{0};
    std::atomic<bool>  swapped{false};
    std::thread        rescan([&] {
        tid = ThisThreadId();
        rig.server.SetControllers({});
        swapped = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return swapped || (tid != 0 && WaitUntilAsleep(tid, std::chrono::milliseconds(50))); }));
    EXPECT_FALSE(swapped);
    release.set_value();
    rescan.join();
    rig.server.StopServer();
    std::optional<std::string> text = dir.ReadFile("Configuration.json");
    EXPECT_TRUE(text && text->find("\"Renamed\"") != std::string::npos);
}

namespace
{
// A device that notes when it is freed.
class NotedDevice : public FakeRGBController
{
public:
    explicit NotedDevice(std::atomic<bool>& freed_flag) : freed(freed_flag) { AddZone("Strip", 3); }
    ~NotedDevice() override { freed = true; }

private:
    std::atomic<bool>& freed;
};
}

// A profile load pins the devices it reads and holds no lock of the server's:
// a rescan that hands the server a new list meanwhile goes through at once,
// and the devices it drops are freed only once the load is done with them.
TEST(NetworkServerProfiles, ARescanGoesThroughWhileAProfileLoadWaits)
{
    TempConfigDir      dir;
    ProfileManager     profiles(dir.Path());
    DeviceRetirement   retirement;
    std::atomic<bool>  old_freed{false}, new_freed{false};
    NotedDevice*       old_device = new NotedDevice(old_freed);
    auto               new_device = std::make_unique<NotedDevice>(new_freed);
    std::mutex         list_mutex;
    std::vector<RGBController*> list{old_device};
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool>  armed{false};
    ProfileManagerHooks hooks;
    hooks.hold_controllers = [&] {
        uint64_t pin = retirement.Pin();
        return std::shared_ptr<void>(&retirement, [&retirement, pin](void*) { retirement.Unpin(pin); });
    };
    hooks.get_controllers = [&] {
        std::vector<RGBController*> copy;
        {
            std::lock_guard<std::mutex> lock(list_mutex);
            copy = list;
        }
        if(armed.exchange(false))
        {
            entered.set_value();
            released.wait_for(BACKSTOP);
        }
        return copy;
    };
    profiles.SetHooks(hooks);
    ASSERT_TRUE(profiles.SaveProfile("Evening"));

    NetworkServer server;
    server.SetProfileManager(&profiles);
    ASSERT_TRUE(ServeOnLoopback(server, {old_device}));
    LoopbackPacketClient client(server.GetBoundPort());
    client.Handshake(6, NetClientFlags::Default);
    armed = true;
    client.Send(0, NetPacketId::LoadProfile, NetTextPayload("Evening"));
    ASSERT_EQ(entered.get_future().wait_for(BACKSTOP), std::future_status::ready);

    // The rescan: a new list published, the old device retired.
    std::promise<void> swapped;
    std::thread        rescan([&] {
        {
            std::lock_guard<std::mutex> lock(list_mutex);
            list = {new_device.get()};
            retirement.Advance();
        }
        server.SetControllers({new_device.get()});
        swapped.set_value();
        retirement.Retire({old_device});
    });
    const bool went = swapped.get_future().wait_for(BACKSTOP) == std::future_status::ready;
    EXPECT_TRUE(went) << "the new list waited for the load";
    EXPECT_FALSE(old_freed) << "freed while the load still held it";
    release.set_value();
    rescan.join();
    std::optional<Packet> status = client.ReadStatusFor(NetPacketId::LoadProfile);
    ASSERT_TRUE(status);
    EXPECT_EQ(StatusOf(*status), 0u);
    // The load is done with it: the pin let go.
    EXPECT_TRUE(old_freed);
    server.StopServer();
}

namespace
{
// Records which thread ran each save.
class SaveThreadRecorder : public SaveRecorder
{
public:
    using SaveRecorder::SaveRecorder;
    bool SaveConfiguration() override
    {
        {
            std::lock_guard<std::mutex> lock(threads_mutex);
            threads.push_back(std::this_thread::get_id());
        }
        return SaveRecorder::SaveConfiguration();
    }
    std::vector<std::thread::id> Threads()
    {
        std::lock_guard<std::mutex> lock(threads_mutex);
        return threads;
    }

private:
    std::mutex                   threads_mutex;
    std::vector<std::thread::id> threads;
};
}

// The stop owns the last save. A listener still busy when the stop gave up
// waiting for it was cut off from its client, so its change goes unanswered;
// it saves nothing itself, and the change stays owed to the next stop.
TEST(NetworkServerSaves, AChangeMadeAfterTheStopGaveUpOnItsListenerIsLeftToTheNextStop)
{
    RenameRig           rig;
    SaveThreadRecorder& saves = rig.SaveTo<SaveThreadRecorder>();
    ASSERT_TRUE(rig.Start());
    rig.device.BlockNext("ConfigureDevice");
    rig.client->Send(0, NetPacketId::ConfigureDevice, RenamePayload("Late"));
    ASSERT_TRUE(rig.device.WaitUntilBlocked());
    rig.server.SetListenerWaitMs(0);
    rig.server.StopServer();
    EXPECT_TRUE(saves.Names().empty());
    rig.device.Release();
    EXPECT_FALSE(rig.client->ReadStatusFor(NetPacketId::ConfigureDevice));

    // The next stop waits for the listener to end, then writes its change.
    rig.server.SetListenerWaitMs(BACKSTOP_MS);
    rig.server.StopServer();
    EXPECT_EQ(saves.Names(), std::vector<std::string>{"Late"});
    EXPECT_EQ(saves.Threads(), std::vector<std::thread::id>{std::this_thread::get_id()});
}

namespace
{
// A device whose configuration takes more memory than there is.
class OutOfMemoryDevice : public FakeRGBController
{
public:
    void SetConfiguration(const nlohmann::json&) override { throw std::bad_alloc(); }
};
}

TEST(NetworkServer, ARequestThatRunsOutOfMemoryClosesItsClientOnly)
{
    OutOfMemoryDevice device;
    device.AddZone("Strip", 3);
    NetworkServer server;
    ASSERT_TRUE(ServeOnLoopback(server, {&device}));
    LoopbackPacketClient greedy(server.GetBoundPort());
    LoopbackPacketClient other(server.GetBoundPort());
    greedy.Handshake(6, NetClientFlags::Default);
    other.Handshake(6, NetClientFlags::Default);
    LogRecorder log;
    greedy.Send(0, NetPacketId::SetDeviceConfiguration, NetTextPayload("{}"));
    EXPECT_TRUE(greedy.WaitClosed(10000));
    EXPECT_TRUE(log.Has(LL_ERROR, "Out of memory handling packet 1130 from 127.0.0.1, closing listener"));
    other.Send(0, NetPacketId::RequestControllerCount);
    EXPECT_TRUE(other.ReadUntil(NetPacketId::RequestControllerCount, 10000));
    server.StopServer();
}

TEST(NetworkServerClientQueue, OutgoingBytesOfAllClientsShareOneBudgetAndTheLargestHolderGoes)
{
    auto                budget = std::make_shared<NetOutboxBudget>(1000);
    NetworkServerClient first, second, third;    // no socket, no sender: only the queues
    first.JoinOutboxBudget(budget);
    second.JoinOutboxBudget(budget);
    third.JoinOutboxBudget(budget);
    using Entry = NetworkServerClient::UpdateEntry;
    struct Step
    {
        const char*          name;
        NetworkServerClient* client;
        std::size_t          bytes;
        bool                 update;
        NetworkServerClient* dropped;    // by this step
        uint64_t             held;
    };
    const Step steps[] = {
        {"a reply", &first, 600, false, nullptr, 600},
        {"another client's reply", &second, 300, false, nullptr, 900},
        // What the dropped client holds is on its way back: the packet goes through.
        {"an update past the budget drops the client holding the most", &second, 200, true, &first, 1100},
        {"a small holder's reply past it drops the larger holder", &third, 600, false, &second, 1700},
        {"the client holding the most is dropped by its own packet", &third, 700, false, &third, 1700},
    };
    std::set<NetworkServerClient*> gone;
    for(const Step& s : steps)
    {
        std::vector<unsigned char> packet(s.bytes, 1);
        if(s.update)
        {
            s.client->QueueUpdate(Entry{1, false, packet});
        }
        else
        {
            s.client->QueuePacket(packet);
        }
        gone.insert(s.dropped);
        for(NetworkServerClient* c : {&first, &second, &third})
        {
            EXPECT_EQ(c->IsClosed(), gone.count(c) == 1) << s.name;
            EXPECT_EQ(c->DroppedOverBudget(), gone.count(c) == 1) << s.name;
        }
        EXPECT_EQ(budget->Held(), s.held) << s.name;
    }
    EXPECT_EQ(first.DroppedHolding(), 600u);
    EXPECT_EQ(second.DroppedHolding(), 500u);
    EXPECT_EQ(third.DroppedHolding(), 0u);
    // A client's bytes go back with it.
    first.Close();
    EXPECT_EQ(budget->Held(), 1100u);
    second.Close();
    EXPECT_EQ(budget->Held(), 600u);
    third.Close();
    EXPECT_EQ(budget->Held(), 0u);
}

TEST_F(NetworkServerTest, AClientThatStopsReadingIsDroppedAtTheBudgetOfAllClients)
{
    LogRecorder    log;
    const uint64_t budget = 1u << 20;
    server.SetOutboxBudget(budget);
    auto reader = Connect();
    // Never reads; each description is some 90 KiB.
    auto stalled = Connect();
    devices[0]->AddZone("Long", 4000);
    for(int i = 0; i < 2000 && server.GetNumClients() == 2; i++)
    {
        stalled->Send(0, NetPacketId::RequestControllerData);
        // Statuses written at once may leave a few bytes beyond it.
        EXPECT_LE(server.GetOutboxBytesHeld(), budget + 1024);
    }
    // The drop comes first: waiting for the close reads what the server sent.
    ASSERT_TRUE(WaitUntil([&] { return server.GetNumClients() == 1; }, BACKSTOP_MS));
    EXPECT_TRUE(stalled->WaitClosed(BACKSTOP_MS));
    // The line comes once the client is off the list.
    const char* warning = "Dropping client 127.0.0.1: its next packet would pass the 1 MiB all clients may have waiting";
    ASSERT_TRUE(WaitUntil([&] { return log.Has(LL_WARNING, warning); }, BACKSTOP_MS));
    EXPECT_EQ(log.Count(LL_WARNING, warning), 1u);
    reader->Send(0, NetPacketId::RequestControllerCount);
    EXPECT_TRUE(reader->ReadUntil(NetPacketId::RequestControllerCount, 10000));
    EXPECT_TRUE(WaitUntil([&] { return server.GetOutboxBytesHeld() == 0; }, 10000));
}

// At the budget of all clients the client that never reads goes, not a
// reader whose reply happens to be the one that would pass it.
TEST_F(NetworkServerTest, AtTheBudgetOfAllClientsTheClientThatNeverReadsGoesAndTheReaderStays)
{
    LogRecorder log;
    // Each description (some 6 MB: as many long LED names as one holds) is
    // more than the sockets take in, so one the peer does not read stays
    // counted in full.
    devices[0]->AddZone(std::string(80, 'L'), 65535);
    auto reader  = Connect();
    auto stalled = Connect();
    reader->Send(0, NetPacketId::RequestControllerData);
    std::optional<Packet> first = reader->ReadUntil(NetPacketId::RequestControllerData);
    ASSERT_TRUE(first);
    const uint64_t description = first->payload.size() + 16;
    // Two unread descriptions fit; the reader's next one passes it.
    server.SetOutboxBudget(description * 5 / 2);
    for(uint64_t n = 1; n <= 2; n++)
    {
        stalled->Send(0, NetPacketId::RequestControllerData);
        ASSERT_TRUE(WaitUntil([&] { return server.GetOutboxBytesHeld() >= n * description; })) << n;
    }
    for(int i = 0; i < 3; i++)
    {
        reader->Send(0, NetPacketId::RequestControllerData);
        std::optional<Packet> reply = reader->ReadUntil(NetPacketId::RequestControllerData);
        ASSERT_TRUE(reply) << i;
        EXPECT_EQ(reply->payload, first->payload) << i;
    }
    EXPECT_TRUE(stalled->WaitClosed());
    // The line comes once the client is off the list.
    ASSERT_TRUE(WaitUntil([&] { return log.Has(LL_WARNING, "Dropping client 127.0.0.1: it holds "); }));
    EXPECT_EQ(server.GetNumClients(), 1u);
    EXPECT_EQ(log.Count(LL_WARNING, "Dropping client 127.0.0.1: it holds "), 1u);
    EXPECT_EQ(log.Count(LL_WARNING, "its next packet would pass"), 0u);
    EXPECT_TRUE(WaitUntil([&] { return server.GetOutboxBytesHeld() == 0; }));
}

namespace
{
// A device of another server, whose update requests talk to it: records
// the threads that call them.
class PeerDevice : public FakeRGBController
{
public:
    PeerDevice() { flags |= CONTROLLER_FLAG_REMOTE; }
    // The update thread calls this device's own hooks: it stops while they are there.
    ~PeerDevice() override { Shutdown(); }
    void UpdateLEDs() override
    {
        Note(update_threads);
        FakeRGBController::UpdateLEDs();
    }
    void SetCustomMode() override { Note(listener_threads); }

    std::vector<std::thread::id> Updates()
    {
        std::lock_guard<std::mutex> lock(threads_mutex);
        return update_threads;
    }
    std::vector<std::thread::id> Listeners()
    {
        std::lock_guard<std::mutex> lock(threads_mutex);
        return listener_threads;
    }

private:
    void Note(std::vector<std::thread::id>& list)
    {
        std::lock_guard<std::mutex> lock(threads_mutex);
        list.push_back(std::this_thread::get_id());
    }
    std::mutex                   threads_mutex;
    std::vector<std::thread::id> update_threads;
    std::vector<std::thread::id> listener_threads;
};
}

// Its updates never run on a listener: neither at once nor under a claim.
TEST(NetworkServer, AnUpdateThatWaitsOnAPeerGoesThroughTheWorker)
{
    PeerDevice device;
    device.AddZone("Strip", 3);
    device.AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
    NetworkServer server;
    ASSERT_TRUE(ServeOnLoopback(server, {&device}));
    LoopbackPacketClient client(server.GetBoundPort());
    client.Handshake(6, NetClientFlags::Default);
    client.Send(0, NetPacketId::SetCustomMode);
    ASSERT_TRUE(client.ReadStatusFor(NetPacketId::SetCustomMode, 10000));
    const std::vector<unsigned char> colours = AllColoursPayload(3, [](uint32_t i) { return 0x112233u * (i + 1); });
    client.Send(0, NetPacketId::UpdateLEDs, colours);
    // A queued request first: the colours behind it would be claimed.
    client.Send(0, NetPacketId::UpdateMode, ModeChangePayload(device, 0));
    for(int i = 0; i < 8; i++)
    {
        client.Send(0, NetPacketId::UpdateLEDs, colours);
    }
    client.Send(0, NetPacketId::RequestControllerData);
    ASSERT_TRUE(client.ReadUntil(NetPacketId::RequestControllerData, 10000));
    const std::thread::id listener = device.Listeners().at(0);
    // Queued colour updates may be folded into the last one.
    ASSERT_GE(device.Updates().size(), 2u);
    for(std::thread::id t : device.Updates())
    {
        EXPECT_NE(t, listener);
    }
    server.StopServer();
}

// A served device shut down by the window's exit keeps its data lock: the
// notice of a change gives up instead of waiting for good, and says so once.
TEST_F(NetworkServerTest, UpdateNoticeOfAShutDownDeviceReturns)
{
    auto subscribed = Connect(6, NetClientFlags::DeviceUpdates);
    auto device     = std::make_unique<FakeRGBController>();
    device->AddZone("Strip", 3);
    server.SetControllers({devices[0].get(), devices[1].get(), device.get()});
    device->Shutdown();
    LogRecorder log;
    auto done     = std::make_shared<std::promise<void>>();
    auto returned = done->get_future();
    std::thread([this, raw = device.get(), done] {
        server.SignalUpdate(raw, RGBCONTROLLER_UPDATE_REASON_HIDDEN);
        server.SignalUpdate(raw, RGBCONTROLLER_UPDATE_REASON_UPDATELEDS);
        done->set_value();
    }).detach();
    if(returned.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        // The waiting thread still uses both: leave them to the process's end.
        device.release();
        FAIL() << "SignalUpdate waits on a device that was shut down";
    }
    EXPECT_EQ(log.Count(LL_WARNING, "Update notices of controller 2 are dropped: its data lock was not free within 500 ms"), 1u);
    server.SetControllers({devices[0].get(), devices[1].get()});
}
