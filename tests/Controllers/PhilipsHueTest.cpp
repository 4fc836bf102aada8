/*
 * Exercises the Philips Hue driver from pairing to streaming against local fakes. HttpFake plays
 * the bridge: Serve publishes its lights and groups, Detect runs a pass over one settings entry,
 * and the tests read back the requests, the saved settings and the log. The streaming tests add a
 * real DTLS peer on UDP port 2100, either an openssl child process that echoes the decrypted bytes
 * or a socket that never finishes the handshake. The driver remembers the bridge it found between
 * passes, so fixtures and loops call ForgetPhilipsHueBridge before a fresh start.
 */
#include "DescriptorLimit.h"
#include "DetectionFixture.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "HttpFake.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "PauseWatchClock.h"
#include "PortHolder.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/Common/ListedDevices.h"
#include "Controllers/PhilipsHueController/HueBridge.h"
#include "Controllers/PhilipsHueController/PhilipsHueControllerDetect.h"
#include "RGBController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;
using namespace std::chrono_literals;

namespace
{
typedef std::vector<std::unique_ptr<RGBController>> Devices;

const std::string USER = "hueUserName0123456789";
const std::string KEY  = "00112233445566778899AABBCCDDEEFF";

json Success() { return json::array({{{"success", {{"ok", true}}}}}); }
// An error comes as a body with an "error" entry while the tests still answer with HTTP status
// 200, so the driver has to look into the body to notice it.
json Failure(int type, const std::string& text)
{
    return json::array({{{"error", {{"type", type}, {"address", "/"}, {"description", text}}}}});
}

// The model name also feeds the unique id and the firmware text, which lets a test tell lights
// apart by serial: model LCX001 has serial "uid-LCX001". Use each model once per list.
json Light(const std::string& type, const std::string& model, json extra = json::object())
{
    json light = {{"type", type}, {"manufacturername", "Signify"}, {"modelid", model}, {"uniqueid", "uid-" + model},
                  {"swversion", "1.0." + model}, {"state", {{"on", true}}}};
    // update() replaces top-level keys whole and does not merge below them. An `extra` with a
    // "state" therefore drops the "on" set above, as it does for the Custom light.
    light.update(extra);
    return light;
}

// Lights "10", "2", "1" and a plain white one, listed out of order.
json LightList()
{
    // Keys of a JSON object are kept sorted as text, so the bridge's answer reads 1, 10, 2, 7.
    // Expecting 1, 2, 10 from the driver therefore proves a numeric sort. The Custom light has no
    // colour type but reports an "xy", and it is expected to count as a colour light.
    return {{"10", Light("Extended color light", "LCA010")},
            {"2", Light("Color light", "LLC002")},
            {"7", Light("Dimmable light", "LWB007")},
            {"1", Light("Custom", "LCX001", {{"state", {{"xy", {0.3, 0.3}}}}})}};
}

json GroupList()
{
    // The room must not become a device. Desk lists its lights as 10, 1, 2, and that order is what
    // LEDs 0, 1 and 2 stand for in the stream, so it must not be sorted. Shelf holds light 7,
    // which is skipped as a single light but still makes a group device.
    return {{"1", {{"type", "Room"}, {"name", "Kitchen"}, {"lights", {"1", "2"}}}},
            {"3", {{"type", "Entertainment"}, {"name", "Desk"}, {"lights", {"10", "1", "2"}}}},
            {"4", {{"type", "Entertainment"}, {"name", "Shelf"}, {"lights", {"7"}}}}};
}

class PhilipsHueTest : public DetectionFixture
{
protected:
    void SetUp() override
    {
        DetectionFixture::SetUp();
        // A bridge found by an earlier test would be kept in place of the one this test serves.
        ForgetPhilipsHueBridge();
    }

    void TearDown() override
    {
        // Runs after each test of this fixture, so a user name or client key in a log line fails
        // whichever test caused it, even one that is about something else.
        ExpectNoSecretLogged();
        // The port seam is shared by the whole process and goes back to port 80 for the tests that
        // follow.
        SetHueBridgePort(80);
        ForgetPhilipsHueBridge();
        DetectionFixture::TearDown();
    }

    // The bridge's state at the stored user, and the port seam aimed at it.
    void Serve(HttpFake& bridge, json lights = LightList(), json groups = GroupList())
    {
        // An ASSERT in a helper leaves the helper alone; the calling test goes on with its next
        // line.
        ASSERT_TRUE(bridge.Running());
        SetHueBridgePort(bridge.Port());
        // Lights and groups come from one GET on the user's path, so a pass that reads the bridge
        // can be counted by requests to that path.
        bridge.Route("GET", "/api/" + USER, {200, json{{"lights", lights}, {"groups", groups}}.dump()});
    }

    Devices Detect(const json& entry)
    {
        // Replaces the whole section, so every call hands the driver exactly one bridge entry.
        settings->SetSettings("PhilipsHueDevices", {{"bridges", {entry}}});
        Devices devices;
        for(RGBController* device : DetectPhilipsHueControllers())
        {
            // The detector returns raw pointers. The list takes them over and deletes the devices
            // when it is cleared or goes out of scope.
            devices.emplace_back(device);
        }
        return devices;
    }

    // An entry that already has its credentials needs no pairing, so a test built on it can leave
    // the POST route unset.
    static json Paired(const HttpFake& bridge, bool entertainment = false)
    {
        return {{"ip", bridge.Address()}, {"mac", "00:17:88:01:02:03"}, {"username", USER}, {"clientkey", KEY},
                {"entertainment", entertainment}};
    }

    static std::string StatePath(const std::string& id) { return "/api/" + USER + "/lights/" + id + "/state"; }

    // The lights of a served bridge; light `id` answers its commands with `replies` in turn.
    Devices LightsAnswering(HttpFake& bridge, const std::string& id,
                            std::vector<HttpFake::Response> replies = {{200, Success().dump()}})
    {
        bridge.RouteSequence("PUT", StatePath(id), std::move(replies));
        return Detect(Paired(bridge));
    }

    json SavedEntry()
    {
        std::optional<std::string> text = config_dir.ReadFile("Lumivex.json");
        if(!text)
        {
            // Becomes a JSON null, so a missing settings file shows up as failed comparisons and
            // not as a parse error.
            return nullptr;
        }
        return json::parse(*text)["PhilipsHueDevices"]["bridges"][0];
    }

    void ExpectNoSecretLogged()
    {
        // Goes through the levels one by one, since a secret in a trace line counts as much as one
        // in an error.
        for(unsigned level = 0; level <= 7; level++)
        {
            for(const std::string& text : log.Texts(level))
            {
                EXPECT_EQ(text.find(USER), std::string::npos) << text;
                EXPECT_EQ(text.find(KEY), std::string::npos) << text;
            }
        }
    }

    LogRecorder log;
};

std::vector<std::string> Serials(const Devices& devices)
{
    std::vector<std::string> serials;
    for(const auto& device : devices)
    {
        serials.push_back(device->GetSerial());
    }
    return serials;
}

std::vector<HttpFake::Request> RequestsTo(const HttpFake& bridge, const std::string& method, const std::string& path)
{
    std::vector<HttpFake::Request> found;
    for(const HttpFake::Request& r : bridge.Requests())
    {
        if(r.method == method && r.path == path)
        {
            found.push_back(r);
        }
    }
    return found;
}

TEST(PhilipsHueRegistration, PlainDetectorEnabledByDefault)
{
    ExpectSinglePlainRegistration(DetectPhilipsHueControllers, "Philips Hue");
}

TEST_F(PhilipsHueTest, PairingRetriesUntilTheLinkButtonAndSavesTheCredentials)
{
    FakeClock clock;
    HttpFake  bridge;
    Serve(bridge);
    // The button counts as pressed at the third request. Two refusals stand before it, hence three
    // POSTs and two sleeps on the fake clock, with no real waiting.
    bridge.RouteSequence("POST", "/api",
                         {{200, Failure(101, "link button not pressed").dump()},
                          {200, Failure(101, "link button not pressed").dump()},
                          {200, json::array({{{"success", {{"username", USER}, {"clientkey", KEY}}}}}).dump()}});

    Devices devices = Detect({{"ip", bridge.Address()}, {"mac", "00:17:88:01:02:03"}});

    std::vector<HttpFake::Request> pairs = RequestsTo(bridge, "POST", "/api");
    ASSERT_EQ(pairs.size(), 3u);
    json body = json::parse(pairs[0].body);
    // rfind with position 0 tests for a prefix; the rest of the name after the # is left open.
    EXPECT_EQ(body["devicetype"].get<std::string>().rfind("Lumivex#", 0), 0u);
    EXPECT_EQ(body["generateclientkey"], true);
    EXPECT_EQ(clock.Sleeps().size(), 2u);

    json saved = SavedEntry();
    EXPECT_EQ(saved["username"], USER);
    EXPECT_EQ(saved["clientkey"], KEY);
    EXPECT_EQ(saved["entertainment"], false);
    EXPECT_EQ(saved["autoconnect"], false);
    struct stat info{};
    ASSERT_EQ(stat(config_dir.File("Lumivex.json").c_str(), &info), 0);
    // The saved file holds the user name and the client key, so nobody but its owner may read it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Colour lights only, in numeric id order.
    EXPECT_EQ(Serials(devices), (std::vector<std::string>{"uid-LCX001", "uid-LLC002", "uid-LCA010"}));
    ExpectIdentity(*devices[2], {"Signify LCA010", "", "Philips Hue Device", "1.0.LCA010", "uid-LCA010",
                                 "IP: " + bridge.Address(), DEVICE_TYPE_LIGHT});
    const ModeRow direct[] = {{"Direct", 0, MODE_FLAG_HAS_PER_LED_COLOR, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(devices[2]->modes, direct);
    const ZoneRow zone[] = {{"RGB Light", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(devices[2]->zones, zone);
}

TEST_F(PhilipsHueTest, PairingGivesUpWhenTheButtonIsNeverPressed)
{
    FakeClock clock;
    HttpFake  bridge;
    Serve(bridge);
    bridge.Route("POST", "/api", {200, Failure(101, "link button not pressed").dump()});

    EXPECT_TRUE(Detect({{"ip", bridge.Address()}}).empty());
    std::size_t tries = RequestsTo(bridge, "POST", "/api").size();
    // The attempts are bounded by time on the clock, not by a fixed count, so one request more or
    // less at the edge is accepted.
    EXPECT_GE(tries, 30u);
    EXPECT_LE(tries, 31u);
    EXPECT_EQ(log.Count(LL_INFO, "Exception occurred in Philips Hue detection"), 1u);
    // Giving up leaves no half-filled entry behind, and the second Detect below shows that the
    // failure is not remembered either.
    EXPECT_FALSE(config_dir.Exists("Lumivex.json"));

    // The next pass asks again.
    Detect({{"ip", bridge.Address()}});
    EXPECT_GT(RequestsTo(bridge, "POST", "/api").size(), tries);
}

// What a pass writes back, by what the entry held before pairing.
TEST_F(PhilipsHueTest, CredentialWriteBack)
{
    struct Case
    {
        const char*              label;
        json                     stored;    // beside "ip" and "mac"
        bool                     saved;
        bool                     entertainment;
        std::vector<std::string> devices;   // names
    };
    const std::vector<std::string> lights = {"Signify LCX001", "Signify LLC002", "Signify LCA010"};
    // The third row has an old client key but no user name. The driver pairs, gets KEY in place of
    // 0badc0de, and is expected to switch entertainment on although the entry says false, so
    // groups are built in place of lights. The first row has no old key to differ from and stays
    // with lights.
    const Case cases[] = {
        {"nothing stored: paired, saved", json::object(), true, false, lights},
        {"equal credentials: no save", {{"username", USER}, {"clientkey", KEY}}, false, false, lights},
        {"new client key: groups", {{"clientkey", "0badc0de"}, {"entertainment", false}}, true, true, {" Desk", " Shelf"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ForgetPhilipsHueBridge();
        // The file of the case before would otherwise make the "no save" row look as if it had
        // saved.
        std::filesystem::remove(config_dir.File("Lumivex.json"));
        FakeClock clock;
        HttpFake  bridge;
        Serve(bridge);
        bridge.Route("POST", "/api", {200, json::array({{{"success", {{"username", USER}, {"clientkey", KEY}}}}}).dump()});

        json entry = {{"ip", bridge.Address()}, {"mac", "00:17:88:01:02:03"}};
        entry.update(c.stored);
        Devices devices = Detect(entry);

        std::vector<std::string> names;
        for(const auto& device : devices)
        {
            names.push_back(device->GetName());
        }
        EXPECT_EQ(names, c.devices);
        // Looks at whether the file exists at all: equal credentials must not cause a write, not
        // even one with the same content.
        EXPECT_EQ(config_dir.Exists("Lumivex.json"), c.saved);
        if(c.saved)
        {
            json saved = SavedEntry();
            EXPECT_EQ(saved["clientkey"], KEY);
            EXPECT_EQ(saved["entertainment"], c.entertainment);
        }
    }
}

TEST_F(PhilipsHueTest, LaterPassesKeepTheBridgeFoundFirst)
{
    HttpFake bridge;
    Serve(bridge);
    ASSERT_EQ(Detect(Paired(bridge)).size(), 3u);

    json moved = Paired(bridge);
    // Nothing is served at the new address. Three devices with the old location can come only from
    // the remembered bridge, as it is not forgotten between the two passes here.
    moved["ip"] = LoopbackAddress();
    Devices again = Detect(moved);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0]->GetLocation(), "IP: " + bridge.Address());
}

// A paired bridge with nothing to show: no devices, and no lights in place of groups.
TEST_F(PhilipsHueTest, BridgeWithNothingToShowBuildsNothing)
{
    struct Case
    {
        const char* label;
        json        lights;
        json        groups;
        bool        entertainment;
    };
    // A room with lights but no entertainment group. Falling back to the three colour lights of
    // LightList would give a non-empty result and fail the test.
    const json rooms   = {{"1", {{"type", "Room"}, {"name", "Kitchen"}, {"lights", {"1", "2"}}}}};
    const Case cases[] = {
        {"no light takes a colour", {{"1", Light("Dimmable light", "LWB001")}}, GroupList(), false},
        {"entertainment without an entertainment group", LightList(), rooms, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ForgetPhilipsHueBridge();
        HttpFake bridge;
        Serve(bridge, c.lights, c.groups);
        EXPECT_TRUE(Detect(Paired(bridge, c.entertainment)).empty());
        // Tells an empty answer from a pass that never asked: the state was fetched, and fetched
        // once.
        EXPECT_EQ(RequestsTo(bridge, "GET", "/api/" + USER).size(), 1u);
    }
}

// Lights without colour and groups other than entertainment ones build
// nothing, so they take nothing of the lamps all lists of a pass share.
TEST_F(PhilipsHueTest, OnlyTheDevicesBuiltCountAgainstTheLampTotal)
{
    constexpr std::size_t total = 20;
    // Leaves descriptors for exactly 20 list entries beyond the reserve, which makes the shared
    // total small enough to count.
    DescriptorLimit       limit(LISTED_RESERVED_DESCRIPTORS + total * LISTED_DESCRIPTORS_PER_ENTRY);
    if(!limit.Applied())
    {
        GTEST_SKIP() << "the descriptor limit cannot be set to " << LISTED_RESERVED_DESCRIPTORS + total * 2;
    }
    json lights = LightList();
    for(int i = 0; i < 10; i++)
    {
        // Ten more lights without colour bring the list to 14, of which 3 are built. If each
        // listed light took a share, just 6 of the 20 would be left.
        lights[std::to_string(20 + i)] = Light("Dimmable light", "LWB02" + std::to_string(i));
    }
    const struct
    {
        bool        entertainment;
        std::size_t built;
    } cases[] = {{false, 3}, {true, 2}};
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.entertainment ? "groups" : "lights");
        RunPass();
        ForgetPhilipsHueBridge();
        HttpFake bridge;
        Serve(bridge, lights);
        EXPECT_EQ(Detect(Paired(bridge, c.entertainment)).size(), c.built);
        // Another list asks for all 20 entries and gets what is left: 17 after the three lights,
        // 18 after the two groups.
        EXPECT_EQ(ListedEntryCount("Test", "OtherDevices", total), total - c.built);
    }
}

TEST_F(PhilipsHueTest, UnknownUserLogsOnceAndBuildsNothing)
{
    HttpFake bridge;
    Serve(bridge);
    // The bridge names the user it refuses: the log line must not.
    bridge.Route("GET", "/api/" + USER, {200, Failure(1, "unauthorized user " + USER).dump()});

    EXPECT_TRUE(Detect(Paired(bridge)).empty());
    EXPECT_EQ(log.Count(LL_INFO, "Exception occurred in Philips Hue detection"), 1u);
    // The total at this level is 1, so the refusal adds no second line, and its reported text,
    // which contains the user name, has to be kept out of the first.
    EXPECT_EQ(log.Count(LL_INFO), 1u);
    EXPECT_EQ(log.Count(LL_ERROR) + log.Count(LL_WARNING), 0u);
    EXPECT_FALSE(config_dir.Exists("Lumivex.json"));
}

TEST_F(PhilipsHueTest, SectionWithoutBridgesFindsNothingQuietly)
{
    // The shapes are no key, a different key, an empty list, a number where the list belongs, and
    // a list holding null. Each must be taken as "no bridge configured", without an exception and
    // without a log line.
    const json sections[] = {json::object(), {{"devices", json::array({{{"ip", "127.0.0.1"}}})}},
                             {{"bridges", json::array()}}, {{"bridges", 5}}, {{"bridges", {nullptr}}}};
    for(const json& section : sections)
    {
        settings->SetSettings("PhilipsHueDevices", section);
        EXPECT_TRUE(DetectPhilipsHueControllers().empty()) << section.dump();
    }
    EXPECT_EQ(log.Count(LL_ERROR) + log.Count(LL_WARNING) + log.Count(LL_INFO), 0u);
}

TEST_F(PhilipsHueTest, UserNameThatWouldChangeTheRequestPathIsRefused)
{
    HttpFake bridge;
    Serve(bridge);
    json entry        = Paired(bridge);
    // The user name becomes a part of "/api/<user>". These dots would lead the request to another
    // path, so the entry is dropped before the first request, as the empty request list shows.
    entry["username"] = "../../config";
    EXPECT_TRUE(Detect(entry).empty());
    EXPECT_TRUE(bridge.Requests().empty());
    EXPECT_EQ(log.Count(LL_INFO, "not fit for a request path"), 1u);
}

json LastBody(const HttpFake& bridge, const std::string& path)
{
    std::vector<HttpFake::Request> puts = RequestsTo(bridge, "PUT", path);
    // A null JSON when nothing was sent, so a missing request fails the value checks that follow.
    return puts.empty() ? json() : json::parse(puts.back().body);
}

// Sends one colour and returns once the device has worked it off; until then the request may not
// have reached the bridge. Wrap calls in ASSERT_NO_FATAL_FAILURE, because the ASSERT inside ends
// this function and not the test.
void Send(RGBController& device, rgb_color color)
{
    device.SetAllColors(color);
    device.UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(device));
}

TEST_F(PhilipsHueTest, ColoursBecomeXYAndBrightness)
{
    HttpFake bridge;
    Serve(bridge);
    Devices devices = LightsAnswering(bridge, "1");
    ASSERT_EQ(devices.size(), 3u);
    RGBController&    light = *devices[0];
    const std::string path  = StatePath("1");

    struct Case
    {
        rgb_color color;
        double    x, y;
        int       bri;
    };
    // The expected brightness fits the largest channel scaled from 255 to 254. For 128 that is
    // 127.498, giving 127, and for 1 it is 0.996, giving 1 and not 0. The colour point does not
    // depend on the level, so both blues share one xy.
    const Case cases[] = {
        {ToRGBColor(255, 0, 0), 0.7006, 0.2993, 254},
        {ToRGBColor(255, 255, 255), 0.3227, 0.3290, 254},
        {ToRGBColor(0, 0, 128), 0.1355, 0.0399, 127},
        {ToRGBColor(0, 0, 1), 0.1355, 0.0399, 1},
    };
    for(const Case& c : cases)
    {
        ASSERT_NO_FATAL_FAILURE(Send(light, c.color));
        json body = LastBody(bridge, path);
        SCOPED_TRACE(body.dump());
        EXPECT_NEAR(body["xy"][0].get<double>(), c.x, 1e-4);
        EXPECT_NEAR(body["xy"][1].get<double>(), c.y, 1e-4);
        EXPECT_EQ(body["bri"], c.bri);
        EXPECT_EQ(body["on"], true);
        EXPECT_EQ(body["transitiontime"], 0);
    }
}

TEST_F(PhilipsHueTest, PointOutsideTheReportedGamutLandsOnItsEdge)
{
    HttpFake bridge;
    // Corners in the order red, green, blue. update() adds "capabilities" beside the light's own
    // keys.
    json     gamut = {{"capabilities", {{"control", {{"colorgamut", {{0.6915, 0.3083}, {0.17, 0.7}, {0.1532, 0.0475}}}}}}}};
    Serve(bridge, {{"5", Light("Extended color light", "LCT015", gamut)}});
    Devices devices = LightsAnswering(bridge, "5");
    ASSERT_EQ(devices.size(), 1u);
    const std::string path = StatePath("5");

    // Red falls past the red corner's edges; green lands on the red-green edge.
    ASSERT_NO_FATAL_FAILURE(Send(*devices[0], ToRGBColor(255, 0, 0)));
    json red = LastBody(bridge, path);
    // Without a gamut red is 0.7006, 0.2993, as the test above has it, which lies beyond this
    // corner. The tolerance is wider here because the nearest point may sit on an edge close to
    // the corner.
    EXPECT_NEAR(red["xy"][0].get<double>(), 0.6915, 2e-3);
    EXPECT_NEAR(red["xy"][1].get<double>(), 0.3083, 2e-3);

    ASSERT_NO_FATAL_FAILURE(Send(*devices[0], ToRGBColor(0, 255, 0)));
    json   green = LastBody(bridge, path);
    double x = green["xy"][0].get<double>(), y = green["xy"][1].get<double>();
    // On the line from (0.6915, 0.3083) to (0.17, 0.7).
    double cross = (0.17 - 0.6915) * (y - 0.3083) - (0.7 - 0.3083) * (x - 0.6915);
    // The cross product of the edge with the vector from the red corner to the point is zero when
    // the point lies on the line. The two comparisons after it keep the point between the corners
    // and off the ends.
    EXPECT_NEAR(cross, 0.0, 1e-9);
    EXPECT_GT(x, 0.17);
    EXPECT_LT(x, 0.6915);
}

TEST_F(PhilipsHueTest, BlackTurnsTheLightOffOnce)
{
    HttpFake bridge;
    Serve(bridge);
    Devices devices = LightsAnswering(bridge, "1");
    ASSERT_FALSE(devices.empty());
    const std::string path = StatePath("1");

    // Black, black, red, black must give three requests: off, colour, off. The second black is
    // dropped because the light is already off, and the last one goes out because red came in
    // between.
    const rgb_color sequence[] = {0, 0, ToRGBColor(255, 0, 0), 0};
    for(rgb_color color : sequence)
    {
        ASSERT_NO_FATAL_FAILURE(Send(*devices[0], color));
    }
    std::vector<std::string> bodies;
    for(const HttpFake::Request& r : RequestsTo(bridge, "PUT", path))
    {
        json body = json::parse(r.body);
        // Colour bodies are reduced to one word, as their values are tested elsewhere. The off
        // body is compared as text, which works because dump() writes the keys in sorted order.
        bodies.push_back(body.contains("xy") ? "colour" : body.dump());
    }
    const std::string off = R"({"on":false,"transitiontime":0})";
    EXPECT_EQ(bodies, (std::vector<std::string>{off, "colour", off}));
}

TEST_F(PhilipsHueTest, FailedColourIsAnErrorAndTheNextOneGoesOut)
{
    HttpFake bridge;
    Serve(bridge);
    Devices devices
        = LightsAnswering(bridge, "1", {{200, Failure(201, "parameter not modifiable").dump()}, {200, Success().dump()}});
    ASSERT_FALSE(devices.empty());
    const std::string path = StatePath("1");

    ASSERT_NO_FATAL_FAILURE(Send(*devices[0], ToRGBColor(0, 255, 0)));
    // The same colour again, on purpose: the refused one must not be taken as already shown, or
    // this request would be left out as unchanged.
    ASSERT_NO_FATAL_FAILURE(Send(*devices[0], ToRGBColor(0, 255, 0)));
    EXPECT_EQ(RequestsTo(bridge, "PUT", path).size(), 2u);
    EXPECT_EQ(log.Count(LL_ERROR, "[PhilipsHueController] An error occured while setting the colors"), 1u);
}


// openssl's DTLS server with the bridge's pre-shared key at address:2100,
// run as a child: with -quiet it writes exactly the bytes it receives.
class StreamServer
{
public:
    explicit StreamServer(const std::string& address)
    {
        std::string openssl = OpenSslPath();
        // Both pipes are close-on-exec. dup2 clears that flag on the copies, so the server
        // inherits descriptors 0, 1 and 2 and none of the test's others.
        int         in[2], out[2];
        if(openssl.empty() || pipe2(in, O_CLOEXEC) != 0)
        {
            return;
        }
        if(pipe2(out, O_CLOEXEC) != 0)
        {
            close(in[0]);
            close(in[1]);
            return;
        }
        // Built before the fork. The child then allocates nothing, which matters in a process with
        // threads: a heap lock held by another thread would stay locked in the child.
        std::string accept = address + ":2100";
        pid_t       parent = getpid();
        // A failed fork leaves -1 here. The pipe ends are still stored below, so the destructor
        // closes them, and `ready` stays false.
        pid                = fork();
        if(pid == 0)
        {
            // Ends with the test process, however that ends.
            if(prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            {
                _exit(127);
            }
            int null = open("/dev/null", O_WRONLY);
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(null, 2);
            execl(openssl.c_str(), "openssl", "s_server", "-quiet", "-dtls1_2", "-nocert", "-psk", KEY.c_str(),
                  "-psk_identity", USER.c_str(), "-cipher", "PSK-AES128-GCM-SHA256", "-accept", accept.c_str(),
                  static_cast<char*>(nullptr));
            // Reached when execl fails. _exit ends the child without running the exit handlers and
            // destructors of the test process it was copied from.
            _exit(127);
        }
        // The child's ends are closed on this side. With out[1] still open here, the reader would
        // never see the end of the output when the server exits.
        close(in[0]);
        close(out[1]);
        stdin_fd  = in[1];    // kept open: the server ends when its input does
        stdout_fd = out[0];
        if(pid < 0)
        {
            return;
        }
        // Reading starts before the wait, so output is drained from the beginning and the server
        // cannot block on a full pipe.
        reader = std::thread([this] { Read(); });
        ready  = WaitForBound(address);
    }

    ~StreamServer()
    {
        // Nothing to end when the fork failed or when WaitForBound already reaped the child.
        if(pid > 0 && !exited)
        {
            kill(pid, SIGTERM);
            int status = 0;
            // Asks politely first: up to 200 looks 10 ms apart, with SIGKILL at look 100, after
            // about a second. waitpid also reaps the child, so no zombie stays behind.
            for(int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; i++)
            {
                if(i == 100)
                {
                    kill(pid, SIGKILL);
                }
                std::this_thread::sleep_for(10ms);
            }
        }
        // Order matters: the flag lets the reader leave its loop within one 20 ms poll, the join
        // waits for that, and just then may the descriptor it reads from be closed.
        stop = true;
        if(reader.joinable())
        {
            reader.join();
        }
        for(int fd : {stdin_fd, stdout_fd})
        {
            if(fd >= 0)
            {
                close(fd);
            }
        }
    }

    static std::string OpenSslPath()
    {
        for(const char* path : {"/usr/bin/openssl", "/usr/local/bin/openssl"})
        {
            if(access(path, X_OK) == 0)
            {
                return path;
            }
        }
        return "";
    }

    bool Ready() const { return ready; }

    // The last `size` bytes, the frame's sequence byte shown as "..": a keep-alive
    // whose first look comes after "Direct" may have sent a frame before.
    std::string LastFrame(size_t size)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Too little data is no error; the waiting helpers take the empty text as "not yet".
        if(received.size() < size)
        {
            return "";
        }
        std::vector<uint8_t> frame(received.end() - static_cast<std::ptrdiff_t>(size), received.end());
        std::string          hex = ::Hex(frame);
        // Hex prints a byte as two digits and a space, so the sequence byte at index 11 starts at
        // character 33. Masking it lets a frame match whatever number it carries.
        return hex.replace(11 * 3, 2, "..");
    }
    size_t Size()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return received.size();
    }
    // Waits (real time, bounded) until the last frame reads `expected`: a frame
    // from before the colour change may arrive first. Returns the last frame.
    std::string WaitForLastFrame(size_t size, const std::string& expected, int timeout_ms = BACKSTOP_MS)
    {
        // The lock is taken inside LastFrame and released between looks, so the reader can append
        // meanwhile. Frames are not delimited in the output: `size` must be the length of the last
        // frame, or the slice starts in the middle of one.
        for(int waited = 0; waited < timeout_ms && LastFrame(size) != expected; waited += 10)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return LastFrame(size);
    }
    // Waits (real time, bounded) until at least `count` bytes arrived.
    bool WaitForBytes(size_t count, int timeout_ms = BACKSTOP_MS)
    {
        for(int waited = 0; waited < timeout_ms; waited += 10)
        {
            if(Size() >= count)
            {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        // One more look after the last sleep, so bytes that came during it still count.
        return Size() >= count;
    }

private:
    void Read()
    {
        while(!stop)
        {
            pollfd p{stdout_fd, POLLIN, 0};
            // A timeout leads back to the loop condition, which is how `stop` gets noticed while
            // the server is silent.
            if(poll(&p, 1, 20) <= 0)
            {
                continue;
            }
            char    buffer[4096];
            ssize_t n = read(stdout_fd, buffer, sizeof(buffer));
            // End of output means that the server has closed its side or ended, so the thread is
            // done.
            if(n <= 0)
            {
                return;
            }
            std::lock_guard<std::mutex> lock(mutex);
            received.append(buffer, static_cast<size_t>(n));
        }
    }

    // The port is taken once the server listens; a loaded machine may take
    // long to start it, so the wait is the backstop. The kernel's table is
    // read, not probed: a probe's own bind could take the port as the server
    // binds it. A server that ended (its port was taken) is not waited for.
    bool WaitForBound(const std::string& address)
    {
        const auto deadline = std::chrono::steady_clock::now() + BACKSTOP;
        while(std::chrono::steady_clock::now() < deadline)
        {
            if(PortBoundAt(PortKind::Udp, 2100, address))
            {
                return true;
            }
            int status = 0;
            // WNOHANG makes this a look and not a wait. A match also reaps the child, and from
            // then on the system may give its pid to another process.
            if(waitpid(pid, &status, WNOHANG) == pid)
            {
                exited = true;
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // Stays -1 without a child, and so do the two descriptors below until the pipes are set up;
    // the destructor tests each before it uses it.
    pid_t             pid       = -1;
    int               stdin_fd  = -1;
    int               stdout_fd = -1;
    bool              ready     = false;
    bool              exited    = false;    // reaped: its pid is not ours to signal
    std::atomic<bool> stop{false};
    // Guards `received`, which the reader thread appends to while the test reads it.
    std::mutex        mutex;
    std::string       received;
    std::thread       reader;
};

// A peer at address:2100 that answers every datagram with a fresh cookie
// request, so a handshake never ends by itself; each answer moves the clock
// on a second. It stops after MAX_REPLIES answers or some seconds of silence;
// `first` runs when the first datagram arrives.
class CookieLoopPeer
{
public:
    static constexpr int MAX_REPLIES = 100;

    CookieLoopPeer(const std::string& address, ManualClock& clock, std::function<void()> first)
        : clock(clock), first(std::move(first))
    {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port   = htons(2100);
        inet_pton(AF_INET, address.c_str(), &at.sin_addr);
        // A taken port leaves `bound` false and no worker is started, so tests must ask Bound()
        // before they rely on an answer.
        bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof(at)) == 0;
        if(bound)
        {
            worker = std::thread([this] { Run(); });
        }
    }

    ~CookieLoopPeer()
    {
        stop = true;
        if(worker.joinable())
        {
            worker.join();
        }
        if(fd >= 0)
        {
            close(fd);
        }
    }

    bool Bound() const { return bound; }
    int  Replies() const { return replies.load(); }

private:
    void Run()
    {
        // 400 polls of 25 ms end the loop after about ten seconds of silence. The reply limit of
        // 100 also keeps the number n below within one byte.
        for(int polls = 0; polls < 400 && !stop && replies.load() < MAX_REPLIES; polls++)
        {
            pollfd p{fd, POLLIN, 0};
            if(poll(&p, 1, 25) <= 0)
            {
                continue;
            }
            unsigned char in[2048];
            sockaddr_in   from{};
            socklen_t     length = sizeof(from);
            if(recvfrom(fd, in, sizeof(in), 0, reinterpret_cast<sockaddr*>(&from), &length) <= 0)
            {
                continue;
            }
            const uint8_t n = static_cast<uint8_t>(replies.load());
            if(n == 0)
            {
                // Runs on the worker thread and before the first answer, so it sees the state at
                // the moment the handshake began. What it touches must be ready for another
                // thread.
                first();
            }
            // Record (handshake, DTLS 1.2, epoch 0, sequence n), then a
            // HelloVerifyRequest numbered n with an 8-byte cookie.
            const uint8_t request[] = {0x16, 0xfe, 0xfd, 0, 0, 0, 0, 0, 0, 0, n, 0, 23,
                                       0x03, 0, 0, 11, 0, n, 0, 0, 0, 0, 0, 11,
                                       0xfe, 0xfd, 8, 1, 2, 3, 4, 5, 6, 7, n};
            // Advanced before the answer is sent, so the client already finds the later time when
            // it reads it. Thirty answers would mean thirty seconds on the clock.
            clock.Advance(1s);
            sendto(fd, request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&from), length);
            replies++;
        }
    }

    ManualClock&          clock;
    std::function<void()> first;
    int                   fd    = -1;
    bool                  bound = false;
    std::atomic<bool>     stop{false};
    std::atomic<int>      replies{0};
    std::thread           worker;
};

const std::string FRAME_HEADER = "48 75 65 53 74 72 65 61 6d 01 00 .. 00 00 00 00";

class PhilipsHueStreamTest : public PhilipsHueTest
{
protected:
    void SetUp() override
    {
        PhilipsHueTest::SetUp();
        if(StreamServer::OpenSslPath().empty())
        {
            // A skip here does not keep TearDown from running, so that has to cope with no devices
            // and no server.
            GTEST_SKIP() << "openssl is not installed";
        }
    }

    void TearDown() override
    {
        // The devices go first: a streaming one still talks to the bridge and the stream peer
        // while it is destroyed. Log lines from that are then covered by the base class's check
        // for secrets.
        devices.clear();
        server.reset();
        PhilipsHueTest::TearDown();
    }

    // " Desk" (lights 10, 1, 2) and " Shelf" (light 7).
    Devices Groups(HttpFake& bridge)
    {
        Serve(bridge);
        for(const char* id : {"3", "4"})
        {
            bridge.Route("PUT", GroupPath(id), {200, Success().dump()});
        }
        // This local hides the member of the same name. The caller decides where the list is kept:
        // in the member, where TearDown clears it, or in a local of its own.
        Devices devices = Detect(Paired(bridge, true));
        EXPECT_EQ(devices.size(), 2u);
        return devices;
    }

    // The two group devices, and the stream server at the bridge's address.
    void StartStreaming()
    {
        devices = Groups(bridge);
        // The driver streams to the bridge's own address at port 2100, so the server has to listen
        // on the address the HTTP fake uses.
        server  = std::make_unique<StreamServer>(bridge.Address());
        ASSERT_TRUE(server->Ready());
        ASSERT_EQ(devices.size(), 2u);
    }

    static std::string GroupPath(const std::string& id) { return "/api/" + USER + "/groups/" + id; }

    // The "active" values sent for a group, in order.
    static std::vector<bool> StreamSwitches(const HttpFake& bridge, const std::string& id)
    {
        std::vector<bool> switches;
        for(const HttpFake::Request& r : RequestsTo(bridge, "PUT", GroupPath(id)))
        {
            // True asks the bridge to start the stream and false to end it, so {true, false} reads
            // as one complete session.
            switches.push_back(json::parse(r.body)["stream"]["active"].get<bool>());
        }
        return switches;
    }

    // Mode 0 is Direct and mode 1 Disconnected. Entering Direct includes the request to the bridge
    // and the DTLS handshake, so the wait allows 15 seconds.
    static void Select(RGBController& device, int mode)
    {
        device.SetActiveMode(mode);
        ASSERT_TRUE(WaitForDeviceIdle(device, 15000));
    }

    PauseWatchClock               clock;
    HttpFake                      bridge;
    Devices                       devices;
    std::unique_ptr<StreamServer> server;
};

TEST_F(PhilipsHueStreamTest, GroupsBecomeDevicesThatStartDisconnected)
{
    devices = Groups(bridge);
    ASSERT_EQ(devices.size(), 2u);
    ExpectIdentity(*devices[0], {" Desk", "", "Philips Hue Entertainment Mode Device", "", "",
                                 "IP: " + bridge.Address(), DEVICE_TYPE_LIGHT});
    const ModeRow modes[] = {{"Direct", 0, MODE_FLAG_HAS_PER_LED_COLOR, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
                             {"Disconnected", 1, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}};
    ExpectModeRows(devices[0]->modes, modes);
    // A detected group stays Disconnected until somebody picks Direct, so detection alone never
    // takes over the bridge's stream.
    EXPECT_EQ(devices[0]->GetActiveMode(), 1);
    const ZoneRow zone[] = {{"RGB Light", ZONE_TYPE_SINGLE, 3, 3, 3, 0}};
    ExpectZoneRows(devices[0]->zones, zone);

    // Disconnected: colours send nothing, and leaving a mode never entered sends nothing.
    ASSERT_NO_FATAL_FAILURE(Send(*devices[0], ToRGBColor(255, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(Select(*devices[0], 1));
    EXPECT_TRUE(StreamSwitches(bridge, "3").empty());
}

TEST_F(PhilipsHueStreamTest, DirectStreamsByteExactFrames)
{
    ASSERT_NO_FATAL_FAILURE(StartStreaming());
    RGBController& desk = *devices[0];

    ASSERT_NO_FATAL_FAILURE(Select(desk, 0));
    EXPECT_EQ(StreamSwitches(bridge, "3"), std::vector<bool>{true});
    desk.SetColor(0, ToRGBColor(0x10, 0x20, 0x30));
    desk.SetColor(1, ToRGBColor(0xff, 0x00, 0x00));
    desk.SetColor(2, ToRGBColor(0x00, 0x00, 0x01));
    desk.UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(desk));
    // Nine bytes per light follow the header: 00, the light id in two bytes, and each colour
    // channel doubled to 16 bits. LED 0 is light 10 with 10 20 30, giving 00 00 0a 10 10 20 20 30
    // 30. Three lights make 16 + 27 = 43 bytes.
    const std::string three = FRAME_HEADER + " 00 00 0a 10 10 20 20 30 30 00 00 01 ff ff 00 00 00 00 00 00 02 00 00 00 00 01 01";
    EXPECT_EQ(server->WaitForLastFrame(16 + 3 * 9, three), three);

    // Direct again on a connected device opens nothing new.
    ASSERT_NO_FATAL_FAILURE(Select(desk, 0));
    EXPECT_EQ(StreamSwitches(bridge, "3"), std::vector<bool>{true});
}

TEST_F(PhilipsHueStreamTest, DirectOnOneGroupDisconnectsTheOther)
{
    ASSERT_NO_FATAL_FAILURE(StartStreaming());
    RGBController& desk  = *devices[0];
    RGBController& shelf = *devices[1];

    ASSERT_NO_FATAL_FAILURE(Select(desk, 0));
    ASSERT_NO_FATAL_FAILURE(Select(shelf, 0));
    ASSERT_TRUE(WaitForDeviceIdle(desk));
    // The first group was switched by the driver and not by the test, so its reported mode has to
    // follow as well as the stream on the bridge.
    EXPECT_EQ(desk.GetActiveMode(), 1);
    EXPECT_EQ(StreamSwitches(bridge, "3"), (std::vector<bool>{true, false}));
    EXPECT_EQ(StreamSwitches(bridge, "4"), std::vector<bool>{true});

    ASSERT_NO_FATAL_FAILURE(Send(shelf, ToRGBColor(0, 0xff, 0)));
    // One light gives a 25-byte frame. Id 07 shows that it comes from the second group, over the
    // session opened after the first was closed.
    const std::string green = FRAME_HEADER + " 00 00 07 00 00 ff ff 00 00";
    EXPECT_EQ(server->WaitForLastFrame(16 + 9, green), green);
}

TEST_F(PhilipsHueStreamTest, IdleDirectStreamIsResentEveryFiveToSixSeconds)
{
    ASSERT_NO_FATAL_FAILURE(StartStreaming());
    // Only the shelf's keep-alive is left to wait on the clock.
    devices.erase(devices.begin());
    RGBController& shelf = *devices[0];
    const size_t   frame = 16 + 9;

    ASSERT_NO_FATAL_FAILURE(Select(shelf, 0));
    ASSERT_NO_FATAL_FAILURE(Send(shelf, ToRGBColor(1, 2, 3)));
    ASSERT_TRUE(server->WaitForBytes(frame));
    // Real time for frames already on their way, so that they count into `before` and not as
    // resends.
    std::this_thread::sleep_for(100ms);
    const size_t        before = server->Size() / frame;
    std::vector<size_t> frames;
    for(int second = 1; second <= 12; second++)
    {
        // The keep-alive looks at the clock once a second. Waiting for its pause before advancing
        // makes sure that each step wakes it exactly once.
        ASSERT_TRUE(clock.WaitForPause(1s)) << second;
        clock.Advance(1s);
        if(second == 6 || second == 12)
        {
            // A resend is due at these steps and needs real time to arrive: one frame more than
            // before at step 6, two at step 12. In the other steps a frame that comes too early
            // raises the count recorded below.
            ASSERT_TRUE(server->WaitForBytes(frame * (before + second / 6))) << second;
        }
        ASSERT_TRUE(WaitForDeviceIdle(shelf));
        std::this_thread::sleep_for(30ms);    // the server's output reaches the reader
        frames.push_back(server->Size() / frame - before);
    }
    // Nothing through step 5, the first resend by step 6 and the second by step 12, so the time
    // since the last frame starts over with each resend.
    EXPECT_EQ(frames, (std::vector<size_t>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2}));
}

// A stream is connected only once the bridge took it and the handshake
// passed; until then nothing is sent, and the next Direct tries again.
TEST_F(PhilipsHueStreamTest, FailedConnectSendsNothingAndDirectRetries)
{
    struct Case
    {
        const char* label;
        bool        bridge_refuses;
        bool        server;
    };
    const Case cases[] = {{"bridge refuses the stream", true, true}, {"no peer on the stream port", false, false}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ForgetPhilipsHueBridge();
        // The error is counted per case, so lines of the case before have to go.
        log.Clear();
        // Declared before the devices, so it outlives them and can still take what they send while
        // being destroyed.
        HttpFake fake;
        Devices  groups = Groups(fake);
        ASSERT_EQ(groups.size(), 2u);
        if(c.bridge_refuses)
        {
            // Replaces the success route set by Groups, for the second group alone. The refusal
            // again has HTTP status 200 and is visible just in the body.
            fake.Route("PUT", GroupPath("4"), {200, Failure(307, "Cannot claim stream ownership").dump()});
        }
        std::unique_ptr<StreamServer> peer;
        if(c.server)
        {
            peer = std::make_unique<StreamServer>(fake.Address());
            ASSERT_TRUE(peer->Ready());
        }
        RGBController& shelf = *groups[1];

        ASSERT_NO_FATAL_FAILURE(Select(shelf, 0));
        ASSERT_NO_FATAL_FAILURE(Send(shelf, ToRGBColor(1, 2, 3)));
        EXPECT_EQ(log.Count(LL_ERROR, "[PhilipsHueEntertainmentController] Could not start the stream of group Shelf"), 1u);
        if(peer)
        {
            // Gives wrongly sent bytes time to show up before their absence is checked.
            std::this_thread::sleep_for(200ms);
            EXPECT_EQ(peer->Size(), 0u);
        }
        std::vector<bool> first = StreamSwitches(fake, "4");
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.front(), true);

        ASSERT_NO_FATAL_FAILURE(Select(shelf, 0));
        // Compared as twice the first count because the two cases need not send the same number of
        // switches per attempt: a stream that was taken has to be given back after a failed
        // handshake, a refused one has not.
        EXPECT_EQ(StreamSwitches(fake, "4").size(), first.size() * 2);
        ASSERT_NO_FATAL_FAILURE(Select(shelf, 1));
        EXPECT_EQ(StreamSwitches(fake, "4").size(), first.size() * 2);    // nothing to end
    }
}

// However the peer answers, the handshake ends in its time on the clock.
TEST_F(PhilipsHueStreamTest, HandshakeWithAPeerThatNeverFinishesEndsInTime)
{
    devices = Groups(bridge);
    ASSERT_EQ(devices.size(), 2u);
    // Written on the peer's thread and read on the test's, hence atomic.
    std::atomic<size_t> switches_before{0};
    CookieLoopPeer      peer(bridge.Address(), clock, [&] { switches_before = StreamSwitches(bridge, "4").size(); });
    ASSERT_TRUE(peer.Bound());

    ASSERT_NO_FATAL_FAILURE(Select(*devices[1], 0));
    EXPECT_EQ(log.Count(LL_ERROR, "[PhilipsHueEntertainmentController] Could not start the stream of group Shelf"), 1u);
    // Well below MAX_REPLIES, so the driver gave up by the clock and not because the peer fell
    // silent. The true then false below shows that the stream was handed back to the bridge.
    EXPECT_LT(peer.Replies(), 30);
    EXPECT_EQ(switches_before.load(), 1u);    // the bridge took the stream before the handshake
    EXPECT_EQ(StreamSwitches(bridge, "4"), (std::vector<bool>{true, false}));
}

TEST_F(PhilipsHueStreamTest, DestroyingAStreamingDeviceEndsTheStream)
{
    ASSERT_NO_FATAL_FAILURE(StartStreaming());

    ASSERT_NO_FATAL_FAILURE(Select(*devices[1], 0));
    devices.clear();
    // Read right after clear(), so the destructor must have sent the closing request before it
    // returned, not left it to a thread that outlives the device.
    EXPECT_EQ(StreamSwitches(bridge, "4"), (std::vector<bool>{true, false}));

    // The server is free for a new session only once the last one sent close_notify.
    Devices again = Groups(bridge);
    ASSERT_EQ(again.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(Select(*again[1], 0));
    ASSERT_NO_FATAL_FAILURE(Send(*again[1], ToRGBColor(0, 0, 0xff)));
    const std::string blue = FRAME_HEADER + " 00 00 07 00 00 00 00 ff ff";
    EXPECT_EQ(server->WaitForLastFrame(16 + 9, blue), blue);
}

// Each mode hook switches the other device: neither may wait on the other for good.
TEST_F(PhilipsHueStreamTest, TwoGroupsTakingDirectAtOnceEndWithOne)
{
    // No stream server runs here: the test is about the two mode changes, which each reach into
    // the other device from different threads.
    devices = Groups(bridge);
    ASSERT_EQ(devices.size(), 2u);
    for(int round = 0; round < 5; round++)
    {
        std::thread other([&] { devices[1]->SetActiveMode(0); });
        devices[0]->SetActiveMode(0);
        other.join();
        ASSERT_TRUE(WaitForDeviceIdle(*devices[0], 15000));
        ASSERT_TRUE(WaitForDeviceIdle(*devices[1], 15000));
        // The mode numbers add up to 1 when one group is in Direct (0) and the other Disconnected
        // (1). Both in Direct would give 0, both Disconnected 2.
        EXPECT_EQ(devices[0]->GetActiveMode() + devices[1]->GetActiveMode(), 1) << "round " << round;
        // Both go back to Disconnected, so each round starts from the same state.
        ASSERT_NO_FATAL_FAILURE(Select(*devices[0], 1));
        ASSERT_NO_FATAL_FAILURE(Select(*devices[1], 1));
    }
}

TEST_F(PhilipsHueStreamTest, RescanWhileAGroupTakesDirect)
{
    Devices kept = Groups(bridge);
    ASSERT_EQ(kept.size(), 2u);
    RGBController&    desk = *kept[0];
    std::atomic<bool> done{false};
    // Alternates Direct and Disconnected on the old device while passes build new devices for the
    // same groups. It ends after 20 changes or once `done` is set.
    std::thread       switcher([&] {
        for(int i = 0; i < 20 && !done; i++)
        {
            desk.SetActiveMode(i % 2);
            WaitForDeviceIdle(desk);
        }
    });
    for(int pass = 0; pass < 5; pass++)
    {
        Devices rescanned = Detect(Paired(bridge, true));
        for(const auto& device : rescanned)
        {
            // Taking Direct on a new device makes it switch off the others, among them the old one
            // that the second thread is working on.
            device->SetActiveMode(0);
        }
        // Destroyed while the old device may still be changing modes, so a device that goes away
        // must not be reached by that change any more.
        rescanned.clear();
    }
    done = true;
    // Joined before the last check and before the locals go, since the thread holds references to
    // `desk` and `done`.
    switcher.join();
    EXPECT_TRUE(WaitForDeviceIdle(desk));
}
}
