/*
 * Runs the VialRGB controller, its adapter and its detectors against a simulated HID device and
 * checks both the decoded state and the bytes written. Script turns a FakeVial description into
 * queued replies, each tied to the start of the request it answers, so a test shapes the keyboard
 * before anything talks to it. The fixture builds a bare controller or the adapter on top of it,
 * and Sent filters the recorded output reports by command. The fake HID state is shared by
 * everything here, so replies must be queued after a reset and before the controller is built. The
 * last test runs a whole detection pass, with fixed and settings-listed keyboards side by side.
 */
#include "DetectionFixture.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HidTraffic.h"
#include "ModeRows.h"

#include "Controllers/QMKController/QMKLumivexController/QMKLumivexControllerDetect.h"
#include "Controllers/QMKController/QMKVialRGBController/QMKVialRGBController.h"
#include "Controllers/QMKController/QMKVialRGBController/QMKVialRGBControllerDetect.h"
#include "Controllers/QMKController/QMKVialRGBController/RGBController_QMKVialRGB.h"
#include "HsvColor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw-vial";

// The prefix is matched against a request as it is written, so it begins with the report id 0. The
// reply has no report id and begins directly with its payload.
void Reply(std::vector<uint8_t> prefix, std::vector<uint8_t> reply)
{
    // Test data spells out just the leading bytes; the resize pads the rest with zeros to a full
    // reply.
    reply.resize(QMKVialRGBController::REPLY_SIZE);
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, std::move(prefix), std::move(reply));
}

// Describes a keyboard that passes every support check by default. A test changes the one field it
// is about and leaves the others working.
struct FakeVial
{
    uint8_t                            via         = 9;
    uint8_t                            vial        = 6;
    uint8_t                            flags       = 1;
    bool                               answers_id  = true;
    // One inner list per reply packet, without the id 0. The marker 0xFFFF is an ordinary element
    // here, so a test can leave it out to get a walk that is never told to stop.
    std::vector<std::vector<uint16_t>> effect_replies = {{1, 2, 3, 0xFFFF}};
    // row, column, key code per LED
    std::vector<std::array<uint8_t, 3>> leds = {{0, 0, 4}, {0, 1, 5}, {1, 0xFF, 0}};
    // When false, Script stops before the LED count, so the LED records, key codes and current
    // effect stay unanswered too.
    bool                                answers_leds = true;
    uint16_t                            effect = 0;
    uint8_t                             speed = 0, hue = 0, sat = 0, val = 0;
};

// Queues the replies for a complete identification: versions, effect list, LEDs, then the current
// effect. Call it after a reset, since a reset afterwards would discard the queue.
void Script(const FakeVial& k)
{
    Reply({0, 0x01}, {0x01, 0, k.via, 0});
    if(k.answers_id)
    {
        // The version sits in the first four bytes, low byte first, the eight UID bytes follow,
        // and the flags land at index 12.
        Reply({0, 0xFE, 0x00}, {k.vial, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, k.flags});
    }
    Reply({0, 0x08, 0x40}, {0x08, 0x40, 1, 0});
    uint16_t last = 0;
    for(const auto& ids : k.effect_replies)
    {
        std::vector<uint8_t> r = {0x08, 0x42};
        for(uint16_t id : ids)
        {
            // Effect ids travel low byte first: 16 becomes 10 00 and the end marker becomes FF FF.
            r.push_back(uint8_t(id & 0xFF));
            r.push_back(uint8_t(id >> 8));
        }
        // The request for the next batch carries the last id already received. With a first batch
        // of 1 to 15, the first reply waits for 00 00 and the second for 0F 00.
        Reply({0, 0x08, 0x42, uint8_t(last & 0xFF), uint8_t(last >> 8)}, r);
        if(!ids.empty())
        {
            last = ids.back();
        }
    }
    if(!k.answers_leds)
    {
        return;
    }
    Reply({0, 0x08, 0x43}, {0x08, 0x43, uint8_t(k.leds.size()), 0});
    for(size_t i = 0; i < k.leds.size(); i++)
    {
        // Row and column are at bytes 5 and 6. The 9s are filler in the neighbouring bytes, so
        // reading a wrong offset shows up as a 9.
        Reply({0, 0x08, 0x44, uint8_t(i), 0}, {0x08, 0x44, 9, 9, 9, k.leds[i][0], k.leds[i][1], 9});
        // The key code is looked up by matrix position rather than LED index, and comes back high
        // byte first: code 5 is sent as 00 05.
        Reply({0, 0x04, 0x00, k.leds[i][0], k.leds[i][1]}, {0x04, 0, k.leds[i][0], k.leds[i][1], 0, k.leds[i][2], 0});
    }
    Reply({0, 0x08, 0x41}, {0x08, 0x41, uint8_t(k.effect), 0, k.speed, k.hue, k.sat, k.val});
}

// The using-declarations make the two update methods public here, so a test can call them directly
// and inspect the packets at once, whatever access the base class gives them.
template <class Adapter>
struct Hooked : Adapter
{
    using Adapter::Adapter;
    using Adapter::DeviceUpdateLEDs;
    using Adapter::DeviceUpdateMode;
};

// Returns the recorded writes with this command pair, in the order they were recorded. Byte 0 is
// the report id, so the command is at index 1 and the sub-command at index 2; shorter reports are
// skipped.
std::vector<std::vector<uint8_t>> Sent(uint8_t command, uint8_t sub)
{
    std::vector<std::vector<uint8_t>> out;
    for(const auto& r : OutputReports(PATH))
    {
        if(r.size() > 2 && r[1] == command && r[2] == sub)
        {
            out.push_back(r);
        }
    }
    return out;
}

class QMKVialRGBTest : public ::testing::Test
{
protected:
    // Also called from inside test loops, where it wipes the reports and replies of the previous
    // row and plugs the device in again.
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::VirtualDevice v = HidRecord(PATH, 0x20A0, 0x422D, 1, 0xFF60, 0x61, L"VL-1");
        v.product_string         = L"YMDK 84";
        v.manufacturer_string    = L"YMDK";
        FakeHid::AddDevice(v);
    }
    void TearDown() override { FakeHid::Reset(); }

    std::unique_ptr<QMKVialRGBController> Controller(const FakeVial& k)
    {
        // The replies have to be queued before the controller exists, because the tests expect its
        // identification results as soon as it is built.
        Script(k);
        return std::make_unique<QMKVialRGBController>(hid_open_path(PATH), PATH);
    }

    std::unique_ptr<Hooked<RGBController_QMKVialRGB>> Adapter(const FakeVial& k)
    {
        // release() passes the raw pointer on, so the fixture no longer owns the controller once
        // the adapter is built.
        return std::make_unique<Hooked<RGBController_QMKVialRGB>>(Controller(k).release());
    }
};

TEST_F(QMKVialRGBTest, IdentificationReadsVersionsEffectsAndLeds)
{
    auto c = Controller({});
    ASSERT_TRUE(c->IsRGBSupported());
    EXPECT_EQ(c->GetVersionString(), "VIA: 9\r\nVial: 6\r\nVialRGB: 1\r\nUID: 0102030405060708");
    EXPECT_EQ(c->GetName(), "YMDK 84");
    EXPECT_EQ(c->GetSerialString(), "VL-1");
    EXPECT_EQ(c->GetLEDCount(), 3u);
    EXPECT_EQ(c->GetKeycode(1), 5u);
    // Index 3 counts from after the two echoed command bytes, so it is byte 5 of the reply: the
    // row, which is 1 for the third LED.
    EXPECT_EQ(c->GetLEDInfo(2)[3], 1u);
    // Every read must carry a finite timeout, because a blocking read would hang on a keyboard
    // that stays silent.
    for(int t : ReadTimeouts(PATH))
    {
        EXPECT_EQ(t, 1000);
    }
}

// Effect 0 is counted although no reply lists it. Ids 1 to 3 therefore give four effects, and a
// keyboard that answers no effect request still has one and still counts as supported.
TEST_F(QMKVialRGBTest, EffectsWalkEndsAtTheEndMarkerOrWithoutReply)
{
    std::vector<uint16_t> fifteen;
    for(uint16_t i = 1; i <= 15; i++)
    {
        fifteen.push_back(i);
    }
    struct Row
    {
        std::vector<std::vector<uint16_t>> replies;
        size_t                             effects;
        size_t                             requests;
    } rows[] = {
        {{{1, 2, 3, 0xFFFF}}, 4, 1},
        {{fifteen, {16, 0xFFFF}}, 17, 2},
        {{fifteen}, 16, 2},    // the second request gets no reply
        {{}, 1, 1},
    };
    for(const Row& r : rows)
    {
        SetUp();
        FakeVial k;
        k.effect_replies = r.replies;
        auto c           = Controller(k);
        EXPECT_TRUE(c->IsRGBSupported());
        ASSERT_EQ(c->GetSupportedEffectCount(), r.effects);
        EXPECT_EQ(c->GetSupportedEffect(0), 0u);
        // The ids in these rows run without gaps from 0, so the last index equals the last id.
        // This also proves that 0xFFFF was not stored as an effect.
        EXPECT_EQ(c->GetSupportedEffect(r.effects - 1), r.effects - 1);
        EXPECT_EQ(Sent(0x08, 0x42).size(), r.requests);
    }
}

// Each row breaks a single condition of an otherwise supported keyboard. Detection must return an
// empty list and also close the device it opened for probing.
TEST_F(QMKVialRGBTest, KeyboardsWithoutVialRGBBuildNothing)
{
    FakeClock clock;
    struct Row
    {
        const char* what;
        FakeVial    k;
    } rows[] = {
        {"VIA 8", {.via = 8}},
        {"Vial 3", {.vial = 3}},
        {"no VialRGB flag", {.flags = 0}},
        {"no keyboard id", {.answers_id = false}},
        {"no LED count", {.answers_leds = false}},
    };
    for(const Row& r : rows)
    {
        SetUp();
        FakeHid::SetTimedReads();
        Script(r.k);
        FakeHid::VirtualDevice record = HidRecord(PATH, 0x20A0, 0x422D, 1, 0xFF60, 0x61);
        hid_device_info        info   = FakeHid::InfoOf(record);
        EXPECT_TRUE(DetectQMKVialRGBControllers(&info, "YMDK 84").empty()) << r.what;
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 0) << r.what;
        for(int t : ReadTimeouts(PATH))
        {
            EXPECT_EQ(t, 1000) << r.what;
        }
    }
}

// Hue is scaled from degrees to a byte with integer division, so 120 degrees gives 85 and 359
// gives 255; a negative hue becomes 0. Twenty colours split into packets of 9, 9 and 2, starting
// at LEDs 0, 9 and 18.
TEST_F(QMKVialRGBTest, ColoursGoOutNinePerPacketAsHueBytes)
{
    for(int d = 0; d < 360; d++)
    {
        ASSERT_EQ(QMKHueByte(d), d * 256 / 360) << d;
    }
    EXPECT_EQ(QMKHueByte(-1), 0);
    auto                   c = Controller({});
    // Colours hold red in the lowest byte, so 0x0000FF is red and 0x00FF00 is green.
    std::vector<rgb_color> colors(20, 0x0000FF);
    colors[19] = 0x00FF00;
    FakeHid::ClearReports();
    // The count passed in decides how many packets go out, not the three LEDs the keyboard
    // reported.
    c->SetLEDs(20, colors.data());
    auto packets = Sent(0x07, 0x42);
    ASSERT_EQ(packets.size(), 3u);
    // Nine bytes printed as two digits with spaces between take 26 characters: report id, two
    // command bytes, a two-byte start index, the count, then hue, saturation and value of the
    // first LED.
    EXPECT_EQ(Hex(packets[0]).substr(0, 26), "00 07 42 00 00 09 00 ff ff");
    EXPECT_EQ(packets[1][3], 9);
    EXPECT_EQ(packets[2][3], 18);
    EXPECT_EQ(packets[2][5], 2);
    // Colours start at byte 6 and take three bytes each, so byte 9 is the hue of the packet's
    // second LED, number 19, which is green.
    EXPECT_EQ(packets[2][9], 85);
}

// A keyboard that lists every effect id and one past the table: one mode per
// known id, in list order, with the table's names and speed flags.
TEST_F(QMKVialRGBTest, EveryEffectIdGivesItsMode)
{
    FakeVial k;
    // Fifteen ids fill a batch, so the follow-up requests carry 15, 30 and 45. The end marker
    // arrives alone in the fourth reply, and 45 is the id that must not produce a mode.
    k.effect_replies = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                        {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30},
                        {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45},
                        {0xFFFF}};
    auto           dev    = Adapter(k);
    const uint32_t SPEC   = MODE_COLORS_MODE_SPECIFIC;
    const ModeRow  rows[] = {
        {"Off", 0, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Direct", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 2, 0x40, 1, 1, 1, SPEC, 0, 0, 0, 0},
        {"Alphas Mods", 3, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Gradient Up Down", 4, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Gradient Left Right", 5, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Breathing", 6, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Band Sat", 7, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Band Val", 8, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Band Pinwheel Sat", 9, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Band Pinwheel Val", 10, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Band Spiral Sat", 11, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Band Spiral Val", 12, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Cycle All", 13, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Cycle Left Right", 14, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Cycle Up Down", 15, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Rainbow Moving Chevron", 16, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Cycle Out In", 17, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Cycle Out In Dual", 18, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Cycle Pinwheel", 19, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Cycle Spiral", 20, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Dual Beacon", 21, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Rainbow Beacon", 22, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Rainbow Pinwheels", 23, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Raindrops", 24, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Jellybean Raindrops", 25, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Hue Breathing", 26, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Hue Pendulum", 27, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Hue Wave", 28, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Typing Heatmap", 29, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Digital Rain", 30, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Solid Reactive Simple", 31, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Solid Reactive", 32, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Solid Reactive Wide", 33, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Solid Reactive Multiwide", 34, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Solid Reactive Cross", 35, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Solid Reactive Multicross", 36, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Solid Reactive Nexus", 37, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Solid Reactive Multinexus", 38, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Splash", 39, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Multisplash", 40, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Solid Splash", 41, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Solid Multisplash", 42, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Pixel Rain", 43, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
        {"Pixel Fractal", 44, 0x41, 1, 1, 1, SPEC, 0, 0, 255, 128},
    };
    ExpectModeRows(dev->modes, rows);
    EXPECT_EQ(dev->active_mode, 0);
}

TEST_F(QMKVialRGBTest, AdapterOffersSupportedEffectsAndAdoptsTheCurrentOne)
{
    FakeVial k;
    // Id 50 has no mode and must drop out without disturbing the rest.
    k.effect_replies = {{1, 2, 13, 50, 0xFFFF}};
    k.effect         = 13;
    k.speed          = 200;
    auto dev         = Adapter(k);
    std::vector<std::string> names;
    for(const mode& m : dev->modes)
    {
        names.push_back(m.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Off", "Direct", "Static", "Cycle All"}));
    // active_mode is a position in the mode list, not an effect id: effect 13 is the fourth mode
    // offered, hence 3.
    EXPECT_EQ(dev->active_mode, 3);
    EXPECT_EQ(dev->modes[3].speed, 200u);
    // The reported speed goes to the current effect; Static has no speed and stays at 0.
    EXPECT_EQ(dev->modes[2].speed, 0u);
    EXPECT_EQ(dev->modes[3].flags, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_SPEED);
    EXPECT_EQ(dev->description, "QMK VialRGB Device");
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].matrix_map.height, 1u);    // the LED with row 1 has column 0xFF
    EXPECT_EQ(dev->zones[0].matrix_map.map, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(dev->leds[0].name, "Key: A");
    EXPECT_EQ(dev->leds[2].name, "");

    // The expected bytes after the command are the effect id low byte first, the speed, then hue,
    // saturation and value. For these three modes list position and effect id coincide.
    struct Row
    {
        int         active;
        rgb_color   color;
        const char* sent;
    } rows[] = {{0, 0, "00 07 41 00 00 00 00 00 00"},
                {1, 0, "00 07 41 01 00 00 00 00 00"},
                {2, 0x0000FF, "00 07 41 02 00 00 00 ff ff"}};
    for(const Row& r : rows)
    {
        FakeHid::ClearReports();
        dev->active_mode = r.active;
        if(r.active == 2)
        {
            dev->modes[2].colors = {r.color};
        }
        dev->DeviceUpdateMode();
        ASSERT_EQ(Sent(0x07, 0x41).size(), 1u);
        EXPECT_EQ(Hex(Sent(0x07, 0x41)[0]).substr(0, 26), r.sent);
    }
}

TEST_F(QMKVialRGBTest, StaticStartsInTheKeyboardsColour)
{
    FakeVial k;
    k.effect = 2;
    k.hue    = 128;
    k.sat    = 255;
    k.val    = 255;
    auto dev = Adapter(k);
    EXPECT_EQ(dev->active_mode, 2);
    // Hue byte 128 is 180 degrees, which is cyan. With red in the lowest byte, full green and blue
    // read 0xFFFF00.
    EXPECT_EQ(dev->modes[2].colors[0], 0xFFFF00u);

    SetUp();
    k.effect = 40;    // not supported: the first mode stays
    EXPECT_EQ(Adapter(k)->active_mode, 0);
}

class QMKListedDetectionTest : public HIDFamilyDetectionTest<&DetectQMKVialRGBControllers>
{
};

TEST_F(QMKListedDetectionTest, FixedAndListedKeyboardsAreDetected)
{
    const HIDRegistration rows[] = {{"Raspberry Pi 500+", 0x2E8A, 0x0011, -1, 0xFF60, 0x61},
                                    {"YMDK 84", 0x20A0, 0x422D, -1, 0xFF60, 0x61}};
    // The macro ends the test when a fatal check fails inside the helper, which by itself would
    // only return from the helper.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));

    FakeHid::VirtualDevice vial = HidRecord(PATH, 0x20A0, 0x422D, 1, 0xFF60, 0x61);
    vial.product_string         = L"YMDK 84";
    FakeHid::AddDevice(vial);
    Script({});
    // This keyboard is listed in the settings below but has no replies queued, so it must not show
    // up among the controllers.
    FakeHid::AddDevice(HidRecord("/dev/hidraw-listed", 0x1234, 0x5678, 2, 0xFF60, 0x61));

    // A listed keyboard speaking the LED protocol, revision 9.
    const std::string qmk = "/dev/hidraw-qmk9";
    FakeHid::AddDevice(HidRecord(qmk, 0xFEED, 0x6060, 1, 0xFF60, 0x61));
    auto reply = [&qmk](std::vector<uint8_t> prefix, std::vector<uint8_t> r)
    {
        r.resize(65);
        FakeHid::QueueReplyAfter(qmk, FakeHid::Report::Read, prefix, r);
    };
    // Queued twice so that a second version request in the same pass is answered as well.
    reply({0, 1}, {1, 9});
    reply({0, 1}, {1, 9});
    reply({0, 3}, {3, 1, 1, 'P', 'l', 'a', 'n', 'c', 'k', 0, 'O', 0});
    reply({0, 4}, {4, 1});
    reply({0, 6, 1}, {6, 0x32});
    reply({0, 5, 0}, {5, 0, 0, 4, 1, 1, 1, 4});

    // The ids are hexadecimal text without a prefix: "FEED" and "6060" match the device added
    // above as 0xFEED and 0x6060.
    settings->SetSettings("QMKLumivexDevices",
                          {{"devices", {{{"name", "Planck"}, {"usb_vid", "FEED"}, {"usb_pid", "6060"}}}}});
    settings->SetSettings("QMKVialRGBDevices",
                          {{"devices", {{{"name", "Listed Vial"}, {"usb_vid", "1234"}, {"usb_pid", "5678"}}}}});
    dm->RegisterDynamicDetector("QMK Lumivex Devices", DetectQMKLumivexDynamic);
    dm->RegisterDynamicDetector("QMK VialRGB Devices", DetectQMKVialRGBDynamic);
    RunPass();
    std::vector<std::string> names = ControllerNames();
    // Sorting keeps the comparison independent of the order in which the detectors ran.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Planck", "YMDK 84"}));
    // A keyboard found through a settings list must also get its own entry under the detector
    // settings.
    EXPECT_EQ(DetectorSettings()["detectors"].count("Planck"), 1u);
}
}
