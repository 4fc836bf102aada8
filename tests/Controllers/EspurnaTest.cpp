/*
 * Checks the driver for Espurna lamps, which sends a colour as one HTTP GET over TCP, against a
 * loopback peer that records what arrives. Entries are written to the EspurnaDevices settings
 * section, the detector builds a device from them, and Send pushes a fixed colour and returns the
 * request text. Log recorders run beside this, because a skipped entry has to leave a warning and
 * the API key must not turn up in the log.
 */
#include "DeviceIdle.h"
#include "IdentityRow.h"
#include "LampTraffic.h"
#include "LampDetection.h"
#include "LogRecorder.h"
#include "LoopbackPeer.h"
#include "ModeRows.h"

#include "Controllers/EspurnaController/RGBController_Espurna.h"
#include "LogManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using nlohmann::json;

namespace
{
// The log is searched for this text, so it has to be something no ordinary message contains.
const char* const SECRET_KEY = "Zq9secretKey77";

class EspurnaTest : public LampDetectionTest<&DetectEspurnaControllers>
{
protected:
    // Callers pass just the list of entries; the wrapping under "devices" happens here.
    LampDevices Detect(const json& devices) { return DetectSection("EspurnaDevices", {{"devices", devices}}); }

    // What the lamp received for the colour 12 AB 05, or "nothing".
    static std::string Send(RGBController& device, TcpPeer& lamp, int wait_ms = BACKSTOP_MS)
    {
        return SentForUpdate(device, lamp, ToRGBColor(0x12, 0xAB, 0x05), wait_ms);
    }
};
} // namespace

TEST(EspurnaRegistration, PlainAndOnByDefault)
{
    EXPECT_EQ(PlainRegistration(DetectEspurnaControllers), "Espurna on");
}

TEST_F(EspurnaTest, EveryEntryIsALampAndEachColourOneGet)
{
    LogRecorder log;
    struct Case
    {
        const char* what;
        json        port;         // null: the entry has none
        json        apikey;       // null: none
        std::string query_key;    // how the key goes out
    };
    // A fractional port loses its fraction, 8080.9 becoming 8080. In the key, & and + and = and
    // the space are percent-encoded so that they cannot end or alter the query field, while ~
    // passes unchanged.
    const Case cases[] = {
        {"port as number", 8080, SECRET_KEY, SECRET_KEY},
        {"port as text", "8080", "KEY", "KEY"},
        {"port as a fraction", 8080.9, "KEY", "KEY"},
        {"no key", 8080, nullptr, ""},
        {"a key holding & and +", 8080, "a&b+c d=~x", "a%26b%2Bc%20d%3D~x"},
        {"a key past 127 characters is not cut", 8080, std::string(200, 'k'), std::string(200, 'k')},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TcpPeer lamp(8080);
        ASSERT_BOUND(&lamp);
        json entry = {{"ip", lamp.Address()}};
        entry["port"] = c.port;
        if(!c.apikey.is_null())
        {
            entry["apikey"] = c.apikey;
        }
        LampDevices devices = Detect(json::array({entry}));
        ASSERT_EQ(devices.size(), 1u);
        ExpectIdentity(*devices[0], {"Espurna", "", "Espurna Device", "", "", "TCP: " + lamp.Address() + ":8080",
                                     DEVICE_TYPE_LIGHT});
        // The colour goes out as #12AB05 with the # written as %23, since a bare # would begin a
        // URL fragment. Without a key the apikey field stays in the request, but empty.
        EXPECT_EQ(Send(*devices[0], lamp), "GET /api/rgb?apikey=" + c.query_key
                                               + "&value=%2312AB05 HTTP/1.1\r\nHost: " + lamp.Address() + "\r\n\r\n");
    }
    // The recorder was created before the loop, so this covers detection and sending in all the
    // cases.
    EXPECT_EQ(CountAtAnyLevel(log, SECRET_KEY), 0u);
}

TEST_F(EspurnaTest, LampThatNeverAnswersDoesNotHoldUpTheNextRequest)
{
    TcpPeer lamp(80);
    ASSERT_BOUND(&lamp);
    LampDevices devices = Detect(json::array({{{"ip", lamp.Address()}, {"port", 80}, {"apikey", "k"}}}));
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_NE(Send(*devices[0], lamp), "nothing");
    // The connection is closed although no answer came, and the second update opens another one,
    // which makes two streams.
    EXPECT_TRUE(lamp.Streams().back().closed);
    EXPECT_NE(Send(*devices[0], lamp), "nothing");
    EXPECT_EQ(lamp.Streams().size(), 2u);
}

// Such an entry is skipped with one Warning: nothing is built that could send to it.
TEST_F(EspurnaTest, AddressThatWouldSplitTheRequestSendsNothing)
{
    TcpPeer lamp(8080);
    ASSERT_BOUND(&lamp);
    LogRecorder log;
    // A line break would end the Host line and begin a new header, and a trailing space does not
    // belong to an address either.
    const std::string bad[] = {lamp.Address() + "\r\nX-Injected: 1", lamp.Address() + " ", lamp.Address() + "\n"};
    for(const std::string& address : bad)
    {
        SCOPED_TRACE(address);
        // Emptied for each address, so that the count of exactly one warning holds per entry.
        log.Clear();
        LampDevices devices = Detect(json::array({{{"ip", address}, {"port", 8080}, {"apikey", SECRET_KEY}}}));
        EXPECT_TRUE(devices.empty());
        EXPECT_TRUE(lamp.Streams().empty());
        EXPECT_EQ(log.Count(LL_WARNING), 1u);
        EXPECT_EQ(log.Count(LL_WARNING, "[EspurnaDevices] The entry at index 0 is skipped"), 1u);
        EXPECT_EQ(CountAtAnyLevel(log, SECRET_KEY), 0u);
    }
}

TEST_F(EspurnaTest, EntriesOfOtherShapes)
{
    LampDevices devices = Detect({"text", json::object(), {{"ip", "localhost"}}});
    ASSERT_EQ(devices.size(), 3u);
    // Neither the text entry nor the empty object has an address or port, yet both become devices;
    // the missing values leave the location with its bare colons.
    EXPECT_EQ(devices[0]->GetLocation(), "TCP: :");
    EXPECT_EQ(devices[2]->GetLocation(), "TCP: localhost:");
    ASSERT_EQ(devices[0]->zones.size(), 1u);
    EXPECT_EQ(devices[0]->zones[0].name, "RGB Light");
    const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(devices[0]->modes, modes);
    EXPECT_EQ(devices[0]->modes[0].brightness_max, 0u);

    // A member of the wrong type leaves out only its entry.
    LogRecorder log;
    devices = Detect({{{"ip", 5}}, {{"ip", "localhost"}}});
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->GetLocation(), "TCP: localhost:");
    EXPECT_TRUE(log.Has(LL_WARNING, "[Espurna] EspurnaDevices entry 0: \"ip\" is number, not string; the entry is skipped"));
}
