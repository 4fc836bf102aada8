// JSON payloads of clients nested far past any real document: the server
// refuses them as malformed and keeps serving.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "FakeNetworkServices.h"
#include "FakeRGBController.h"
#include "JsonText.h"
#include "LogRecorder.h"
#include "LoopbackPacketClient.h"
#include "ManualClock.h"
#include "NetworkPayloads.h"
#include "NetworkServer.h"
#include "RGBControllerBounds.h"
#include "ServerRequests.h"

namespace
{

// Remembers what an upload handed the store.
class UploadRecorder : public FakeProfileStore
{
public:
    bool WriteProfileJson(const nlohmann::json& profile) override
    {
        uploads++;
        last_was_null = profile.is_null();
        return false;
    }
    std::atomic<int>  uploads{0};
    std::atomic<bool> last_was_null{false};
};

std::string Nested(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(NetworkServerJsonTest, DeeplyNestedPayloadsAreRefusedAndTheServerKeepsServing)
{
    FakeRGBController device;
    device.AddZone("Strip", 3);
    device.AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
    FakeResourceServices resources;
    UploadRecorder       profiles;
    NetworkServer        server;
    server.SetResourceServices(&resources);
    server.SetProfileManager(&profiles);
    ASSERT_TRUE(ServeOnLoopback(server, {&device}));

    LoopbackPacketClient client(server.GetBoundPort());
    ASSERT_TRUE(client.Connected());
    client.Handshake(6, NetClientFlags::Default | NetClientFlags::RequestPrivileged);

    // Zone configuration: zone 0, then 2 MB of nesting, refused.
    std::string                zone    = Nested(1u << 20);
    std::vector<unsigned char> payload = NetPayloadWriter().U32(0).U32(static_cast<uint32_t>(zone.size())).bytes;
    payload.insert(payload.end(), zone.begin(), zone.end());
    client.Send(0, NetPacketId::SetZoneConfiguration, payload);
    std::optional<LoopbackPacketClient::Packet> status = client.ReadStatusFor(NetPacketId::SetZoneConfiguration, 20000);
    ASSERT_TRUE(status);
    EXPECT_EQ(StatusOf(*status), 5u);

    // A privileged profile upload of 200 KB of nesting reaches the store as null.
    client.Send(0, NetPacketId::UploadProfile, NetTextPayload(Nested(100000)));
    status = client.ReadStatusFor(NetPacketId::UploadProfile, 20000);
    ASSERT_TRUE(status);
    EXPECT_EQ(StatusOf(*status), 5u);
    EXPECT_EQ(profiles.uploads, 1);
    EXPECT_TRUE(profiles.last_was_null);

    // Still serving.
    client.Send(0, NetPacketId::RequestControllerCount);
    EXPECT_TRUE(client.ReadUntil(NetPacketId::RequestControllerCount));
    server.StopServer();
}

// A described setting of the device and of its zone.
const char* const DOCUMENT = R"({"schema":{"note":{"title":"Note","type":"string"}},"configuration":{"note":""},)"
                             R"("zones":[{"schema":{"note":{"title":"Note","type":"string"}},"configuration":{"note":""}}]})";

std::string NoteOf(std::size_t length)
{
    return R"({"note":")" + std::string(length, 'n') + R"("})";
}

// Texts nested past the limit or longer than a device keeps, and values
// that would grow the device's text past it, are refused with one Warning;
// the device keeps its configuration.
TEST(NetworkServerJsonTest, ConfigurationsNestedPastTheLimitOrTooLongAreRefusedWithAWarning)
{
    FakeRGBController device;
    device.AddZone("Strip", 3);
    device.configuration = DOCUMENT;
    NetworkServer server;
    ASSERT_TRUE(ServeOnLoopback(server, {&device}));
    LoopbackPacketClient client(server.GetBoundPort());
    ASSERT_TRUE(client.Connected());
    client.Handshake(6, NetClientFlags::Default);
    const uint32_t id = server.GetControllerIds()[0];

    const std::size_t most = RGBCONTROLLER_MAX_CONFIGURATION_BYTES;
    struct Case
    {
        const char* name;
        NetPacketId id;
        std::string text;
        uint32_t    status;
        const char* warning;
    };
    const Case cases[] = {
        {"at the limit", NetPacketId::SetDeviceConfiguration, Nested(JSON_MAX_DEPTH), 0, nullptr},
        {"past the limit", NetPacketId::SetDeviceConfiguration, Nested(JSON_MAX_DEPTH + 1), 5,
         "Device configuration from 127.0.0.1 refused: nested deeper than 128 levels"},
        {"malformed stands for null", NetPacketId::SetDeviceConfiguration, "{", 0, nullptr},
        {"zone, past the limit", NetPacketId::SetZoneConfiguration, Nested(JSON_MAX_DEPTH + 1), 5,
         "Configuration of zone 0 from 127.0.0.1 refused: nested deeper than 128 levels"},
        {"a text longer than a device keeps", NetPacketId::SetDeviceConfiguration, NoteOf(most), 5,
         "Device configuration from 127.0.0.1 refused: 65547 bytes, more than the 65536 a device keeps"},
        {"zone, a value that grows the text past the bound", NetPacketId::SetZoneConfiguration, NoteOf(most - 20), 5,
         "Configuration of zone 0 from 127.0.0.1 refused: the configuration would be"},
        {"zone, a long value that fits", NetPacketId::SetZoneConfiguration, NoteOf(most / 2), 0, nullptr},
    };
    for(const Case& c : cases)
    {
        LogRecorder log;
        device.ClearCalls();
        const std::string before = device.configuration;
        client.Send(id, c.id, c.id == NetPacketId::SetZoneConfiguration ? ZoneConfigurationPayload(0, c.text) : NetTextPayload(c.text));
        std::optional<LoopbackPacketClient::Packet> status = client.ReadStatusFor(c.id, 20000);
        ASSERT_TRUE(status) << c.name;
        EXPECT_EQ(StatusOf(*status), c.status) << c.name;
        EXPECT_EQ(log.Count(LL_WARNING), c.warning ? 1u : 0u) << c.name;
        if(c.warning)
        {
            EXPECT_TRUE(log.Has(LL_WARNING, c.warning)) << c.name;
            EXPECT_EQ(device.configuration, before) << c.name;
        }
        const char* hook = c.id == NetPacketId::SetZoneConfiguration ? "SetZoneConfiguration" : "SetConfiguration";
        EXPECT_EQ(device.Count(hook), c.status == 0 ? 1u : 0u) << c.name;
        // Malformed text stores null: the document is set again for the next case.
        device.configuration = DOCUMENT;
    }
    server.StopServer();
}

// One peer's flood of refused requests takes a few lines and then a count
// at most once a second, over all its connections; another peer's refusals
// and errors still reach the log.
TEST(NetworkServerJsonTest, RefusedRequestsOfOneClientAreLoggedAFewTimesThenCounted)
{
    ManualClock       clock;
    FakeRGBController device;
    device.AddZone("Strip", 3);
    // The flood's connections belong to one user, the other client to another.
    std::atomic<uid_t> owner{5001};
    NetworkServer      server;
    server.SetPeerUidLookup([&](const sockaddr_storage&, const sockaddr_storage&) { return std::optional<uid_t>(owner.load()); });
    ASSERT_TRUE(ServeOnLoopback(server, {&device}));
    LoopbackPacketClient flood(server.GetBoundPort());
    LoopbackPacketClient flood_again(server.GetBoundPort());
    flood.Handshake(6, NetClientFlags::Default);
    flood_again.Handshake(6, NetClientFlags::Default);
    owner = 5002;
    LoopbackPacketClient other(server.GetBoundPort());
    other.Handshake(6, NetClientFlags::Default);
    const auto status = [](LoopbackPacketClient& c, NetPacketId id, const std::vector<unsigned char>& payload) {
        c.Send(0, id, payload);
        std::optional<LoopbackPacketClient::Packet> answer = c.ReadStatusFor(id, 10000);
        return answer ? StatusOf(*answer) : 0xFFFFFFFF;
    };
    const std::vector<unsigned char> too_deep  = NetTextPayload(Nested(JSON_MAX_DEPTH + 1));
    const std::vector<unsigned char> bad_size  = NetPayloadWriter().U32(99).U32(0).bytes;
    const std::string                refusal   = "Device configuration from 127.0.0.1 refused: nested deeper than 128 levels";
    const std::string                count_of  = "more refused device configuration requests from 127.0.0.1 (uid 5001)";
    const std::string                bad_error = "ConfigureDevice packet has invalid size";

    LogRecorder log;
    // Half from each of the peer's connections: they share the count.
    for(int i = 0; i < 100; i++)
    {
        ASSERT_EQ(status(i % 2 ? flood_again : flood, NetPacketId::SetDeviceConfiguration, too_deep), 5u) << i;
    }
    EXPECT_EQ(log.Count(LL_WARNING, refusal), NET_SERVER_REFUSALS_LOGGED);
    EXPECT_EQ(log.Count(LL_WARNING, count_of), 0u);

    // A second later the next one brings the count of those left out.
    clock.Advance(std::chrono::milliseconds(NET_SERVER_REFUSAL_SUMMARY_MS));
    ASSERT_EQ(status(flood, NetPacketId::SetDeviceConfiguration, too_deep), 5u);
    EXPECT_EQ(log.Texts(LL_WARNING, count_of), (std::vector<std::string>{"[NetworkServer] 96 " + count_of}));
    ASSERT_EQ(status(flood, NetPacketId::SetDeviceConfiguration, too_deep), 5u);
    EXPECT_EQ(log.Count(LL_WARNING, count_of), 1u);
    EXPECT_EQ(log.Count(LL_WARNING, refusal), NET_SERVER_REFUSALS_LOGGED);

    // Another kind from the same client, and the other client, are logged in full.
    EXPECT_EQ(status(flood, NetPacketId::ConfigureDevice, bad_size), 5u);
    EXPECT_EQ(log.Count(LL_ERROR, bad_error), 1u);
    EXPECT_EQ(status(other, NetPacketId::SetDeviceConfiguration, too_deep), 5u);
    EXPECT_EQ(log.Count(LL_WARNING, refusal), NET_SERVER_REFUSALS_LOGGED + 1);
    EXPECT_EQ(status(other, NetPacketId::ConfigureDevice, bad_size), 5u);
    EXPECT_EQ(log.Count(LL_ERROR, bad_error), 2u);

    // The count still owed when a connection of the peer goes is logged with
    // its close, once the interval since the last count has passed.
    flood_again.Close();
    clock.Advance(std::chrono::milliseconds(NET_SERVER_REFUSAL_SUMMARY_MS));
    flood.Close();
    EXPECT_TRUE(WaitUntil([&] { return log.Has(LL_WARNING, "[NetworkServer] 1 " + count_of); }));
    EXPECT_EQ(log.Count(LL_WARNING, count_of), 2u);
    server.StopServer();
}

}
