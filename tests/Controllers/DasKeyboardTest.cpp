/*
 * Tests the Das Keyboard driver on a fake HID device, from the firmware query that decides whether
 * a keyboard exists to the messages that colour its keys. Replies are queued before the code that
 * reads them runs, and the recorded traffic is then compared as text. The driver has two
 * transports, one report per message or 8-byte pieces, and the firmware query settles which is
 * used; the helpers here can force either. Replies and messages both carry an XOR check, which the
 * expected strings include. The fake state is shared, so tests reset it and clear recorded reports
 * before the part they measure.
 */
#include "AdapterHelpers.h"
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "MatrixRows.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "Controllers/DasKeyboardController/DasKeyboardController.h"
#include "Controllers/DasKeyboardController/DasKeyboardControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
using namespace std::chrono_literals;

// The identity check repeats this path as a literal in its location string.
const char* PATH = "/dev/hidraw28";
const char* NAME = "Das Keyboard 4Q RGB";

const FakeHid::VirtualDevice KEYBOARD = [] {
    FakeHid::VirtualDevice v{PATH, 0x24F0, 0x2037};
    v.interface_number = 1;
    v.serial_number    = L"DK4Q";
    return v;
}();

// Layout "63" at 3-4, version 12 at 6-7 and 34 at 15-16.
const std::string US_FIRMWARE = "ABC63X12ABCDEFG34";

// In these strings the number after the slash is the report size, and trailing zeros are not
// printed. After report id 01 come EA, a length that counts the bytes behind it, the payload, and
// the XOR of everything from EA on: EA ^ 02 ^ B0 = 58.
const std::string FIRMWARE_REQUEST         = "feature 01 ea 02 b0 58 /5";
const std::string FIRMWARE_REQUEST_CHUNKED = "feature 01 ea 02 b0 58 /8";

// The firmware answer as 8-byte reads: report id, length, two bytes of
// unknown meaning (the second balances the XOR), the text, its terminator.
std::vector<std::vector<uint8_t>> FirmwareReads(const std::string& text)
{
    // The length counts what follows the length byte, so the whole reply needs length + 2 bytes.
    // For the 17 characters of US_FIRMWARE it is 21, which makes 23 bytes, padded to 24 and cut
    // into three reads.
    const std::size_t    length = text.size() + 4;
    std::vector<uint8_t> s      = {0x01, static_cast<uint8_t>(length), 0x00, 0x00};
    s.insert(s.end(), text.begin(), text.end());
    while(s.size() % 8 != 0 || s.size() < length + 2)
    {
        s.push_back(0);
    }
    for(std::size_t i = 0; i < s.size(); i++)
    {
        // Byte 3 ends up as the XOR of all the other bytes, so the whole stream, report id
        // included, comes to 0. It skips itself, as it is changing during the loop. For
        // US_FIRMWARE it becomes 0x4D.
        s[3] ^= i == 3 ? 0 : s[i];
    }
    std::vector<std::vector<uint8_t>> out;
    for(std::size_t i = 0; i < s.size(); i += 8)
    {
        out.emplace_back(s.begin() + i, s.begin() + i + 8);
    }
    return out;
}

void QueueReads(const std::vector<std::vector<uint8_t>>& reads)
{
    // Replies are handed out in queue order, so the pieces must go in from first to last.
    for(const std::vector<uint8_t>& r : reads)
    {
        FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, r);
    }
}

std::unique_ptr<RGBController> Detect(const std::function<void()>& prepare)
{
    return DetectOnFake(DetectDasKeyboardControllers, KEYBOARD, NAME, false, prepare);
}

// A controller on a fresh fake keyboard; `chunked` makes the single-report
// firmware request go unanswered.
std::unique_ptr<DasKeyboardController> Controller(bool chunked)
{
    FakeHid::Reset();
    FakeHid::AddDevice(KEYBOARD);
    if(chunked)
    {
        // The failure is used up by the first read, which leaves the queued answer for the request
        // in pieces. Without it the controller would settle on single reports.
        FakeHid::FailNext(PATH, FakeHid::Report::GetFeature);
    }
    QueueReads(FirmwareReads(US_FIRMWARE));
    auto c = std::make_unique<DasKeyboardController>(hid_open_path(PATH), PATH, NAME);
    // Checks that the setup worked, since a controller in the wrong transport would make the later
    // traffic comparisons misleading.
    EXPECT_EQ(c->UsesChunks(), chunked);
    // Drops the firmware request sent during construction, so that callers see only their own
    // traffic.
    FakeHid::ClearReports();
    return c;
}

// The position is the LED index that the maps below refer to. Empty names are indices that neither
// map places; they still count towards the 131 LEDs, so removing one would shift every key after
// it.
const char* const KEY_NAMES[] = {
    "Key: Left Control", "Key: Left Shift", "Key: Caps Lock", "Key: Tab", "Key: `", "Key: Escape",
    "Key: Left Windows", "Key: \\ (ANSI)", "Key: A", "Key: Q", "Key: 1", "", "Key: Left Alt", "Key: Z", "Key: S",
    "Key: W", "Key: 2", "Key: F1", "", "Key: X", "Key: D", "Key: E", "Key: 3", "Key: F2", "", "Key: C", "Key: F",
    "Key: R", "Key: 4", "Key: F3", "", "Key: V", "Key: G", "Key: T", "Key: 5", "Key: F4", "Key: Space", "Key: B",
    "Key: H", "Key: Y", "Key: 6", "Key: F5", "", "Key: N", "Key: J", "Key: U", "Key: 7", "Key: F6", "", "Key: M",
    "Key: K", "Key: I", "Key: 8", "Key: F7", "", "Key: ,", "Key: L", "Key: O", "Key: 9", "Key: F8",
    "Key: Right Alt", "Key: .", "Key: ;", "Key: P", "Key: 0", "Key: F9", "Key: Right Windows", "Key: /", "Key: '",
    "Key: [", "Key: -", "Key: F10", "Key: Menu", "", "", "Key: ]", "Key: =", "Key: F11", "Key: Right Control",
    "Key: Right Shift", "Key: Enter", "Key: #", "Key: Backspace", "Key: F12", "Key: Left Arrow", "", "",
    "Key: Delete", "Key: Insert", "Key: Print Screen", "Key: Down Arrow", "Key: Up Arrow", "", "Key: End",
    "Key: Home", "Key: Scroll Lock", "Key: Right Arrow", "", "", "Key: Page Down", "Key: Page Up",
    "Key: Pause/Break", "Key: Number Pad 0", "Key: Number Pad 1", "Key: Number Pad 4", "Key: Number Pad 7",
    "Key: Num Lock", "", "", "Key: Number Pad 2", "Key: Number Pad 5", "Key: Number Pad 8", "Key: Number Pad /",
    "", "Key: Number Pad .", "Key: Number Pad 3", "Key: Number Pad 6", "Key: Number Pad 9", "Key: Number Pad *",
    "", "", "", "Key: Number Pad Enter", "Key: Number Pad +", "Key: Number Pad -", "", "Key: Sleep",
    "Key: Brightness", "Key: Media Play/Pause", "Key: Media Next", "Key: Q-Button",
};

// Seven rows of 21 columns, holding LED indices. LEDs 81 and 126 exist but have no place in this
// layout.
const char* const US_MAP[] = {
    ".  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .   .   .   .   .",
    "5  .  17 23 29 35 41 47 53 59 65 71 77 83 89 95 101 127 128 129 130",
    "4  10 16 22 28 34 40 46 52 58 64 70 76 82 88 94 100 106 112 118 124",
    "3  9  15 21 27 33 39 45 51 57 63 69 75 7  87 93 99  105 111 117 123",
    "2  8  14 20 26 32 38 44 50 56 62 68 .  80 .  .  .   104 110 116 .",
    "1  .  13 19 25 31 37 43 49 55 61 67 79 .  .  91 .   103 109 115 122",
    "0  6  12 .  .  .  36 .  .  .  60 66 72 78 84 90 96  102 .   114 .",
};

// Differs from the US map in three keys: LED 7 moves from the end of the Tab row to beside Left
// Shift, LED 81 appears next to Enter, and LED 126 appears in the top row.
const char* const EU_MAP[] = {
    ".  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .   126 .   .   .",
    "5  .  17 23 29 35 41 47 53 59 65 71 77 83 89 95 101 127 128 129 130",
    "4  10 16 22 28 34 40 46 52 58 64 70 76 82 88 94 100 106 112 118 124",
    "3  9  15 21 27 33 39 45 51 57 63 69 75 .  87 93 99  105 111 117 123",
    "2  8  14 20 26 32 38 44 50 56 62 68 81 80 .  .  .   104 110 116 .",
    "1  7  13 19 25 31 37 43 49 55 61 67 79 .  .  91 .   103 109 115 122",
    "0  6  12 .  .  .  36 .  .  .  60 66 72 78 84 90 96  102 .   114 .",
};

class DasKeyboardDetectionTest : public HIDFamilyDetectionTest<&DetectDasKeyboardControllers>
{
};
}

TEST(DasKeyboardTest, FirmwareDecidesDeviceLayoutAndVersion)
{
    struct Case
    {
        const char*              what;
        std::function<void()>    prepare;
        bool                     found;
        std::vector<std::string> traffic;
        uint32_t                 row3_col13;    // 7 in the US map only
    };
    // A text must have 17 characters to be accepted, since the version's second half sits at
    // 15-16. Only the two characters at 3-4 choose the map. The accepted texts share the same
    // version digits, so a single expected identity serves them all.
    const Case cases[] = {
        {"17 characters, 63: US", [] { QueueReads(FirmwareReads(US_FIRMWARE)); }, true, {FIRMWARE_REQUEST}, 7},
        {"16 at 3-4: US", [] { QueueReads(FirmwareReads("ABC16X12ABCDEFG34")); }, true, {FIRMWARE_REQUEST}, 7},
        {"anything else: EU", [] { QueueReads(FirmwareReads("ABC99X12ABCDEFG34")); }, true, {FIRMWARE_REQUEST},
         NO_KEY},
        {"16 characters: no keyboard", [] { QueueReads(FirmwareReads("ABC63X12ABCDEFG3")); }, false,
         {FIRMWARE_REQUEST}, 0},
        {"no answer in single reports: the request again in pieces", [] {
             FakeHid::FailNext(PATH, FakeHid::Report::GetFeature);
             QueueReads(FirmwareReads(US_FIRMWARE));
         },
         true, {FIRMWARE_REQUEST, FIRMWARE_REQUEST_CHUNKED}, 7},
        {"no answer at all", nullptr, false, {FIRMWARE_REQUEST, FIRMWARE_REQUEST_CHUNKED}, 0},
        {"a bad checksum is no answer to retry", [] {
             std::vector<std::vector<uint8_t>> reads = FirmwareReads(US_FIRMWARE);
             // Byte 1 of the second read is byte 9 of the stream, the X at text position 5. It
             // belongs to neither the layout nor the version, so only the XOR can reject this
             // reply. A damaged reply ends detection, whereas silence leads to a second request in
             // pieces.
             reads[1][1] ^= 0x40;
             QueueReads(reads);
         },
         false, {FIRMWARE_REQUEST}, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = Detect(c.prepare);
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
        ASSERT_EQ(dev != nullptr, c.found);
        if(dev)
        {
            ExpectIdentity(*dev, {NAME, "Metadot", "Das Keyboard Device", "V12.34.0", "DK4Q", "HID: /dev/hidraw28",
                                  DEVICE_TYPE_KEYBOARD});
            ASSERT_EQ(dev->zones.size(), 1u);
            EXPECT_EQ(dev->zones[0].leds_count, 131u);
            ASSERT_EQ(dev->zones[0].matrix_map.map.size(), 7u * 21u);
            // Row 3, column 13 is entry 76 of the flat map, the spot where the US layout has LED 7
            // and the EU layout has no key.
            EXPECT_EQ(dev->zones[0].matrix_map.map[3 * 21 + 13], c.row3_col13);
        }
    }
    FakeHid::Reset();
}

TEST(DasKeyboardTest, ModesZoneKeysAndBothMaps)
{
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/default
    const ModeRow modes[] = {
        {"Direct", 0x01, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Flashing", 0x1F, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 0x08, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Spectrum Cycle", 0x14, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
    };
    const BrightnessRow brightness[] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const ZoneRow       zones[]      = {{"Keyboard", ZONE_TYPE_MATRIX, 131, 131, 131, 0}};
    std::vector<std::pair<std::string, uint32_t>> keys;
    for(const char* n : KEY_NAMES)
    {
        // Every LED value is 0, so the driver has to take the key index from the LED's position.
        keys.emplace_back(n, 0);
    }
    struct Case
    {
        const char*               firmware;
        std::span<const char* const> map;
    };
    const Case cases[] = {{"ABC63X12ABCDEFG34", US_MAP}, {"ABC99X12ABCDEFG34", EU_MAP}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.firmware);
        // The reply is queued from inside the callback, because it has to be in place when
        // detection asks for the firmware.
        std::unique_ptr<RGBController> dev = Detect([&] { QueueReads(FirmwareReads(c.firmware)); });
        ASSERT_NE(dev, nullptr);
        ExpectModeRows(dev->modes, modes);
        ExpectModeBrightness(dev->modes, brightness);
        EXPECT_EQ(dev->active_mode, 0);
        ExpectZoneRows(dev->zones, zones);
        EXPECT_EQ(LEDNamesAndValues(dev->leds), keys);
        ExpectMatrixRows(dev->zones[0].matrix_map, c.map, 21);
    }
    FakeHid::Reset();
}

TEST(DasKeyboardTest, MessagesInEachTransport)
{
    struct Case
    {
        const char*                                  what;
        bool                                         chunked;
        std::function<void(DasKeyboardController&)>  act;
        std::vector<std::string>                     traffic;
    };
    // A key message carries index, mode, red, green and blue. Key 130 has a shorter form, with 06
    // in place of 08 and no index or mode. In pieces, each report repeats id 01 and holds seven
    // message bytes, so the ten bytes for key 3 split into seven and three.
    const Case cases[] = {
        {"key 3", false, [](DasKeyboardController& c) { c.SendLED(3, 0x01, 0x10, 0x20, 0x30); },
         {"feature 01 ea 08 78 08 03 01 10 20 30 90 /11"}},
        {"key 130 without index and mode", false, [](DasKeyboardController& c) { c.SendLED(130, 0x01, 0x10, 0x20, 0x30); },
         {"feature 01 ea 06 78 06 10 20 30 92 /9"}},
        {"apply", false, [](DasKeyboardController& c) { c.SendApply(); }, {"feature 01 ea 03 78 0a 9b /6"}},
        {"key 3 in pieces", true, [](DasKeyboardController& c) { c.SendLED(3, 0x01, 0x10, 0x20, 0x30); },
         {"feature 01 ea 08 78 08 03 01 10 /8", "feature 01 20 30 90 /8"}},
        {"a failed piece starts the message again", true, [](DasKeyboardController& c) {
             // Only the first piece fails. The failed report is recorded too, so it appears twice
             // before the second piece follows; resuming with the second piece alone would be
             // wrong.
             FakeHid::FailNext(PATH, FakeHid::Report::Feature);
             c.SendLED(3, 0x01, 0x10, 0x20, 0x30);
         },
         {"feature 01 ea 08 78 08 03 01 10 /8", "feature 01 ea 08 78 08 03 01 10 /8", "feature 01 20 30 90 /8"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Declared before the controller, so it is destroyed after it and is there for the
        // controller's whole life.
        FakeClock                              clock;
        std::unique_ptr<DasKeyboardController> controller = Controller(c.chunked);
        c.act(*controller);
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
    }
    FakeHid::Reset();
}

TEST(DasKeyboardTest, FailedSendsAreTriedFourTimes)
{
    struct Case
    {
        bool        chunked;
        int         failures;
        std::size_t attempts;
        std::size_t pauses;    // 300 us after every attempt but a last failing one
    };
    // With three failures the fourth attempt succeeds and is followed by a pause, giving four
    // pauses. With nine, sending stops after the fourth attempt without a last pause, giving
    // three. In pieces each attempt ends at its first failed piece, so four attempts are four
    // reports.
    const Case cases[] = {{false, 0, 1, 1}, {false, 3, 4, 4}, {false, 9, 4, 3}, {true, 9, 4, 3}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.chunked << " " << c.failures);
        FakeClock                              clock;
        std::unique_ptr<DasKeyboardController> controller = Controller(c.chunked);
        if(c.failures > 0)
        {
            FakeHid::FailNext(PATH, FakeHid::Report::Feature, -1, c.failures);
        }
        // Forgets pauses from the construction of the controller, which has already sent a
        // firmware request.
        clock.ClearSleeps();
        // The check byte is left for SendMessage to add, yet the length 03 already counts it: 78,
        // 0A and the check.
        const uint8_t message[] = {0xEA, 0x03, 0x78, 0x0A};
        controller->SendMessage(message);
        EXPECT_EQ(HidTraffic(PATH).size(), c.attempts);
        EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(c.pauses, 300us));
    }
    FakeHid::Reset();
}

TEST(DasKeyboardTest, RepliesAreCheckedAndBounded)
{
    struct Case
    {
        const char*                       what;
        std::vector<std::vector<uint8_t>> reads;
        // No reply gives 0 and a damaged one gives -1. Detection depends on the difference, as
        // only silence is worth a second request.
        int                               result;
        std::string                       buffer;
        std::size_t                       left = 0;    // replies the reads did not take
    };
    // The XOR is 0, so this read is valid by itself and its zero length is the only unusual thing
    // about it.
    const std::vector<uint8_t> zero_length = {0x01, 0x00, 0, 0, 0, 0, 0, 0x01};
    // Length 255: 257 bytes in 33 reads, each balanced to XOR 0.
    std::vector<std::vector<uint8_t>> longest(33, std::vector<uint8_t>(8, 0x01));
    // Both bytes change together because FF ^ FF cancels out, which keeps the first read balanced.
    longest[0][1] = 0xFF;
    longest[0][2] = 0xFF;
    // The first reply balances as 01 ^ 03 ^ AA ^ BB ^ 13 = 0. The one shorter than its length also
    // balances, but claims 16 bytes and so needs 18, of which only 8 arrive. The endless one must
    // stop after MAX_REPLY_READS reads, leaving one queued. The longest fills the 4-byte buffer
    // with three data bytes and a closing zero.
    const Case cases[] = {
        {"two data bytes", {{0x01, 0x03, 0xAA, 0xBB, 0, 0, 0, 0x13}}, 3, "aa bb 00 00"},
        {"no reply", {}, 0, "00 00 00 00"},
        {"bad checksum", {{0x01, 0x03, 0xAA, 0xBB, 0, 0, 0, 0x00}}, -1, "00 00 00 00"},
        {"shorter than its length", {{0x01, 0x10, 0, 0, 0, 0, 0, 0x11}}, -1, "00 00 00 00"},
        {"length 0 copies nothing", {zero_length}, 0, "00 00 00 00"},
        {"an answer that never ends", std::vector<std::vector<uint8_t>>(DasKeyboardController::MAX_REPLY_READS + 1,
                                                                          zero_length),
         -1, "00 00 00 00", 1},
        {"the longest reply a length byte allows", longest, 4, "ff 01 01 00"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<DasKeyboardController> controller = Controller(false);
        QueueReads(c.reads);
        // Filled with 0xEE so that the expected zeros prove ReadReply clears the buffer itself,
        // even when it fails or gets nothing.
        std::vector<uint8_t> buffer(4, 0xEE);
        EXPECT_EQ(controller->ReadReply(buffer.data(), buffer.size()), c.result);
        EXPECT_EQ(Hex(buffer), c.buffer);
        EXPECT_EQ(FakeHid::PendingReplies(PATH), c.left);
    }
    FakeHid::Reset();
}

TEST(DasKeyboardTest, OnlyChangedKeysAreSent)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = Detect([] { QueueReads(FirmwareReads(US_FIRMWARE)); });
    ASSERT_NE(dev, nullptr);
    const std::string apply = "feature 01 ea 03 78 0a 9b /6";
    // Clears the old reports, acts, and waits for the device to go idle before reading, so each
    // result holds the traffic of one step only.
    auto update = [&](const std::function<void()>& act) {
        FakeHid::ClearReports();
        act();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(PATH);
    };

    // LED i lit (3i+1, 3i+2, 3i+3): key index, channel order and the short
    // message of the last key all show.
    SetDistinctColors(*dev);
    std::vector<std::string> first = update([&] { dev->UpdateLEDs(); });
    ASSERT_EQ(first.size(), 132u);    // every key, then one apply
    EXPECT_EQ(first[0], "feature 01 ea 08 78 08 00 01 01 02 03 93 /11");
    EXPECT_EQ(first[1], "feature 01 ea 08 78 08 01 01 04 05 06 95 /11");
    // Colour values wrap at a byte: for LED 129, 3 * 129 + 1 is 388, which is sent as 0x84. This
    // is also the last key to use the long message.
    EXPECT_EQ(first[129], "feature 01 ea 08 78 08 81 01 84 85 86 95 /11");
    EXPECT_EQ(first[130], "feature 01 ea 06 78 06 87 88 89 14 /9");
    EXPECT_EQ(first.back(), apply);

    // Nothing has changed since the last update, so no key is sent, but the apply still is.
    EXPECT_EQ(update([&] { dev->UpdateLEDs(); }), std::vector<std::string>{apply});
    EXPECT_EQ(update([&] {
                  dev->SetColor(3, ToRGBColor(0x10, 0x20, 0x30));
                  dev->UpdateLEDs();
              }),
              (std::vector<std::string>{"feature 01 ea 08 78 08 03 01 10 20 30 90 /11", apply}));
    // A single key carries the active mode's byte and its own apply.
    EXPECT_EQ(update([&] {
                  // Mode 2 is Breathing, whose value 0x08 replaces 0x01 in the message. The mode
                  // change by itself sends nothing, and the other keys are not sent again.
                  dev->SetActiveMode(2);
                  dev->SetColor(3, ToRGBColor(0x10, 0x20, 0x31));
                  dev->UpdateSingleLED(3);
              }),
              (std::vector<std::string>{"feature 01 ea 08 78 08 03 08 10 20 31 98 /11", apply}));
    dev.reset();
    FakeHid::Reset();
}

TEST_F(DasKeyboardDetectionTest, Registrations)
{
    const HIDRegistration rows[] = {
        {"Das Keyboard 4Q RGB", 0x24F0, 0x2037, 1, 0x0001, 0x0080},
        {"Das Keyboard 5QS RGB", 0x24F0, 0x209A, 1},
        {"Das Keyboard 5Q RGB", 0x24F0, 0x2020, 1},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    // All three models can be added as devices, so the empty result after the pass comes from the
    // unanswered firmware query and not from a lack of keyboards.
    EXPECT_EQ(AddHIDDevicesFor(rows, 60).size(), 3u);
    RunPass();    // no firmware answer: no keyboard
    EXPECT_TRUE(ControllerNames().empty());
}
