/*
 * Exercises panels from configuration to light data against HTTP, TCP and UDP peers on the local
 * machine. Detection reads the settings, asks each panel for its information and builds a
 * controller whose modes are Direct followed by the panel's effects. Effects are chosen by HTTP
 * requests, while Direct asks the panel to open a stream and then sends colours by UDP. The fake
 * panel keeps its requests, so most tests compare that list; others check that the token stays out
 * of the log.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "HexBytes.h"
#include "HttpFake.h"
#include "IdentityRow.h"
#include "LampDetection.h"
#include "LogRecorder.h"
#include "LoopbackPeer.h"
#include "ModeRows.h"

#include "Controllers/Common/LampHttp.h"
#include "Controllers/NanoleafController/RGBController_Nanoleaf.h"
#include "LogManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using nlohmann::json;

namespace
{
// The text is distinctive on purpose: the tests search the whole log for it, and it is part of
// every request path built from INFO.
const std::string TOKEN = "Tk7secretPanelToken";
const std::string INFO  = "/api/v1/" + TOKEN;

json Info(const std::string& model, const std::string& select, const std::vector<int>& ids)
{
    // Only the panel IDs matter to these tests, so each panel lies at the origin.
    json positions = json::array();
    for(int id : ids)
    {
        positions.push_back({{"panelId", id}, {"x", 0}, {"y", 0}, {"o", 0}});
    }
    return {{"name", "Shapes 4F2A"},
            {"serialNo", "S19124C8036"},
            {"manufacturer", "Nanoleaf"},
            {"firmwareVersion", "9.2.4"},
            {"model", model},
            {"state", {{"brightness", {{"value", 60}, {"max", 100}, {"min", 0}}}}},
            {"effects", {{"select", select}, {"effectsList", {"Aurora", "Flames"}}}},
            {"panelLayout", {{"layout", {{"numPanels", ids.size()}, {"positionData", positions}}}}}};
}

// "METHOD path body" of every request the panel got after the first `skip`.
std::vector<std::string> Traffic(const HttpFake& panel, std::size_t skip = 1)
{
    // By default the first request is left out, since detection always starts by fetching the
    // information.
    std::vector<std::string> lines;
    std::vector<HttpFake::Request> requests = panel.Requests();
    for(std::size_t i = skip; i < requests.size(); i++)
    {
        lines.push_back(requests[i].method + " " + requests[i].path + " " + requests[i].body);
    }
    return lines;
}

class NanoleafTest : public LampDetectionTest<&DetectNanoleafControllers>
{
protected:
    LampDevices Detect(const HttpFake& panel, const std::string& token = TOKEN)
    {
        // Here the devices are an object keyed by address and port. The failure test below passes
        // an array instead, so both forms have to keep working.
        const std::string key = panel.Address() + ":" + std::to_string(panel.Port());
        return DetectSection("NanoleafDevices",
                             {{"devices", {{key, {{"ip", panel.Address()}, {"port", panel.Port()}, {"auth_token", token}}}}}});
    }

    std::unique_ptr<RGBController> One(HttpFake& panel, const json& info)
    {
        // The route must exist before detection runs, because the information is fetched during
        // it.
        panel.Route("GET", INFO, {200, info.dump()});
        LampDevices devices = Detect(panel);
        // Anything other than exactly one device gives null, which the callers catch with
        // ASSERT_TRUE.
        return devices.size() == 1 ? std::move(devices[0]) : nullptr;
    }

    LogRecorder log;
};
} // namespace

TEST(NanoleafRegistration, PlainAndOnByDefault)
{
    EXPECT_EQ(PlainRegistration(DetectNanoleafControllers), "Nanoleaf on");
}

TEST_F(NanoleafTest, InformationGivesIdentityEffectModesAndPanels)
{
    struct Case
    {
        const char* select;
        int         active;
    };
    // Direct is mode 0 and the effects follow in list order, so Aurora is 1 and Flames 2. A
    // selection that is not in the list falls back to 0.
    const Case cases[] = {{"Flames", 2}, {"Aurora", 1}, {"Unknown", 0}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.select);
        HttpFake panel;
        ASSERT_TRUE(panel.Running());
        std::unique_ptr<RGBController> device = One(panel, Info("NL29", c.select, {12, -3, 40000}));
        ASSERT_TRUE(device);
        ExpectIdentity(*device, {"Shapes 4F2A", "Nanoleaf", "NL29", "9.2.4", "S19124C8036",
                                 panel.Address() + ":" + std::to_string(panel.Port()), DEVICE_TYPE_LIGHT});
        // The panel's current brightness of 60 shows up in none of the rows; the effects start
        // from fixed values.
        const BrightModeRow modes[] = {
            {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 0, 0},
            {{"Aurora", 0, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 0, 100, 100},
            {{"Flames", 0, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 0, 100, 100},
        };
        ExpectModeRows(device->modes, modes);
        EXPECT_EQ(device->active_mode, c.active);
        ASSERT_EQ(device->zones.size(), 1u);
        EXPECT_EQ(device->zones[0].name, "Nanoleaf Layout");
        EXPECT_EQ(device->zones[0].type, ZONE_TYPE_LINEAR);
        // LEDs are named after their panel IDs, kept as signed numbers in the panel's order.
        EXPECT_EQ(LEDNames(*device), (std::vector<std::string>{"12", "-3", "40000"}));
        // Detection must leave the panel as it is. Even the fallback to Direct for "Unknown" sends
        // nothing further.
        EXPECT_TRUE(Traffic(panel).empty());
    }
}

TEST_F(NanoleafTest, DynamicEffectStartsTheStreamDuringDetection)
{
    struct Case
    {
        const char* model;
        bool        v1;           // the stream goes where the reply says, else to the panel's port 60222
        std::string version;
        std::string frame;        // for the colours 01 02 03 and aa bb cc
    };
    // In v2 the count and each ID take two bytes, and a panel takes eight: ID, colour and three
    // zeros. In v1 the count and ID take one byte, followed by 01, the colour and two zeros. ID
    // 0x12345 is therefore cut to 23 45 in v2 and to 45 in v1.
    const Case cases[] = {
        {"NL29", false, "v2", "00 02 01 02 01 02 03 00 00 00 23 45 aa bb cc 00 00 00"},
        {"NL42", false, "v2", "00 02 01 02 01 02 03 00 00 00 23 45 aa bb cc 00 00 00"},
        {"NL59", false, "v2", "00 02 01 02 01 02 03 00 00 00 23 45 aa bb cc 00 00 00"},
        {"NL69", false, "v2", "00 02 01 02 01 02 03 00 00 00 23 45 aa bb cc 00 00 00"},
        {"NL22", true, "v1", "02 02 01 01 02 03 00 00 45 01 aa bb cc 00 00"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        HttpFake panel;
        ASSERT_TRUE(panel.Running());
        // For v1 a port picked by the system will do, as the reply names it. For v2 the peer has
        // to own port 60222 on the panel's address.
        UdpPeer stream = c.v1 ? UdpPeer() : UdpPeer(60222, panel.Address());
        ASSERT_BOUND(&stream);
        json reply = c.v1 ? json{{"streamControlIpAddr", stream.Address()}, {"streamControlPort", stream.Port()},
                                 {"streamControlProtocol", "udp"}}
                          : json::object();
        // The v2 start is confirmed by an empty 204; the v1 start needs a body, since it carries
        // the stream's address.
        panel.Route("PUT", INFO + "/effects", {c.v1 ? 200 : 204, c.v1 ? reply.dump() : ""});
        std::unique_ptr<RGBController> device = One(panel, Info(c.model, "*Dynamic*", {0x0102, 0x12345}));
        ASSERT_TRUE(device);
        // "*Dynamic*" maps to Direct like an unknown effect, but it also starts the stream at
        // once, as the request below shows.
        EXPECT_EQ(device->active_mode, 0);
        EXPECT_EQ(Traffic(panel), (std::vector<std::string>{"PUT " + INFO
                                                            + R"(/effects {"write":{"animType":"extControl",)"
                                                              R"("command":"display","extControlVersion":")"
                                                            + c.version + "\"}}"}));
        device->SetColor(0, ToRGBColor(1, 2, 3));
        device->SetColor(1, ToRGBColor(0xAA, 0xBB, 0xCC));
        // Had the stream not been started during detection, this update would have nowhere to send
        // its colours.
        device->UpdateLEDs();
        ASSERT_TRUE(stream.WaitForDatagrams(1));
        EXPECT_EQ(HexOfString(stream.Received()[0].bytes), c.frame);
    }
}

TEST(NanoleafFrames, CountsAndIdsAreCutToTheirWidth)
{
    std::vector<int32_t> many(300, 0x1FF);
    struct Case
    {
        const char*          what;
        int                  version;
        std::vector<int32_t> ids;
        std::string          head;    // the first bytes, in hex
        std::size_t          size;
    };
    // 300 is 0x12C, so the one-byte count of v1 holds 2c while v2 holds 01 2c. ID 0x1FF becomes ff
    // or 01 ff in the same way. The sizes show that all 300 panels are written even when the count
    // is cut.
    const Case cases[] = {
        {"v1, no panels", 1, {}, "00", 1},
        {"v2, no panels", 2, {}, "00 00", 2},
        {"v1, 300 panels with id 0x1ff", 1, many, "2c ff 01 00 00 00 00 00 ff", 1 + 7 * 300},
        {"v2, 300 panels with id 0x1ff", 2, many, "01 2c 01 ff 00 00 00 00 00 00", 2 + 8 * 300},
        {"v2, id past 16 bits", 2, {0x7123456}, "00 01 34 56", 10},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The colour list is empty although there are panels: missing colours are sent as black
        // rather than read past the end.
        const std::string frame = NanoleafController::Frame(c.version, c.ids, {});
        EXPECT_EQ(frame.size(), c.size);
        const std::string hex = HexOfString(frame);
        EXPECT_EQ(hex.substr(0, c.head.size()), c.head);
    }
}

TEST_F(NanoleafTest, ModesSendTheirRequests)
{
    HttpFake panel;
    ASSERT_TRUE(panel.Running());
    UdpPeer stream(60222, panel.Address());
    ASSERT_BOUND(&stream);
    panel.Route("PUT", INFO + "/effects", {204, ""});
    panel.Route("PUT", INFO + "/state", {204, ""});
    std::unique_ptr<RGBController> device = One(panel, Info("NL42", "Aurora", {5}));
    ASSERT_TRUE(device);

    // Choosing a mode sends it: the brightness is set first, so one request
    // pair goes out whenever the update thread runs.
    device->SetModeBrightness(2, 35);
    device->SetActiveMode(2);
    // Waiting between the two choices keeps them from being merged into one update, which could
    // lose the requests for Flames.
    ASSERT_TRUE(WaitForDeviceIdle(*device));
    device->SetActiveMode(0);
    ASSERT_TRUE(WaitForDeviceIdle(*device));
    // An effect takes two requests, the selection and then its brightness. Direct takes just the
    // stream start and sets no brightness.
    EXPECT_EQ(Traffic(panel),
              (std::vector<std::string>{
                  "PUT " + INFO + R"(/effects {"select":"Flames"})",
                  "PUT " + INFO + R"(/state {"brightness":{"value":35}})",
                  "PUT " + INFO + "/effects "
                  R"({"write":{"animType":"extControl","command":"display","extControlVersion":"v2"}})"}));
}

TEST_F(NanoleafTest, ModelOutsideTheTableAndFailedStreamStartSendNothing)
{
    struct Case
    {
        const char* what;
        const char* model;
        int         stream_status;
        std::size_t requests;    // after the information
    };
    // A model without a known stream version gets no start request. After a refused start the
    // later update must not ask again, so the count stays at 1. The device is still created in
    // both cases.
    const Case cases[] = {{"NL99", "NL99", 204, 0}, {"refused start", "NL29", 500, 1}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HttpFake panel;
        ASSERT_TRUE(panel.Running());
        UdpPeer stream(60222, panel.Address());
        ASSERT_BOUND(&stream);
        panel.Route("PUT", INFO + "/effects", {c.stream_status, ""});
        std::unique_ptr<RGBController> device = One(panel, Info(c.model, "*Dynamic*", {1}));
        ASSERT_TRUE(device);
        device->SetAllColors(ToRGBColor(255, 0, 0));
        device->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*device));
        EXPECT_EQ(Traffic(panel).size(), c.requests);
        // The device is idle by now, so a short wait is enough to show that no colours went out.
        EXPECT_FALSE(stream.WaitForDatagrams(1, 150));
    }
}

TEST_F(NanoleafTest, FailedDevicesAreLoggedWithoutTheToken)
{
    struct Case
    {
        const char* what;
        int         status;
        json        info;
        bool        logged;
    };
    json no_model = Info("NL29", "Aurora", {1});
    no_model.erase("model");
    json bad_id = Info("NL29", "Aurora", {1});
    bad_id["panelLayout"]["layout"]["positionData"][0]["panelId"] = "one";
    // Nothing but 200 counts as success: 201 fails although its body is complete. The last two
    // cases do get a 200, but with a body that cannot be used.
    const Case cases[] = {
        {"status 201", 201, Info("NL29", "Aurora", {1}), true},
        {"status 403", 403, Info("NL29", "Aurora", {1}), true},
        {"no model", 200, no_model, true},
        {"a panel id that is no number", 200, bad_id, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HttpFake panel;
        ASSERT_TRUE(panel.Running());
        panel.Route("GET", INFO, {c.status, c.info.dump()});
        // Each case expects exactly one message, so those of the case before must go.
        log.Clear();
        EXPECT_TRUE(Detect(panel).empty());
        EXPECT_EQ(log.Count(LL_DEBUG, "[Nanoleaf] Could not connect to device at " + panel.Address() + ":"
                                          + std::to_string(panel.Port())),
                  1u);
        // The token is part of the request path, so an error text that quoted the path would give
        // it away.
        EXPECT_EQ(CountAtAnyLevel(log, TOKEN), 0u);
    }

    // A panel not paired yet (no token) is skipped silently, a key of the
    // wrong type with a Warning naming the entry and the key; an unreachable
    // panel is logged.
    log.Clear();
    const std::string away = LoopbackAddress();
    LampDevices devices = DetectSection(
        "NanoleafDevices",
        {{"devices", json::array({{{"ip", away}, {"port", 16021}},
                                  {{"ip", away}, {"port", "16021"}, {"auth_token", TOKEN}},
                                  {{"ip", 1}, {"port", 16021}, {"auth_token", TOKEN}},
                                  {{"ip", away}, {"port", 16021}, {"auth_token", json::array({TOKEN})}},
                                  {{"ip", away}, {"port", 16021}, {"auth_token", TOKEN}}})}});
    EXPECT_TRUE(devices.empty());
    EXPECT_EQ(log.Texts(LL_WARNING),
              (std::vector<std::string>{
                  "[Nanoleaf] NanoleafDevices entry 1: \"port\" is string, not number; the entry is skipped",
                  "[Nanoleaf] NanoleafDevices entry 2: \"ip\" is number, not string; the entry is skipped",
                  "[Nanoleaf] NanoleafDevices entry 3: \"auth_token\" is array, not string; the entry is skipped"}));
    EXPECT_EQ(log.Count(LL_DEBUG, "[Nanoleaf] Could not connect"), 1u);
    EXPECT_EQ(CountAtAnyLevel(log, TOKEN), 0u);
}

// Twelve panels that take the request and never answer: one after another
// their waits would add up past the detection wait; side by side every panel
// is asked before the first gives up.
TEST_F(NanoleafTest, SilentPanelsAreAskedSideBySide)
{
    // The deadline is raised to 30 seconds, well above the 10 seconds allowed below for a panel to
    // be asked. The destructor puts back 0 even when an ASSERT leaves the test early.
    struct LongDeadline
    {
        LongDeadline() { SetLampExchangeDeadlineMs(30000); }
        ~LongDeadline() { SetLampExchangeDeadlineMs(0); }
    } long_deadline;
    std::vector<std::unique_ptr<TcpPeer>> panels;
    json                                  devices = json::array();
    for(int i = 0; i < 12; i++)
    {
        panels.push_back(std::make_unique<TcpPeer>());
        ASSERT_BOUND(&*panels.back());
        devices.push_back({{"ip", panels.back()->Address()}, {"port", panels.back()->Port()}, {"auth_token", TOKEN}});
    }
    settings->SetSettings("NanoleafDevices", {{"devices", devices}});
    // Detection blocks until its probes end, so it runs on a second thread while this one watches
    // the panels.
    std::future<std::size_t> detect = std::async(std::launch::async, [] {
        DetectedControllers found = DetectNanoleafControllers();
        for(RGBController* device : found)
        {
            // Detection hands out raw pointers, and the caller has to delete them.
            delete device;
        }
        return found.size();
    });
    for(const std::unique_ptr<TcpPeer>& panel : panels)
    {
        EXPECT_TRUE(panel->WaitForStreams(1, 10000));
    }
    // Checked only after all the panels have been asked. A connection closed by now would mean
    // that its probe had ended before the last one began.
    for(const std::unique_ptr<TcpPeer>& panel : panels)
    {
        std::vector<TcpPeer::Stream> streams = panel->Streams();
        EXPECT_TRUE(!streams.empty() && !streams[0].closed) << "a panel was asked only after another gave up";
    }
    // The panels close their connections: every probe ends.
    panels.clear();
    // The limit turns a probe that does not notice the closed connection into a failure here,
    // before get() could block on it.
    ASSERT_EQ(detect.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(detect.get(), 0u);
}

TEST_F(NanoleafTest, PairingAndUnpairing)
{
    HttpFake panel;
    ASSERT_TRUE(panel.Running());
    // Routing the same path again replaces the earlier answer, so one fake panel plays all three
    // outcomes.
    panel.Route("POST", "/api/v1/new", {200, R"({"auth_token":"NewToken42"})"});
    EXPECT_EQ(NanoleafController::Pair(panel.Address(), panel.Port()), "NewToken42");
    panel.Route("POST", "/api/v1/new", {403, ""});
    EXPECT_THROW(NanoleafController::Pair(panel.Address(), panel.Port()), std::runtime_error);
    panel.Route("POST", "/api/v1/new", {200, R"({"token":"x"})"});
    // Success needs the "auth_token" key: a 200 with other JSON is an error as well, not an empty
    // token.
    EXPECT_THROW(NanoleafController::Pair(panel.Address(), panel.Port()), std::runtime_error);

    // No route: 404, and a panel that is not there; neither throws.
    EXPECT_NO_THROW(NanoleafController::Unpair(panel.Address(), panel.Port(), TOKEN));
    EXPECT_NO_THROW(NanoleafController::Unpair(LoopbackAddress(), 16021, TOKEN));
    // Three pairing attempts and one DELETE. The second Unpair went to another address and is not
    // in this list.
    ASSERT_EQ(panel.Requests().size(), 4u);
    EXPECT_EQ(panel.Requests()[3].method, "DELETE");
    EXPECT_EQ(panel.Requests()[3].path, INFO);
    EXPECT_EQ(CountAtAnyLevel(log, TOKEN), 0u);
    EXPECT_EQ(CountAtAnyLevel(log, "NewToken42"), 0u);
}

TEST_F(NanoleafTest, TokenThatWouldSplitTheRequestSendsNothing)
{
    // A space ends the path in an HTTP request line and a line break ends the line, so a token
    // containing either would change the request itself. The three cover both breaks together, a
    // newline alone and a space alone.
    const std::string tokens[] = {"Tk7 HTTP/1.1\r\nX-Injected: yes\r\nX-Pad:", "Tk7\nX-Injected: yes", "Tk7 x"};
    for(const std::string& token : tokens)
    {
        SCOPED_TRACE(token);
        HttpFake panel;
        ASSERT_TRUE(panel.Running());
        // This is the path that would remain if the token were cut at its first space or newline.
        // The route would answer it with valid information, so a device would appear.
        panel.Route("GET", "/api/v1/Tk7", {200, Info("NL29", "Aurora", {1}).dump()});
        log.Clear();
        EXPECT_TRUE(Detect(panel, token).empty());
        EXPECT_TRUE(panel.Requests().empty());
        // All three tokens begin with "Tk7", so one search also finds a shortened token.
        EXPECT_EQ(CountAtAnyLevel(log, "Tk7"), 0u);

        // Unpairing puts the token into a path as well and must hold it back in the same way,
        // without throwing.
        EXPECT_NO_THROW(NanoleafController::Unpair(panel.Address(), panel.Port(), token));
        EXPECT_TRUE(panel.Requests().empty());
    }
}
