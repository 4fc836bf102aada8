/*
 * Tests the controller built for a two-interface HID speaker set against a fake HID layer and a
 * fake clock. Make registers the fake devices, queues one state reply and runs detection, which
 * uses that reply to choose the starting mode. A test then changes modes or LEDs, waits for the
 * device to go idle and compares the recorded traffic with exact report texts. Replies must be
 * queued before the action that asks for them, and a test that expects a command to be skipped
 * must update `state` itself, because the replies are built from it and not from what was sent.
 */
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "MatrixRows.h"
#include "AdapterTables.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/KlipschProMediaController/KlipschLuminaControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

namespace
{
const char* COMMAND   = "/dev/hidraw20";
const char* STREAMING = "/dev/hidraw21";

// Both records carry the same vendor and product numbers, so only the path, the interface number
// and the usage tell the command interface from the streaming one.
const FakeHid::VirtualDevice SPEAKERS = HidRecord(COMMAND, 0x18B5, 0x0070, 4, 0xFF00, 0x01);
const FakeHid::VirtualDevice STREAM   = HidRecord(STREAMING, 0x18B5, 0x0070, 5, 0xFF00, 0x02);

// A traffic line gives the direction, the leading bytes and, after the slash, the full report
// length. Commands() compares whole lines with this text, so it must match the query exactly.
const std::string QUERY = "output 00 a5 5a 70 /257";

// The cases below fill this by position, so the field order matters: {3, 40} means effect 3 at
// brightness 40 with the other defaults kept.
struct State
{
    uint8_t     effect     = 3;
    uint8_t     brightness = 100;
    rgb_color   color_1    = 0;
    rgb_color   color_2    = 0;
    std::string serial     = "KL123";
    std::string firmware   = "1.2.3";
};

// Builds the 257-byte reply to a state query. Index 0 stays zero, as the report number does in the
// output reports, so the payload starts at index 1.
std::vector<uint8_t> StateReply(const State& s)
{
    std::vector<uint8_t> r(257, 0);
    r[1]  = 0xA5;
    r[2]  = 0x5A;
    r[3]  = 0x70;
    r[13] = s.effect;
    // The texts go in before the brightness and colours because long ones run over them: 40
    // characters from 14 reach index 53, and 20 from 35 reach index 54. The later writes put the
    // bytes at 50 and 54 right again.
    std::copy(s.serial.begin(), s.serial.end(), r.begin() + 14);
    std::copy(s.firmware.begin(), s.firmware.end(), r.begin() + 35);
    r[50] = s.brightness;
    const rgb_color c[] = {s.color_1, s.color_2};
    for(int i = 0; i < 2; i++)
    {
        // Three bytes per colour, red first: the first colour fills 54 to 56 and the second 57 to
        // 59.
        r[54 + 3 * i] = static_cast<uint8_t>(RGBGetRValue(c[i]));
        r[55 + 3 * i] = static_cast<uint8_t>(RGBGetGValue(c[i]));
        r[56 + 3 * i] = static_cast<uint8_t>(RGBGetBValue(c[i]));
    }
    return r;
}

void QueueStates(const State& s, int count)
{
    for(int i = 0; i < count; i++)
    {
        FakeHid::QueueReply(COMMAND, FakeHid::Report::GetInput, StateReply(s));
    }
}

// Detects a fresh device that reports `s`. The reset drops whatever an earlier call registered, so
// `s` alone decides the starting mode.
std::unique_ptr<RGBController> Make(const State& s, bool with_streaming = true)
{
    FakeHid::Reset();
    FakeHid::AddDevice(SPEAKERS);
    if(with_streaming)
    {
        FakeHid::AddDevice(STREAM);
    }
    // Detection needs this one reply; with none queued it gives up, as the silent device test
    // shows.
    QueueStates(s, 1);
    hid_device_info info = FakeHid::InfoOf(SPEAKERS);
    return TakeSingleAdapter(DetectKlipschLuminaWrappedControllers(default_hidapi_wrapper, &info, "Klipsch ProMedia Lumina"));
}

// The traffic of the command interface without the state queries.
std::vector<std::string> Commands()
{
    std::vector<std::string> out;
    for(const std::string& line : HidTraffic(COMMAND))
    {
        // rfind with position 0 matches only at the start of the line, so this drops the state
        // replies and keeps the outputs that are not queries.
        if(line != QUERY && line.rfind("input", 0) != 0)
        {
            out.push_back(line);
        }
    }
    return out;
}

class KlipschTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The controller goes first, while the fake devices it has open still exist.
        dev.reset();
        FakeHid::Reset();
    }

    // Runs `act` with `queries` state replies queued; the commands it sent.
    std::vector<std::string> After(const std::function<void()>& act, int queries = 1)
    {
        // Waiting first keeps traffic from earlier work out of the result, and the second wait
        // lets the update finish before the traffic is read.
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        FakeHid::ClearReports();
        QueueStates(state, queries);
        act();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return Commands();
    }

    FakeClock                      clock;
    State                          state;
    std::unique_ptr<RGBController> dev;
};

using KlipschDetection = HIDFamilyDetectionTest<&DetectKlipschLuminaHIDControllers, &DetectKlipschLuminaWrappedControllers>;
}

TEST_F(KlipschTest, IdentityZonesAndStartingMode)
{
    dev = Make(state);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {"Klipsch ProMedia Lumina", "Klipsch", "Klipsch ProMedia Lumina Device", "1.2.3", "KL123",
                          "HID: /dev/hidraw20", DEVICE_TYPE_SPEAKER});
    // The row order matters to the other tests, which select modes by index. Values from 256 up do
    // not fit the one-byte effect field: 256 and 257 go out as effect 4, 258 to 262 as effect 5,
    // and their colours tell them apart.
    const ModeRow modes[] = {
        {"Direct", 7, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 3, 0x50, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 2, 0x50, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Rainbow", 1, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Aurora Cool", 256, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Aurora Warm", 257, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Music React", 258, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Music React Blue Purple", 259, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Music React Cyan Blue", 260, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Music React Red Pink", 261, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Music React Yellow Orange", 262, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Off", 6, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, modes);
    ExpectBrightnessRanges(dev->modes, 0, 100, 100, true);
    const ZoneRow zones[] = {{"Left Satellite", ZONE_TYPE_MATRIX, 6, 6, 6, 0},
                             {"Right Satellite", ZONE_TYPE_MATRIX, 6, 6, 6, 0}};
    ExpectZoneRows(dev->zones, zones);
    // The bottom row reads 3 5 4 because LED 4 is Bottom Right and LED 5 is Bottom Center, so
    // index order is not left to right there.
    const char* const satellite[] = {"0 1 2", "3 5 4"};
    for(const zone& z : dev->zones)
    {
        SCOPED_TRACE(z.name);
        ExpectMatrixRows(z.matrix_map, satellite, 3);
    }
    // Values run on across both zones, 0 to 11, which is also the order of the colours in a Direct
    // frame.
    std::vector<std::pair<std::string, uint32_t>> leds;
    for(const led& l : dev->leds)
    {
        leds.emplace_back(l.name, l.value);
    }
    EXPECT_EQ(leds, (std::vector<std::pair<std::string, uint32_t>>{
                        {"Left Satellite Top Left", 0},       {"Left Satellite Top Center", 1},
                        {"Left Satellite Top Right", 2},      {"Left Satellite Bottom Left", 3},
                        {"Left Satellite Bottom Right", 4},   {"Left Satellite Bottom Center", 5},
                        {"Right Satellite Top Left", 6},      {"Right Satellite Top Center", 7},
                        {"Right Satellite Top Right", 8},     {"Right Satellite Bottom Left", 9},
                        {"Right Satellite Bottom Right", 10}, {"Right Satellite Bottom Center", 11}}));

    struct Case
    {
        const char* what;
        State       s;
        std::string mode;
    };
    // Effects 4 and 5 are shared by several presets, so the two reported colours choose among
    // them. A pair that fits none falls back to the first mode of that effect, and an unknown
    // effect falls back to Direct.
    const Case cases[] = {
        {"static", {3, 40}, "Static"},
        {"aurora with no preset's colours", {4, 40, 0x123456, 0x654321}, "Aurora Cool"},
        {"aurora warm", {4, 40, 0x0000FF, 0x007FFF}, "Aurora Warm"},
        {"music react cyan blue", {5, 40, 0xFFFF00, 0xFF0000}, "Music React Cyan Blue"},
        {"music react, other colours", {5, 40, 0x00FF00, 0xFF0000}, "Music React"},
        {"unknown effect", {9, 40}, "Direct"},
        // Texts that fill their fields with no zero byte stop at the field.
        {"long texts", {6, 40, 0, 0, std::string(40, 'S'), std::string(20, 'F')}, "Off"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> d = Make(c.s);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->modes[static_cast<std::size_t>(d->GetActiveMode())].name, c.mode);
        // The reported brightness reaches Direct too, whichever mode is active.
        EXPECT_EQ(d->modes[0].brightness, 40u);
        // Only the long texts case gets here. Its serial is cut to 15 characters, from index 14 to
        // 28, and its firmware to 5, from 35 to 39.
        if(c.s.serial.size() > 15)
        {
            EXPECT_EQ(d->GetSerial(), std::string(15, 'S'));
            EXPECT_EQ(d->GetVersion(), std::string(5, 'F'));
        }
    }
}

TEST_F(KlipschTest, SilentDeviceIsRefusedAfterFifteenSeconds)
{
    LogRecorder log;
    FakeHid::Reset();
    FakeHid::AddDevice(SPEAKERS);
    FakeHid::AddDevice(STREAM);
    hid_device_info info = FakeHid::InfoOf(SPEAKERS);
    // No reply is queued, so detection runs into its time limit, measured on the fake clock. The
    // warning below carries the device's own name even though "x" is passed here.
    EXPECT_TRUE(DetectKlipschLuminaWrappedControllers(default_hidapi_wrapper, &info, "x").empty());
    EXPECT_GE(clock.ElapsedMs(), 15000);
    EXPECT_LT(clock.ElapsedMs(), 15200);
    EXPECT_TRUE(log.Has(LL_WARNING, "[Klipsch ProMedia Lumina] No state report, skipping"));
    // A refused device must leave neither interface open.
    EXPECT_EQ(FakeHid::OpenHandles(COMMAND), 0);
    EXPECT_EQ(FakeHid::OpenHandles(STREAMING), 0);
    // The plain registration never builds anything.
    EXPECT_TRUE(DetectKlipschLuminaHIDControllers(&info, "x").empty());
}

TEST_F(KlipschTest, CommandsOnTheWire)
{
    dev = Make(state);
    ASSERT_NE(dev, nullptr);
    // Static, from Static: the effect is not sent again, its colour is.
    dev->SetModeColor(1, 0, ToRGBColor(0x10, 0x20, 0x30));
    // The byte after the command byte counts the bytes from a5 to the checksum, here 0d for 13.
    // The checksum brings their sum to zero modulo 256: the others add up to 0x256, and 0x56 +
    // 0xaa = 0x100. The mode's single colour is sent twice, once for each reported colour.
    EXPECT_EQ(After([&] { SelectMode(*dev, 1); }),
              (std::vector<std::string>{"output 00 a5 5a 70 1a 0d 00 10 20 30 10 20 30 aa /257"}));
    // The device now shows those colours: the same again sends nothing.
    state.color_1 = state.color_2 = ToRGBColor(0x10, 0x20, 0x30);
    EXPECT_TRUE(After([&] { dev->UpdateMode(); }).empty());
    // Breathing: effect 2 and its black colour, which equals the cleared ones.
    EXPECT_EQ(After([&] { SelectMode(*dev, 2); }), (std::vector<std::string>{"output 00 a5 5a 70 0b 08 00 02 7c /257"}));
    // 55 differs from the reported 100, so a brightness command with 0x37 follows the effect. The
    // other modes here keep 100 and send none.
    dev->SetModeBrightness(3, 55);
    EXPECT_EQ(After([&] { SelectMode(*dev, 3); }),
              (std::vector<std::string>{"output 00 a5 5a 70 0b 08 00 01 7d /257",
                                        "output 00 a5 5a 70 0f 09 00 01 37 41 /257"}));
    // Off sends only the effect.
    EXPECT_EQ(After([&] { SelectMode(*dev, 11); }), (std::vector<std::string>{"output 00 a5 5a 70 0b 08 00 06 78 /257"}));
    // A preset (Aurora Warm): its effect and colours.
    EXPECT_EQ(After([&] { SelectMode(*dev, 5); }),
              (std::vector<std::string>{"output 00 a5 5a 70 0b 08 00 04 7a /257",
                                        "output 00 a5 5a 70 1a 0d 00 ff 00 00 ff 7f 00 ed /257"}));
}

TEST_F(KlipschTest, EveryPresetSendsItsEffectAndColours)
{
    dev = Make(state);
    ASSERT_NE(dev, nullptr);
    // The device keeps reporting Static, so each preset sends its effect;
    // black colours equal the cleared ones and are not sent.
    const std::vector<std::vector<std::string>> expected = {
        {"output 00 a5 5a 70 0b 08 00 04 7a /257", "output 00 a5 5a 70 1a 0d 00 00 00 ff 00 ff ff 6d /257"},
        {"output 00 a5 5a 70 0b 08 00 04 7a /257", "output 00 a5 5a 70 1a 0d 00 ff 00 00 ff 7f 00 ed /257"},
        {"output 00 a5 5a 70 0b 08 00 05 79 /257"},
        {"output 00 a5 5a 70 0b 08 00 05 79 /257", "output 00 a5 5a 70 1a 0d 00 00 00 ff ff 00 ff 6d /257"},
        {"output 00 a5 5a 70 0b 08 00 05 79 /257", "output 00 a5 5a 70 1a 0d 00 00 ff ff 00 00 ff 6d /257"},
        {"output 00 a5 5a 70 0b 08 00 05 79 /257", "output 00 a5 5a 70 1a 0d 00 ff 00 00 ff 00 7f ed /257"},
        {"output 00 a5 5a 70 0b 08 00 05 79 /257", "output 00 a5 5a 70 1a 0d 00 ff ff 00 ff 7f 00 ee /257"},
    };
    // The presets start at mode index 4, so expected[0] is Aurora Cool and expected[6] is Music
    // React Yellow Orange.
    for(std::size_t i = 0; i < expected.size(); i++)
    {
        SCOPED_TRACE(dev->modes[4 + i].name);
        EXPECT_EQ(After([&] { SelectMode(*dev, static_cast<int>(4 + i)); }), expected[i]);
    }
}

TEST_F(KlipschTest, StreamingReportAndFrameSpacing)
{
    dev = Make(state);
    ASSERT_NE(dev, nullptr);
    // After returns only command interface traffic, so this test reads the streaming interface
    // itself.
    auto feature_reports = [] { return HidTraffic(STREAMING); };

    FakeHid::ClearReports();
    QueueStates(state, 1);
    SelectMode(*dev, 0);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(feature_reports(), (std::vector<std::string>{"feature 06 01 /2"}));
    // The device now reports Direct: selecting it again sends no feature report.
    state.effect = 7;
    FakeHid::ClearReports();
    QueueStates(state, 1);
    dev->UpdateMode();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_TRUE(feature_reports().empty());
    // Away and back: sent again.
    After([&] { SelectMode(*dev, 3); });
    // 1 is Rainbow's effect, so the device reports that it has left Direct and the feature report
    // is due again.
    state.effect = 1;
    FakeHid::ClearReports();
    QueueStates(state, 1);
    SelectMode(*dev, 0);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(feature_reports(), (std::vector<std::string>{"feature 06 01 /2"}));

    // Two frames asked for 10 ms apart go out 50 ms apart.
    for(int i = 0; i < 12; i++)
    {
        // Gives each channel its own value, 01 02 03 for LED 0 up to b1 b2 b3 for LED 11, so a
        // swapped LED or channel would show in the frame.
        dev->SetColor(i, ToRGBColor(static_cast<uint8_t>(0x10 * i + 1), static_cast<uint8_t>(0x10 * i + 2),
                                    static_cast<uint8_t>(0x10 * i + 3)));
    }
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // The first frame has to be out before the sleeps are cleared, or its own waiting could be
    // counted with the second's.
    clock.ClearSleeps();
    FakeHid::ClearReports();
    clock.Advance(10ms);
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // 10 ms of the 50 ms gap have already passed, which leaves a single sleep of 40 ms.
    EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{40ms}));
    const std::vector<std::string> frame = Commands();
    ASSERT_EQ(frame.size(), 1u);
    // 0x2b is 43: six header bytes, 12 LEDs of three bytes and the checksum.
    EXPECT_EQ(frame[0], "output 00 a5 5a 70 11 2b 00 01 02 03 11 12 13 21 22 23 31 32 33 41 42 43 51 52 53 61 62 63 "
                        "71 72 73 81 82 83 91 92 93 a1 a2 a3 b1 b2 b3 ad /257");
}

TEST_F(KlipschDetection, Registrations)
{
    const HIDRegistration plain[]   = {{"Klipsch ProMedia Lumina", 0x18B5, 0x0070}};
    // The wrapped entry is tied to interface 4, the command interface, so the streaming interface
    // does not match it.
    const HIDRegistration wrapped[] = {{"Klipsch ProMedia Lumina", 0x18B5, 0x0070, 4}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, plain));
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(wrapped_records, wrapped));
}
