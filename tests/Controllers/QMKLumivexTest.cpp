/*
 * Exercises the controllers, adapters and detection for keyboards that speak the QMK Lumivex
 * protocol, on a fake HID device that gives queued answers to matching requests. A test fills a
 * FakeKeyboard, Script turns it into replies in the form its protocol version uses, and a
 * controller, an adapter or the whole detection is then built on top. Replies have to be queued
 * before that, because the controllers read from the keyboard while they are constructed. Results
 * are checked on the built object, in the output reports, in the recorded log and in the saved
 * settings. The layout tests at the end need no device and pass positions and flags straight to
 * the layout builder.
 */
#include "DetectionFixture.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HidTraffic.h"
#include "LogRecorder.h"

#include "RGBControllerHelpers.h"
#include "Controllers/QMKController/QMKKeycodeNames.h"
#include "Controllers/QMKController/QMKListedKeyboards.h"
#include "Controllers/QMKController/QMKLumivexController/QMKLumivexController.h"
#include "Controllers/QMKController/QMKLumivexController/QMKLumivexControllerDetect.h"
#include "Controllers/QMKController/QMKLumivexController/QMKLumivexLayout.h"
#include "Controllers/QMKController/QMKLumivexController/RGBController_QMKLumivex.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw-qmk";

// Flag 4, the default, marks a key LED and flag 2 an underglow LED. With failed set, the keyboard
// answers the request for this LED with an error mark, whose place depends on the protocol
// version.
struct FakeLED
{
    uint8_t x = 0, y = 0, flags = 4, r = 0, g = 0, b = 0, keycode = 0;
    bool    failed = false;
};

// The version decides the shape of the scripted replies. enabled holds protocol mode numbers,
// whereas mode is what the keyboard reports as current: a position among its enabled modes,
// counted from 1.
struct FakeKeyboard
{
    int                  version   = 9;
    uint8_t              total     = 0;
    uint8_t              secondary = 0;
    uint8_t              mode      = 1;
    uint8_t              hue       = 0;
    std::vector<uint8_t> enabled;
    std::vector<FakeLED> leds;
};

void Reply(std::vector<uint8_t> prefix, std::vector<uint8_t> reply)
{
    // Pads the answer with zeros to a full report. The zeros matter: they end the list of enabled
    // modes in the replies of later versions.
    reply.resize(QMKLumivexBaseController::REPORT_SIZE);
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, std::move(prefix), std::move(reply));
}

// Queues the replies a keyboard gives to detection and the adapter's set-up.
void Script(const FakeKeyboard& k)
{
    // The version answer is queued twice, so that it can be asked for once by detection and again
    // while the controller is set up.
    Reply({0, 1}, {1, uint8_t(k.version)});
    Reply({0, 1}, {1, uint8_t(k.version)});
    Reply({0, 2}, {2, '0', '.', '2', '2', 0});
    // Two zero-terminated strings follow the LED counts, first the device name and then the
    // vendor.
    std::vector<uint8_t> info = {3, k.total, k.secondary, 'P', 'l', 'a', 'n', 'c', 'k', 0, 'O', 'L', 'K', 'B', 0};
    Reply({0, 3}, info);
    Reply({0, 4}, {4, k.mode, 127, k.hue, 255, 255});
    // Version 9 is asked about one mode and one LED at a time, so each gets its own queued reply.
    // Later versions answer with a list of modes and with LEDs in groups.
    if(k.version == 9)
    {
        for(uint8_t m = 1; m <= 42; m++)
        {
            bool on = std::find(k.enabled.begin(), k.enabled.end(), m) != k.enabled.end();
            // 0x32 means the mode is enabled and 0x19 that it is not. The same 0x19 marks a failed
            // LED below.
            Reply({0, 6, m}, {6, uint8_t(on ? 0x32 : 0x19)});
        }
        for(size_t i = 0; i < k.leds.size(); i++)
        {
            const FakeLED&       l = k.leds[i];
            std::vector<uint8_t> r = {5, l.x, l.y, l.flags, l.r, l.g, l.b, l.keycode};
            r.resize(65);
            // Version 9 reports a failed LED in byte 62, far behind the LED's data, so the vector
            // is enlarged first to make that index valid.
            r[62] = l.failed ? 0x19 : 0;
            Reply({0, 5, uint8_t(i)}, r);
        }
        return;
    }
    std::vector<uint8_t> modes = {6};
    modes.insert(modes.end(), k.enabled.begin(), k.enabled.end());
    Reply({0, 6}, modes);
    for(size_t first = 0; first < k.leds.size(); first += 8)
    {
        // The last group may be smaller: 20 LEDs give groups of 8, 8 and 4. First index and count
        // are both part of the prefix, so a request that splits the LEDs differently finds no
        // answer.
        size_t               n = std::min<size_t>(8, k.leds.size() - first);
        std::vector<uint8_t> r = {5};
        for(size_t i = first; i < first + n; i++)
        {
            const FakeLED& l = k.leds[i];
            // Seven bytes per LED, so a full group fills 1 + 8 × 7 = 57 bytes. Here the failure
            // mark takes the place of the flags instead of having a byte of its own.
            r.insert(r.end(), {l.x, l.y, uint8_t(l.failed ? 0x19 : l.flags), l.r, l.g, l.b, l.keycode});
        }
        Reply({0, 5, uint8_t(first), uint8_t(n)}, r);
    }
}

// A row of key LEDs 14 apart, each named after a letter key.
std::vector<FakeLED> KeyRow(int count, uint8_t y = 0)
{
    std::vector<FakeLED> out;
    for(int i = 0; i < count; i++)
    {
        // Key code 4 is A and the codes repeat after 26 LEDs. The remainder keeps x below 250 and
        // thus away from 255, which the layout tests use for an LED without a position. Red holds
        // the index, so a colour shows which LED it came from.
        out.push_back({uint8_t(i * 14 % 250), y, 4, uint8_t(i), 0, 0, uint8_t(4 + i % 26)});
    }
    return out;
}

// Repeating the device hooks in a public section lets a test call them directly and look at the
// reports of that one call.
template <class Adapter>
struct Hooked : Adapter
{
    using Adapter::Adapter;
    using Adapter::DeviceSaveMode;
    using Adapter::DeviceUpdateLEDs;
    using Adapter::DeviceUpdateMode;
    using Adapter::DeviceUpdateSingleLED;
};

std::vector<std::vector<uint8_t>> Sent(uint8_t command)
{
    std::vector<std::vector<uint8_t>> out;
    for(const auto& r : OutputReports(PATH))
    {
        // Byte 0 is the report ID, so the command is in byte 1. The size check keeps shorter
        // reports from being indexed past their end.
        if(r.size() > 1 && r[1] == command)
        {
            out.push_back(r);
        }
    }
    return out;
}

class QMKLumivexTest : public DetectionFixture
{
protected:
    void SetUp() override
    {
        DetectionFixture::SetUp();
        FakeHid::AddDevice(HidRecord(PATH, 0xFEED, 0x6060, 1, 0xFF60, 0x61));
    }

    void Section(const nlohmann::json& section) { settings->SetSettings("QMKLumivexDevices", section); }

    // Reads the settings file itself rather than the settings in memory, so it shows what was
    // really saved. A missing file, broken JSON or an absent section all give null.
    nlohmann::json SavedSection()
    {
        std::ifstream in(config_dir.File("Lumivex.json"));
        if(!in)
        {
            return nullptr;
        }
        // The last argument turns exceptions off. Broken text then gives a discarded value, which
        // is not an object and falls through to null.
        nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
        return file.is_object() && file.contains("QMKLumivexDevices") ? file["QMKLumivexDevices"] : nullptr;
    }

    // Runs real detection on a record equal to the one registered in SetUp. It returns null if
    // nothing was built and otherwise takes ownership of the one device allowed.
    std::unique_ptr<RGBController> Detect()
    {
        FakeHid::VirtualDevice record = HidRecord(PATH, 0xFEED, 0x6060, 1, 0xFF60, 0x61);
        hid_device_info        info   = FakeHid::InfoOf(record);
        DetectedControllers found = DetectQMKLumivexControllers(&info, "Planck");
        EXPECT_LE(found.size(), 1u);
        return std::unique_ptr<RGBController>(found.empty() ? nullptr : found[0]);
    }

    // Script has to run before the protocol object is constructed, since the constructor already
    // asks questions. The pack is empty for revision 9, whose adapter takes no save flag, and
    // holds one bool for the others.
    template <class Adapter, class Protocol, class... Save>
    std::unique_ptr<Hooked<Adapter>> Build(const FakeKeyboard& k, Save... save)
    {
        Script(k);
        hid_device* dev = hid_open_path(PATH);
        return std::make_unique<Hooked<Adapter>>(new Protocol(dev, PATH), save...);
    }
};

TEST(QMKKeycodeNamesTest, MapHoldsTheListedCodes)
{
    // The whole map, code by code; runs of codes take their names in order.
    std::map<uint16_t, std::string> expected = {{0, ""}, {1, "Key: Right Fn"}};
    // Gives consecutive codes to the names, so run(39, ...) sets 39 to "Key: 0", 40 to "Key:
    // Enter" and so on.
    auto run = [&](uint16_t first, std::initializer_list<std::string> names) {
        for(const std::string& n : names)
        {
            expected[first++] = "Key: " + n;
        }
    };
    for(uint16_t i = 0; i < 26; i++)
    {
        expected[4 + i] = std::string("Key: ") + static_cast<char>('A' + i);
    }
    for(uint16_t i = 1; i <= 9; i++)
    {
        // Digits 1 to 9 have the codes 30 to 38, and 0 comes after them at 39. The number pad
        // follows the same pattern from 89, with its 0 at 98.
        expected[29 + i] = "Key: " + std::to_string(i);
        expected[88 + i] = "Key: Number Pad " + std::to_string(i);
    }
    for(uint16_t i = 1; i <= 12; i++)
    {
        expected[57 + i]  = "Key: F" + std::to_string(i);
        expected[103 + i] = "Key: F" + std::to_string(12 + i);
    }
    run(39, {"0", "Enter", "Escape", "Backspace", "Tab", "Space", "-", "=", "[", "]"});
    run(49, {"\\ (ANSI)", "#", ";", "'", "`", ",", ".", "/", "Caps Lock"});
    run(70, {"Print Screen", "Scroll Lock", "Pause/Break", "Insert", "Home", "Page Up", "Delete", "End", "Page Down"});
    run(79, {"Right Arrow", "Left Arrow", "Down Arrow", "Up Arrow"});
    run(83, {"Num Lock", "Number Pad /", "Number Pad *", "Number Pad -", "Number Pad +", "Number Pad Enter"});
    run(98, {"Number Pad 0", "Number Pad .", "\\ (ISO)", "Menu"});
    run(168, {"Media Mute", "Media Volume +", "Media Volume -", "Media Next", "Media Previous", "Media Stop",
              "Media Play/Pause", "Media Select", "Media Eject"});
    run(189, {"Brightness Up", "Brightness Down"});
    run(196, {"Task Manager"});
    run(202, {"RGB Brightness Up", "RGB Brightness Down"});
    run(216, {"Left Shift", "Right Shift"});
    run(224, {"Left Control", "Left Shift", "Left Alt", "Left Windows", "Right Control", "Right Shift", "Right Alt",
              "Right Windows"});
    // Guards the table built above. If two runs overlapped, one entry would overwrite another and
    // the count would fall below 136.
    ASSERT_EQ(expected.size(), 136u);
    EXPECT_EQ(QMKKeycodeNames, expected);

    // Codes outside the map have no name.
    for(uint16_t code : {2, 3, 102, 232})
    {
        EXPECT_EQ(QMKKeycodeName(code), "") << code;
    }
}

// Stored values are held to the range 1 to 20, and a value that is not a number becomes 20. The
// corrected number is saved again. Rows with an empty packet list check the limit alone, without
// sending LEDs.
TEST_F(QMKLumivexTest, LedsPerUpdateIsClampedAndWrittenBack)
{
    struct Row
    {
        nlohmann::json stored;
        int            expected;
        std::vector<int> packet_counts;
    } rows[] = {{50, 20, {20, 20, 5}}, {0, 1, {}}, {-3, 1, {}}, {10, 10, {10, 10, 10, 10, 5}}, {"many", 20, {20, 20, 5}}};
    for(const Row& r : rows)
    {
        // Removes the file left by the row before, so that the value read back below must have
        // been written by this controller.
        std::filesystem::remove(config_dir.File("Lumivex.json"));
        FakeHid::ClearReports();
        Section({{"leds_per_update", r.stored}});
        FakeKeyboard k;
        k.total = 45;
        Script(k);
        QMKLumivexRev9Controller c(hid_open_path(PATH), PATH);
        EXPECT_EQ(c.GetLEDsPerUpdate(), r.expected) << r.stored.dump();
        EXPECT_EQ(SavedSection()["leds_per_update"], r.expected) << r.stored.dump();
        if(!r.packet_counts.empty())
        {
            // 45 LEDs at 20 per packet make 20, 20 and 5; at 10 per packet they make four full
            // packets and one of 5.
            c.WriteLEDs(std::vector<rgb_color>(45, 0x030201), 45);
            std::vector<int> counts, firsts;
            for(const auto& p : Sent(9))
            {
                // Revision 9 puts the first LED's index in byte 2 and the count in byte 3.
                // Revision D has them the other way round, as the next test shows.
                firsts.push_back(p[2]);
                counts.push_back(p[3]);
            }
            EXPECT_EQ(counts, r.packet_counts) << r.stored.dump();
            EXPECT_EQ(firsts.front(), 0);
        }
        // The reset takes away the registered device along with the replies this row did not use,
        // so the device has to be added again for the next row.
        FakeHid::Reset();
        FakeHid::AddDevice(HidRecord(PATH, 0xFEED, 0x6060, 1, 0xFF60, 0x61));
    }
}

// The limit is written back only when the section already has the key, so a section holding just a
// delay leaves no file behind. Each LED takes four bytes in revision D instead of three, so 15 fit
// in a packet: 3 + 15 × 4 = 63 bytes.
TEST_F(QMKLumivexTest, SectionWithoutLedsPerUpdateIsNotWrittenAndRevDSendsFifteen)
{
    std::filesystem::remove(config_dir.File("Lumivex.json"));
    Section({{"delay", 0}});
    FakeKeyboard k;
    k.version = 13;
    Script(k);
    QMKLumivexRevDController c(hid_open_path(PATH), PATH);
    EXPECT_TRUE(SavedSection().is_null());
    c.WriteLEDs(std::vector<rgb_color>(45, 0x0000FF), 45);
    auto packets = Sent(9);
    ASSERT_EQ(packets.size(), 3u);
    for(size_t p = 0; p < packets.size(); p++)
    {
        EXPECT_EQ(packets[p][2], 15);
        // Without LED values each LED goes out with its own index, then red, green, blue.
        EXPECT_EQ(packets[p][3], p * 15);
        EXPECT_EQ(packets[p][4], 0xFF);
        // The second LED's entry starts four bytes after the first one at byte 3. Packet 1
        // therefore has 15 in byte 3 and 16 in byte 7.
        EXPECT_EQ(packets[p][7], p * 15 + 1);
    }
}

// The delay is held to 0 to 1000 ms: -1 becomes 0, 100000 becomes 1000, 2.7 is cut to 2 and text
// counts as 0.
TEST_F(QMKLumivexTest, DelayIsHeldToASecondAndNonNumbersAreZero)
{
    FakeClock clock;
    struct Row
    {
        nlohmann::json stored;
        unsigned       expected;
    } rows[] = {{5, 5}, {-1, 0}, {"slow", 0}, {100000, 1000}, {2.7, 2}};
    for(const Row& r : rows)
    {
        Section({{"delay", r.stored}});
        // No replies are queued here, so the constructor must also get through its questions when
        // none of them is answered.
        QMKLumivexRevBController c(hid_open_path(PATH), PATH);
        EXPECT_EQ(c.GetDelay(), r.expected) << r.stored.dump();
    }
    Section({{"delay", 5}});
    QMKLumivexRev9Controller c(hid_open_path(PATH), PATH);
    Clock::time_point start = Clock::Now();
    c.WriteLEDs(std::vector<rgb_color>(45, 0), 45);
    // Three packets of at most 20 LEDs carry the 45, and a 5 ms pause for each gives the 15 ms
    // expected as a minimum.
    EXPECT_GE(Clock::Now() - start, std::chrono::milliseconds(15));
}

TEST_F(QMKLumivexTest, ConstructionReadsDeviceAndModeInformation)
{
    FakeKeyboard k;
    k.total     = 87;
    k.secondary = 96;
    k.mode      = 6;
    k.hue       = 128;
    Script(k);
    QMKLumivexRev9Controller c(hid_open_path(PATH), PATH);
    EXPECT_EQ(c.GetTotalLEDCount(), 87u);
    EXPECT_EQ(c.GetSecondaryLEDCount(), 96u);
    EXPECT_EQ(c.GetDeviceName(), "Planck");
    EXPECT_EQ(c.GetDeviceVendor(), "OLKB");
    EXPECT_EQ(c.GetMode(), 6u);
    // The keyboard counts hue in one byte while the controller uses degrees: 128 × 359 / 255 =
    // 180.2, cut to 180.
    EXPECT_EQ(c.GetModeColor(), HsvToColor({180, 255, 255}));
    EXPECT_EQ(c.GetLocation(), std::string("HID: ") + PATH);

    FakeHid::ClearReports();
    // Going out, hue 359 becomes 0xff and 180 becomes 0x7f, since 180 × 255 / 359 = 127.9 is cut
    // to 127. Saturation, value, mode and speed follow unscaled, and the last byte is 01 only when
    // saving is asked for.
    c.SetMode({359, 10, 20}, 3, 99);
    c.SetMode({180, 10, 20}, 3, 99, true);
    auto modes = Sent(7);
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(Hex(modes[0]).substr(0, 23), "00 07 ff 0a 14 03 63 00");
    EXPECT_EQ(Hex(modes[1]).substr(0, 23), "00 07 7f 0a 14 03 63 01");

    // A zero ends the list, so the 7 behind it must not be taken as an enabled mode.
    Reply({0, 6}, {6, 2, 5, 9, 0, 7});
    EXPECT_EQ(c.ReadEnabledModes(), (std::vector<uint32_t>{2, 5, 9}));
    Reply({0, 6, 4}, {6, 0x19});
    EXPECT_FALSE(c.IsModeEnabled(4));
}

// A keyboard that stays silent may cost only a fixed number of reads of 50 ms each. Detection then
// gives up with a warning, builds nothing and closes the handle it opened.
TEST_F(QMKLumivexTest, SilentKeyboardIsBoundedAndBuildsNothing)
{
    FakeClock   clock;
    LogRecorder log;
    FakeHid::SetTimedReads();
    EXPECT_EQ(Detect(), nullptr);
    std::vector<int> timeouts = ReadTimeouts(PATH);
    EXPECT_EQ(timeouts.size(), size_t(QMK_LUMIVEX_MAX_ATTEMPTS));
    EXPECT_TRUE(std::all_of(timeouts.begin(), timeouts.end(), [](int t) { return t == 50; }));
    EXPECT_TRUE(log.Has(LL_WARNING, "does not answer"));
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);

    // A keyboard that answers the version but nothing after it.
    FakeHid::ClearReports();
    // A single version answer gets past the first check. The controller's own questions then go
    // unanswered, which has to end in a different warning and again in a closed handle.
    Reply({0, 1}, {1, 9});
    EXPECT_EQ(Detect(), nullptr);
    EXPECT_TRUE(log.Has(LL_WARNING, "stopped answering"));
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
    for(int t : ReadTimeouts(PATH))
    {
        EXPECT_EQ(t, 50);
    }
}

// Versions 11 and 12 share the revision B adapter and differ in the manual-save flag, which is set
// from version 12 on. Version 14 has an adapter of its own.
TEST_F(QMKLumivexTest, ProtocolVersionPicksRevisionAndSaveFlag)
{
    struct Row
    {
        int         version;
        const char* adapter;
        bool        save;
    } rows[] = {{9, "9", false}, {11, "B", false}, {12, "B", true}, {13, "D", true}, {14, "E", true}};
    for(const Row& r : rows)
    {
        FakeKeyboard k;
        k.version = r.version;
        k.enabled = {1, 2};
        k.total   = 2;
        k.leds    = KeyRow(2);
        Script(k);
        std::unique_ptr<RGBController> dev = Detect();
        ASSERT_NE(dev, nullptr) << r.version;
        // The order of these casts matters for related classes. If the revision E adapter derived
        // from revision D, the earlier cast would match and the row for version 14 would fail.
        std::string kind = dynamic_cast<RGBController_QMKLumivexRev9*>(dev.get())   ? "9"
                         : dynamic_cast<RGBController_QMKLumivexRevB*>(dev.get()) ? "B"
                         : dynamic_cast<RGBController_QMKLumivexRevD*>(dev.get()) ? "D"
                         : dynamic_cast<RGBController_QMKLumivexRevE*>(dev.get()) ? "E"
                                                                                  : "?";
        EXPECT_EQ(kind, r.adapter) << r.version;
        // Static is protocol mode 2 in revision 9's numbering here. Later revisions move Direct to
        // the front and give it the last value, so with modes 1 and 2 enabled Static gets value 1.
        int static_mode = ModeIndexOfValue(dev->modes, r.version == 9 ? 2 : 1);
        ASSERT_GE(static_mode, 0);
        EXPECT_EQ((dev->modes[static_mode].flags & MODE_FLAG_MANUAL_SAVE) != 0, r.save) << r.version;
        EXPECT_EQ(dev->description, "QMK Lumivex Device (Protocol Version " + std::to_string(r.version) + ")");
        EXPECT_EQ(dev->version, "0.22");
        EXPECT_EQ(dev->name, "Planck");
        std::vector<int> timeouts = ReadTimeouts(PATH);
        EXPECT_TRUE(std::all_of(timeouts.begin(), timeouts.end(), [](int t) { return t == 50; })) << r.version;
        // Destroying the device must close its HID handle, which is checked before the reset
        // clears the fake.
        dev.reset();
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
        FakeHid::Reset();
        FakeHid::AddDevice(HidRecord(PATH, 0xFEED, 0x6060, 1, 0xFF60, 0x61));
    }
}

// Version 0 means the feature is off, 3 is too old and 200 is unknown, and each has its own
// warning. Version 10 is refused without a word. One queued answer is enough, as detection stops
// at the version.
TEST_F(QMKLumivexTest, UnsupportedVersionsWarnOrStaySilent)
{
    struct Row
    {
        int         version;
        const char* text;
    } rows[] = {{0, "does not have the Lumivex protocol feature enabled"},
                {3, "outdated protocol version 3."},
                {10, nullptr},
                {200, "using version protocol 200 which is not supported"}};
    for(const Row& r : rows)
    {
        LogRecorder log;
        Reply({0, 1}, {1, uint8_t(r.version)});
        EXPECT_EQ(Detect(), nullptr);
        if(r.text)
        {
            EXPECT_TRUE(log.Has(LL_WARNING, r.text)) << r.version;
        }
        else
        {
            EXPECT_EQ(log.Count(LL_WARNING), 0u);
        }
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
    }
}

// Every entry that parses becomes a detector bound to interface 1, usage page 0xFF60 and usage
// 0x61. Three of the five entries yield none, yet only two "skipped" warnings are expected. The ID
// text may have a 0x prefix, lower-case letters or a leading space.
TEST_F(QMKLumivexTest, ListedKeyboardsBecomeDetectors)
{
    LogRecorder log;
    Section({{"devices",
              {{{"name", "Planck"}, {"usb_vid", "FEED"}, {"usb_pid", "0x6060"}},
               {{"name", "No pid"}, {"usb_vid", "FEED"}},
               {{"name", "Bad"}, {"usb_vid", "zz"}, {"usb_pid", "1"}},
               {{"name", "Huge"}, {"usb_vid", "1"}, {"usb_pid", "123456789abcdef0123"}},
               {{"name", "Preonic"}, {"usb_vid", " feed"}, {"usb_pid", "6061"}}}}});
    DetectQMKLumivexDynamic();
    ASSERT_EQ(dm->hid_device_detectors.size(), 2u);
    const HIDDetectorRecord& r = dm->hid_device_detectors[0];
    EXPECT_EQ(r.name, "Planck");
    EXPECT_EQ(r.vid, 0xFEED);
    EXPECT_EQ(r.pid, 0x6060);
    EXPECT_EQ(r.interface, 1);
    EXPECT_EQ(r.usage_page, 0xFF60);
    EXPECT_EQ(r.usage, 0x61);
    EXPECT_EQ(dm->hid_device_detectors[1].name, "Preonic");
    EXPECT_EQ(log.Count(LL_WARNING, "skipped"), 2u);

    // A value of the wrong type is reported and adds nothing, so the two detectors from before
    // remain.
    Section({{"devices", "not a list"}});
    DetectQMKLumivexDynamic();
    EXPECT_TRUE(log.Has(LL_WARNING, "not a list"));
    EXPECT_EQ(dm->hid_device_detectors.size(), 2u);
}

// Parsing skips leading spaces, stops at the first character that is not a hex digit and keeps the
// low 16 bits, so "1FEED" gives 0xFEED and "-1" gives 0xFFFF. Text without digits has no ID, and
// neither has a number of 17 digits, which does not fit in 64 bits.
TEST(QMKHexIdTest, ParsesAsHexadecimalText)
{
    struct Row
    {
        const char*             text;
        std::optional<uint16_t> id;
    } rows[] = {{"FEED", 0xFEED}, {"0x6060", 0x6060}, {"  12zz", 0x12}, {"-1", 0xFFFF},
                {"1FEED", 0xFEED}, {"", std::nullopt}, {"xyz", std::nullopt}, {"11112222333344445", std::nullopt}};
    for(const Row& r : rows)
    {
        EXPECT_EQ(ParseQMKHexId(r.text), r.id) << r.text;
    }
}

TEST_F(QMKLumivexTest, RevisionBFetchesEightLedsPerRequest)
{
    FakeKeyboard k;
    k.version = 11;
    k.leds    = KeyRow(20);
    // LED 3 fails and LED 5 has a key code missing from the name map, so one read covers both
    // cases.
    k.leds[3].failed  = true;
    k.leds[3].keycode = 0;
    k.leds[5].keycode = 0x03;
    Script(k);
    QMKLumivexRevBController c(hid_open_path(PATH), PATH);
    // Forgets the requests made during construction, so that Sent(5) below lists those of
    // ReadLEDInfo alone.
    FakeHid::ClearReports();
    LogRecorder log;
    c.ReadLEDInfo(20);
    std::vector<std::string> requests;
    for(const auto& r : Sent(5))
    {
        requests.push_back(std::to_string(r[2]) + "," + std::to_string(r[3]));
    }
    EXPECT_EQ(requests, (std::vector<std::string>{"0,8", "8,8", "16,4"}));
    // A failed LED gets no position but keeps its place in the name list, hence 19 points and 20
    // names. An index into one list is therefore not valid in the other once an LED has failed.
    EXPECT_EQ(c.GetLEDPoints().size(), 19u);
    std::vector<std::string> names = c.GetLEDNames();
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names[3], "Indicator LED");
    // An unknown key code gives an empty name and a debug line, whereas code 0 gives "Indicator
    // LED".
    EXPECT_EQ(names[5], "");
    EXPECT_TRUE(log.Has(LL_DEBUG, "Key code: 3 (03) @ offset 5 was not found"));
}

// Unlike revision B, this revision drops a failed LED from names, colours and flags alike, so the
// three lists stay the same length. Three LEDs are asked for and two remain. Code 0x39 = 57 is
// Caps Lock.
TEST_F(QMKLumivexTest, Revision9NamesAndSkipsFailedLeds)
{
    FakeKeyboard k;
    k.leds = {{0, 0, 4, 1, 2, 3, 0x39}, {14, 0, 4, 0, 0, 0, 0}, {28, 0, 0x19, 0, 0, 0, 0, true}};
    Script(k);
    QMKLumivexRev9Controller c(hid_open_path(PATH), PATH);
    for(unsigned i = 0; i < 3; i++)
    {
        c.ReadLEDInfo(i);
    }
    EXPECT_EQ(c.GetLEDNames(), (std::vector<std::string>{"Key: Caps Lock", "Indicator LED"}));
    EXPECT_EQ(c.GetLEDColors(), (std::vector<rgb_color>{0x030201, 0}));
    EXPECT_EQ(c.GetLEDFlags().size(), 2u);
}

TEST_F(QMKLumivexTest, RevisionDMovesUnderglowToTheEnd)
{
    FakeKeyboard k;
    k.version = 13;
    k.leds    = {{0, 0, 4, 0, 0, 0, 4},  {14, 0, 4, 0, 0, 0, 5}, {28, 0, 4, 0, 0, 0, 6},
                 {0, 30, 2, 3, 0, 0, 0}, {14, 30, 2, 4, 0, 0, 0}, {42, 0, 4, 5, 0, 0, 7}};
    Script(k);
    QMKLumivexRevDController c(hid_open_path(PATH), PATH);
    c.ReadLEDInfo(6);
    // The list now maps the device's order to the keyboard's: LED 5, a key, moves ahead of the
    // underglow LEDs 3 and 4. Colours and names move along with it, while an underglow name keeps
    // the keyboard's number.
    EXPECT_EQ(c.GetLEDValues(), (std::vector<uint32_t>{0, 1, 2, 5, 3, 4}));
    std::vector<rgb_color> colors = c.GetLEDColors();
    EXPECT_EQ(colors[3], 5u);
    EXPECT_EQ(colors[4], 3u);
    EXPECT_EQ(c.GetLEDNames(),
              (std::vector<std::string>{"Key: A", "Key: B", "Key: C", "Key: D", "Underglow: 3", "Underglow: 4"}));
    FakeHid::ClearReports();
    // Position 3 in the device's order is the keyboard's LED 5, so the packet must carry 05.
    // Sending the 3 unchanged would light an underglow LED.
    c.WriteSingleLED(3, 9, 8, 7);
    EXPECT_EQ(Hex(Sent(8).at(0)).substr(0, 17), "00 08 05 09 08 07");
}

TEST_F(QMKLumivexTest, ModeDiscoveryPerRevision)
{
    {
        FakeKeyboard k;
        for(uint8_t m = 1; m <= 42; m++)
        {
            k.enabled.push_back(m);
        }
        // No mode has value 0, so the adapter falls back to the first entry.
        k.mode = 0;    // outside the list
        auto dev = Build<RGBController_QMKLumivexRev9, QMKLumivexRev9Controller>(k);
        ASSERT_EQ(dev->modes.size(), 42u);
        for(int i = 0; i < 42; i++)
        {
            EXPECT_EQ(dev->modes[i].value, i + 1);
        }
        EXPECT_EQ(dev->active_mode, 0);
    }
    FakeHid::Reset();
    FakeHid::AddDevice(HidRecord(PATH, 0xFEED, 0x6060, 1, 0xFF60, 0x61));
    {
        FakeKeyboard k;
        // Values count the enabled modes instead of repeating protocol numbers. Alpha Mod is
        // protocol mode 3 but the second one enabled, so it gets value 2, and a reported mode 2
        // selects it.
        k.enabled = {1, 3};
        k.mode    = 2;
        auto dev  = Build<RGBController_QMKLumivexRev9, QMKLumivexRev9Controller>(k);
        ASSERT_EQ(dev->modes.size(), 2u);
        EXPECT_EQ(dev->modes[1].name, "Alpha Mod");
        EXPECT_EQ(dev->modes[1].value, 2);
        EXPECT_EQ(dev->active_mode, 1);
    }
    struct Row
    {
        int                      version;
        std::vector<uint8_t>     enabled;
        uint8_t                  reported;
        std::vector<std::string> names;
        std::vector<int>         values;
        // From revision B on, Direct is listed first but carries the last value: modes 1, 2 and 6
        // become Direct 3, Static 1, Breathing 2. A reported 2 thus selects index 2, and a value
        // not in the list selects index 0. Mode 44 is listed for version 14 but left out for 13,
        // where it also takes no value.
        int                      active;
    } rows[] = {
        {11, {1, 2, 6}, 3, {"Direct", "Static", "Breathing"}, {3, 1, 2}, 0},
        {11, {1, 2, 6}, 2, {"Direct", "Static", "Breathing"}, {3, 1, 2}, 2},
        {11, {1, 2, 6}, 9, {"Direct", "Static", "Breathing"}, {3, 1, 2}, 0},
        {14, {1, 16, 17, 18, 44}, 1, {"Direct", "Rainbow Moving Chevron", "Cycle Out In", "Cycle Out In Dual", "Pixel Flow"},
         {5, 1, 2, 3, 4}, 1},
        {13, {2, 44}, 1, {"Static"}, {1}, 0},
    };
    for(const Row& r : rows)
    {
        FakeHid::Reset();
        FakeHid::AddDevice(HidRecord(PATH, 0xFEED, 0x6060, 1, 0xFF60, 0x61));
        FakeKeyboard k;
        k.version = r.version;
        k.enabled = r.enabled;
        k.mode    = r.reported;
        std::unique_ptr<RGBController> dev;
        if(r.version == 11)
        {
            dev = Build<RGBController_QMKLumivexRevB, QMKLumivexRevBController>(k, false);
        }
        else if(r.version == 13)
        {
            dev = Build<RGBController_QMKLumivexRevD, QMKLumivexRevDController>(k, true);
        }
        else
        {
            // Revision E has its own adapter but runs on the revision D protocol class.
            dev = Build<RGBController_QMKLumivexRevE, QMKLumivexRevDController>(k, true);
        }
        std::vector<std::string> names;
        std::vector<int>         values;
        for(const mode& m : dev->modes)
        {
            names.push_back(m.name);
            values.push_back(m.value);
        }
        EXPECT_EQ(names, r.names) << r.version;
        EXPECT_EQ(values, r.values) << r.version;
        EXPECT_EQ(dev->active_mode, r.active) << r.version << " reported " << int(r.reported);
    }
}

// Every protocol mode enabled: the whole mode list of revision 9 and of
// revision E (which reorders three modes, takes other flags for some and adds
// three), with the values, flags and ranges each mode is given.
TEST_F(QMKLumivexTest, WholeModeTablePerRevision)
{
    struct Flags
    {
        uint32_t flags, color_mode;
    };
    // All bits set, a pattern no offered mode in the table has, so it can stand for a mode that
    // revision 9 lacks.
    const Flags NOT_OFFERED = {0xFFFFFFFF, 0};
    struct Row
    {
        int         number;
        const char* name;
        Flags       rev9, rev_e;
    };
    const Row table[] = {
        {1, "Direct", {0x20, 1}, {0x20, 1}},
        {2, "Static", {0x40, 2}, {0x40, 2}},
        {3, "Alpha Mod", {0x41, 2}, {0x40, 2}},
        {4, "Gradient Up Down", {0x41, 2}, {0x40, 2}},
        {5, "Gradient Left Right", {0x41, 2}, {0x40, 2}},
        {6, "Breathing", {0x41, 2}, {0x41, 2}},
        {7, "Band Saturation", {0x41, 2}, {0x41, 2}},
        {8, "Band Value", {0x41, 2}, {0x41, 2}},
        {9, "Band Pinwheel Saturation", {0x41, 2}, {0x41, 2}},
        {10, "Band Pinwheel Value", {0x41, 2}, {0x41, 2}},
        {11, "Band Spiral Saturation", {0x41, 2}, {0x41, 2}},
        {12, "Band Spiral Value", {0x41, 2}, {0x41, 2}},
        {13, "Cycle All", {0x01, 0}, {0x01, 0}},
        {14, "Cycle Left Right", {0x01, 0}, {0x01, 0}},
        {15, "Cycle Up Down", {0x01, 0}, {0x01, 0}},
        {16, "Cycle Out In", {0x01, 0}, {0x01, 0}},
        {17, "Cycle Out In Dual", {0x01, 0}, {0x01, 0}},
        {18, "Rainbow Moving Chevron", {0x01, 0}, {0x01, 0}},
        {19, "Cycle Pinwheel", {0x01, 0}, {0x01, 0}},
        {20, "Cycle Spiral", {0x01, 0}, {0x01, 0}},
        {21, "Dual Beacon", {0x01, 0}, {0x41, 2}},
        {22, "Rainbow Beacon", {0x01, 0}, {0x41, 2}},
        {23, "Rainbow Pinwheels", {0x01, 0}, {0x41, 2}},
        {24, "Raindrops", {0x00, 0}, {0x40, 2}},
        {25, "Jellybean Raindrops", {0x00, 0}, {0x40, 2}},
        {26, "Hue Breathing", {0x41, 2}, {0x41, 2}},
        {27, "Hue Pendulum", {0x41, 2}, {0x41, 2}},
        {28, "Hue Wave", {0x41, 2}, {0x41, 2}},
        {29, "Typing Heatmap", {0x00, 0}, {0x00, 0}},
        {30, "Digital Rain", {0x00, 0}, {0x00, 0}},
        {31, "Solid Reactive Simple", {0x41, 2}, {0x41, 2}},
        {32, "Solid Reactive", {0x41, 2}, {0x41, 2}},
        {33, "Solid Reactive Wide", {0x41, 2}, {0x41, 2}},
        {34, "Solid Reactive Multi Wide", {0x41, 2}, {0x41, 2}},
        {35, "Solid Reactive Cross", {0x41, 2}, {0x41, 2}},
        {36, "Solid Reactive Multi Cross", {0x41, 2}, {0x41, 2}},
        {37, "Solid Reactive Nexus", {0x41, 2}, {0x41, 2}},
        {38, "Solid Reactive Multi Nexus", {0x41, 2}, {0x41, 2}},
        {39, "Rainbow Reactive Splash", {0x01, 0}, {0x01, 0}},
        {40, "Rainbow Reactive Multi Splash", {0x01, 0}, {0x01, 0}},
        {41, "Solid Reactive Splash", {0x41, 2}, {0x41, 2}},
        {42, "Solid Reactive Multi Splash", {0x41, 2}, {0x41, 2}},
        {43, "Pixel Rain", NOT_OFFERED, {0x01, 0}},
        {44, "Pixel Flow", NOT_OFFERED, {0x01, 0}},
        {45, "Pixel Fractal", NOT_OFFERED, {0x41, 2}},
    };
    // Writes the expected text for one mode and derives the colour and speed parts from the flags.
    // Breathing with flags 0x41 gives "Breathing v6 f65 c2 colours 1-1 x1 speed 0-255 127", while
    // a mode without the speed bit ends in "speed 0-0 0". The wording has to match the lambda
    // below exactly.
    auto line = [](const std::string& name, int value, uint32_t flags, uint32_t color_mode) {
        const bool speed = flags & MODE_FLAG_HAS_SPEED, colour = flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
        return name + " v" + std::to_string(value) + " f" + std::to_string(flags) + " c" + std::to_string(color_mode)
             + (colour ? " colours 1-1 x1" : " colours 0-0 x0") + (speed ? " speed 0-255 127" : " speed 0-0 0");
    };
    // Prints a device's real modes in the same form, so that a failure shows the differing mode as
    // readable text.
    auto lines = [](const RGBController& dev) {
        std::vector<std::string> out;
        for(const mode& m : dev.modes)
        {
            out.push_back(m.name + " v" + std::to_string(m.value) + " f" + std::to_string(m.flags) + " c"
                          + std::to_string(m.color_mode) + " colours " + std::to_string(m.colors_min) + "-"
                          + std::to_string(m.colors_max) + " x" + std::to_string(m.colors.size()) + " speed "
                          + std::to_string(m.speed_min) + "-" + std::to_string(m.speed_max) + " "
                          + std::to_string(m.speed));
        }
        return out;
    };

    // Revision 9: protocol order, values from 1.
    std::vector<std::string> expected;
    for(const Row& r : table)
    {
        if(r.rev9.flags != NOT_OFFERED.flags)
        {
            expected.push_back(line(r.name, r.number, r.rev9.flags, r.rev9.color_mode));
        }
    }
    {
        FakeKeyboard k;
        for(uint8_t m = 1; m <= 42; m++)
        {
            k.enabled.push_back(m);
        }
        auto dev = Build<RGBController_QMKLumivexRev9, QMKLumivexRev9Controller>(k);
        EXPECT_EQ(lines(*dev), expected);
    }

    // Revision E with saving: Direct in front with the last value, the rest
    // in the order 2-15, 18, 16, 17, 19-45, each with the manual-save flag.
    std::vector<int> order;
    for(int n = 2; n <= 15; n++)
    {
        order.push_back(n);
    }
    // The chevron mode 18 moves ahead of 16 and 17. It follows the 14 modes 2 to 15 and therefore
    // gets value 15.
    order.insert(order.end(), {18, 16, 17});
    for(int n = 19; n <= 45; n++)
    {
        order.push_back(n);
    }
    // The order list holds 14 + 3 + 27 = 44 modes, which take the values 1 to 44 and leave 45 for
    // Direct. Direct alone lacks the manual-save flag.
    expected = {line("Direct", 45, 0x20, MODE_COLORS_PER_LED)};
    for(size_t i = 0; i < order.size(); i++)
    {
        // Mode numbers start at 1 and table indexes at 0.
        const Row& r = table[order[i] - 1];
        expected.push_back(line(r.name, static_cast<int>(i) + 1, r.rev_e.flags | MODE_FLAG_MANUAL_SAVE, r.rev_e.color_mode));
    }
    FakeHid::Reset();
    FakeHid::AddDevice(HidRecord(PATH, 0xFEED, 0x6060, 1, 0xFF60, 0x61));
    FakeKeyboard k;
    k.version = 14;
    for(uint8_t m = 1; m <= 45; m++)
    {
        k.enabled.push_back(m);
    }
    auto dev = Build<RGBController_QMKLumivexRevE, QMKLumivexRevDController>(k, true);
    EXPECT_EQ(lines(*dev), expected);
}

// With modes 1, 2 and 13 enabled the values are Direct 3, Static 1 and Cycle All 2, and these are
// what the packets carry. Saving a mode differs from updating it in the last byte. Direct has no
// save flag, so saving it must send nothing.
TEST_F(QMKLumivexTest, ModeHooksSendTheActiveMode)
{
    FakeKeyboard k;
    k.version = 12;
    k.enabled = {1, 2, 13};
    auto dev  = Build<RGBController_QMKLumivexRevB, QMKLumivexRevBController>(k, true);
    ASSERT_EQ(dev->modes.size(), 3u);
    EXPECT_EQ(dev->modes[0].flags & MODE_FLAG_MANUAL_SAVE, 0u);
    EXPECT_NE(dev->modes[1].flags & MODE_FLAG_MANUAL_SAVE, 0u);
    struct Row
    {
        int         active;
        bool        save;
        const char* sent;    // hue sat val mode speed save, or "" for nothing
    } rows[] = {
        {0, false, "00 ff ff 03 7f 00"}, {0, true, ""},  {1, false, "00 ff ff 01 7f 00"},
        {1, true, "00 ff ff 01 7f 01"},  {2, false, "00 ff ff 02 7f 00"},
    };
    // Pure red is hue 0 with full saturation and value, which gives the 00 ff ff expected for
    // Static.
    dev->modes[1].colors = {0x0000FF};
    for(const Row& r : rows)
    {
        FakeHid::ClearReports();
        dev->active_mode = r.active;
        r.save ? dev->DeviceSaveMode() : dev->DeviceUpdateMode();
        auto sent = Sent(7);
        if(*r.sent == 0)
        {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        // Skips report ID and command, "00 07 ", and takes the next six bytes: 6 × 3 - 1 = 17
        // characters.
        EXPECT_EQ(Hex(sent[0]).substr(6, 17), r.sent) << r.active << r.save;
    }
}

// The keyboard reports six LEDs, but one belongs to no zone, so the device has five. An update
// must take its count from the device's colours; taking it from the keyboard would read past the
// end of them.
TEST_F(QMKLumivexTest, AdapterBuildsZonesAndSendsAtMostItsColours)
{
    FakeKeyboard k;
    k.version = 11;
    k.enabled = {1};
    k.total   = 6;
    k.leds    = KeyRow(4);
    k.leds.push_back({0, 40, 2, 9, 9, 9, 0});
    k.leds.push_back({14, 40, 0, 0, 0, 0, 0});    // flag word 0: in no zone
    auto dev = Build<RGBController_QMKLumivexRevB, QMKLumivexRevBController>(k, false);
    ASSERT_EQ(dev->zones.size(), 2u);
    EXPECT_EQ(dev->zones[0].name, "Keyboard");
    EXPECT_EQ(dev->zones[0].leds_count, 4u);
    EXPECT_EQ(dev->zones[1].name, "Underglow");
    EXPECT_EQ(dev->leds.size(), 5u);
    EXPECT_EQ(dev->leds[4].name, "Underglow: 4");
    EXPECT_EQ(dev->colors[4], 0x090909u);
    for(uint8_t i = 0; i < 5; i++)
    {
        // Each channel has its own base and each LED its own step, so swapped channels or shifted
        // LEDs show up in the bytes below.
        dev->colors[i] = ToRGBColor(0x10 + i, 0x40 + i, 0x70 + i);
    }
    FakeHid::ClearReports();
    dev->DeviceUpdateLEDs();
    auto packets = Sent(9);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0][3], 5);    // the device's five colours, not the keyboard's six LEDs
    // From byte 4: red, green, blue of each LED in order.
    EXPECT_EQ(Hex(std::vector<uint8_t>(packets[0].begin() + 4, packets[0].begin() + 19)),
              "10 40 70 11 41 71 12 42 72 13 43 73 14 44 74");
    FakeHid::ClearReports();
    // An index beyond the device's LEDs has to be ignored without sending anything.
    dev->DeviceUpdateSingleLED(99);
    EXPECT_TRUE(Sent(8).empty());
}

// Layout builder.

QMKLumivexLayoutInput Layout(std::vector<QMKLumivexPoint> points, std::vector<uint32_t> flags)
{
    QMKLumivexLayoutInput in;
    in.device_name = "kb";
    // The count is taken before the positions are moved away; afterwards the vector could be
    // empty.
    in.total       = static_cast<uint32_t>(points.size());
    in.positions   = std::move(points);
    in.flags       = std::move(flags);
    return in;
}

// The expected results also count the distance from x = 0 to the first LED of a row. Positions 10,
// 30, 50, 60 give 10, 20, 20, 10, a tie that goes to the distance met first, so 10. Positions 20,
// 30, 40, 60 give 20, 10, 10, 20 and therefore 20.
TEST(QMKLumivexLayoutTest, DivisorIsTheMostFrequentDistance)
{
    struct Row
    {
        std::vector<QMKLumivexPoint> points;
        uint32_t                     divisor;
    } rows[] = {
        {{{0, 0}, {14, 0}, {28, 0}, {42, 0}, {7, 1}, {21, 1}, {35, 1}}, 14},
        {{{10, 0}, {30, 0}, {50, 0}, {60, 0}}, 10},
        {{{20, 0}, {30, 0}, {40, 0}, {60, 0}}, 20},
        {{{5, 0}, {15, 0}, {25, 0}, {45, 0}, {65, 0}}, 10},
        {{{0, 0}, {0, 1}, {0, 2}}, 1},
        {{}, 1},
    };
    for(const Row& r : rows)
    {
        LogRecorder log;
        EXPECT_EQ(CalculateDivisor(r.points, QMKRows(r.points, r.points.size()), "kb"), r.divisor);
        // 1 is the fallback when there are no LEDs or no distance above zero, and it comes with
        // one warning.
        if(r.divisor == 1)
        {
            EXPECT_EQ(log.Count(LL_WARNING), 1u);
        }
    }
}

TEST(QMKLumivexLayoutTest, GridEdgeCases)
{
    // Marks a cell without an LED. Each map numbers its LEDs from 0 within its own zone.
    constexpr uint32_t E = 0xFFFFFFFF;
    struct Row
    {
        const char*                  what;
        std::vector<QMKLumivexPoint> points;
        std::vector<uint32_t>        flags;
        matrix_map                   keys;
        matrix_map                   underglow;
    } rows[] = {
        {"same position moves right", {{14, 0}, {28, 0}, {28, 0}}, {4, 4, 4}, {1, 3, {0, 1, 2}}, {}},
        {"underglow only row", {{14, 0}, {28, 0}, {14, 9}}, {4, 4, 2}, {1, 2, {0, 1}}, {2, 1, {E, 0}}},
        {"leading column cut from keys only",
         {{14, 0}, {28, 0}, {0, 9}},
         {4, 4, 2},
         {1, 2, {0, 1}},
         {2, 1, {E, 0}}},
        {"flag 0 in the key grid", {{14, 0}, {28, 0}}, {4, 0}, {1, 2, {0, 1}}, {}},
        {"underglow without position",
         {{14, 0}, {14, 5}, {255, 255}, {28, 5}, {42, 5}},
         {4, 2, 2, 2, 2},
         {1, 1, {0}},
         {3, 3, {E, E, E, 0, 1, 2, E, E, E}}},
        {"no key position", {{255, 255}}, {4}, {0, 0, {}}, {}},
        {"nothing placed, first column empty", {{255, 0}, {255, 0}}, {4, 2}, {0, 0, {}}, {1, 0, {}}},
    };
    for(const Row& r : rows)
    {
        QMKLumivexLayout out = BuildQMKLumivexLayout(Layout(r.points, r.flags));
        EXPECT_EQ(out.key_map.height, r.keys.height) << r.what;
        EXPECT_EQ(out.key_map.width, r.keys.width) << r.what;
        EXPECT_EQ(out.key_map.map, r.keys.map) << r.what;
        EXPECT_EQ(out.ug_map.height, r.underglow.height) << r.what;
        EXPECT_EQ(out.ug_map.width, r.underglow.width) << r.what;
        EXPECT_EQ(out.ug_map.map, r.underglow.map) << r.what;
    }
}

TEST(QMKLumivexLayoutTest, PileUpAndShortListsStayInBounds)
{
    // Fifteen LEDs at the right end of one row (divisor 1): eleven fit, the rest are left out.
    std::vector<QMKLumivexPoint> points(15, {254, 0});
    QMKLumivexLayoutInput        in = Layout(points, std::vector<uint32_t>(15, 4));
    // One more LED at the far left takes a cell of its own, so 11 + 1 = 12 cells are filled. All
    // 16 LEDs stay in the LED list, including those left out of the map.
    in.positions.insert(in.positions.begin(), {0, 0});
    in.flags.insert(in.flags.begin(), 4);
    in.total              = 16;
    QMKLumivexLayout out  = BuildQMKLumivexLayout(in);
    size_t           kept = std::count_if(out.key_map.map.begin(), out.key_map.map.end(),
                                          [](uint32_t c) { return c != 0xFFFFFFFF; });
    EXPECT_EQ(kept, 12u);
    EXPECT_EQ(out.leds.size(), 16u);

    // Counts larger than the lists read nothing beyond them.
    QMKLumivexLayoutInput shorter = Layout({{0, 0}, {14, 0}}, {4});
    // There are two positions but one flag, so the shortest list decides and one LED comes out,
    // although the total says 40.
    shorter.total                 = 40;
    shorter.names                 = {"Key: A"};
    QMKLumivexLayout s            = BuildQMKLumivexLayout(shorter);
    EXPECT_EQ(s.leds.size(), 1u);
    EXPECT_EQ(s.leds[0].name, "Key: A");
}

TEST(QMKLumivexLayoutTest, UnderglowNamesPerRevision)
{
    std::vector<QMKLumivexPoint> points;
    std::vector<uint32_t>        flags;
    std::vector<std::string>     names;
    for(uint8_t i = 0; i < 84; i++)
    {
        // Six rows of 14 keys: LED 83 lies at x = 13 × 14 = 182 in row 5. The underglow LEDs
        // follow at y = 20 as numbers 84 to 95.
        points.push_back({uint8_t(i % 14 * 14), uint8_t(i / 14)});
        flags.push_back(4);
        names.push_back("Key: A");
    }
    for(uint8_t i = 0; i < 12; i++)
    {
        points.push_back({uint8_t(i * 14), 20});
        flags.push_back(2);
    }
    QMKLumivexLayoutInput in = Layout(points, flags);
    // The names cover only the 84 keys. The builder makes up the underglow names from the LED's
    // number, or leaves them empty when underglow_names is off.
    in.names                 = names;
    QMKLumivexLayout b       = BuildQMKLumivexLayout(in);
    ASSERT_EQ(b.leds.size(), 96u);
    EXPECT_EQ(b.leds[84].name, "Underglow: 84");
    EXPECT_EQ(b.leds[95].name, "Underglow: 95");
    in.underglow_names = false;
    QMKLumivexLayout d = BuildQMKLumivexLayout(in);
    EXPECT_EQ(d.leds[84].name, "");
    EXPECT_EQ(b.key_count, 84u);
    EXPECT_EQ(b.ug_count, 12u);
}
}
