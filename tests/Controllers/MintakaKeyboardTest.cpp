/*
 * Checks a 60 percent Spanish keyboard on a fake HID device: its identity, modes and key grid,
 * then the 22 feature reports that make up an upload. The traffic checks go through Features,
 * which drops the report ids, and FrameSlot, which picks one key's four bytes out of the nine
 * frame reports. Each check clears the log, triggers the upload and waits for the device to go
 * idle before it reads the reports. LED index, LED value and frame slot are three separate
 * numberings, and the tests keep them apart.
 */
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "MatrixRows.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/MintakaKeyboardController/MintakaKeyboardController.h"
#include "Controllers/MintakaKeyboardController/MintakaKeyboardControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const char* PATH = "/dev/hidraw9";
const char* NAME = "VSG Mintaka";

const FakeHid::VirtualDevice KEYBOARD = HidRecord(PATH, 0x05AC, 0x0256, 0, 0x0001, 0x06, L"MK-7");

const HIDRegistration REGISTRATIONS[] = {{NAME, 0x05AC, 0x0256, 0, 0x0001, 0x06}};

std::unique_ptr<RGBController> Detect()
{
    return DetectOnFake(DetectMintakaKeyboardControllers, KEYBOARD, NAME);
}

// The feature reports of the last upload, without their report id.
std::vector<std::vector<uint8_t>> Features()
{
    std::vector<std::vector<uint8_t>> out;
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        // An empty report has no id to strip, and begin() + 1 would run past its end.
        if(r.kind == FakeHid::Report::Feature && !r.bytes.empty())
        {
            out.emplace_back(r.bytes.begin() + 1, r.bytes.end());
        }
    }
    return out;
}

// The four bytes of one frame slot; the frame is reports 11 to 19.
std::string FrameSlot(const std::vector<std::vector<uint8_t>>& features, uint32_t slot)
{
    // Anything but a whole upload of 22 reports, or a slot past the frame, gives a text that no
    // expected value equals, so the caller's comparison fails without an out-of-range read.
    if(features.size() != 22 || slot >= 144)
    {
        return "no frame";
    }
    // Sixteen slots of four bytes fill a report. Slot 103 is 6 * 16 + 7, so it is in features[16],
    // bytes 28 to 31.
    const std::vector<uint8_t>& p = features[10 + slot / 16];
    size_t                      at = 4 * (slot % 16);
    return p.size() < at + 4 ? "short" : Hex(std::vector<uint8_t>(p.begin() + at, p.begin() + at + 4));
}

size_t LedNamed(const RGBController& dev, const std::string& name)
{
    for(size_t i = 0; i < dev.leds.size(); i++)
    {
        if(dev.leds[i].name == name)
        {
            return i;
        }
    }
    // The failure is recorded here; the 0 returned after it only lets the caller go on with some
    // index.
    ADD_FAILURE() << "no LED " << name;
    return 0;
}

class MintakaKeyboardDetectionTest : public HIDFamilyDetectionTest<&DetectMintakaKeyboardControllers>
{
};
}

TEST(MintakaKeyboardTest, IdentityAndSpanishSixtyPercentZone)
{
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), NAME);
    EXPECT_EQ(dev->GetVendor(), "VSG");
    EXPECT_EQ(dev->GetDescription(), NAME);
    EXPECT_EQ(dev->GetLocation(), std::string("HID: ") + PATH);
    EXPECT_EQ(dev->GetSerial(), "MK-7");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_KEYBOARD);
    // Columns: name, value, flags, colours min, max and at start, colour mode, direction, speed
    // min, max and at start. Up to "Back and forth" the list position equals the value, so
    // SelectMode(7) further down picks value 07; Off breaks the run with 0x80.
    const ModeRow modes[] = {
        {"Custom", 0x00, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 0x01, 0x2D0, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Keystroke light up", 0x02, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Keystroke dim", 0x03, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Sparkle", 0x04, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Rain", 0x05, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Random colors", 0x06, 0x291, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 15, 0},
        {"Breathing", 0x07, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Spectrum cycle", 0x08, 0x291, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 15, 0},
        {"Ring gradient", 0x09, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Vertical gradient", 0x0A, 0x2D5, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Horizontal gradient / Rainbow wave", 0x0B, 0x2D3, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Around edges", 0x0C, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Keystroke horizontal lines", 0x0D, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Keystroke tilted lines", 0x0E, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Keystroke ripples", 0x0F, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Sequence", 0x10, 0x2D3, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Wave line", 0x11, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Tilted lines", 0x12, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Back and forth", 0x13, 0x2D3, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Off", 0x80, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, modes);
    // Minimum, maximum and starting level in mode order; only Off has no brightness.
    const BrightnessRow brightness[] = {{0, 15, 15}, {0, 15, 15}, {0, 15, 15}, {0, 15, 15}, {0, 15, 15}, {0, 15, 15},
                                        {0, 15, 15}, {0, 15, 15}, {0, 15, 15}, {0, 15, 15}, {0, 15, 15}, {0, 15, 15},
                                        {0, 15, 15}, {0, 15, 15}, {0, 15, 15}, {0, 15, 15}, {0, 15, 15}, {0, 15, 15},
                                        {0, 15, 15}, {0, 15, 15}, {0, 0, 0}};
    ExpectModeBrightness(dev->modes, brightness);

    ASSERT_EQ(dev->zones.size(), 1u);
    const zone& z = dev->zones[0];
    EXPECT_EQ(z.name, "Keyboard");
    EXPECT_EQ(z.type, ZONE_TYPE_MATRIX);
    EXPECT_EQ(z.leds_count, 62u);
    EXPECT_EQ(dev->leds.size(), 62u);
    // Sixty percent ISO: no function row, Escape in place of the grave key,
    // \ (ANSI) gone; the twelve Spanish keys swapped in carry value 0, and
    // the slot list is applied before the edits, so \ (ANSI) took slot 55.
    const std::vector<std::pair<std::string, uint32_t>> keys = {
        {"Key: Escape", 0}, {"Key: 1", 20}, {"Key: 2", 21}, {"Key: 3", 22}, {"Key: 4", 23}, {"Key: 5", 24},
        {"Key: 6", 25}, {"Key: 7", 26}, {"Key: 8", 27}, {"Key: 9", 28}, {"Key: 0", 29}, {"Key: '", 0},
        {"Key: ¿/¡", 0}, {"Key: Backspace", 103},
        {"Key: Tab", 37}, {"Key: Q", 38}, {"Key: W", 39}, {"Key: E", 40}, {"Key: R", 41}, {"Key: T", 42},
        {"Key: Y", 43}, {"Key: U", 44}, {"Key: I", 45}, {"Key: O", 46}, {"Key: P", 47}, {"Key: ´/¨", 0},
        {"Key: +", 0},
        {"Key: Caps Lock", 56}, {"Key: A", 57}, {"Key: S", 58}, {"Key: D", 59}, {"Key: F", 60}, {"Key: G", 61},
        {"Key: H", 62}, {"Key: J", 63}, {"Key: K", 64}, {"Key: L", 65}, {"Key: Ñ", 0}, {"Key: [", 0},
        {"Key: ]", 0}, {"Key: Enter", 73},
        {"Key: Left Shift", 109}, {"Key: < >", 0}, {"Key: Z", 75}, {"Key: X", 76}, {"Key: C", 77}, {"Key: V", 78},
        {"Key: B", 79}, {"Key: N", 80}, {"Key: M", 81}, {"Key: ,", 82}, {"Key: .", 83}, {"Key: - _", 0},
        {"Key: Right Shift", 91},
        {"Key: Left Control", 92}, {"Key: Left Windows", 93}, {"Key: Left Alt", 94}, {"Key: Space", 95},
        {"Key: Right Alt", 96}, {"Key: Menu", 0}, {"Key: Right Control", 0}, {"Key: Right Fn", 0},
    };
    // Compares order as well as content, because the position in this list is the LED index used
    // elsewhere: Ñ is 37 and Right Fn, the last, is 61.
    EXPECT_EQ(LEDNamesAndValues(dev->leds), keys);
    // One text per row of a grid 14 cells wide, with a dot where no LED sits. Enter is LED 40 in
    // the third row, so the last cell of the second row is empty.
    const char* const rows[] = {
        "0 1 2 3 4 5 6 7 8 9 10 11 12 13",
        "14 15 16 17 18 19 20 21 22 23 24 25 26 .",
        "27 28 29 30 31 32 33 34 35 36 37 38 39 40",
        "41 42 43 44 45 46 47 48 49 50 51 52 . 53",
        "54 55 56 . . . 57 . . . 58 59 60 61",
    };
    ExpectMatrixRows(z.matrix_map, rows, 14);
    dev.reset();
    FakeHid::Reset();
}

TEST(MintakaKeyboardTest, EachLedGoesToItsListSlot)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);
    // Guards the lookup by LED index in the case list below.
    ASSERT_EQ(mintaka_layout_values.key_values.size(), 62u);
    EXPECT_TRUE(FakeHid::Reports(PATH).empty()) << "only the serial string is read at detection";

    // A key the overlay swapped keeps the list's slot though its value is 0.
    const size_t enye = LedNamed(*dev, "Key: Ñ");
    EXPECT_EQ(dev->leds[enye].value, 0u);
    // LED 0 is Escape in slot 19 and LED 61 is Right Fn in slot 98, both with value 0, so the
    // value cannot be what places them.
    struct Case
    {
        size_t   led;
        uint32_t slot;
    } cases[] = {{0, 19}, {13, 103}, {enye, mintaka_layout_values.key_values[enye]}, {61, 98}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.led);
        // Darkens the key lit by the previous case; left on, it would raise the count of lit slots
        // to two.
        dev->SetAllColors(0);
        dev->SetColor(static_cast<unsigned>(c.led), ToRGBColor(0x0A, 0x0B, 0x0C));
        FakeHid::ClearReports();
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        std::vector<std::vector<uint8_t>> features = Features();
        ASSERT_EQ(features.size(), 22u);
        // Custom opens its upload with 04 18; the other mode tried further down has 19 as the
        // second byte.
        EXPECT_EQ(Hex(std::vector<uint8_t>(features[0].begin(), features[0].begin() + 2)), "04 18");
        EXPECT_EQ(FrameSlot(features, c.slot), "80 0a 0b 0c");
        int lit = 0;
        for(uint32_t s = 0; s < 144; s++)
        {
            // Slots without a key also carry 80 and black, so the count can cover the whole frame,
            // and a colour written to a second slot would show.
            lit += FrameSlot(features, s) != "80 00 00 00";
        }
        EXPECT_EQ(lit, 1);
    }
    // Every LED at once, each its own colour: LED i lands in entry i of the slot list.
    const uint32_t slots[62] = {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 103, 37, 38,
                                39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 55, 56, 57, 58, 59,
                                60, 61, 62, 63, 64, 65, 66, 108, 85, 73, 109, 74, 75, 76, 77, 78,
                                79, 80, 81, 82, 83, 84, 91, 92, 93, 94, 95, 96, 97, 98};
    // Caps Lock shows the difference between the numberings: LED 27 has value 56 but goes to
    // slots[27], which is 55. Slots that no LED uses must stay black.
    std::vector<std::string> want(144, "80 00 00 00");
    for(uint32_t i = 0; i < 62; i++)
    {
        // Red starts at 1 so that LED 0 has a red of its own too. At i = 61 the channels are 3e,
        // 7d and bd, all within a byte.
        dev->SetColor(i, ToRGBColor(i + 1, 0x40 + i, 0x80 + i));
        want[slots[i]] = Hex({0x80, static_cast<uint8_t>(i + 1), static_cast<uint8_t>(0x40 + i),
                              static_cast<uint8_t>(0x80 + i)});
    }
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    {
        std::vector<std::vector<uint8_t>> features = Features();
        std::vector<std::string>          got;
        for(uint32_t s = 0; s < 144; s++)
        {
            got.push_back(FrameSlot(features, s));
        }
        // Comparing all 144 slots in one go catches swapped keys, missing keys and strays alike.
        EXPECT_EQ(got, want);
    }

    // Any other mode opens with 0x19 and repeats its own block.
    FakeHid::ClearReports();
    SelectMode(*dev, 7);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<std::vector<uint8_t>> features = Features();
    ASSERT_EQ(features.size(), 22u);
    EXPECT_EQ(features[0][1], 0x19);
    // Breathing's value 07 leads, 0f at byte 9 is the starting brightness of 15, and aa 55 ends
    // the sixteen bytes.
    EXPECT_EQ(Hex(std::vector<uint8_t>(features[19].begin(), features[19].begin() + 16)),
              "07 00 00 00 00 00 00 00 00 0f 00 00 00 00 aa 55");
    dev.reset();
    FakeHid::Reset();
}

TEST_F(MintakaKeyboardDetectionTest, RegisteredOnInterfaceZero)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, REGISTRATIONS));
    // The expected names come from the devices this call adds, so it has to run before the pass.
    std::vector<std::string> expected = AddHIDDevicesFor(REGISTRATIONS, 10);
    RunPass();
    EXPECT_EQ(ControllerNames(), expected);
    EXPECT_EQ(DetectOnFake(DetectMintakaKeyboardControllers, KEYBOARD, NAME, true), nullptr) << "open fails";
}
