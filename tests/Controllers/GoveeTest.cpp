/*
 * Checks the Govee controller's UDP messages and the adapter built on it, with a loopback peer
 * playing the lamp on the command port. Scan replies are handed to the controller directly, so the
 * discovery socket is not involved, and the sku in the reply decides the zone, the LED map and
 * whether the lamp takes per-LED frames. The adapter sends updates from one thread and repeats its
 * state from a keep-alive thread, so the tests wait for the device to become idle before comparing
 * datagrams. Each test creates its fake clock before the controller or adapter, whose waits run on
 * it.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "HexBytes.h"
#include "IdentityRow.h"
#include "LoopbackPeer.h"
#include "ManualClock.h"
#include "ModeRows.h"
#include "AdapterTables.h"
#include "PauseWatchClock.h"
#include "ZoneRows.h"

#include "Controllers/GoveeController/GoveeController.h"
#include "Controllers/GoveeController/GoveeControllerDetect.h"
#include "Controllers/GoveeController/RGBController_Govee.h"
#include "LampDetection.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;
using namespace std::chrono_literals;

namespace
{
// The simulated lamp binds this port on its own loopback address, and the controller sends its
// commands there.
constexpr uint16_t GOVEE_COMMAND_PORT = 4003;

// Builds a scan reply that names the ip and adds the given fields beside it, so {"sku": "H6022"}
// gives data with both an ip and a sku. Without extra fields the reply identifies the lamp but no
// model.
std::string ScanReply(const std::string& ip, const json& extra = json::object())
{
    json data = {{"ip", ip}};
    data.update(extra);
    return json{{"msg", {{"cmd", "scan"}, {"data", data}}}}.dump();
}

// Texts of the lamp's datagrams, each one's zero byte shown as "\0".
std::vector<std::string> Texts(const UdpPeer& lamp)
{
    std::vector<std::string> texts;
    for(const UdpPeer::Datagram& d : lamp.Received())
    {
        std::string text = d.bytes;
        // The zero byte becomes a visible backslash and 0, which is what the raw string literals
        // in the expectations contain. A datagram without it is left as it is and so fails the
        // comparison.
        if(!text.empty() && text.back() == '\0')
        {
            text = text.substr(0, text.size() - 1) + "\\0";
        }
        texts.push_back(text);
    }
    return texts;
}

// A controller for the lamp, built without discovery (its wait runs out at
// once on the fake clock), then given `reply` as if from `sender`.
std::unique_ptr<GoveeController> Lamp(const UdpPeer& lamp, const std::string& reply, const std::string& sender)
{
    // A fake clock has to exist before this call, or the constructor's wait for a reply would take
    // real time.
    auto controller = std::make_unique<GoveeController>(lamp.Address());
    if(!reply.empty())
    {
        // The length leaves out the string's terminating zero, so the controller gets exactly the
        // JSON text.
        controller->ReceiveData(reply.data(), static_cast<int>(reply.size()), sender);
    }
    return controller;
}

// A clock that moves only when the test moves it: a sleep on another thread
// of the process does not make the keep-alive due.
class StillClock : public ManualClock
{
public:
    void SleepFor(Clock::duration) override { std::this_thread::yield(); }
};

// Builds an adapter for a lamp that has already answered. An empty sku is left out of the reply
// altogether, which gives the fallback for an unknown model: a strip with one LED and no per-LED
// frames.
std::unique_ptr<RGBController> Adapter(const UdpPeer& lamp, const std::string& sku)
{
    json extra = sku.empty() ? json::object() : json{{"sku", sku}};
    return std::make_unique<RGBController_Govee>(Lamp(lamp, ScanReply(lamp.Address(), extra), lamp.Address()));
}

// One matrix row as LED numbers, blanks as "-".
std::string Row(const zone& z, uint32_t row)
{
    std::string text;
    for(uint32_t c = 0; c < z.matrix_map.width; c++)
    {
        // The map is stored row by row: in a map 12 wide, row 1, column 2 is entry 14.
        uint32_t cell = z.matrix_map.map[row * z.matrix_map.width + c];
        // The parentheses are needed because + binds tighter than the conditional operator. The
        // separator goes before each cell but the first.
        text += (c ? " " : "") + (cell == 0xFFFFFFFF ? std::string("-") : std::to_string(cell));
    }
    return text;
}

std::vector<std::string> Rows(const zone& z)
{
    std::vector<std::string> rows;
    for(uint32_t r = 0; r < z.matrix_map.height; r++)
    {
        rows.push_back(Row(z, r));
    }
    return rows;
}
}

TEST(GoveeBase64, StandardAlphabetWithPadding)
{
    // The lengths cover both paddings and none. The last row reaches the two symbols that end the
    // alphabet: the bits of 0xFB 0xFF split into 62, 63 and 60, which are "+", "/" and "8".
    const std::pair<std::string, std::string> rows[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="}};
    for(const auto& [plain, encoded] : rows)
    {
        EXPECT_EQ(Base64Encode(std::vector<uint8_t>(plain.begin(), plain.end())), encoded);
    }
}

TEST(GoveeController, MessagesAreCompactJsonWithAZeroByte)
{
    ManualClock clock;
    UdpPeer     lamp(GOVEE_COMMAND_PORT);
    ASSERT_BOUND(&lamp);
    std::unique_ptr<GoveeController> controller = Lamp(lamp, "", "");
    const rgb_color                  red        = ToRGBColor(255, 0, 0);
    controller->SendTurn(1);
    // Values outside the range are brought into it before sending: 150 goes out as 100, and the
    // red value 0x1FF below goes out as 255.
    controller->SendBrightness(150);
    controller->SendColor(0x1FF, 0, 0);
    // With no LEDs nothing is sent, which is why six calls produce five datagrams.
    controller->SendRazerColors(&red, 0);
    controller->SendRazerColors(&red, 1);
    controller->SendRazerEnable();
    ASSERT_TRUE(lamp.WaitForDatagrams(5));
    EXPECT_EQ(Texts(lamp), (std::vector<std::string>{
                               R"({"msg":{"cmd":"turn","data":{"value":1}}}\0)",
                               R"({"msg":{"cmd":"brightness","data":{"value":100}}}\0)",
                               R"({"msg":{"cmd":"colorwc","data":{"color":{"b":0,"g":0,"r":255},"colorTemInKelvin":"0"}}}\0)",
                               R"({"msg":{"cmd":"razer","data":{"pt":"uwAFsAEB/wAA8Q=="}}}\0)",
                               R"({"msg":{"cmd":"razer","data":{"pt":"uwABsQEK"}}}\0)",
                           }));
    EXPECT_EQ(controller->GetLocation(), "IP: " + lamp.Address());
}

TEST(GoveeController, ColoursFrameCarriesAtMost255LEDs)
{
    const rgb_color three[] = {ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x44, 0x55, 0x66), ToRGBColor(0x77, 0x88, 0x99)};
    // The frame has a six-byte head, three bytes per LED and a closing checksum. The length in its
    // second and third bytes counts two bytes plus the colours: 2 + 3 * 3 = 11, or 0x000B. The LED
    // count is the sixth byte.
    std::vector<uint8_t> small = GoveeController::RazerColorsFrame(three, 3);
    EXPECT_EQ(Hex(small.data(), small.size()), "bb 00 0b b0 01 03 11 22 33 44 55 66 77 88 99 13");

    std::vector<rgb_color> colors(300, ToRGBColor(1, 2, 3));
    // The last LED that still fits gets its own colour, so the check shows that the frame keeps
    // the first 255 LEDs and drops the rest.
    colors[254]                = ToRGBColor(9, 8, 7);
    std::vector<uint8_t> frame = GoveeController::RazerColorsFrame(colors.data(), colors.size());
    // 6 + 255 * 3 + 1 = 772 bytes. The length field is 2 + 765 = 767, or 0x02FF, and LED 254
    // starts at 6 + 254 * 3 = 768.
    ASSERT_EQ(frame.size(), 772u);
    EXPECT_EQ(Hex(frame.data(), 8), "bb 02 ff b0 01 ff 01 02");
    EXPECT_EQ(Hex(frame.data() + 768, 3), "09 08 07");
    uint8_t checksum = 0;
    // The checksum is the XOR of all the bytes before it, the head included. The bound is written
    // as i + 1 < size so that it cannot wrap below zero.
    for(size_t i = 0; i + 1 < frame.size(); i++)
    {
        checksum ^= frame[i];
    }
    EXPECT_EQ(frame.back(), checksum);
}

TEST(GoveeController, OnlyTheLampsOwnScanReplyCompletesIt)
{
    ManualClock       clock;
    UdpPeer           lamp(GOVEE_COMMAND_PORT);
    ASSERT_BOUND(&lamp);
    const std::string ip      = lamp.Address();
    const std::string other   = LoopbackAddress();
    const json        details = {{"sku", "H6046"}, {"bleVersionHard", "3.01.01"}, {"bleVersionSoft", "1.03.01"},
                                 {"wifiVersionHard", "1.00.10"}, {"wifiVersionSoft", "1.02.03"}};
    struct Case
    {
        const char*              what;
        std::vector<std::string> replies;
        std::string              sender;
        std::string              sku;
    };
    // A reply counts when it is a scan reply, names the lamp's ip and also comes from that
    // address. Appending "0" to the ip catches a comparison by prefix. Text that is not JSON and a
    // sku that is a number must leave the sku empty without throwing out of ReceiveData.
    const Case cases[] = {
        {"the lamp", {ScanReply(ip, details)}, ip, "H6046"},
        {"another ip named", {ScanReply(ip + "0", details)}, ip, ""},
        {"the right ip from another address", {ScanReply(ip, details)}, other, ""},
        {"a second reply changes nothing", {ScanReply(ip, {{"sku", "H6022"}}), ScanReply(ip, details)}, ip, "H6022"},
        {"no sku", {ScanReply(ip, {{"bleVersionHard", "3.01.01"}})}, ip, ""},
        {"keys of the wrong type", {ScanReply(ip, {{"sku", 6046}})}, ip, ""},
        {"not a scan reply", {R"({"msg":{"cmd":"devStatus","data":{"ip":")" + ip + R"("}}})"}, ip, ""},
        {"not JSON", {"{\"msg\""}, ip, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The first accepted reply settles the details, so each case needs a controller that has
        // not had one.
        std::unique_ptr<GoveeController> controller = Lamp(lamp, "", "");
        for(const std::string& reply : c.replies)
        {
            controller->ReceiveData(reply.data(), static_cast<int>(reply.size()), c.sender);
        }
        EXPECT_EQ(controller->GetSku(), c.sku);
    }
    std::unique_ptr<GoveeController> controller = Lamp(lamp, ScanReply(ip, details), ip);
    // The four versions are joined in a fixed order, each line ending in a carriage return and a
    // line feed, and are compared letter for letter.
    EXPECT_EQ(controller->GetVersion(), "BLE Hardware Version: 3.01.01\r\nBLE Software Version: 1.03.01\r\n"
                                        "WiFi Hardware Version: 1.00.10\r\nWiFI Software Version: 1.02.03\r\n");
}

TEST(GoveeAdapter, ModelTableGivesTheZoneAndItsMap)
{
    ManualClock clock;
    UdpPeer     lamp(GOVEE_COMMAND_PORT);
    ASSERT_BOUND(&lamp);

    std::unique_ptr<RGBController> matrix = Adapter(lamp, "H6022");
    const ZoneRow                  matrix_zone[] = {{"Govee Matrix", ZONE_TYPE_MATRIX, 132, 132, 132, 0}};
    ExpectZoneRows(matrix->zones, matrix_zone);
    ASSERT_EQ(matrix->zones[0].matrix_map.height, 11u);
    ASSERT_EQ(matrix->zones[0].matrix_map.width, 12u);
    // The LEDs snake up from the bottom right corner: the bottom row counts from right to left,
    // the next from left to right, and so on. Counted from the bottom, row r holds LEDs r * 12 to
    // r * 12 + 11, so the top row, r = 10, starts at 131 and ends at 120.
    EXPECT_EQ(Rows(matrix->zones[0]), (std::vector<std::string>{
                                          "131 130 129 128 127 126 125 124 123 122 121 120",
                                          "108 109 110 111 112 113 114 115 116 117 118 119",
                                          "107 106 105 104 103 102 101 100 99 98 97 96",
                                          "84 85 86 87 88 89 90 91 92 93 94 95",
                                          "83 82 81 80 79 78 77 76 75 74 73 72",
                                          "60 61 62 63 64 65 66 67 68 69 70 71",
                                          "59 58 57 56 55 54 53 52 51 50 49 48",
                                          "36 37 38 39 40 41 42 43 44 45 46 47",
                                          "35 34 33 32 31 30 29 28 27 26 25 24",
                                          "12 13 14 15 16 17 18 19 20 21 22 23",
                                          "11 10 9 8 7 6 5 4 3 2 1 0",
                                      }));
    EXPECT_EQ(matrix->leds[131].name, "Govee LED 131");
    EXPECT_EQ(matrix->name, "Govee H6022");
    // The adapter goes before the next one is built for the same lamp address, and the clock is
    // moved on meanwhile for the keep-alive's sake.
    EXPECT_TRUE(DeleteWhileAdvancing(matrix, clock, 10s));

    std::unique_ptr<RGBController> bars = Adapter(lamp, "H6046");
    ASSERT_EQ(bars->zones[0].name, "Light Bars");
    ASSERT_EQ(bars->zones[0].matrix_map.height, 10u);
    // The width is the gap of 10 blank columns plus one column for each bar, and the height is
    // half of the 20 LEDs. LEDs 0 to 9 are the right bar, so they stand in the last column.
    ASSERT_EQ(bars->zones[0].matrix_map.width, 12u);
    EXPECT_EQ(Rows(bars->zones[0]),
              (std::vector<std::string>{"10 - - - - - - - - - - 0", "11 - - - - - - - - - - 1",
                                        "12 - - - - - - - - - - 2", "13 - - - - - - - - - - 3",
                                        "14 - - - - - - - - - - 4", "15 - - - - - - - - - - 5",
                                        "16 - - - - - - - - - - 6", "17 - - - - - - - - - - 7",
                                        "18 - - - - - - - - - - 8", "19 - - - - - - - - - - 9"}));
    std::vector<std::string> bar_names;
    for(const led& l : bars->leds)
    {
        bar_names.push_back(l.name);
    }
    // The names count from 1 within each bar, so LED 10 is "Left Bar LED 1".
    EXPECT_EQ(bar_names, (std::vector<std::string>{
                             "Right Bar LED 1", "Right Bar LED 2", "Right Bar LED 3", "Right Bar LED 4",
                             "Right Bar LED 5", "Right Bar LED 6", "Right Bar LED 7", "Right Bar LED 8",
                             "Right Bar LED 9", "Right Bar LED 10", "Left Bar LED 1", "Left Bar LED 2",
                             "Left Bar LED 3", "Left Bar LED 4", "Left Bar LED 5", "Left Bar LED 6",
                             "Left Bar LED 7", "Left Bar LED 8", "Left Bar LED 9", "Left Bar LED 10"}));
    EXPECT_TRUE(DeleteWhileAdvancing(bars, clock, 10s));

    std::unique_ptr<RGBController> unknown = Adapter(lamp, "");
    const ZoneRow                  strip[] = {{"Govee Strip", ZONE_TYPE_LINEAR, 1, 1, 1, 0}};
    ExpectZoneRows(unknown->zones, strip);
    EXPECT_EQ(unknown->leds[0].name, "Govee LED 0");
    // Without a sku the name ends in the blank that would precede it. The version is passed in
    // from the device itself, so this call puts no demand on it.
    ExpectIdentity(*unknown, {"Govee ", "Govee", "Govee Device", unknown->version, "", "IP: " + lamp.Address(),
                              DEVICE_TYPE_LIGHT});
    const ModeRow modes[] = {
        {"Static", 0, 0x50, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Direct", 1, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
    };
    ExpectModeRows(unknown->modes, modes);
    ExpectBrightnessRanges(unknown->modes, 0, 100, 100);
    EXPECT_EQ(unknown->active_mode, 0);
    EXPECT_TRUE(DeleteWhileAdvancing(unknown, clock, 10s));
}

TEST(GoveeAdapter, ModelTable)
{
    struct Case
    {
        const char* sku;
        uint32_t    led_count;
        GoveeLayout layout;
        uint32_t    columns, bar_gap;
        // Columns matter for the matrix and the gap for the light bars, so the other models have
        // zero in both.
        bool        razer_frames;
    } cases[] = {
        {"H6022", 132, GOVEE_LAYOUT_MATRIX, 12, 0, true},     {"H6046", 20, GOVEE_LAYOUT_LIGHT_BARS, 0, 10, true},
        {"H612F", 12, GOVEE_LAYOUT_STRIP, 0, 0, true},        {"H619A", 20, GOVEE_LAYOUT_STRIP, 0, 0, true},
        {"H70B1", 20, GOVEE_LAYOUT_STRIP, 0, 0, true},        {"H607C", 174, GOVEE_LAYOUT_STRIP, 0, 0, true},
        {"H6069", 20, GOVEE_LAYOUT_STRIP, 0, 0, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.sku);
        std::optional<GoveeDeviceInfo> info = GoveeDeviceFor(c.sku);
        ASSERT_TRUE(info.has_value());
        // The fields are widened to one number type so that a single comparison covers the whole
        // entry and a failure prints all of them.
        EXPECT_EQ((std::vector<uint32_t>{info->led_count, static_cast<uint32_t>(info->layout), info->columns,
                                         info->bar_gap, info->razer_frames}),
                  (std::vector<uint32_t>{c.led_count, static_cast<uint32_t>(c.layout), c.columns, c.bar_gap,
                                         c.razer_frames}));
    }
    // The lookup matches the sku exactly: lower case, a trailing blank, an unlisted model and an
    // empty sku find nothing.
    for(const char* missing : {"", "h6022", "H6022 ", "H6000"})
    {
        EXPECT_FALSE(GoveeDeviceFor(missing).has_value()) << missing;
    }
}

TEST(GoveeAdapter, StaticStateIsSentOnChangeAndRepeatedAfter30Seconds)
{
    PauseWatchClock clock;
    UdpPeer         lamp(GOVEE_COMMAND_PORT);
    ASSERT_BOUND(&lamp);
    std::unique_ptr<RGBController> device = Adapter(lamp, "");
    // Waits until the keep-alive thread is in its 10 s pause. Advancing the clock earlier could be
    // missed or counted from a different start.
    ASSERT_TRUE(clock.WaitForPause(10s));

    const std::vector<std::string> state = {
        R"({"msg":{"cmd":"turn","data":{"value":1}}}\0)",
        R"({"msg":{"cmd":"colorwc","data":{"color":{"b":3,"g":2,"r":1},"colorTemInKelvin":"0"}}}\0)",
        R"({"msg":{"cmd":"brightness","data":{"value":60}}}\0)"};
    device->modes[0].colors[0]  = ToRGBColor(1, 2, 3);
    device->modes[0].brightness = 60;
    device->UpdateMode();
    ASSERT_TRUE(WaitForDeviceIdle(*device));
    // Three datagrams are expected: switch-on, colour and brightness.
    ASSERT_TRUE(lamp.WaitForDatagrams(3));
    // Asking again with nothing changed must add no datagram, so the comparison below still finds
    // just the first three.
    device->UpdateMode();
    ASSERT_TRUE(WaitForDeviceIdle(*device));
    EXPECT_EQ(Texts(lamp), state);

    // Looks every 10 s; at 30 s nothing is due yet, at 40 s the state goes again.
    for(int seconds = 10; seconds <= 30; seconds += 10)
    {
        clock.Advance(10s);
        // The thread being back in its pause means that its look at this time is over, so a count
        // of three is final and not merely early.
        ASSERT_TRUE(clock.WaitForPause(10s)) << seconds;
        EXPECT_EQ(lamp.Received().size(), 3u) << seconds;
    }
    clock.Advance(10s);
    ASSERT_TRUE(lamp.WaitForDatagrams(6));
    std::vector<std::string> twice = state;
    // In Static mode the repeat is the complete state, the switch-on included; in Direct mode the
    // switch-on is left out.
    twice.insert(twice.end(), state.begin(), state.end());
    EXPECT_EQ(Texts(lamp), twice);
    EXPECT_TRUE(DeleteWhileAdvancing(device, clock, 10s));
}

TEST(GoveeAdapter, DirectModeSendsEnableThenFramesAndBrightness)
{
    // The keep-alive must not become due here, as its repeats would mix with the three datagrams
    // being compared.
    StillClock clock;
    UdpPeer     lamp(GOVEE_COMMAND_PORT);
    ASSERT_BOUND(&lamp);
    std::unique_ptr<RGBController> device = Adapter(lamp, "H612F");
    ASSERT_EQ(device->colors.size(), 12u);
    // The colours are set before the mode changes, so the one update carries them.
    device->SetAllColors(ToRGBColor(255, 0, 0));
    // Asks for the one mode update (a second request could run after it or be
    // folded into it, as the update thread is quick or busy).
    device->SetActiveMode(1);
    ASSERT_TRUE(WaitForDeviceIdle(*device));
    ASSERT_TRUE(lamp.WaitForDatagrams(3));
    std::vector<std::string> texts = Texts(lamp);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], R"({"msg":{"cmd":"razer","data":{"pt":"uwABsQEK"}}}\0)");
    // Forty characters end after the first four of the base64 text. Those cover the frame's first
    // three bytes, which include the length and so depend on the number of LEDs; the colours after
    // them are not compared here.
    EXPECT_EQ(texts[1].substr(0, 40), R"({"msg":{"cmd":"razer","data":{"pt":"uwAm)");
    EXPECT_EQ(texts[2], R"({"msg":{"cmd":"brightness","data":{"value":100}}}\0)");
    EXPECT_TRUE(DeleteWhileAdvancing(device, clock, 10s));
}

// In Direct mode the keep-alive repeats what the mode update sent, switch-on
// aside: a lamp with per-LED frames gets the enable before its frames again.
TEST(GoveeAdapter, DirectStateIsRepeatedAfter30Seconds)
{
    const std::string enable     = R"({"msg":{"cmd":"razer","data":{"pt":"uwABsQEK"}}}\0)";
    const std::string brightness = R"({"msg":{"cmd":"brightness","data":{"value":100}}}\0)";
    const struct
    {
        const char*              sku;
        // The first lamp gets three datagrams from the update and three from the repeat. The lamp
        // without frames gets three and then two, because its repeat has no switch-on.
        std::vector<std::string> heads;    // each datagram's first 40 characters, mode update then keep-alive
    } cases[] = {
        {"H612F", {enable, R"({"msg":{"cmd":"razer","data":{"pt":"uwAm)", brightness,
                   enable, R"({"msg":{"cmd":"razer","data":{"pt":"uwAm)", brightness}},
        {"", {R"({"msg":{"cmd":"turn","data":{"value":1}}}\0)",
              R"({"msg":{"cmd":"colorwc","data":{"color":{"b":0,"g":0,"r":255},"colorTemInKelvin":"0"}}}\0)", brightness,
              R"({"msg":{"cmd":"colorwc","data":{"color":{"b":0,"g":0,"r":255},"colorTemInKelvin":"0"}}}\0)",
              brightness}},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.sku);
        PauseWatchClock clock;
        UdpPeer         lamp(GOVEE_COMMAND_PORT);
        ASSERT_BOUND(&lamp);
        std::unique_ptr<RGBController> device = Adapter(lamp, c.sku);
        ASSERT_TRUE(clock.WaitForPause(10s));
        device->SetAllColors(ToRGBColor(255, 0, 0));
        device->SetActiveMode(1);
        ASSERT_TRUE(WaitForDeviceIdle(*device));
        // Both lamps' mode updates send three datagrams.
        const size_t first = 3;
        ASSERT_TRUE(lamp.WaitForDatagrams(first));

        // Looks every 10 s; at 30 s nothing is due yet, at 40 s the state goes again.
        for(int seconds = 10; seconds <= 30; seconds += 10)
        {
            clock.Advance(10s);
            ASSERT_TRUE(clock.WaitForPause(10s)) << seconds;
            EXPECT_EQ(lamp.Received().size(), first) << seconds;
        }
        clock.Advance(10s);
        // The pause shows that the keep-alive has finished sending, so a surplus datagram has been
        // sent by the time the list is compared.
        ASSERT_TRUE(clock.WaitForPause(10s));
        ASSERT_TRUE(lamp.WaitForDatagrams(c.heads.size()));
        std::vector<std::string> heads;
        for(const std::string& text : Texts(lamp))
        {
            heads.push_back(text.substr(0, std::min<size_t>(text.size(), 40)));
        }
        std::vector<std::string> expected;
        for(const std::string& text : c.heads)
        {
            // Cut to the same length as the received texts, so the table can mix full messages and
            // beginnings. What is compared is the kind and order of the datagrams.
            expected.push_back(text.substr(0, std::min<size_t>(text.size(), 40)));
        }
        EXPECT_EQ(heads, expected);
        EXPECT_TRUE(DeleteWhileAdvancing(device, clock, 10s));
    }
}

TEST(GoveeAdapter, LampWithoutFramesSwitchesOnOnceThenSendsColourAndBrightness)
{
    StillClock clock;
    UdpPeer     lamp(GOVEE_COMMAND_PORT);
    ASSERT_BOUND(&lamp);
    std::unique_ptr<RGBController> device = Adapter(lamp, "");
    // Two updates give 1 + 2 + 2 = 5 datagrams: the switch-on goes out with the first one alone.
    // No mode is selected, so the adapter is still in the one it starts with.
    for(uint8_t red : {10, 20})
    {
        device->SetAllColors(ToRGBColor(red, 0, 0));
        device->UpdateLEDs();
        // Each update has to finish before the next is requested, since two pending requests could
        // be folded into one and the first colour would never be sent.
        ASSERT_TRUE(WaitForDeviceIdle(*device));
    }
    ASSERT_TRUE(lamp.WaitForDatagrams(5));
    EXPECT_EQ(Texts(lamp), (std::vector<std::string>{
                               R"({"msg":{"cmd":"turn","data":{"value":1}}}\0)",
                               R"({"msg":{"cmd":"colorwc","data":{"color":{"b":0,"g":0,"r":10},"colorTemInKelvin":"0"}}}\0)",
                               R"({"msg":{"cmd":"brightness","data":{"value":100}}}\0)",
                               R"({"msg":{"cmd":"colorwc","data":{"color":{"b":0,"g":0,"r":20},"colorTemInKelvin":"0"}}}\0)",
                               R"({"msg":{"cmd":"brightness","data":{"value":100}}}\0)",
                           }));
    EXPECT_TRUE(DeleteWhileAdvancing(device, clock, 10s));
}

// Lamps that never answer: their keep-alive threads stop at once when the
// adapters go, without waiting out a tick on the clock.
TEST(GoveeAdapter, UnreachableLampsGoAtOnce)
{
    StillClock clock;
    // Zero checks that an empty list is handled; three and ten check that the time needed does not
    // grow with the number of lamps.
    for(int count : {0, 3, 10})
    {
        SCOPED_TRACE(count);
        std::vector<std::unique_ptr<RGBController>> lamps;
        for(int i = 0; i < count; i++)
        {
            // No peer is bound for these addresses, so no scan reply arrives and the model stays
            // unknown.
            lamps.push_back(std::make_unique<RGBController_Govee>(std::make_unique<GoveeController>(LoopbackAddress())));
        }
        // This clock does not move by itself, so a keep-alive that had to wait out its tick would
        // show up here.
        EXPECT_TRUE(DeleteWithoutClock(lamps, clock, RGBController_Govee::KEEPALIVE_TICK));
    }
}

// The window's exit shuts every device down before it deletes them: a
// keep-alive tick in between must not wait for the data lock Shutdown keeps,
// or deleting the lamp would wait for that thread for good.
TEST(GoveeAdapter, AKeepAliveTickAfterShutdownLeavesTheLampDeletable)
{
    PauseWatchClock clock;
    UdpPeer         lamp(GOVEE_COMMAND_PORT);
    ASSERT_BOUND(&lamp);
    std::unique_ptr<RGBController> device = Adapter(lamp, "");
    ASSERT_TRUE(clock.WaitForPause(10s));
    device->Shutdown();
    // Well past the 30 s after which a state is repeated, so the keep-alive wakes up with the
    // device already shut down.
    clock.Advance(40s);
    // A thread that returns to its pause has completed the tick without blocking on the lock.
    if(!clock.WaitForPause(10s))
    {
        // Its keep-alive waits for the lock this thread keeps: deleting it would never end.
        device.release();
        // Reached after the adapter has been given up on purpose, so the test reports a failure
        // instead of hanging in the destructor.
        FAIL() << "the keep-alive waits for the data lock of a shut-down lamp";
    }
    device.reset();
    // No update was ever requested, and the tick after Shutdown must not send anything of its own
    // either.
    EXPECT_TRUE(lamp.Received().empty());
}

class GoveeDetectionTest : public LampDetectionTest<&DetectGoveeControllers>
{
};

TEST_F(GoveeDetectionTest, EmptyOrMissingListBuildsNothing)
{
    // An empty device list and a section without the "devices" key are both ordinary settings:
    // neither may throw or create a lamp.
    EXPECT_TRUE(DetectSection("GoveeDevices", {{"devices", json::array()}}).empty());
    EXPECT_TRUE(DetectSection("GoveeDevices", json::object()).empty());
}

TEST(GoveeDetection, RegisteredOnByDefault)
{
    // The text joins the registered name with its default state, so a change to either one fails
    // here.
    EXPECT_EQ(PlainRegistration(DetectGoveeControllers), "Govee on");
}
