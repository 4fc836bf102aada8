#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "DetectionManager.h"
#include "FakeClock.h"
#include "FakeNetworkServices.h"
#include "FakeRGBController.h"
#include "LoopbackPacketClient.h"
#include "LogManager.h"
#include "LogRecorder.h"
#include "LoopbackPeer.h"
#include "NetworkClient.h"
#include "NetworkServer.h"
#include "RGBController_Network.h"
#include "RGBControllerDescription.h"
#include "ResourceManager.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"

namespace
{

struct CodeRecorder
{
    static void Callback(void* arg, unsigned int code)
    {
        auto* self = static_cast<CodeRecorder*>(arg);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->codes.push_back(code);
    }
    bool Has(unsigned int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
    std::mutex                mutex;
    std::vector<unsigned int> codes;
};

// Two served fake devices, a server on an ephemeral port and a client.
class NetworkClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for(auto& d : devices)
        {
            d = std::make_unique<FakeRGBController>();
            d->AddZone("Strip", 4);
            d->AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
        }
        devices[1]->name = "Second";
        server.SetHost("127.0.0.1");
        server.SetPort(0);
        server.SetName("Test Server");
        server.SetProfileManager(&profiles);
        server.SetResourceServices(&resources);
        server.SetControllers({devices[0].get(), devices[1].get()});
        server.StartServer();
        ASSERT_TRUE(WaitUntil([&] { return server.GetListening(); }));

        client.SetIP("127.0.0.1");
        client.SetPort(server.GetBoundPort());
        client.SetName("Test Client");
        client.RegisterClientInfoChangeCallback(&CodeRecorder::Callback, &codes);
        client.StartClient();
        ASSERT_TRUE(WaitUntil([&] { return client.GetFullyInitialized(); }));
    }
    void TearDown() override
    {
        client.StopClient();
        server.StopServer();
    }

    std::unique_ptr<FakeRGBController> devices[2];
    FakeProfileStore                   profiles;
    FakeResourceServices               resources;
    NetworkServer                      server;
    CodeRecorder                       codes;
    // Outlives the client, whose proxies call it until they are deleted.
    UpdateEventRecorder                proxy_events;
    NetworkClient                      client;
};
}

TEST_F(NetworkClientTest, MirrorsTheServedDevices)
{
    std::vector<RGBController*> proxies = client.GetControllers();
    ASSERT_EQ(proxies.size(), 2u);
    EXPECT_EQ(proxies[0]->GetName(), "Fake Device");
    EXPECT_EQ(proxies[1]->GetName(), "Second");
    EXPECT_EQ(proxies[0]->GetLEDCount(), 4u);
    EXPECT_EQ(proxies[0]->GetFlags() & (CONTROLLER_FLAG_LOCAL | CONTROLLER_FLAG_REMOTE), uint32_t(CONTROLLER_FLAG_REMOTE));
    EXPECT_EQ(client.GetProtocolVersion(), 6u);
    EXPECT_EQ(client.GetServerName(), "Test Server");
    EXPECT_TRUE(client.GetPrivileged() == false);
    EXPECT_TRUE(WaitUntil([&] { return server.GetNumClients() == 1 && server.GetClientName(0) == "Test Client"; }));
}

TEST_F(NetworkClientTest, ColourUpdatesGoBothWays)
{
    RGBController* proxy = client.GetControllers()[0];
    proxy->RegisterUpdateCallback(&UpdateEventRecorder::Callback, &proxy_events);

    proxy->SetAllColors(0x00FF00);
    proxy->UpdateLEDs();
    ASSERT_TRUE(devices[0]->WaitForCount("UpdateLEDs", 1));
    EXPECT_EQ(devices[0]->GetColor(3), 0x00FF00u);
    // The server reports the change back; only then does the proxy signal.
    EXPECT_TRUE(WaitUntil([&] { return proxy_events.Count(0) >= 1; }));

    devices[1]->SetAllColors(0x0000AA);
    devices[1]->UpdateLEDs();
    RGBController* second = client.GetControllers()[1];
    EXPECT_TRUE(WaitUntil([&] { return second->GetColor(2) == 0x0000AAu; }));

    // A zone update and a single LED reach their hooks as well.
    proxy->SetColor(1, 0x010203);
    proxy->UpdateSingleLED(1);
    ASSERT_TRUE(devices[0]->WaitForCount("UpdateSingleLED", 1));
    EXPECT_EQ(devices[0]->GetColor(1), 0x010203u);
    proxy->UpdateZoneLEDs(0);
    EXPECT_TRUE(devices[0]->WaitForCount("UpdateZoneLEDs", 1));
}

TEST_F(NetworkClientTest, ConfigurationChangesAreReadBack)
{
    auto* proxy = static_cast<RGBController_Network*>(client.GetControllers()[0]);
    devices[0]->flags |= CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_NAME;
    proxy->ConfigureDevice(CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME, "Desk");
    EXPECT_TRUE(WaitUntil([&] { return devices[0]->GetDisplayName() == "Desk"; }));
    EXPECT_TRUE(WaitUntil([&] { return proxy->GetDisplayName() == "Desk"; }));

    proxy->SetHidden(true);
    EXPECT_TRUE(WaitUntil([&] { return devices[0]->GetHidden(); }));
    EXPECT_TRUE(WaitUntil([&] { return proxy->GetHidden(); }));
}

TEST_F(NetworkClientTest, RequestsEndOnTheirStatusAndMatchTheirReplies)
{
    EXPECT_EQ(client.SendRequest_ActiveProfile(), "Evening");
    EXPECT_EQ(client.SendRequest_DownloadProfile("Evening"), R"({"profile_name":"Evening"})");
    // A refused request (no privilege) ends on its status, not after the time-out.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.SendRequest_GetSettings("Server"), "");
    EXPECT_TRUE(client.SendRequest_HIDDevices().empty());
    EXPECT_EQ(client.SendRequest_GetLogLevel(), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(NET_CLIENT_REPLY_TIMEOUT_MS));
    // Two threads asking at once each get the answer to their own question.
    std::string a, b;
    std::thread first([&] { a = client.SendRequest_DownloadProfile("One"); });
    std::thread second([&] { b = client.SendRequest_DownloadProfile("Two"); });
    first.join();
    second.join();
    EXPECT_EQ(a, R"({"profile_name":"One"})");
    EXPECT_EQ(b, R"({"profile_name":"Two"})");
}

TEST(NetworkClientPrivileged, ReadsSettingsOfATrustingServer)
{
    SettingsManager settings;
    settings.SetSettings("Server", {{"legacy_workaround", false}});
    FakeResourceServices resources;
    NetworkServer        server;
    server.SetResourceServices(&resources);
    server.SetHost("127.0.0.1");
    server.SetPort(0);
    server.SetSettingsManager(&settings);
    server.StartServer();
    ASSERT_TRUE(WaitUntil([&] { return server.GetListening(); }));

    NetworkClient client;
    client.SetPort(server.GetBoundPort());
    client.SetRequestPrivileged(true);
    client.StartClient();
    ASSERT_TRUE(WaitUntil([&] { return client.GetFullyInitialized(); }));
    EXPECT_TRUE(client.GetPrivileged());
    EXPECT_EQ(client.SendRequest_GetSettings("Server"), R"({"legacy_workaround":false})");
    EXPECT_EQ(client.SendRequest_HIDDevices().size(), 0u);
    client.StopClient();
}

namespace
{
// A version-6 packet as the wire carries it: "LMVX", device 0, the id, the
// payload size and the u32 words.
std::string U32Bytes(uint32_t value)
{
    std::string bytes;
    for(int shift = 0; shift < 32; shift += 8)
    {
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
    return bytes;
}

std::string PacketWithU32s(uint32_t id, std::initializer_list<uint32_t> values)
{
    std::string bytes = "LMVX" + U32Bytes(0) + U32Bytes(id) + U32Bytes(static_cast<uint32_t>(4 * values.size()));
    for(uint32_t value : values)
    {
        bytes += U32Bytes(value);
    }
    return bytes;
}

std::string PacketWithU32(uint32_t id, uint32_t value)
{
    return PacketWithU32s(id, {value});
}

struct SentPacket
{
    uint32_t    device;
    uint32_t    id;
    std::string payload;
};

// The whole packets at the start of a stream.
std::vector<SentPacket> PacketsOf(const std::string& stream)
{
    std::vector<SentPacket> packets;
    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
    for(std::size_t at = 0; at + 16 <= stream.size();)
    {
        uint32_t size = NetReadU32(bytes + at + 12);
        if(at + 16 + size > stream.size())
        {
            break;
        }
        packets.push_back({NetReadU32(bytes + at + 4), NetReadU32(bytes + at + 8), stream.substr(at + 16, size)});
        at += 16 + size;
    }
    return packets;
}

std::optional<SentPacket> FirstOf(const std::vector<SentPacket>& packets, uint32_t id)
{
    for(const SentPacket& p : packets)
    {
        if(p.id == id)
        {
            return p;
        }
    }
    return std::nullopt;
}

// The u32 payload of the first packet `id` of that size in a stream of whole packets.
std::optional<uint32_t> FirstU32Of(const std::string& stream, uint32_t id)
{
    for(const SentPacket& p : PacketsOf(stream))
    {
        if(p.id == id && p.payload.size() == 4)
        {
            return NetReadU32(reinterpret_cast<const unsigned char*>(p.payload.data()));
        }
    }
    return std::nullopt;
}
}

// Once version 6 is agreed the client sends its flag word: device updates,
// log lines, profile notices and settings, and the privilege bit when asked.
TEST(NetworkClientFlags, DefaultWordAndThePrivilegeBit)
{
    const struct
    {
        bool     privileged;
        uint32_t flags;
    } cases[] = {{false, 0x17}, {true, 0x10017}};
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.privileged ? "privileged" : "plain");
        TcpPeer server;
        ASSERT_BOUND(&server);
        // The client asks for version 6 first and hears 6 back.
        server.Answer(PacketWithU32(40, 6), PacketWithU32(40, 6));
        NetworkClient client;
        client.SetIP(server.Address());
        client.SetPort(server.Port());
        client.SetRequestPrivileged(c.privileged);
        client.StartClient();
        std::optional<uint32_t> sent;
        EXPECT_TRUE(WaitUntil([&] {
            std::vector<TcpPeer::Stream> streams = server.Streams();
            sent = streams.empty() ? std::nullopt : FirstU32Of(streams.back().bytes, 52);
            return sent.has_value();
        }));
        client.StopClient();
        EXPECT_EQ(sent, std::optional<uint32_t>(c.flags));
    }
}

// The client speaks the lower of the server's version and its own, 6, and
// sends what that version knows: packet 1 carries the version word from
// version 1 on (a version-1 server answers without it in the version-0
// layout); the host name (54) and the flag word (52) go to version 6 only.
TEST(NetworkClientVersion, SpeaksTheLowerVersionAndSendsWhatItKnows)
{
    const struct
    {
        uint32_t server;
        uint32_t spoken;
        bool     version_word;
        bool     host_and_flags;
    } cases[] = {
        {0, 0, false, false}, {1, 1, true, false}, {5, 5, true, false}, {6, 6, true, true}, {7, 6, true, true},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE("server answers " + std::to_string(c.server));
        TcpPeer server;
        ASSERT_TRUE(server.Bound());
        server.Answer(PacketWithU32(40, 6), PacketWithU32(40, c.server));
        // Packet 0, the list request, is answered with one device in a layout
        // that every version reads: the count, then the id.
        server.Answer(PacketWithU32s(0, {}), PacketWithU32s(0, {1, 0}));
        NetworkClient client;
        client.SetIP(server.Address());
        client.SetPort(server.Port());
        client.StartClient();
        std::vector<SentPacket> sent;
        EXPECT_TRUE(WaitUntil([&] {
            std::vector<TcpPeer::Stream> streams = server.Streams();
            sent = streams.empty() ? std::vector<SentPacket>() : PacketsOf(streams.back().bytes);
            return FirstOf(sent, 1).has_value();
        }));
        uint32_t spoken = client.GetProtocolVersion();
        client.StopClient();

        EXPECT_EQ(spoken, c.spoken);
        std::optional<SentPacket> request = FirstOf(sent, 1);
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->device, 0u);
        EXPECT_EQ(request->payload, c.version_word ? U32Bytes(c.spoken) : std::string());
        EXPECT_EQ(FirstOf(sent, 54).has_value(), c.host_and_flags);
        EXPECT_EQ(FirstOf(sent, 52).has_value(), c.host_and_flags);
    }
}

namespace
{
std::string BytesText(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Packet 1's reply: the leading size, then the device described for `version`.
std::string ControllerDataReply(RGBController& device, uint32_t version, uint32_t id = 0)
{
    const uint32_t             size = GetDeviceDescriptionSize(&device, version);
    std::vector<unsigned char> payload(4 + size);
    NetPayloadWriter           head;
    head.U32(4 + size);
    std::memcpy(payload.data(), head.bytes.data(), 4);
    WriteDeviceDescription(payload.data() + 4, &device, version);
    return BytesText(NetPacketBytes(id, NetPacketId::RequestControllerData, payload));
}
}

// A server slow to answer the version request (still busy after its start)
// answers it only after the client's wait gave up, ahead of the list; the
// client then speaks the version named and introduces itself again for it. A
// server that never answers is spoken to at version 0.
TEST(NetworkClientVersion, TakesAVersionReplyThatComesLate)
{
    FakeRGBController served;
    served.AddZone("Strip", 3);
    const struct
    {
        const char* name;
        std::string version_reply;
        uint32_t    spoken;
        std::string logged;
    } cases[] = {
        {"late", PacketWithU32(40, 6), 6, "Late version reply from the server: speaking protocol version 6"},
        {"never", "", 0, "No version reply from the server yet: speaking protocol version 0"},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The client's version wait ends at once; the reply comes with the list.
        FakeClock   clock;
        LogRecorder log;
        TcpPeer     server;
        ASSERT_BOUND(&server);
        server.Answer(PacketWithU32(40, 6), "");
        server.Answer(PacketWithU32s(0, {}), c.version_reply + PacketWithU32s(0, {1, 0}));
        const std::string request = c.spoken == 0 ? PacketWithU32s(1, {}) : PacketWithU32(1, c.spoken);
        server.Answer(request, ControllerDataReply(served, c.spoken));
        NetworkClient client;
        client.SetIP(server.Address());
        client.SetPort(server.Port());
        client.StartClient();
        // At version 6 the flag word goes last of the introduction.
        std::vector<TcpPeer::Stream> streams;
        EXPECT_TRUE(WaitUntil([&] {
            streams = server.Streams();
            return client.CopyControllers().size() == 1 && streams.size() == 1
                && (c.spoken != 6 || FirstOf(PacketsOf(streams[0].bytes), 52).has_value());
        }));
        const uint32_t spoken = client.GetProtocolVersion();
        client.StopClient();

        EXPECT_EQ(spoken, c.spoken);
        ASSERT_EQ(streams.size(), 1u);
        std::vector<SentPacket> sent = PacketsOf(streams[0].bytes);
        EXPECT_EQ(FirstOf(sent, 54).has_value(), c.spoken == 6);
        EXPECT_EQ(FirstOf(sent, 52).has_value(), c.spoken == 6);
        EXPECT_EQ(log.Count(LL_INFO, c.logged), 1u);
        EXPECT_EQ(log.Count(LL_INFO, "protocol version"), c.spoken == 0 ? 1u : 2u);
    }
}

// A connection on which the list never comes (the count request goes
// unanswered) is dropped and made anew, and the new one brings the list.
TEST(NetworkClientVersion, DropsAConnectionThatGivesNoList)
{
    FakeRGBController served;
    served.AddZone("Strip", 3);
    FakeClock clock;
    TcpPeer   server;
    ASSERT_BOUND(&server);
    server.Answer(PacketWithU32(40, 6), PacketWithU32(40, 6));
    server.Answer(PacketWithU32(40, 6), PacketWithU32(40, 6));
    server.Answer(PacketWithU32s(0, {}), PacketWithU32s(0, {1, 0}));
    server.Answer(PacketWithU32(1, 6), ControllerDataReply(served, 6));
    NetworkClient client;
    client.SetIP(server.Address());
    client.SetPort(server.Port());
    client.StartClient();
    // The first count request stays unanswered: the second step waits for a
    // second version request.
    ASSERT_TRUE(WaitUntil([&] {
        std::vector<TcpPeer::Stream> streams = server.Streams();
        return !streams.empty() && FirstOf(PacketsOf(streams[0].bytes), 0).has_value();
    }));
    // Time passes on the client's clock until it connects again; then stands.
    EXPECT_TRUE(WaitUntil([&] {
        clock.Advance(std::chrono::seconds(1));
        return server.Streams().size() >= 2;
    }));
    EXPECT_TRUE(WaitUntil([&] { return client.CopyControllers().size() == 1; }));
    std::vector<TcpPeer::Stream> streams = server.Streams();
    client.StopClient();
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_TRUE(streams[0].closed);
}

// The version spoken is the one agreed on the connection: of two replies to
// one request the first; and a wait that gave up is its connection's alone,
// so after a connection that never answered the version and ended without a
// late reply, the next one's prompt reply is taken as prompt.
TEST(NetworkClientVersion, SpeaksTheVersionAgreedOnItsConnection)
{
    FakeRGBController served;
    served.AddZone("Strip", 3);
    struct Step
    {
        std::string request;
        std::string reply;
        PeerReply   how = PeerReply::Whole;
    };
    const std::string version = PacketWithU32(40, 6);
    const std::string count   = PacketWithU32s(0, {});
    const std::string list    = PacketWithU32s(0, {1, 0});
    const struct
    {
        const char*       what;
        std::vector<Step> steps;
        std::size_t       connections;
    } cases[] = {
        {"two replies to one request", {{version, version + PacketWithU32(40, 3)}, {count, list}}, 1},
        {"after a connection that never answered the version and closed at the count request",
         {{version, ""}, {count, "", PeerReply::CloseMidFrame}, {version, version}, {count, list}}, 2},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TcpPeer server;
        ASSERT_BOUND(&server);
        for(const Step& step : c.steps)
        {
            server.Answer(step.request, step.reply, step.how);
        }
        server.Answer(PacketWithU32(1, 6), ControllerDataReply(served, 6));
        NetworkClient client;
        client.SetIP(server.Address());
        client.SetPort(server.Port());
        client.StartClient();
        EXPECT_TRUE(WaitUntil([&] { return client.CopyControllers().size() == 1; }, 15000));
        const uint32_t               spoken  = client.GetProtocolVersion();
        std::vector<TcpPeer::Stream> streams = server.Streams();
        client.StopClient();
        EXPECT_EQ(spoken, 6u);
        ASSERT_EQ(streams.size(), c.connections);
        EXPECT_EQ(streams[0].closed, c.connections > 1);
    }
}

// A slow server (one description every 11 s) is waited for on its one
// connection once its list has begun.
TEST(NetworkClientVersion, WaitsForASlowList)
{
    FakeRGBController served;
    served.AddZone("Strip", 3);
    const std::vector<uint32_t> ids = {7, 8, 9};
    FakeClock clock;
    TcpPeer   server;
    ASSERT_BOUND(&server);
    server.Answer(PacketWithU32(40, 6), PacketWithU32(40, 6));
    server.Answer(PacketWithU32s(0, {}), PacketWithU32s(0, {3, 7, 8, 9}));
    long long asked_at = 0;
    for(uint32_t id : ids)
    {
        // Each description goes 11 s (on the client's clock) after the one before.
        const std::string request = "LMVX" + U32Bytes(id) + U32Bytes(1) + U32Bytes(4) + U32Bytes(6);
        server.AnswerWhen(request, ControllerDataReply(served, 6, id), [&clock, &asked_at] {
            if(clock.ElapsedMs() < asked_at + 11000)
            {
                return false;
            }
            asked_at = clock.ElapsedMs();
            return true;
        });
    }
    LogRecorder   log;
    NetworkClient client;
    client.SetIP(server.Address());
    client.SetPort(server.Port());
    client.StartClient();
    EXPECT_TRUE(WaitUntil([&] {
        clock.Advance(std::chrono::milliseconds(500));
        return client.CopyControllers().size() == ids.size();
    }));
    std::vector<TcpPeer::Stream> streams = server.Streams();
    client.StopClient();
    EXPECT_EQ(streams.size(), 1u);
    EXPECT_EQ(log.Count(LL_WARNING, "No device list"), 0u);
}

// The proxy's name, vendor, serial and location are read without a lock (the
// window does, on its own thread) while the server's device updates arrive:
// an update that keeps them leaves them in place; one that changes them is
// another device at that id, listed anew.
TEST(NetworkClientUpdates, IdentityStaysUnderUpdatesAndAChangeListsTheDeviceAnew)
{
    // Longer than a string holds in place: a freed copy is a freed heap block.
    const std::string name = "Served Device With A Long Name", vendor = "A Vendor With A Long Name Too",
                      serial = "SERIAL-0123456789-ABCDEF", location = "HID: /dev/hidraw-with-a-long-path";
    FakeRGBController served;
    served.name     = name;
    served.vendor   = vendor;
    served.serial   = serial;
    served.location = location;
    served.AddZone("Strip", 4);
    served.AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
    FakeProfileStore     profiles;
    FakeResourceServices resources;
    NetworkServer        server;
    server.SetHost("127.0.0.1");
    server.SetPort(0);
    server.SetProfileManager(&profiles);
    server.SetResourceServices(&resources);
    server.SetControllers({&served});
    server.StartServer();
    ASSERT_TRUE(WaitUntil([&] { return server.GetListening(); }));
    UpdateEventRecorder events;
    CodeRecorder        codes;
    NetworkClient       client;
    client.SetIP("127.0.0.1");
    client.SetPort(server.GetBoundPort());
    client.RegisterClientInfoChangeCallback(&CodeRecorder::Callback, &codes);
    client.StartClient();
    ASSERT_TRUE(WaitUntil([&] { return client.GetFullyInitialized() && client.CopyControllers().size() == 1; }));
    RGBController* proxy = client.CopyControllers()[0];
    proxy->RegisterUpdateCallback(&UpdateEventRecorder::Callback, &events);
    {
        std::lock_guard<std::mutex> lock(codes.mutex);
        codes.codes.clear();
    }

    std::atomic<bool> reading{true};
    std::atomic<int>  wrong{0};
    std::thread       reader([&] {
        while(reading)
        {
            if(proxy->GetName() != name || proxy->GetVendor() != vendor || proxy->GetSerial() != serial
               || proxy->GetLocation() != location)
            {
                wrong++;
            }
        }
    });
    constexpr std::size_t UPDATES = 2000;
    bool                  all_came = true;
    for(std::size_t i = 0; i < UPDATES && all_came; i++)
    {
        served.SignalUpdate(RGBCONTROLLER_UPDATE_REASON_UPDATEMODE);
        // Spins rather than sleeps between looks: the round trip is short.
        const auto backstop = std::chrono::steady_clock::now() + std::chrono::milliseconds(BACKSTOP_MS);
        while(events.Count(RGBCONTROLLER_UPDATE_REASON_UPDATEMODE) <= i && std::chrono::steady_clock::now() < backstop)
        {
            std::this_thread::yield();
        }
        all_came = events.Count(RGBCONTROLLER_UPDATE_REASON_UPDATEMODE) > i;
    }
    reading = false;
    reader.join();
    EXPECT_TRUE(all_came);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(client.CopyControllers(), std::vector<RGBController*>{proxy});
    EXPECT_FALSE(codes.Has(NETCLIENT_UPDATE_DEVICE_LIST));

    {
        std::unique_lock<std::shared_mutex> lock(served.access_mutex);
        served.name = "Another Device With A Long Name";
    }
    served.SignalUpdate(RGBCONTROLLER_UPDATE_REASON_UPDATEMODE);
    EXPECT_TRUE(WaitUntil([&] { return codes.Has(NETCLIENT_UPDATE_DEVICE_LIST); }));
    std::vector<RGBController*> now = client.CopyControllers();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now[0], proxy);
    EXPECT_EQ(now[0]->GetName(), "Another Device With A Long Name");
    EXPECT_EQ(now[0]->GetZoneCount(), 1u);
    client.StopClient();
    server.StopServer();
}

// Below version 6 the server reports no change back, so the proxy signals
// each update itself (0 colours, 1 modes, 2 a saved mode); at 6 it waits for
// the server's 1150. The packets go as their version allows: 1102 from 3 on,
// 1103 at 6 only.
TEST(NetworkClientVersion, ProxySignalsItsOwnUpdatesBelowVersionSix)
{
    const struct
    {
        uint32_t              server;
        std::vector<uint32_t> sent;
        std::vector<uint32_t> codes;
    } cases[] = {
        {1, {1050, 1051, 1052, 1101}, {1, 2, 0, 0, 0, 1}},
        {2, {1050, 1051, 1052, 1101}, {1, 2, 0, 0, 0, 1}},
        {3, {1102, 1050, 1051, 1052, 1101}, {1, 2, 0, 0, 0, 1}},
        {5, {1102, 1050, 1051, 1052, 1101}, {1, 2, 0, 0, 0, 1}},
        {6, {1103, 1102, 1050, 1051, 1052, 1101}, {}},
    };
    FakeRGBController served;
    served.AddZone("Strip", 3);
    served.AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
    for(const auto& c : cases)
    {
        SCOPED_TRACE("server answers " + std::to_string(c.server));
        TcpPeer server;
        ASSERT_BOUND(&server);
        server.Answer(PacketWithU32(40, 6), PacketWithU32(40, c.server));
        server.Answer(PacketWithU32s(0, {}), PacketWithU32s(0, {1, 0}));
        server.Answer(PacketWithU32(1, c.server), ControllerDataReply(served, c.server));
        UpdateEventRecorder events;
        NetworkClient       client;
        client.SetIP(server.Address());
        client.SetPort(server.Port());
        client.StartClient();
        // The list is read under the client's own lock while its thread fills it.
        RGBController* proxy = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            std::size_t count = 0;
            client.VisitControllers([&](RGBController* c) {
                proxy = c;
                count++;
            });
            return count == 1;
        }));
        proxy->RegisterUpdateCallback(&UpdateEventRecorder::Callback, &events);

        // The mode update, always sent, goes last: what came before it is on the wire once it is.
        proxy->UpdateZoneMode(0);
        proxy->SaveMode();
        proxy->UpdateLEDs();
        proxy->UpdateZoneLEDs(0);
        proxy->UpdateSingleLED(0);
        proxy->UpdateMode();
        std::vector<uint32_t> sent;
        EXPECT_TRUE(WaitUntil([&] {
            std::vector<TcpPeer::Stream> streams = server.Streams();
            sent.clear();
            for(const SentPacket& p : streams.empty() ? std::vector<SentPacket>() : PacketsOf(streams.back().bytes))
            {
                if(p.id >= 1050 && p.id <= 1103)
                {
                    sent.push_back(p.id);
                }
            }
            return !sent.empty() && sent.back() == 1101;
        }));
        std::vector<uint32_t> codes = events.Codes();
        client.StopClient();
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(codes, c.codes);
    }
}

// A proxy the server's new count retired, while a hold keeps it readable,
// sends nothing under its old id, which may name another device by now.
TEST(NetworkClientProxy, ARetiredProxySendsNoUpdate)
{
    FakeRGBController served;
    served.AddZone("Strip", 3);
    served.AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
    TcpPeer server;
    ASSERT_BOUND(&server);
    server.Answer(PacketWithU32(40, 6), PacketWithU32(40, 6));
    server.Answer(PacketWithU32s(0, {}), PacketWithU32s(0, {1, 0}));
    server.Answer(PacketWithU32(1, 6), ControllerDataReply(served, 6));
    // A rescan empties the server's list.
    server.Answer(PacketWithU32s(140, {}), PacketWithU32s(100, {}));
    server.Answer(PacketWithU32s(0, {}), PacketWithU32s(0, {0}));

    TempConfigDir    config;
    DetectionManager detection;
    ResourceManagerOptions options;
    options.configuration_directory = config.Path();
    options.loopback_listener_uid   = [](uint16_t) { return std::optional<uid_t>(); };
    ResourceManager rm(std::move(options));
    auto*           client = new NetworkClient();
    client->SetIP(server.Address());
    client->SetPort(server.Port());
    rm.RegisterNetworkClient(client);
    client->StartClient();
    ASSERT_TRUE(WaitUntil([&] { return rm.CopyRGBControllers().size() == 1; }));

    ResourceManager::HeldControllers held = rm.HoldControllers();
    ASSERT_EQ(held.list.size(), 1u);
    RGBController* proxy = held.list[0];
    client->SendRequest_RescanDevices();
    ASSERT_TRUE(WaitUntil([&] { return rm.RetiredDeviceCount() == 1; }));
    ASSERT_TRUE(proxy->IsRetired());

    proxy->UpdateLEDs();
    proxy->UpdateZoneLEDs(0);
    proxy->UpdateSingleLED(0);
    proxy->UpdateMode();
    proxy->UpdateZoneMode(0);
    proxy->SaveMode();
    // The name goes after them on the same connection: once it is there, so is what went before.
    client->SetName("Marker");
    std::vector<SentPacket> sent;
    EXPECT_TRUE(WaitUntil([&] {
        std::vector<TcpPeer::Stream> streams = server.Streams();
        sent = streams.empty() ? std::vector<SentPacket>() : PacketsOf(streams.back().bytes);
        return std::any_of(sent.begin(), sent.end(),
                           [](const SentPacket& p) { return p.id == 50 && p.payload == std::string("Marker", 7); });
    }));
    for(const SentPacket& p : sent)
    {
        EXPECT_FALSE(p.id >= 1050 && p.id <= 1103) << "packet " << p.id;
    }
    held.hold.reset();
    client->StopClient();
}

TEST_F(NetworkClientTest, StopAndReconnect)
{
    // The server goes away and comes back on the same port.
    uint16_t port = server.GetBoundPort();
    server.StopServer();
    ASSERT_TRUE(WaitUntil([&] { return codes.Has(NETCLIENT_UPDATE_DISCONNECTED); }));
    EXPECT_TRUE(client.GetControllers().empty());
    server.SetPort(port);
    server.StartServer();
    ASSERT_TRUE(server.GetOnline());
    ASSERT_TRUE(WaitUntil([&] { return client.GetFullyInitialized() && client.GetControllers().size() == 2; }));
    std::vector<RGBController*> old;
    client.TakeRemovedControllers(old);
    EXPECT_EQ(old.size(), 2u);
    for(RGBController* proxy : old)
    {
        delete proxy;
    }

    // A stop while connected: proxies set aside, code 1 and no new code 3.
    {
        std::lock_guard<std::mutex> lock(codes.mutex);
        codes.codes.clear();
    }
    client.StopClient();
    EXPECT_TRUE(codes.Has(NETCLIENT_UPDATE_STOPPED));
    EXPECT_FALSE(codes.Has(NETCLIENT_UPDATE_DISCONNECTED));
    std::vector<RGBController*> removed;
    client.TakeRemovedControllers(removed);
    EXPECT_EQ(removed.size(), 2u);
    for(RGBController* proxy : removed)
    {
        delete proxy;
    }
}
