// JSON payloads of clients nested far past any real document: the server
// refuses them as malformed and keeps serving.
#include <gtest/gtest.h>

#include <memory>

#include "FakeNetworkServices.h"
#include "FakeRGBController.h"
#include "JsonText.h"
#include "LogRecorder.h"
#include "LoopbackPacketClient.h"
#include "NetworkPayloads.h"
#include "NetworkServer.h"
#include "ServerRequests.h"

namespace
{

// Remembers what an upload handed the store.
class UploadRecorder : public FakeProfileStore
{
public:
    // Counts the call, notes whether the profile was null and reports failure without storing
    // anything.
    bool WriteProfileJson(const nlohmann::json& profile) override
    {
        uploads++;
        last_was_null = profile.is_null();
        return false;
    }
    // Atomic because the server handles the request while the test body waits for the reply, so
    // writer and reader can be on different threads.
    std::atomic<int>  uploads{0};
    std::atomic<bool> last_was_null{false};
};

std::string Nested(std::size_t depth)
{
    // Well-formed JSON of 2 * depth characters, for example "[[[]]]" for 3. Only the depth can
    // make a parser object to it.
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(NetworkServerJsonTest, DeeplyNestedPayloadsAreRefusedAndTheServerKeepsServing)
{
    FakeRGBController device;
    device.AddZone("Strip", 3);
    device.AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
    FakeResourceServices resources;
    UploadRecorder       profiles;
    // Declared after the device and both services, so it is destroyed before the objects it holds
    // pointers to.
    NetworkServer        server;
    server.SetResourceServices(&resources);
    server.SetProfileManager(&profiles);
    ASSERT_TRUE(ServeOnLoopback(server, {&device}));

    LoopbackPacketClient client(server.GetBoundPort());
    ASSERT_TRUE(client.Connected());
    // The profile upload below is a privileged request, so the handshake asks for that right; the
    // other test sends none and does without.
    client.Handshake(6, NetClientFlags::Default | NetClientFlags::RequestPrivileged);

    // Zone configuration: zone 0, then 2 MB of nesting.
    std::string                zone    = Nested(1u << 20);
    // The zone index comes first, then the text length as 32 bits, here 2097152, then the text
    // itself.
    std::vector<unsigned char> payload = NetPayloadWriter().U32(0).U32(static_cast<uint32_t>(zone.size())).bytes;
    payload.insert(payload.end(), zone.begin(), zone.end());
    client.Send(0, NetPacketId::SetZoneConfiguration, payload);
    std::optional<LoopbackPacketClient::Packet> status = client.ReadStatusFor(NetPacketId::SetZoneConfiguration, 20000);
    ASSERT_TRUE(status);
    // The request still succeeds, so the refusal of the text does not show in this status. The
    // profile upload below does report a failure.
    EXPECT_EQ(StatusOf(*status), 0u);

    // A privileged profile upload of 200 KB of nesting reaches the store as null.
    client.Send(0, NetPacketId::UploadProfile, NetTextPayload(Nested(100000)));
    status = client.ReadStatusFor(NetPacketId::UploadProfile, 20000);
    ASSERT_TRUE(status);
    EXPECT_EQ(StatusOf(*status), 5u);
    EXPECT_EQ(profiles.uploads, 1);
    EXPECT_TRUE(profiles.last_was_null);

    // Still serving.
    client.Send(0, NetPacketId::RequestControllerCount);
    // An answer on the same connection shows that both the client's session and the request
    // handling survived the two payloads.
    EXPECT_TRUE(client.ReadUntil(NetPacketId::RequestControllerCount));
    server.StopServer();
}

TEST(NetworkServerJsonTest, DeviceConfigurationNestedPastTheLimitIsRefusedWithAWarning)
{
    FakeRGBController device;
    device.AddZone("Strip", 3);
    NetworkServer server;
    ASSERT_TRUE(ServeOnLoopback(server, {&device}));
    LoopbackPacketClient client(server.GetBoundPort());
    ASSERT_TRUE(client.Connected());
    client.Handshake(6, NetClientFlags::Default);
    // Requests address the device by the id the server gave it; only one device is served, so it
    // is the first entry.
    const uint32_t id = server.GetControllerIds()[0];

    struct Case
    {
        const char* name;
        std::string text;
        uint32_t    status;
        std::size_t warnings;
        std::size_t applied;    // SetConfiguration calls
    };
    // The limit is inclusive: JSON_MAX_DEPTH levels pass and one more is refused before the device
    // is touched. Malformed text is treated differently: it is passed on as null, with status 0
    // and no warning.
    const Case cases[] = {
        {"at the limit", Nested(JSON_MAX_DEPTH), 0, 0, 1},
        {"past the limit", Nested(JSON_MAX_DEPTH + 1), 5, 1, 0},
        {"malformed stands for null", "{", 0, 0, 1},
    };
    for(const Case& c : cases)
    {
        // A new recorder and cleared calls in each round keep the counts of one case out of the
        // next.
        LogRecorder log;
        device.ClearCalls();
        client.Send(id, NetPacketId::SetDeviceConfiguration, NetTextPayload(c.text));
        std::optional<LoopbackPacketClient::Packet> status = client.ReadStatusFor(NetPacketId::SetDeviceConfiguration, 20000);
        ASSERT_TRUE(status) << c.name;
        EXPECT_EQ(StatusOf(*status), c.status) << c.name;
        // The depth is spelled out in the expected text, so a change to JSON_MAX_DEPTH needs a
        // change here too.
        EXPECT_EQ(log.Count(LL_WARNING, "Device configuration from 127.0.0.1 refused: nested deeper than 128 levels"), c.warnings)
            << c.name;
        EXPECT_EQ(device.Count("SetConfiguration"), c.applied) << c.name;
    }
    server.StopServer();
}

}
