/*
 * Checks what the Corsair peripheral controller and its adapter send to a device, and what they
 * learn from its firmware reply, on a fake HID bus. A test queues the reply first, builds either
 * the bare controller through Controller() or the whole adapter through Detect(), and then reads
 * the reports that the bus recorded under PATH. Device kind and keyboard model come from the
 * queued reply, so one bus product id can serve many models. Lighting goes out on an update
 * thread, so the frame tests collect traffic through TrafficOf(), which waits for that thread.
 */
#include "CorsairV1TestSupport.h"
#include "HidTrafficWaits.h"

#include "Controllers/CorsairPeripheralController/CorsairPeripheralController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace CorsairV1Test;

namespace
{
// A traffic line gives the report kind, the leading bytes in hex and, after the slash, the report
// length. The zero tail is left out, so this stands for a 65-byte report that is zero from its
// fourth byte on.
const std::string REQUEST          = "output 00 0e 01 /65";
const std::string FEATURE_REQUEST  = "feature 00 0e 01 /65";
const std::string SOFTWARE_CONTROL = "output 00 07 04 02 /65";

// A controller on a fresh fake device, after `prepare` queued its replies.
std::unique_ptr<CorsairPeripheralController> Controller(const std::function<void()>& prepare)
{
    FakeHid::Reset();
    FakeHid::AddDevice(Device(0x1B49));
    // Runs before the controller is built, so that its first firmware request already finds an
    // answer. Replies queued later would leave the early attempts unanswered and change the
    // request counts.
    prepare();
    hid_device* handle = hid_open_path(PATH.c_str());
    EXPECT_NE(handle, nullptr);
    return std::make_unique<CorsairPeripheralController>(handle, PATH.c_str(), "Corsair Test");
}

class CorsairV1ProtocolTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The adapter goes first, because its update thread may still be using the fake device
        // that the reset takes away. Doing this in TearDown covers tests that an ASSERT left
        // early.
        dev.reset();
        FakeHid::Reset();
    }

    std::unique_ptr<RGBController> dev;
};
}

// In an input report the minor version is at byte 8, the major at 9, the kind at 20 and the layout
// at 23. A feature report has these one byte later, while the product id stays at bytes 14 and 15.
// In the first case 1B 2D gives model 1, layout byte 1 gives layout 1, and major 2 with minor 5
// reads as 2.5.
TEST_F(CorsairV1ProtocolTest, FirmwareReplyGivesKindModelLayoutAndVersion)
{
    struct Case
    {
        const char*              what;
        std::function<void()>    replies;
        device_type              type;
        int                      model;
        int                      layout;
        const char*              version;
        std::vector<std::string> starts_with;    // the firmware exchange
    } cases[] = {
        {"input report: kind at byte 20", [] { Answer({KEYBOARD, 0x1B, 0x2D, 1, 2, 5}); }, DEVICE_TYPE_KEYBOARD, 1, 1,
         "2.5", {REQUEST}},
        {"feature fallback: kind at byte 21, product id still at bytes 14 and 15",
         [] { Answer({KEYBOARD, 0x1B, 0x2D, 1, 2, 5}, true); }, DEVICE_TYPE_KEYBOARD, 1, 1, "2.5",
         {REQUEST, FEATURE_REQUEST}},
        {"2D 1B is not the K95 RGB PLATINUM", [] { Answer({KEYBOARD, 0x2D, 0x1B}); }, DEVICE_TYPE_KEYBOARD, 0, 0, "1.0",
         {REQUEST}},
        {"an unlisted keyboard is model 0", [] { Answer(Keyboard(0x1B13, 3)); }, DEVICE_TYPE_KEYBOARD, 0, 3, "1.0",
         {REQUEST}},
        {"layout 5 is no layout", [] { Answer(Keyboard(0x1B49, 5)); }, DEVICE_TYPE_KEYBOARD, 4, 0, "1.0", {REQUEST}},
        {"a mouse has no model or layout", [] { Answer({MOUSE, 0x1B, 0x2D, 2}); }, DEVICE_TYPE_MOUSE, 0, 0, "1.0",
         {REQUEST, SOFTWARE_CONTROL}},
        {"mousemat reply 34 0A is the ST100 stand", [] { Answer({PAD, 0x34, 0x0A}); }, DEVICE_TYPE_HEADSET_STAND, 0, 0,
         "1.0", {REQUEST, SOFTWARE_CONTROL}},
        {"mousemat reply 0A 34 is a mousemat", [] { Answer({PAD, 0x0A, 0x34}); }, DEVICE_TYPE_MOUSEMAT, 0, 0, "1.0",
         {REQUEST, SOFTWARE_CONTROL}},
        {"two replies without a kind, then a mouse",
         [] {
             // First attempt: an input report arrives, 0x55 is no kind, and the feature report is
             // not tried. Second: no input report is left, so a feature request follows and brings
             // 0xC3, again no kind. Third: the feature report brings the mouse with version 3.7.
             // The log is therefore one lone request, two pairs of request and feature request,
             // then software control.
             Answer({0x55});
             Answer({0xC3}, true);
             Answer({MOUSE, 0, 0, 0, 3, 7}, true);
         },
         DEVICE_TYPE_MOUSE, 0, 0, "3.7",
         {REQUEST, REQUEST, FEATURE_REQUEST, REQUEST, FEATURE_REQUEST, SOFTWARE_CONTROL}},
        {"a feature reply is read one byte later: C0 at byte 20 is no kind",
         [] {
             // Built by hand, since FirmwareReply() would move the kind to byte 21 for a feature
             // report. Byte 21 is zero here, so no attempt finds a kind.
             std::vector<uint8_t> reply(65, 0);
             reply[20] = KEYBOARD;
             FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, reply);
         },
         DEVICE_TYPE_UNKNOWN, 0, 0, "", {}},
        {"no answer: unknown, no version", [] {}, DEVICE_TYPE_UNKNOWN, 0, 0, "", {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CorsairPeripheralController> controller = Controller(c.replies);
        EXPECT_EQ(controller->GetDeviceType(), c.type);
        EXPECT_EQ(controller->GetKeyboardModel(), c.model);
        EXPECT_EQ(controller->GetLogicalLayout(), c.layout);
        EXPECT_EQ(controller->GetFirmwareString(), c.version);
        std::vector<std::string> traffic = HidTraffic(PATH);
        // Without a kind the controller gives up after its tenth request. The count covers the
        // output requests alone; feature requests are different lines.
        if(c.type == DEVICE_TYPE_UNKNOWN)
        {
            EXPECT_EQ(std::count(traffic.begin(), traffic.end(), REQUEST), 10) << "exactly 10 requests";
            continue;
        }
        ASSERT_GE(traffic.size(), c.starts_with.size());
        EXPECT_EQ(std::vector<std::string>(traffic.begin(), traffic.begin() + static_cast<long>(c.starts_with.size())),
                  c.starts_with);
    }
}

// The keyboard model of each reported product id, as the model table gives it.
TEST_F(CorsairV1ProtocolTest, KeyboardModelTable)
{
    const struct
    {
        uint16_t pid;
        int      model;
    } rows[] = {
        {0x1B2D, 1}, {0x1B11, 2}, {0x1B3D, 3}, {0x1B38, 4}, {0x1B48, 4}, {0x1B49, 4},
        {0x1B55, 4}, {0x1B6B, 4}, {0x1B4F, 5}, {0x1B33, 6},
        // neighbours of listed ids are model 0
        {0x1B6C, 0}, {0x1B6A, 0}, {0x1B2E, 0}, {0x1B13, 0},
    };
    for(const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << std::hex << "product id 0x" << r.pid);
        // The bus id stays 0x1B49 for all rows and only the reply changes, so 0x1B13 must give 0
        // although the bus id would give 4.
        std::unique_ptr<CorsairPeripheralController> controller = Controller([&] { Answer(Keyboard(r.pid, 1)); });
        // A controller that got no usable reply also has model 0, so this keeps the rows that
        // expect 0 from passing by accident.
        EXPECT_EQ(controller->GetDeviceType(), DEVICE_TYPE_KEYBOARD);
        EXPECT_EQ(controller->GetKeyboardModel(), r.model);
    }
}

// Checks the startup reports in order and their exact number: the request, the reports listed in
// the case and the key lists. K95 RGB PLATINUM: 1 + 3 + 4 = 8. K95 RGB: 1 + 1 + 0 = 2, since it
// gets neither software control nor key lists.
TEST_F(CorsairV1ProtocolTest, StartupSetsUpLightingByKind)
{
    const std::string key_mode_open = "output 00 07 05 08 00 01 /65";
    struct Case
    {
        const char*              what;
        Firmware                 reply;
        std::vector<std::string> after_request;    // up to the key-mode lists
        size_t                   lists;
    } cases[] = {
        {"mouse: k = 1", {MOUSE}, {SOFTWARE_CONTROL, "output 00 07 05 02 00 01 /65"}, 0},
        {"mousemat: k = 4", {PAD}, {SOFTWARE_CONTROL, "output 00 07 05 02 00 04 /65"}, 0},
        {"stand: k = 3", {PAD, 0x34, 0x0A}, {SOFTWARE_CONTROL, "output 00 07 05 02 00 03 /65"}, 0},
        {"K95 RGB: lighting setup only", Keyboard(0x1B11), {"output 00 07 05 02 00 03 /65"}, 0},
        {"K70 LUX RGB: lighting setup only", Keyboard(0x1B33, 1), {"output 00 07 05 02 00 03 /65"}, 0},
        {"K95 RGB PLATINUM: key-mode model", Keyboard(0x1B2D),
         {SOFTWARE_CONTROL, "output 00 07 05 02 00 03 /65", key_mode_open}, 4},
        {"K55 RGB: key-mode model", Keyboard(0x1B3D),
         {SOFTWARE_CONTROL, "output 00 07 05 02 00 03 /65", key_mode_open}, 4},
        {"K68 RGB: key-mode model", Keyboard(0x1B4F),
         {SOFTWARE_CONTROL, "output 00 07 05 02 00 03 /65", key_mode_open}, 4},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dev = Detect(0x1B49, c.reply);
        ASSERT_NE(dev, nullptr);
        std::vector<std::string> traffic = HidTraffic(PATH);
        ASSERT_EQ(traffic.size(), 1 + c.after_request.size() + c.lists);
        EXPECT_EQ(traffic[0], REQUEST);
        const auto after = traffic.begin() + 1;
        EXPECT_EQ(std::vector<std::string>(after, after + static_cast<long>(c.after_request.size())), c.after_request);
    }
}

// Four lists of 30 pairs carry 120 key indices in all cases. Up to index 131 there are 132
// indices, of which 12 are skipped; the ANSI K70 RGB MK.2 goes up to 136, which is 137 indices,
// and skips 17.
TEST_F(CorsairV1ProtocolTest, KeyModeListsSkipTheLayoutsMissingKeys)
{
    const std::set<int> not_ansi = {49, 63, 65, 66, 81, 83, 85, 111, 126, 127, 128, 129};
    const std::set<int> ansi     = {63, 65, 66, 80, 83, 85, 111, 120, 126, 127, 128, 129};
    // Seven values here and 120 to 129 from the loop make 17. Against the other ANSI set this adds
    // 121 to 125, which the higher indices 132 to 136 make up for.
    std::set<int>       ansi_mk2 = {63, 65, 66, 80, 83, 85, 111};
    for(int i = 120; i <= 129; i++)
    {
        ansi_mk2.insert(i);
    }
    struct Case
    {
        const char*   what;
        Firmware      reply;
        std::set<int> skipped;
        int           last;
    } cases[] = {
        {"ISO K70 RGB MK.2", Keyboard(0x1B49, 2), not_ansi, 131},
        {"no layout, K95 RGB PLATINUM", Keyboard(0x1B2D, 0), not_ansi, 131},
        {"JIS K68 RGB", Keyboard(0x1B4F, 4), not_ansi, 131},
        {"ANSI K95 RGB PLATINUM", Keyboard(0x1B2D, 1), ansi, 131},
        {"ANSI K70 RGB MK.2", Keyboard(0x1B49, 1), ansi_mk2, 136},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dev = Detect(0x1B49, c.reply);
        ASSERT_NE(dev, nullptr);
        std::vector<int> sent;
        size_t           lists = 0;
        for(const std::vector<uint8_t>& w : Writes())
        {
            if(w[1] != 0x07 || w[2] != 0x40)
            {
                continue;
            }
            lists++;
            EXPECT_EQ(w[3], 0x1E);
            // Pairs of key index and 0xC0 fill the report from byte 5: (65 - 5) / 2 = 30, the 0x1E
            // checked at byte 3.
            for(size_t at = 5; at + 1 < w.size(); at += 2)
            {
                sent.push_back(w[at]);
                EXPECT_EQ(w[at + 1], 0xC0);
            }
        }
        EXPECT_EQ(lists, 4u);
        std::vector<int> expected;
        for(int i = 0; i <= c.last; i++)
        {
            if(!c.skipped.count(i))
            {
                expected.push_back(i);
            }
        }
        ASSERT_EQ(expected.size(), 120u);
        EXPECT_EQ(sent, expected);
    }
}

// One LED is lit and the whole frame compared. Red, green and blue each form a plane, sent as
// three data reports and a closing one. A plane has one byte per position, 60 in each data report,
// so position 144 (Light Bar 1) is byte 5 + 24 of the third report.
TEST_F(CorsairV1ProtocolTest, KeyboardFrameIsThreePlanesInTwelveReports)
{
    struct Case
    {
        const char* what;
        uint16_t    pid;
        uint8_t     tail;
        uint32_t    led;
        size_t      position;
    } cases[] = {
        {"K95 RGB PLATINUM: Light Bar 1", 0x1B2D, 48, 120, 144},
        {"K95 RGB PLATINUM: Preset", 0x1B2D, 48, 119, 125},
        {"K95 RGB: M3", 0x1B11, 48, 134, 47},
        {"K70 RGB MK.2: Profile", 0x1B49, 24, 115, 125},
        {"K70 LUX RGB: Logo Left", 0x1B33, 24, 113, 47},
        {"K68 RGB: ISO backslash", 0x1B4F, 24, 112, 114},
        {"unlisted keyboard: ISO slash", 0x1B13, 24, 111, 16},
        {"unlisted keyboard: Number Pad .", 0x1B13, 24, 110, 141},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dev = Detect(c.pid, Keyboard(c.pid));
        ASSERT_NE(dev, nullptr);
        ASSERT_LT(c.led, dev->leds.size());
        dev->SetColor(c.led, ToRGBColor(0x11, 0x22, 0x33));
        // TrafficOf() clears the log first, which leaves Writes() with this frame and without the
        // startup reports.
        TrafficOf(*dev, [](RGBController& d) { d.UpdateLEDs(); });
        std::vector<std::vector<uint8_t>> w = Writes();
        ASSERT_EQ(w.size(), 12u);
        const uint8_t expected_byte[] = {0x11, 0x22, 0x33};
        for(uint8_t p = 0; p < 3; p++)
        {
            SCOPED_TRACE("plane " + std::to_string(p + 1));
            const std::vector<uint8_t>* r = &w[4 * p];
            EXPECT_EQ(Hex(std::vector<uint8_t>(r[0].begin(), r[0].begin() + 5)), "00 7f 01 3c 00");
            EXPECT_EQ(Hex(std::vector<uint8_t>(r[1].begin(), r[1].begin() + 5)), "00 7f 02 3c 00");
            EXPECT_EQ(Hex(std::vector<uint8_t>(r[2].begin(), r[2].begin() + 5)), Hex({0x00, 0x7F, 0x03, c.tail, 0x00}));
            // The closing report carries the plane's number, counted from 1, and ends in 2 for the
            // third plane and in 1 for the other two.
            EXPECT_EQ(TrafficLine("output", r[3], r[3].size()),
                      TrafficLine("output", {0x00, 0x07, 0x28, static_cast<uint8_t>(p + 1), 0x03,
                                             static_cast<uint8_t>(p == 2 ? 2 : 1)}, 65));
            std::vector<uint8_t> plane;
            plane.insert(plane.end(), r[0].begin() + 5, r[0].end());
            plane.insert(plane.end(), r[1].begin() + 5, r[1].end());
            plane.insert(plane.end(), r[2].begin() + 5, r[2].end());
            std::vector<uint8_t> expected(180, 0);
            expected[c.position] = expected_byte[p];
            EXPECT_EQ(plane, expected);
        }
    }
}

// These devices take a whole update in one report. The mouse fills it: 5 leading bytes and 15
// groups of 4 make 65. On the stand LED 8 goes out fifth, between LEDs 3 and 4.
TEST_F(CorsairV1ProtocolTest, OneReportDevices)
{
    auto colour_leds = [](std::vector<std::pair<uint32_t, rgb_color>> set) {
        return [set](RGBController& d) {
            for(const auto& [led, color] : set)
            {
                d.SetColor(led, color);
            }
            d.UpdateLEDs();
        };
    };
    const rgb_color a = ToRGBColor(1, 2, 3);
    const rgb_color b = ToRGBColor(0x0A, 0x0B, 0x0C);
    struct Case
    {
        const char*                         what;
        Firmware                            reply;
        std::function<void(RGBController&)> act;
        std::string                         traffic;
    } cases[] = {
        {"K55 RGB: zone colours only", Keyboard(0x1B3D),
         colour_leds({{0, a}, {1, ToRGBColor(4, 5, 6)}, {2, ToRGBColor(7, 8, 9)}}),
         "output 00 07 25 00 00 01 02 03 04 05 06 07 08 09 /65"},
        {"mouse: 15 groups of index and colour", {MOUSE}, colour_leds({{0, a}, {14, b}}),
         "output 00 07 22 0f 00 00 01 02 03 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 06 00 00 00"
         " 07 00 00 00 08 00 00 00 09 00 00 00 0a 00 00 00 0b 00 00 00 0c 00 00 00 0d 00 00 00 0e 0a 0b 0c /65"},
        {"mousemat: 15 colours", {PAD}, colour_leds({{0, a}, {14, b}}),
         "output 00 07 22 0f 00 01 02 03" + RepeatBytes(13, "00 00 00") + " 0a 0b 0c /65"},
        {"stand: nine colours, the logo fifth", {PAD, 0x34, 0x0A},
         colour_leds({{0, ToRGBColor(0x01, 0x02, 0x03)}, {1, ToRGBColor(0x11, 0x12, 0x13)},
                      {2, ToRGBColor(0x21, 0x22, 0x23)}, {3, ToRGBColor(0x31, 0x32, 0x33)},
                      {4, ToRGBColor(0x41, 0x42, 0x43)}, {5, ToRGBColor(0x51, 0x52, 0x53)},
                      {6, ToRGBColor(0x61, 0x62, 0x63)}, {7, ToRGBColor(0x71, 0x72, 0x73)},
                      {8, ToRGBColor(0x81, 0x82, 0x83)}}),
         "output 00 07 22 09 00 01 02 03 11 12 13 21 22 23 31 32 33 81 82 83 41 42 43 51 52 53 61 62 63 71 72 73 /65"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dev = Detect(0x1B3D, c.reply);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(TrafficOf(*dev, c.act), std::vector<std::string>{c.traffic});
        EXPECT_EQ(TrafficOf(*dev, [](RGBController& d) { d.UpdateSingleLED(0); }), std::vector<std::string>{c.traffic})
            << "a single LED sends every colour";
    }
}
