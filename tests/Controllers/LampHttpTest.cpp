#include "Backstop.h"
#include "DetectionFixture.h"
#include "LogRecorder.h"
#include "StreamingHttpLamp.h"

#include "Controllers/Common/LampHttp.h"
#include "Controllers/DDPController/DDPControllerDetect.h"
#include "Controllers/E131Controller/E131ControllerDetect.h"
#include "Controllers/ElgatoKeyLightController/RGBController_ElgatoKeyLight.h"
#include "Controllers/EspurnaController/RGBController_Espurna.h"
#include "Controllers/KasaSmartController/KasaSmartControllerDetect.h"
#include "Controllers/LEDStripController/LEDStripControllerDetect.h"
#include "Controllers/LIFXController/LIFXControllerDetect.h"
#include "Controllers/NanoleafController/NanoleafController.h"
#include "Controllers/NanoleafController/RGBController_Nanoleaf.h"
#include "Controllers/PhilipsHueController/HueBridge.h"
#include "Controllers/PhilipsHueController/PhilipsHueControllerDetect.h"
#include "Controllers/PhilipsWizController/PhilipsWizControllerDetect.h"
#include "Controllers/YeelightController/YeelightControllerDetect.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using nlohmann::json;
using namespace std::chrono_literals;

namespace
{
// A total deadline the test can wait out; the default is put back after.
class ShortDeadline
{
public:
    explicit ShortDeadline(unsigned int ms) { SetLampExchangeDeadlineMs(ms); }
    ~ShortDeadline() { SetLampExchangeDeadlineMs(0); }
};

LampHttpRequest To(const StreamingHttpLamp& lamp, std::size_t max_body = 4u << 20)
{
    LampHttpRequest request;
    request.host           = lamp.Address();
    request.port           = lamp.Port();
    request.path           = "/api/state";
    request.max_body_bytes = max_body;
    return request;
}

TEST(LampHttp, ResponseForms)
{
    struct Case
    {
        const char*   label;
        std::string   reply;
        LampHttpError error;
        int           status;
        std::string   body;
    };
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", LampHttpError::none, 200, "hello"},
        {"length, lower case, no reason", "HTTP/1.1 200\r\ncontent-length:  5\r\n\r\nhello", LampHttpError::none, 200, "hello"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nhel\r\n2;x=y\r\nlo\r\n0\r\nX-T: 1\r\n\r\n",
         LampHttpError::none, 200, "hello"},
        {"until close", "HTTP/1.0 200 OK\r\n\r\nhello", LampHttpError::none, 200, "hello"},
        {"interim first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok",
         LampHttpError::none, 201, "ok"},
        {"error status", "HTTP/1.1 403 Forbidden\r\nContent-Length: 2\r\n\r\nno", LampHttpError::none, 403, "no"},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", LampHttpError::none, 204, ""},
        {"length past the cap", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\nhello world", LampHttpError::too_long, 0, ""},
        {"close past the cap", "HTTP/1.1 200 OK\r\n\r\nhello world", LampHttpError::too_long, 0, ""},
        {"chunks past the cap", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nhello \r\n5\r\nworld\r\n0\r\n\r\n",
         LampHttpError::too_long, 0, ""},
        {"closed mid body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhel", LampHttpError::malformed, 0, ""},
        {"closed mid headers", "HTTP/1.1 200 OK\r\nContent-Len", LampHttpError::malformed, 0, ""},
        {"no HTTP", "SSH-2.0-lamp\r\n\r\n", LampHttpError::malformed, 0, ""},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", LampHttpError::malformed, 0, ""},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", LampHttpError::malformed, 0, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        StreamingHttpLamp lamp(StreamingHttpLamp::Whole(c.reply), 0ms);
        ASSERT_TRUE(lamp.Bound());
        LampHttpResponse response = LampHttpExchange(To(lamp, 10));
        EXPECT_EQ(LampHttpErrorText(response.error), std::string(LampHttpErrorText(c.error)));
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, c.body);
        EXPECT_LE(response.bytes_read, c.reply.size());
    }
}

TEST(LampHttp, RequestText)
{
    StreamingHttpLamp lamp(StreamingHttpLamp::Whole("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"), 0ms);
    ASSERT_TRUE(lamp.Bound());
    LampHttpRequest request = To(lamp);
    request.method          = "PUT";
    request.body            = "{\"a\":1}";
    ASSERT_TRUE(LampHttpExchange(request).Ok());
    const std::string host = lamp.Address() + ":" + std::to_string(lamp.Port());
    EXPECT_EQ(lamp.LastRequest(), "PUT /api/state HTTP/1.1\r\nHost: " + host
                                      + "\r\nAccept: */*\r\nConnection: close\r\nContent-Type: application/json\r\n"
                                        "Content-Length: 7\r\n\r\n{\"a\":1}");

    request.method = "POST";
    request.body.clear();
    ASSERT_TRUE(LampHttpExchange(request).Ok());
    EXPECT_EQ(lamp.LastRequest(), "POST /api/state HTTP/1.1\r\nHost: " + host
                                      + "\r\nAccept: */*\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
}

TEST(LampHttp, UnfitRequestsNeverConnect)
{
    StreamingHttpLamp lamp(StreamingHttpLamp::Whole("HTTP/1.1 200 OK\r\n\r\n"), 0ms);
    ASSERT_TRUE(lamp.Bound());
    const std::function<void(LampHttpRequest&)> spoil[] = {
        [](LampHttpRequest& r) { r.host = std::string(65536, 'a'); },
        [](LampHttpRequest& r) { r.host += "\r\nX: 1"; },
        [](LampHttpRequest& r) { r.port = 0; },
        [](LampHttpRequest& r) { r.path = "/a b"; },
        [](LampHttpRequest& r) { r.path = "a"; },
        [](LampHttpRequest& r) { r.method = "get"; },
    };
    for(std::size_t i = 0; i < std::size(spoil); i++)
    {
        SCOPED_TRACE(i);
        LampHttpRequest request = To(lamp);
        spoil[i](request);
        EXPECT_EQ(LampHttpExchange(request).error, LampHttpError::bad_request);
    }
    EXPECT_EQ(lamp.LastRequest(), "");
}

// What a family's request gives against `lamp`: true when it succeeded.
struct FamilyCall
{
    const char*                                     family;
    std::function<bool(const StreamingHttpLamp&)> succeeds;
};

const FamilyCall FAMILY_CALLS[] = {
    {"Nanoleaf",
     [](const StreamingHttpLamp& lamp) {
         json reply;
         std::string location = lamp.Address() + ":" + std::to_string(lamp.Port());
         return NanoleafController::APIRequest("GET", location, "/api/v1/token", nullptr, &reply) == 200;
     }},
    {"Hue bridge",
     [](const StreamingHttpLamp& lamp) {
         HueBridge bridge(lamp.Address(), lamp.Port(), "user", "");
         try
         {
             bridge.Refresh();
             return true;
         }
         catch(const HueError&)
         {
             return false;
         }
     }},
};

// One byte every 20 ms never trips a per-read time-out of seconds; the
// total deadline ends the exchange long before the reply is through.
TEST(LampHttp, DrippingLampEndsAtTheTotalDeadline)
{
    const std::string body  = json{{"lights", json::object()}, {"groups", json::object()}}.dump() + std::string(150, ' ');
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    ShortDeadline     deadline(300);
    for(const FamilyCall& call : FAMILY_CALLS)
    {
        SCOPED_TRACE(call.family);
        StreamingHttpLamp lamp(StreamingHttpLamp::Drip(reply), 20ms);
        ASSERT_TRUE(lamp.Bound());
        EXPECT_FALSE(call.succeeds(lamp));
        EXPECT_LT(lamp.BytesSent(), reply.size());
    }
    StreamingHttpLamp lamp(StreamingHttpLamp::Drip(reply), 20ms);
    EXPECT_EQ(LampHttpExchange(To(lamp)).error, LampHttpError::timed_out);
}

// A lookup that takes its time: held until the test lets go, 10 s at most.
struct HeldLookups
{
    static inline std::mutex              mutex;
    static inline std::condition_variable cv;
    static inline bool                    released = false;
    static inline int                     holding  = 0;
    static inline int                     entered  = 0;
    static inline std::atomic<bool>       gave_up{false};

    static void Hold(const std::string&)
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered++;
        holding++;
        gave_up = !cv.wait_for(lock, std::chrono::seconds(10), [] { return released; }) || gave_up;
        holding--;
        cv.notify_all();
    }
    static void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        cv.notify_all();
    }
    // Once the lookups of an earlier run have left (10 s at most), the next
    // ones are held again.
    static void Reset()
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait_for(lock, std::chrono::seconds(10), [] { return holding == 0; });
        released = false;
        gave_up  = false;
        entered  = 0;
    }
    // The lookup runs on a thread the exchange leaves behind: it has come and
    // gone before the test ends, so nothing of it outlives the process's statics.
    static void AwaitLeft()
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait_for(lock, std::chrono::milliseconds(BACKSTOP_MS), [] { return entered > 0 && holding == 0; });
    }
};

// The total deadline holds for the name lookup, the connect and the request
// too: a slow resolver, or a lamp that takes the connection and never reads a
// long request, ends the exchange at the deadline.
TEST(LampHttp, LookupAndSendEndAtTheTotalDeadline)
{
    HeldLookups::Reset();
    ShortDeadline deadline(300);
    {
        StreamingHttpLamp lamp(StreamingHttpLamp::Whole("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"), 0ms);
        ASSERT_TRUE(lamp.Bound());
        SetLampResolveHook(&HeldLookups::Hold);
        LampHttpResponse response = LampHttpExchange(To(lamp));
        HeldLookups::Release();
        HeldLookups::AwaitLeft();
        SetLampResolveHook(nullptr);
        EXPECT_EQ(response.error, LampHttpError::timed_out);
        EXPECT_FALSE(HeldLookups::gave_up) << "the exchange waited for the lookup";
        EXPECT_EQ(lamp.LastRequest(), "");
    }

    // Listening, never accepting: the kernel takes the connection and what
    // fits in its buffers, then the send waits.
    const std::string host     = LoopbackAddress();
    int               listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ASSERT_EQ(inet_pton(AF_INET, host.c_str(), &address.sin_addr), 1);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    LampHttpRequest request;
    request.method = "PUT";
    request.host   = host;
    request.port   = ntohs(address.sin_port);
    request.body   = std::string(32u << 20, 'x');
    std::future<LampHttpResponse> exchange = std::async(std::launch::async, [&] { return LampHttpExchange(request); });
    const bool ended = exchange.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    close(listener);    // the connection goes, and a send still waiting with it
    EXPECT_TRUE(ended) << "the request's send did not end at the deadline";
    EXPECT_EQ(exchange.get().error, LampHttpError::timed_out);
}

// Headers without end: the exchange stops at the bound of the response,
// whatever the lamp would go on sending.
TEST(LampHttp, EndlessHeadersStopAtTheBound)
{
    // 64 header lines of 1 KB a piece.
    std::string lines;
    for(int i = 0; i < 64; i++)
    {
        lines += "X-Pad-" + std::to_string(i) + ": " + std::string(1000, 'a') + "\r\n";
    }
    auto endless = [&](std::size_t index) { return index == 0 ? std::string("HTTP/1.1 200 OK\r\n") : lines; };
    constexpr std::size_t LAMP_LIMIT = 64u << 20;
    for(const FamilyCall& call : FAMILY_CALLS)
    {
        SCOPED_TRACE(call.family);
        StreamingHttpLamp lamp(endless, 0ms, LAMP_LIMIT);
        ASSERT_TRUE(lamp.Bound());
        EXPECT_FALSE(call.succeeds(lamp));
        ASSERT_TRUE(lamp.WaitForServed(1));
        // What the client read, and what the kernel buffers held besides.
        EXPECT_LT(lamp.BytesSent(), LAMP_LIMIT / 2);
    }
    StreamingHttpLamp lamp(endless, 0ms, LAMP_LIMIT);
    LampHttpResponse  response = LampHttpExchange(To(lamp));
    EXPECT_EQ(response.error, LampHttpError::too_long);
    // The headers stop at their bound, give or take the last receive.
    EXPECT_LE(response.bytes_read, 2 * LAMP_HTTP_MAX_HEADER_BYTES);
}

// An entry whose host or port is not fit for a socket is skipped with a
// Warning naming its section and index, before any library sees it.
class ListedAddressTest : public DetectionFixture
{
};

TEST_F(ListedAddressTest, BadEntriesAreSkippedWithAWarning)
{
    struct Case
    {
        const char*                 section;
        DetectedControllers         (*detect)();
        json                        devices;
        json                        first = json::object();    // an entry before, read without a word
    };
    const std::string long_host(65536, 'a');
    const std::string host254(254, 'b');
    const Case        cases[] = {
        {"NanoleafDevices", DetectNanoleafControllers, json::array({{{"ip", long_host}, {"port", 16021}, {"auth_token", "t"}}})},
        {"NanoleafDevices", DetectNanoleafControllers, json::array({{{"ip", "127.0.0.1"}, {"port", 65536}, {"auth_token", "t"}}})},
        {"NanoleafDevices", DetectNanoleafControllers, json::array({{{"ip", "127.0.0.1"}, {"port", 0}, {"auth_token", "t"}}})},
        {"PhilipsWizDevices", DetectPhilipsWizControllers, json::array({{{"ip", "lamp one"}}})},
        {"YeelightDevices", DetectYeelightControllers, json::array({{{"ip", host254}}})},
        {"KasaSmartDevices", DetectKasaSmartControllers, json::array({{{"ip", long_host}, {"name", "k"}}})},
        {"LIFXDevices", DetectLIFXControllers,
         json::array({{{"ip", "a\r\nb"}, {"name", "l"}, {"multizone", false}, {"extended_multizone", false}}})},
        {"ElgatoKeyLightDevices", DetectElgatoKeyLightControllers, json::array({{{"ip", long_host}}})},
        {"EspurnaDevices", DetectEspurnaControllers, json::array({{{"ip", long_host}, {"port", 80}}})},
        {"DDPDevices", DetectDDPControllers, json::array({{{"ip", "127.0.0.1"}, {"port", 70000}, {"num_leds", 3}}})},
        {"E131Devices", DetectE131Controllers, json::array({{{"ip", long_host}, {"num_leds", 3}}})},
        // The address the lamp is to call back.
        {"YeelightDevices", DetectYeelightControllers, json::array({{{"ip", "127.0.0.1"}, {"host_ip", long_host}}})},
        {"YeelightDevices", DetectYeelightControllers, json::array({{{"ip", "127.0.0.1"}, {"host_ip", "a b"}}})},
        // A strip that sends over UDP: its host, and the port in "baud".
        {"LEDStripDevices", DetectLEDStripControllers,
         json::array({{{"port", "udp:" + long_host}, {"baud", 21324}, {"num_leds", 3}}}),
         {{"port", "udp:127.0.0.1"}, {"baud", 21324}, {"num_leds", 3}}},
        {"LEDStripDevices", DetectLEDStripControllers,
         json::array({{{"port", "udp:127.0.0.1"}, {"baud", 70000}, {"num_leds", 3}}}),
         {{"port", "udp:127.0.0.1"}, {"baud", 21324}, {"num_leds", 3}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.section) + " " + c.devices.dump().substr(0, 120));
        LogRecorder log;
        // Another entry first, so that the index named is not 0 by chance.
        json devices = json::array({c.first});
        devices.push_back(c.devices[0]);
        settings->SetSettings(c.section, {{"devices", devices}});
        DetectedControllers found = c.detect();
        for(RGBController* device : found)
        {
            delete device;
        }
        EXPECT_EQ(log.Count(LL_WARNING, std::string("[") + c.section + "] The entry at index 1 is skipped"), 1u);
    }
}

TEST_F(ListedAddressTest, HueBridgeWithABadAddressIsNotAsked)
{
    LogRecorder log;
    settings->SetSettings("PhilipsHueDevices", {{"bridges", json::array({{{"ip", std::string(65536, 'a')}, {"mac", "m"}}})}});
    EXPECT_TRUE(DetectPhilipsHueControllers().empty());
    EXPECT_EQ(log.Count(LL_WARNING, "[PhilipsHueDevices] The entry at index 0 is skipped"), 1u);
    EXPECT_EQ(log.Count(LL_INFO, "Exception occurred in Philips Hue detection"), 0u);
}
}
