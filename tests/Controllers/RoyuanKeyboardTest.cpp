/*
 * Drives the keyboard controller against a fake HID layer and compares the bytes and times of its
 * reports with expected ones. Open() gives a controller a handle on KEYBOARD; whatever it sends or
 * reads is recorded in FakeHid under the device path, where HidTraffic, HidExchange and
 * FeatureSends pick it up. That record is shared by the whole program, so it is reset around each
 * test and cleared before the step under test. Replies and start-up failures must be set up before
 * Open(), because the constructor reads the start state. The clock is declared before the
 * controller so that it outlives it.
 */
#include "Backstop.h"
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "FakeHidapi.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "LogRecorder.h"
#include "ManualClock.h"

#include "Controllers/RoyuanKeyboardController/RoyuanKeyboardController.h"
#include "Controllers/RoyuanKeyboardController/RoyuanKeyboardControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const FakeHid::VirtualDevice KEYBOARD{"/dev/hidraw70", 0x3151, 0x4003, L"", L"", L"", 0, 0xFF00, 0x01, 0};

// The checksum sits in byte 8 and is the one's complement of the sum of bytes 1 to 7: 0xff - 0x87
// = 0x78. The /65 gives the full report length, the zero tail being left out of the text.
const std::string GET_LEDPARAM = "feature 00 87 00 00 00 00 00 00 78 /65";

// The keyboard's answer to GET_LEDPARAM: mode, wire speed, brightness, options, red, green, blue.
std::vector<uint8_t> Answer(const std::string& fields)
{
    // Padding to 65 bytes makes fields that are left out read as zero, so "02 07 09 08" also means
    // a black colour.
    return Bytes("00 87 " + fields, 65);
}

// A record's wire format without the start-state read or the sender thread.
RoyuanKeyboardInfo Plain(RoyuanKeyboardInfo info, int checksum_kind = -1)
{
    // Without the start-state read no reply has to be queued and the controller begins from its
    // defaults. Without the thread a report goes out inside the call that caused it, so traffic
    // can be compared straight afterwards.
    info.read_parameters   = false;
    info.use_sender_thread = false;
    // The default of -1 keeps the checksum kind of the record; 0 and 1 replace it.
    if(checksum_kind >= 0)
    {
        info.checksum_kind = checksum_kind;
    }
    return info;
}

std::unique_ptr<RoyuanKeyboardController> Open(const RoyuanKeyboardInfo& info)
{
    hid_device* handle = hid_open_path(KEYBOARD.path.c_str());
    // The controller takes over the handle and closes it when destroyed, which the tests check
    // through OpenHandles.
    return std::make_unique<RoyuanKeyboardController>(handle, KEYBOARD.path.c_str(), info);
}

// Feature reports sent, each with its first ten bytes and the program clock's time.
struct Sent
{
    // Ten bytes reach just far enough to include the checksum of a 07 report, which is in byte 9.
    std::string       head;
    Clock::time_point at;
};

std::vector<Sent> FeatureSends()
{
    std::vector<Sent> out;
    for(const FakeHid::Report& r : FakeHid::Reports(KEYBOARD.path))
    {
        // Reads of the start state are recorded for the same path but are not sends, so they must
        // not enter the count.
        if(r.kind == FakeHid::Report::Feature)
        {
            out.push_back({Hex(r.bytes.data(), std::min<std::size_t>(r.bytes.size(), 10)), r.at});
        }
    }
    return out;
}

// Waits in real time (bounded) until `count` reports went out.
bool WaitForSends(std::size_t count)
{
    // The sender thread runs in real time even when the program clock stands still, so after a
    // clock step a test has to poll for the report instead of expecting it at once.
    for(int i = 0; i < BACKSTOP_MS && FeatureSends().size() < count; i++)
    {
        std::this_thread::sleep_for(1ms);
    }
    return FeatureSends().size() >= count;
}

// Gives the sender thread real time to act, then the count.
std::size_t SettledSends()
{
    std::this_thread::sleep_for(30ms);
    return FeatureSends().size();
}

// Frees a controller whose thread waits on a ManualClock, moving the clock on
// until it has gone (bounded), also when a test stops early.
class FreedWhileAdvancing
{
public:
    FreedWhileAdvancing(std::unique_ptr<RoyuanKeyboardController>& controller, ManualClock& clock)
        : controller(controller), clock(clock)
    {
    }
    // Destroying the controller blocks until its thread has finished, and that thread needs clock
    // steps to get through its pauses. The reset therefore runs on another thread while this one
    // advances the clock. Declare this object after the controller and the clock, so that it is
    // destroyed while both still exist.
    ~FreedWhileAdvancing()
    {
        auto gone = std::async(std::launch::async, [this] { controller.reset(); });
        for(int i = 0; i < 100 && gone.wait_for(10ms) != std::future_status::ready; i++)
        {
            clock.Advance(100ms);
        }
    }

private:
    // Refers to the test's own pointer, so the reset leaves that pointer null and its later
    // destruction does nothing.
    std::unique_ptr<RoyuanKeyboardController>& controller;
    ManualClock&                               clock;
};

class RoyuanDetectionTest
    : public HIDFamilyDetectionTest<&DetectAkkoKeyboardControllers, &DetectSkyloongGK68HEProControllers>
{
protected:
    // Outlives the devices, whose sender threads wait on it.
    FakeClock clock;
};

// TearDown runs after the locals of the test body are gone, so controllers have closed their
// handles before FakeHid is reset.
class RoyuanKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice(KEYBOARD);
    }
    void TearDown() override { FakeHid::Reset(); }
};
}

TEST_F(RoyuanKeyboardTest, ParameterAndDirectColourReports)
{
    FakeClock clock;
    using Act = std::function<void(RoyuanKeyboardController&)>;
    // Each case opens a fresh controller, so settings from one row cannot leak into the next. In a
    // 07 report the bytes after the command are mode, wire speed, brightness, options, red, green,
    // blue and checksum.
    struct Case
    {
        const char*              what;
        RoyuanKeyboardInfo       info;
        Act                      setup;    // traffic not looked at
        Act                      act;
        std::vector<std::string> traffic;
    } cases[] = {
        {"generic, power-of-two checksum over 278", RoyuanKeyboardInfo(), nullptr,
         [](RoyuanKeyboardController& c) {
             // Both reports add up to 278 from byte 1 on, the first as 7 + 1 + 4 + 4 + 7 + 255.
             // The next power of two is 512, and 512 - 1 - 278 = 233 = 0xe9. SetColor and SetMode
             // each send a whole report, the first still with the default mode, speed and
             // brightness.
             c.SetColor(0xFF, 0, 0);
             c.SetMode(3, 2, 4);
         },
         {"feature 00 07 01 04 04 07 ff 00 00 e9 /65", "feature 00 07 03 02 04 07 ff 00 00 e9 /65"}},
        {"sum 15, power-of-two checksum", RoyuanKeyboardInfo(), nullptr,
         [](RoyuanKeyboardController& c) { c.SetMode(1, 0, 0); }, {"feature 00 07 01 00 00 07 /65"}},
        {"sum 15, one's complement checksum", Plain(RoyuanKeyboardInfo(), 1), nullptr,
         [](RoyuanKeyboardController& c) { c.SetMode(1, 0, 0); }, {"feature 00 07 01 00 00 07 00 00 00 f0 /65"}},
        {"generic random colour choice", RoyuanKeyboardInfo(), nullptr,
         [](RoyuanKeyboardController& c) {
             // The random choice turns the options byte from 07 into 08. The sum is then 16,
             // itself a power of two, so the checksum is 16 - 1 - 16 = -1, sent as 0xff.
             c.SetRandomColor(true);
             c.SetMode(1, 0, 0);
         },
         {"feature 00 07 01 00 00 08 00 00 00 ff /65"}},
        {"Akko inverted speed and its options", Plain(AkkoKeyboardInfo()), nullptr,
         [](RoyuanKeyboardController& c) {
             // The wire speed is 4 minus the set speed: the default 0 goes out as 04 and speed 1
             // as 03. Setting the options sends nothing, hence two reports for three calls.
             c.SetEffectOptions(0x17);
             c.SetColor(0, 0xFF, 0);
             c.SetMode(2, 1, 4);
         },
         {"feature 00 07 01 04 03 17 00 ff 00 da /65", "feature 00 07 02 03 04 17 00 ff 00 d9 /65"}},
        {"Akko speed and brightness clamped", Plain(AkkoKeyboardInfo()), nullptr,
         [](RoyuanKeyboardController& c) { c.SetMode(2, 9, 9); }, {"feature 00 07 02 00 04 08 00 00 00 ea /65"}},
        {"Akko ignores the random colour choice", Plain(AkkoKeyboardInfo()), nullptr,
         [](RoyuanKeyboardController& c) {
             // Options 7 must stay 07 on the wire; the generic record would send 08 after the same
             // random colour choice.
             c.SetEffectOptions(7);
             c.SetRandomColor(true);
             c.SetMode(1, 0, 0);
         },
         {"feature 00 07 01 04 00 07 00 00 00 ec /65"}},
        {"Skyloong mode 1 sends its fixed options", Plain(SkyloongGK68HEProInfo()), nullptr,
         [](RoyuanKeyboardController& c) {
             // The 0x18 set here must not show up: mode 1 sends 07 whatever the options are.
             c.SetEffectOptions(0x18);
             c.SetMode(1, 2, 4);
         },
         {"feature 00 07 01 02 04 07 00 00 00 ea /65"}},
        {"Skyloong ignores the random colour choice", Plain(SkyloongGK68HEProInfo()), nullptr,
         [](RoyuanKeyboardController& c) {
             // Uses mode 2 because mode 1 sends 07 in any case and would hide a change made by the
             // random colour choice.
             c.SetEffectOptions(7);
             c.SetRandomColor(true);
             c.SetMode(2, 0, 0);
         },
         {"feature 00 07 02 04 00 07 00 00 00 eb /65"}},
        {"Skyloong direct mode adds the direct colour", Plain(SkyloongGK68HEProInfo()), nullptr,
         [](RoyuanKeyboardController& c) { c.SetMode(0x15, 2, 4); },
         {"feature 00 07 15 02 04 08 00 00 00 d5 /65", "feature 00 0e 00 00 00 00 00 00 f1 /65"}},
        {"Skyloong colour in direct mode is the direct colour alone", Plain(SkyloongGK68HEProInfo()),
         [](RoyuanKeyboardController& c) { c.SetMode(0x15, 2, 4); },
         [](RoyuanKeyboardController& c) { c.SetColor(0x11, 0x22, 0x33); },
         {"feature 00 0e 11 22 33 00 00 00 8b /65"}},
        {"options alone send nothing", RoyuanKeyboardInfo(), nullptr,
         [](RoyuanKeyboardController& c) {
             // Both setters only store their value; it travels with the next parameter report.
             c.SetEffectOptions(0x30);
             c.SetRandomColor(true);
         },
         {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RoyuanKeyboardController> controller = Open(c.info);
        // No reply is queued for these records, so a controller that reads no start state has to
        // count as initialized.
        ASSERT_TRUE(controller->IsInitialized());
        if(c.setup)
        {
            c.setup(*controller);
        }
        // Drops the traffic of opening and setup, leaving only what act sends.
        FakeHid::ClearReports();
        c.act(*controller);
        EXPECT_EQ(HidTraffic(KEYBOARD.path), c.traffic);
    }
}

TEST_F(RoyuanKeyboardTest, ChecksumKindsDifferOnlyUpTo128)
{
    // The power-of-two kind takes the smallest power of two not below the sum, subtracts 1 and the
    // sum, and keeps the low byte. For 0x81 = 129 that is 256 - 1 - 129 = 0x7e, the same as the
    // one's complement. Above 128 the power is a multiple of 256 and vanishes from the low byte,
    // so the kinds agree; at 128 it is 128 itself, giving 0xff against 0x7f.
    struct Case
    {
        std::vector<uint8_t> covered;
        uint8_t              power_of_two, ones_complement;
    } cases[] = {
        {{}, 0x00, 0xFF}, {{1}, 0xFF, 0xFE}, {{0x80}, 0xFF, 0x7F}, {{0x81}, 0x7E, 0x7E}, {{0xFF, 0xFF, 0x02}, 0xFF, 0xFF},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(Hex(c.covered));
        EXPECT_EQ(RoyuanKeyboardController::Checksum(0, c.covered.data(), c.covered.size()), c.power_of_two);
        EXPECT_EQ(RoyuanKeyboardController::Checksum(1, c.covered.data(), c.covered.size()), c.ones_complement);
    }
}

TEST_F(RoyuanKeyboardTest, FailedSendIsLoggedAndKeepsTheState)
{
    FakeClock   clock;
    LogRecorder log;
    std::unique_ptr<RoyuanKeyboardController> controller = Open(Plain(SkyloongGK68HEProInfo()));
    // Arms three failures, one for each call below. A refused report is still recorded, so the
    // traffic holds three entries: one parameter report, one direct colour and the first picture
    // packet.
    FakeHid::FailNext(KEYBOARD.path, FakeHid::Report::Feature, -1, 3);
    EXPECT_FALSE(controller->SendLEDParam());
    EXPECT_FALSE(controller->SendDirectColor());
    std::vector<uint8_t> picture(RoyuanKeyboardController::PICTURE_SIZE, 0);
    EXPECT_FALSE(controller->SetUserPic(picture.data(), 0));
    EXPECT_EQ(log.Count(LL_ERROR, "[ROYUAN]: SET_LEDPARAM failed: "), 1u);
    EXPECT_EQ(log.Count(LL_ERROR, "[ROYUAN]: SET_DIRECT_COLOR failed: "), 1u);
    EXPECT_EQ(log.Count(LL_ERROR, "[ROYUAN]: SET_USERPIC failed: "), 1u);
    // The upload stopped at its first report.
    EXPECT_EQ(HidTraffic(KEYBOARD.path).size(), 3u);

    // SetMode returns no result here, so the getters are what shows that the requested values are
    // kept although the report was refused.
    FakeHid::FailNext(KEYBOARD.path, FakeHid::Report::Feature);
    controller->SetMode(3, 1, 2);
    EXPECT_EQ(controller->GetMode(), 3);
    EXPECT_EQ(controller->GetSpeed(), 1);
    EXPECT_EQ(controller->GetBrightness(), 2);
}

TEST_F(RoyuanKeyboardTest, StartStateReadBack)
{
    using Prepare = std::function<void()>;
    // The state {1, 2, 4, 8, 0, 0, 0} is what remains when no valid answer arrives. Speeds in
    // state are already converted: wire speed 1 is read as 4 - 1 = 3. Wire speed 7 is out of range
    // and gives 2, and brightness 9 gives 4.
    struct Case
    {
        const char*              what;
        Prepare                  prepare;
        bool                     initialized;
        std::vector<int>         state;       // mode, speed, brightness, options, red, green, blue
        std::vector<std::string> traffic;     // HidExchange
        const char*              debug_line;  // null: none
    } cases[] = {
        {"answered at once",
         [] { FakeHid::QueueReply(KEYBOARD.path, FakeHid::Report::GetFeature, Answer("04 01 03 27 10 20 30")); },
         true, {4, 3, 3, 0x27, 0x10, 0x20, 0x30}, {GET_LEDPARAM, "get 00 /65"}, nullptr},
        {"speed and brightness out of range",
         [] { FakeHid::QueueReply(KEYBOARD.path, FakeHid::Report::GetFeature, Answer("02 07 09 08")); }, true,
         {2, 2, 4, 8, 0, 0, 0}, {GET_LEDPARAM, "get 00 /65"}, nullptr},
        {"answered at the third read after a failed read and a foreign report",
         [] {
             // The failed read uses up no queued reply. The second read gets the 07 report, which
             // is skipped for its command byte, and the third gets the real answer.
             FakeHid::FailNext(KEYBOARD.path, FakeHid::Report::GetFeature);
             FakeHid::QueueReply(KEYBOARD.path, FakeHid::Report::GetFeature, Bytes("00 07 01 00", 65));
             FakeHid::QueueReply(KEYBOARD.path, FakeHid::Report::GetFeature, Answer("01 04 04 07 ff"));
         },
         true, {1, 0, 4, 7, 0xFF, 0, 0}, {GET_LEDPARAM, "get 00 /65", "get 00 /65", "get 00 /65"}, nullptr},
        {"too short an answer counts as none",
         [] {
             // Eight bytes end before blue, which is byte 8. Five such replies use up all the
             // attempts, as the traffic of one request and five reads shows.
             for(int i = 0; i < 5; i++)
             {
                 FakeHid::QueueReply(KEYBOARD.path, FakeHid::Report::GetFeature, Bytes("00 87 04 01 03 27 10 20"));
             }
         },
         false, {1, 2, 4, 8, 0, 0, 0},
         {GET_LEDPARAM, "get 00 /65", "get 00 /65", "get 00 /65", "get 00 /65", "get 00 /65"},
         "[ROYUAN]: Device did not answer GET_LEDPARAM"},
        {"request not sent", [] { FakeHid::FailNext(KEYBOARD.path, FakeHid::Report::Feature); }, false,
         {1, 2, 4, 8, 0, 0, 0}, {GET_LEDPARAM}, "[ROYUAN]: GET_LEDPARAM request failed: "},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeClock   clock;
        LogRecorder log;
        // Clears replies and failures that the previous case may have left unused.
        FakeHid::Reset();
        FakeHid::AddDevice(KEYBOARD);
        c.prepare();
        std::unique_ptr<RoyuanKeyboardController> controller = Open(SkyloongGK68HEProInfo());
        EXPECT_EQ(controller->IsInitialized(), c.initialized);
        const std::vector<int> state = {controller->GetMode(),          controller->GetSpeed(),
                                        controller->GetBrightness(),    controller->GetEffectOptions(),
                                        controller->GetRed(),           controller->GetGreen(),
                                        controller->GetBlue()};
        EXPECT_EQ(state, c.state);
        // The first entry is the request and the others are reads, so the number of pauses is one
        // less than the traffic. A refused request leads to no pause and no read.
        EXPECT_EQ(HidExchange(KEYBOARD.path), c.traffic);
        // Each read follows a pause of 80 ms.
        EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(c.traffic.size() - 1, 80ms));
        EXPECT_EQ(log.Count(LL_DEBUG, "[ROYUAN]"), c.debug_line ? 1u : 0u);
        if(c.debug_line)
        {
            EXPECT_TRUE(log.Has(LL_DEBUG, c.debug_line));
        }
    }
}

TEST_F(RoyuanKeyboardTest, NameFromDeviceStrings)
{
    FakeClock clock;
    // Manufacturer and product are joined by a space only when both are present; with neither, a
    // fixed name stands in.
    struct Case
    {
        std::wstring manufacturer, product;
        const char*  name;
    } cases[] = {
        {L"ROYUAN", L"Akko keyboard", "ROYUAN Akko keyboard"},
        {L"", L"Akko keyboard", "Akko keyboard"},
        {L"ROYUAN", L"", "ROYUAN"},
        {L"", L"", "ROYUAN Keyboard"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeHid::Reset();
        FakeHid::VirtualDevice v = KEYBOARD;
        v.manufacturer_string    = c.manufacturer;
        v.product_string         = c.product;
        v.serial_number          = L"SN-42";
        FakeHid::AddDevice(v);
        std::unique_ptr<RoyuanKeyboardController> controller = Open(RoyuanKeyboardInfo());
        EXPECT_EQ(controller->GetName(), c.name);
        EXPECT_EQ(controller->GetLocation(), "HID: /dev/hidraw70");
        EXPECT_EQ(controller->GetSerialString(), "SN-42");
    }
}

TEST_F(RoyuanKeyboardTest, PictureTravelsInSevenReports)
{
    FakeClock clock;
    std::unique_ptr<RoyuanKeyboardController> controller = Open(Plain(SkyloongGK68HEProInfo()));
    std::vector<uint8_t> picture(RoyuanKeyboardController::PICTURE_SIZE);
    for(std::size_t i = 0; i < picture.size(); i++)
    {
        // The pattern wraps within a byte and repeats only after 256 bytes, so all seven packets
        // differ and a swapped or shifted one fails the comparison with the picture.
        picture[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    FakeHid::ClearReports();
    ASSERT_TRUE(controller->SetUserPic(picture.data(), 2));

    std::vector<FakeHid::Report> reports = FakeHid::Reports(KEYBOARD.path);
    ASSERT_EQ(reports.size(), 7u);
    // Profile 2, packet index, length, last-packet flag, then the one's
    // complement checksum of bytes 1-7.
    const char* const headers[] = {
        "00 0c 02 ff 00 38 00 00 ba", "00 0c 02 ff 01 38 00 00 b9", "00 0c 02 ff 02 38 00 00 b8",
        "00 0c 02 ff 03 38 00 00 b7", "00 0c 02 ff 04 38 00 00 b6", "00 0c 02 ff 05 38 00 00 b5",
        "00 0c 02 ff 06 2a 01 00 c1",
    };
    std::vector<uint8_t> carried;
    for(std::size_t p = 0; p < reports.size(); p++)
    {
        SCOPED_TRACE(p);
        const std::vector<uint8_t>& r = reports[p].bytes;
        ASSERT_EQ(reports[p].kind, FakeHid::Report::Feature);
        ASSERT_EQ(r.size(), 65u);
        EXPECT_EQ(Hex(r.data(), 9), headers[p]);
        // Nine header bytes leave 65 - 9 = 56 for data. Six full packets and one of 48 make 6 * 56
        // + 48 = 384 bytes.
        carried.insert(carried.end(), r.begin() + 9, r.begin() + 9 + (p < 6 ? 56 : 48));
        if(p == 6)
        {
            // Past the last 48 bytes the report is zero.
            EXPECT_EQ(std::vector<uint8_t>(r.begin() + 57, r.end()), std::vector<uint8_t>(8, 0));
        }
    }
    EXPECT_EQ(carried, picture);

    FakeHid::ClearReports();
    ASSERT_TRUE(controller->SetUserPic(picture.data(), 0));
    // Profile 0 instead of 2 lowers the sum by 2, so the checksum rises from 0xba to 0xbc.
    EXPECT_EQ(Hex(FakeHid::Reports(KEYBOARD.path)[0].bytes.data(), 9), "00 0c 00 ff 00 38 00 00 bc");
}

TEST_F(RoyuanKeyboardTest, SenderThreadCoalescesAndPacesParameterReports)
{
    ManualClock clock;
    // The thread is used only once the start state was answered, so the reply has to be queued
    // before Open().
    FakeHid::QueueReply(KEYBOARD.path, FakeHid::Report::GetFeature, Answer("01 04 03 08"));
    std::unique_ptr<RoyuanKeyboardController> controller = Open(AkkoKeyboardInfo());
    FreedWhileAdvancing freed(controller, clock);
    ASSERT_TRUE(controller->IsInitialized());
    FakeHid::ClearReports();

    // A burst: one report, the last colour, 0.5 s after the first change.
    const Clock::time_point first = Clock::Now();
    controller->SetColor(1, 2, 3);
    clock.Advance(40ms);
    controller->SetColor(4, 5, 6);
    clock.Advance(40ms);
    // Returns true although nothing is sent yet: with the thread running, the call only marks the
    // parameters as pending. It does not restart the 0.5 s wait either, since 40 + 40 + 419 + 1 =
    // 500 ms are counted from the first change.
    EXPECT_TRUE(controller->SendLEDParam());
    controller->SetColor(7, 8, 9);
    clock.Advance(419ms);
    EXPECT_EQ(SettledSends(), 0u);
    clock.Advance(1ms);
    ASSERT_TRUE(WaitForSends(1));
    EXPECT_EQ(FeatureSends()[0].head, "00 07 01 04 03 08 07 08 09 d0");
    EXPECT_EQ(FeatureSends()[0].at - first, 500ms);

    // Direct colour and pictures do not wait for the thread.
    EXPECT_TRUE(controller->SendDirectColor());
    std::vector<uint8_t> picture(RoyuanKeyboardController::PICTURE_SIZE, 0);
    EXPECT_TRUE(controller->SetUserPic(picture.data(), 1));
    // One parameter report, one direct colour and seven picture packets make nine, all without a
    // clock step after the first.
    ASSERT_EQ(FeatureSends().size(), 9u);
    EXPECT_EQ(FeatureSends()[1].head.substr(0, 5), "00 0e");
    EXPECT_EQ(FeatureSends()[8].head.substr(0, 5), "00 0c");

    // A change 0.2 s after a report goes out 1.5 s after that report.
    const Clock::time_point last = FeatureSends()[0].at;
    clock.Advance(200ms);
    // The 0.5 s wait of this change would end 0.7 s after the last report, but the 1.5 s pause
    // between reports is longer and decides: 200 + 1299 + 1 = 1500 ms.
    controller->SetMode(2, 1, 4);
    clock.Advance(1299ms);
    EXPECT_EQ(SettledSends(), 9u);
    clock.Advance(1ms);
    ASSERT_TRUE(WaitForSends(10));
    EXPECT_EQ(FeatureSends()[9].head, "00 07 02 03 04 08 07 08 09 cf");
    EXPECT_EQ(FeatureSends()[9].at - last, 1500ms);
}

TEST_F(RoyuanKeyboardTest, PauseCountsFromTheEndOfASlowSend)
{
    ManualClock clock;
    FakeHid::QueueReply(KEYBOARD.path, FakeHid::Report::GetFeature, Answer("01 04 03 08"));
    std::unique_ptr<RoyuanKeyboardController> controller = Open(AkkoKeyboardInfo());
    FreedWhileAdvancing freed(controller, clock);
    ASSERT_TRUE(controller->IsInitialized());
    FakeHid::ClearReports();
    clock.ClearSleeps();
    FakeHid::SetSendDuration(KEYBOARD.path, 1s);

    // Counted from here, the first send starts at 500 ms and ends at 1500 ms, so the second may
    // start at 3000 ms, 2500 ms after the first. A pause counted from the start of the send would
    // let it out at 2000 ms, which the check after the 1499 ms step would catch.
    controller->SetColor(1, 2, 3);
    clock.Advance(500ms);
    ASSERT_TRUE(WaitForSends(1));
    // The send's second passes on the sender thread; the test's own clock steps
    // wait until it has, and until the sender has read the end time.
    auto slept = [&] {
        std::vector<Clock::duration> s = clock.Sleeps();
        return std::find(s.begin(), s.end(), Clock::duration(1s)) != s.end();
    };
    for(int i = 0; i < BACKSTOP_MS && !slept(); i++)
    {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(slept());
    std::this_thread::sleep_for(20ms);
    controller->SetColor(4, 5, 6);

    // The first send ends 1 s after it began; the next waits 1.5 s more.
    clock.Advance(1499ms);
    EXPECT_EQ(SettledSends(), 1u);
    clock.Advance(1ms);
    ASSERT_TRUE(WaitForSends(2));
    EXPECT_EQ(FeatureSends()[1].at - FeatureSends()[0].at, 2500ms);
}

TEST_F(RoyuanKeyboardTest, DestructorSendsThePendingReportAndClosesAfterThePause)
{
    ManualClock clock;
    FakeHid::QueueReply(KEYBOARD.path, FakeHid::Report::GetFeature, Answer("01 04 03 08"));
    std::unique_ptr<RoyuanKeyboardController> controller = Open(AkkoKeyboardInfo());
    ASSERT_TRUE(controller->IsInitialized());
    FakeHid::ClearReports();
    const Clock::time_point first = Clock::Now();
    controller->SetColor(0xAA, 0, 0);

    // The destructor blocks until the pending report is out and the pause is over, so it runs on
    // its own thread while the test moves the clock. From here on the checks are EXPECT: an ASSERT
    // would leave the test early, and the future would then wait for a destructor that gets no
    // more clock steps.
    auto gone = std::async(std::launch::async, [&] { controller.reset(); });
    EXPECT_EQ(SettledSends(), 0u);
    clock.Advance(500ms);
    EXPECT_TRUE(WaitForSends(1));
    std::vector<Sent> sent = FeatureSends();
    if(!sent.empty())
    {
        EXPECT_EQ(sent[0].at - first, 500ms);
        EXPECT_EQ(sent[0].head, "00 07 01 04 03 08 aa 00 00 3e");
    }

    // The handle stays open until 1.5 s after the last report.
    clock.Advance(1499ms);
    EXPECT_EQ(gone.wait_for(30ms), std::future_status::timeout);
    EXPECT_EQ(FakeHid::OpenHandles(KEYBOARD.path), 1);
    clock.Advance(1ms);
    EXPECT_EQ(gone.wait_for(BACKSTOP), std::future_status::ready);
    // Only matters when the check above failed: further clock steps let the destructor finish, so
    // the test can end.
    for(int i = 0; i < 100 && gone.wait_for(10ms) != std::future_status::ready; i++)
    {
        clock.Advance(100ms);
    }
    EXPECT_EQ(FakeHid::OpenHandles(KEYBOARD.path), 0);
    EXPECT_EQ(FeatureSends().size(), 1u);
}

TEST_F(RoyuanKeyboardTest, ControllersWithoutTheThreadCloseAtOnce)
{
    // Nothing advances this clock, so a destructor that waited for the sender's pause would not be
    // done within BACKSTOP. The Akko record asks for its start state but gets no reply, which
    // leaves it without the thread.
    ManualClock clock;
    struct Case
    {
        const char*        what;
        RoyuanKeyboardInfo info;
    } cases[] = {
        {"unanswered Akko", AkkoKeyboardInfo()},
        {"generic", RoyuanKeyboardInfo()},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RoyuanKeyboardController> controller = Open(c.info);
        controller->SetColor(1, 1, 1);
        auto gone = std::async(std::launch::async, [&] { controller.reset(); });
        ASSERT_EQ(gone.wait_for(BACKSTOP), std::future_status::ready);
        EXPECT_EQ(FakeHid::OpenHandles(KEYBOARD.path), 0);
    }
}

TEST_F(RoyuanDetectionTest, EachKeyboardIsBuiltOncePerNode)
{
    const HIDRegistration rows[] = {
        {"Akko 3068B Plus / PC75B Plus", 0x3151, 0x4003, 0},
        {"Skyloong GK68HE Pro", 0x3151, 0x5029, 2},
    };
    // Stops the test when the registrations differ, since the detection pass below depends on
    // them.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));

    // Every collection of the interface matches; each node answers once.
    struct Node
    {
        const char* path;
        uint16_t    pid;
        int         interface;
        std::vector<uint16_t> usage_pages;
    } nodes[] = {
        {"/dev/hidraw74", 0x4003, 0, {0x0001, 0x000C}},
        {"/dev/hidraw75", 0x5029, 2, {0xFF00, 0x0001, 0x000C}},
    };
    for(const Node& n : nodes)
    {
        for(uint16_t page : n.usage_pages)
        {
            FakeHid::AddDevice(HidRecord(n.path, 0x3151, n.pid, n.interface, page, 1));
        }
        // One reply per node is enough for one controller. A second one built on the same node
        // would show up as extra traffic, an extra open handle and an extra name.
        FakeHid::QueueReply(n.path, FakeHid::Report::GetFeature, Answer("01 04 03 08"));
    }
    // Another interface of the Akko keyboard is not its lighting one.
    FakeHid::AddDevice(HidRecord("/dev/hidraw76", 0x3151, 0x4003, 1, 0xFF00, 1));

    RunPass();
    std::vector<std::string> names = ControllerNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Akko 3068B Plus / PC75B Plus", "Skyloong GK68HE Pro"}));
    for(const Node& n : nodes)
    {
        SCOPED_TRACE(n.path);
        EXPECT_EQ(HidExchange(n.path), (std::vector<std::string>{GET_LEDPARAM, "get 00 /65"}));
        EXPECT_EQ(FakeHid::OpenHandles(n.path), 1);
    }
    // Not even a start-state request may reach this interface, although it has the same ids and a
    // usage page that the Skyloong node also has.
    EXPECT_TRUE(FakeHid::Reports("/dev/hidraw76").empty());
}
