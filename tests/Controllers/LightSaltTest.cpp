/*
 * Runs LightSalt detection against a fake HID device and compares what the controller says about
 * itself and the exact bytes it sends. Detect queues an information reply and then an identity
 * reply, and the identity decides whether a keyboard, a keypad or nothing comes back. Tests that
 * check an action first clear the recorded reports, since the two detection requests are among
 * them, then act, wait for the device to go idle and read the traffic. The tests that touch the
 * fake HID layer end by resetting it.
 */
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HidTrafficWaits.h"
#include "MatrixRows.h"
#include "ModeRows.h"

#include "Controllers/LightSaltController/LightSaltControllerDetect.h"
#include "Controllers/LightSaltController/RGBController_LightSalt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
const char* PATH = "/dev/hidraw11";
const char* NAME = "LightSalt Peripherals";

// The strings are parameters because detection looks at them besides the ids: with the
// manufacturer "Other", the same ids and a valid identity reply still give no device.
FakeHid::VirtualDevice Device(const std::wstring& manufacturer = L"Light&Salt", const std::wstring& product = L"Light&Salt KB")
{
    FakeHid::VirtualDevice v = HidRecord(PATH, 0x0483, 0x5750, 1, 0x0001, 0x00, L"LS-3");
    v.manufacturer_string    = manufacturer;
    v.product_string         = product;
    return v;
}

std::vector<std::string> LedNames(const RGBController& dev)
{
    std::vector<std::string> names;
    for(const led& l : dev.leds)
    {
        names.push_back(l.name);
    }
    return names;
}

const HIDRegistration REGISTRATIONS[] = {{NAME, 0x0483, 0x5750, 1, 0x0001, 0x00}};

// A 32-byte reply: `text` copied from `offset`, zeros elsewhere, no zero added.
std::vector<uint8_t> Reply(const std::string& text, size_t offset = 0)
{
    std::vector<uint8_t> r(32, 0);
    // The copy is clipped to the room behind offset, so a longer text fills the reply to its last
    // byte and leaves no zero to end it. Offset 3 leaves room for 29 bytes. An offset above 32
    // would make the unsigned subtraction wrap.
    std::memcpy(r.data() + offset, text.data(), std::min(text.size(), r.size() - offset));
    return r;
}

// Only a trailing zero is lost from a padded reply, so id and version stay whole and the length of
// 31 alone must get it refused.
std::vector<uint8_t> Short(std::vector<uint8_t> reply)
{
    reply.pop_back();
    return reply;
}

const std::vector<uint8_t> INFO = Reply("FW 2.1", 3);
// The zero is appended as a character because a string built from a literal with a zero inside
// would stop there. Id, zero and version take 20 + 1 + 5 = 26 bytes.
const std::string          KEYBOARD_ID(std::string("Light&Salt_keyboard1") + '\0' + "V1.05");
const std::string          KEYPAD_ID(std::string("Light&Salt_KEY_PAD") + '\0' + "V2");

// The order of the replies matters: information first, identity second. A list with one entry
// leaves the identity request unanswered.
std::unique_ptr<RGBController> Detect(const std::vector<std::vector<uint8_t>>& replies,
                                      const FakeHid::VirtualDevice& device = Device())
{
    return DetectWithReads(DetectLightSaltControllers, device, NAME, replies);
}

// The colour bytes of one slot in the layer's colour report of an upload.
std::string SlotColor(int layer, int slot)
{
    for(const std::vector<uint8_t>& r : OutputReports(PATH))
    {
        // Byte 1 is 3 plus the layer, and byte 2 is the number, counted from 1, of the first of
        // ten slots in the report. Slot 46 is therefore looked for in the report that starts at
        // 41.
        if(r.size() == 33 && r[1] == 3 + layer && r[2] == (slot / 10) * 10 + 1)
        {
            // Colours follow three header bytes, three bytes to a slot. Slot 46 is at 3 + 3 x 6 =
            // 21, and the tenth slot of a report ends exactly at byte 33.
            size_t at = 3 + 3 * static_cast<size_t>(slot % 10);
            return Hex(std::vector<uint8_t>(r.begin() + at, r.begin() + at + 3));
        }
    }
    // This text can't equal a hex triple, so an unsent report shows as a mismatch and is not taken
    // for black.
    return "no report";
}

class LightSaltDetectionTest : public HIDFamilyDetectionTest<&DetectLightSaltControllers>
{
};
}

TEST(LightSaltTest, TheIdentityReplyChoosesTheDevice)
{
    // Two rows fill the reply to its final byte with no zero behind the text: 18 + 1 + 13 = 32 for
    // the long version and 3 + 29 = 32 for the long information text. The text must then end at
    // the reply's length.
    struct Case
    {
        const char*                       what;
        FakeHid::VirtualDevice            device;
        std::vector<std::vector<uint8_t>> replies;
        const char*                       name;    // null: no device
        std::string                       description, version;
    } cases[] = {
        {"keyboard", Device(), {INFO, Reply(KEYBOARD_ID)}, "LightSalt Keyboard", "LightSalt Keyboard (FW 2.1)", "V1.05"},
        {"keypad", Device(), {INFO, Reply(KEYPAD_ID)}, "LightSalt Keypad", "LightSalt Keypad (FW 2.1)", "V2"},
        {"a version running to the reply's end is read within it", Device(),
         {INFO, Reply(std::string("Light&Salt_KEY_PAD") + '\0' + "ABCDEFGHIJKLM")}, "LightSalt Keypad",
         "LightSalt Keypad (FW 2.1)", "ABCDEFGHIJKLM"},
        {"an information text without a zero byte ends with the reply", Device(),
         {Reply("12345678901234567890123456789", 3), Reply(KEYBOARD_ID)}, "LightSalt Keyboard",
         "LightSalt Keyboard (12345678901234567890123456789)", "V1.05"},
        {"an id without a zero byte is no known id", Device(), {INFO, Reply("Light&Salt_keyboard1Light&Salt_keyb")},
         nullptr, "", ""},
        {"an unknown id", Device(), {INFO, Reply(std::string("Light&Salt_mouse") + '\0' + "V1")}, nullptr, "", ""},
        {"a short identity reply", Device(), {INFO, Short(Reply(KEYBOARD_ID))},
         nullptr, "", ""},
        {"no identity reply", Device(), {INFO}, nullptr, "", ""},
        {"another maker's strings", Device(L"Other", L"Light&Salt KB"), {INFO, Reply(KEYBOARD_ID)}, nullptr, "", ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = Detect(c.replies, c.device);
        if(!c.name)
        {
            EXPECT_EQ(dev, nullptr);
            EXPECT_EQ(FakeHid::OpenHandles(PATH), 0) << "the handle is closed";
            continue;
        }
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetName(), c.name);
        EXPECT_EQ(dev->GetDescription(), c.description);
        EXPECT_EQ(dev->GetVersion(), c.version);
        EXPECT_EQ(dev->GetVendor(), "LightSalt");
        EXPECT_EQ(dev->GetSerial(), "LS-3");
        EXPECT_EQ(dev->GetLocation(), std::string("HID: ") + PATH);
        // The text leaves off a report's trailing zero bytes, and /33 is its full length with the
        // report id.
        EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 fe f5 06 /33", "output 00 fe ff /33"}));
    }
    FakeHid::Reset();
}

TEST(LightSaltTest, KeypadTraffic)
{
    // A keypad upload is five reports of ten slots, however few keys were painted. These four
    // start at 11, 21, 31 and 41 and hold only black, so nothing is shown behind the start number.
    const std::string COLOR_REPORTS_AFTER_FIRST[] = {"output 00 03 0b /33", "output 00 03 15 /33", "output 00 03 1f /33",
                                                     "output 00 03 29 /33"};
    // A mode change sends brightness and then the effect: a mode code, a direction and a speed.
    // The default brightness 128 shows as 80 and the default speed 25 as 19. The code is not the
    // mode's index: index 9 sends 33 and index 14 sends 39.
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            traffic;
    } cases[] = {
        {"colours: the filter, five packets of one layer, apply",
         [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x10, 0x20, 0x30));
             d.UpdateLEDs();
         },
         {"output 00 fe 04 ff ff ff /33", "output 00 03 01 10 20 30 /33", COLOR_REPORTS_AFTER_FIRST[0],
          COLOR_REPORTS_AFTER_FIRST[1], COLOR_REPORTS_AFTER_FIRST[2], COLOR_REPORTS_AFTER_FIRST[3],
          "output 00 fe 01 03 /33"}},
        {"Number Pad 0 sits at slot 16; save adds the save command",
         [](RGBController& d) {
             // LED 15 opens the fifth row, and with four slots to a row that is slot 4 x 4 = 16.
             // It goes into the report starting at 0b (11), behind the six black slots 10 to 15.
             // LED 18 is the colour filter, which has a report of its own.
             d.SetColor(15, ToRGBColor(0x10, 0x20, 0x30));
             d.SetColor(18, ToRGBColor(0x01, 0x02, 0x03));
             d.SaveMode();
         },
         {"output 00 fe 04 01 02 03 /33", "output 00 03 01 /33",
          "output 00 03 0b" + RepeatBytes(6, "00 00 00") + " 10 20 30 /33", COLOR_REPORTS_AFTER_FIRST[1],
          COLOR_REPORTS_AFTER_FIRST[2], COLOR_REPORTS_AFTER_FIRST[3], "output 00 fe 01 03 /33",
          "output 00 fe f0 03 /33"}},
        {"Breathing with its default direction", [](RGBController& d) { SelectMode(d, 9); },
         {"output 00 fe 05 80 /33", "output 00 fe 03 33 01 19 /33"}},
        {"Reactive Point whatever the direction",
         [](RGBController& d) {
             // The direction is set to show that it is ignored: the byte between code 01 and speed
             // 19 stays 00.
             d.modes[1].direction = MODE_DIRECTION_RIGHT;
             SelectMode(d, 1);
         },
         {"output 00 fe 05 80 /33", "output 00 fe 03 01 00 19 /33"}},
        {"Wave 2 downwards", [](RGBController& d) {
             d.modes[14].direction = MODE_DIRECTION_DOWN;
             SelectMode(d, 14);
         },
         {"output 00 fe 05 80 /33", "output 00 fe 03 39 02 19 /33"}},
        {"Custom: code 0 and speed 0", [](RGBController& d) { d.UpdateMode(); }, {"output 00 fe 05 80 /33", "output 00 fe 03 /33"}},
    };
    FakeClock clock;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = Detect({INFO, Reply(KEYPAD_ID)});
        ASSERT_NE(dev, nullptr);
        FakeHid::ClearReports();
        // One clock serves the whole table, so sleeps from detection and from earlier cases have
        // to be dropped.
        clock.ClearSleeps();
        c.act(*dev);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
        // Two reports mark a mode change; the colour uploads have seven, or eight with a save.
        if(c.traffic.size() == 2)
        {
            std::vector<Clock::duration> s = clock.Sleeps();
            EXPECT_EQ(std::count(s.begin(), s.end(), std::chrono::milliseconds(25)), 1) << "25 ms between the two";
        }
    }
    FakeHid::Reset();
}

TEST(LightSaltTest, KeyboardLayersLightenMarkedKeys)
{
    std::unique_ptr<RGBController> dev = Detect({INFO, Reply(KEYBOARD_ID)});
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_KEYBOARD);
    ASSERT_EQ(dev->zones.size(), 2u);
    EXPECT_EQ(dev->zones[0].leds_count, 83u);
    // A dot is a cell without an LED. It still takes a slot in the colour reports, so slot and LED
    // numbers drift apart: LED 68 is in slot 4 x 15 + 13 = 73.
    const char* const keyboard[] = {
        "0 1 2 3 4 5 6 7 8 9 10 11 12 . .",
        "13 14 15 16 17 18 19 20 21 22 23 24 25 26 27",
        "28 29 30 31 32 33 34 35 36 37 38 39 40 41 42",
        "43 44 45 46 47 48 49 50 51 52 53 54 55 . .",
        "56 57 58 59 60 61 62 63 64 65 66 67 . 68 .",
        "69 70 71 72 73 74 75 76 77 78 79 . 80 81 82",
    };
    ExpectMatrixRows(dev->zones[0].matrix_map, keyboard, 15);
    std::vector<std::string> names = {"Key: Escape"};
    for(int f = 1; f <= 12; f++)
    {
        names.push_back("Key: F" + std::to_string(f));
    }
    for(const char* key : {"`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace", "Delete",
                           "Tab", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "\\ (ANSI)",
                           "Print Screen", "Caps Lock", "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'",
                           "Enter", "Left Shift", "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "Right Shift",
                           "Up Arrow", "Left Control", "Left Windows", "Left Alt", "Space", "Space", "Space",
                           "Space", "Space", "Right Alt", "Right Fn", "Right Control", "Left Arrow", "Down Arrow",
                           "Right Arrow", "Color Filter"})
    {
        names.push_back(std::string(key) == "Color Filter" ? key : "Key: " + std::string(key));
    }
    EXPECT_EQ(LedNames(*dev), names);
    EXPECT_EQ(dev->zones[1].name, "Color Filter");
    EXPECT_EQ(dev->colors.back(), 0xFFFFFFu) << "the filter starts white";

    dev->SetColor(44, ToRGBColor(0xC8, 0x64, 0xFF));    // "Key: A": mask 0x6, slot 3 x 15 + 1
    // The count of 38 covers the upload alone. SlotColor needs this too, as it returns the first
    // report that matches.
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(OutputReports(PATH).size(), 38u) << "filter, 4 x 9 colour reports, apply";
    // Bit j of a key's mask marks layer j, so 0x6 gives layers 1 and 2 the lightened colour and
    // leaves layers 0 and 3 plain. For c8 64 ff the lightened colour is e3 b1 ff: (200 + 255) / 2
    // = 227 and (100 + 255) / 2 = 177, rounded down.
    struct Case
    {
        int         slot;
        const char* layers[4];
    } cases[] = {
        {2 * 15 + 1, {"00 00 00", "7f 7f 7f", "7f 7f 7f", "00 00 00"}},    // "Key: Q", black, mask 0x6
        {1 * 15 + 0, {"00 00 00", "7f 7f 7f", "00 00 00", "7f 7f 7f"}},    // "Key: `", black, mask 0xA
        {0, {"00 00 00", "00 00 00", "00 00 00", "00 00 00"}},              // "Key: Escape", mask 0
        {3 * 15 + 1, {"c8 64 ff", "e3 b1 ff", "e3 b1 ff", "c8 64 ff"}},
    };
    for(const Case& c : cases)
    {
        for(int j = 0; j < 4; j++)
        {
            EXPECT_EQ(SlotColor(j, c.slot), c.layers[j]) << "slot " << c.slot << " layer " << j;
        }
    }
    // The apply report lists the layers by their code, 3 plus the layer, so the keyboard names 03
    // to 06 where the keypad names just 03.
    EXPECT_EQ(HidTraffic(PATH).back(), "output 00 fe 01 03 04 05 06 /33");
    dev.reset();
    FakeHid::Reset();
}

TEST(LightSaltTest, ModesOfBothDevices)
{
    std::unique_ptr<RGBController> dev = Detect({INFO, Reply(KEYPAD_ID)});
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_KEYPAD);
    // The last number is the speed a mode starts with. Modes flagged 0x215 start upwards, those
    // flagged 0x219 start horizontal and the rest have direction 0. KeypadTraffic picks modes by
    // their position in this order, so a row put in between shifts its indexes 1, 9 and 14.
    const ModeRow modes[] = {
        {"Custom", 0, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Reactive Point", 1, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 50, 25},
        {"Reactive Area", 2, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 50, 25},
        {"Reactive Collapse", 3, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 50, 25},
        {"Reactive Expand", 4, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 50, 25},
        {"Reactive Explode", 5, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 50, 25},
        {"Reactive Dart", 6, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 50, 25},
        {"Reactive Flame", 7, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 50, 25},
        {"Reactive Laser", 8, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 50, 25},
        {"Breathing", 9, 0x219, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_HORIZONTAL, 1, 50, 25},
        {"Tricolor Radar", 10, 0x213, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 50, 25},
        {"Wheel 1", 11, 0x213, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 50, 25},
        {"Wheel 2", 12, 0x213, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 50, 25},
        {"Wave 1", 13, 0x213, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 50, 25},
        {"Wave 2", 14, 0x215, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_UP, 1, 50, 25},
        {"Wave 3", 15, 0x215, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_UP, 1, 50, 25},
        {"Rainbow 1", 16, 0x219, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_HORIZONTAL, 1, 50, 25},
        {"Rainbow 2", 17, 0x213, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 50, 25},
    };
    ExpectModeRows(dev->modes, modes);
    const std::vector<BrightnessRow> brightness(18, BrightnessRow{0, 255, 128});
    ExpectModeBrightness(dev->modes, brightness);
    const char* const keypad[] = {"0 1 2 3", "4 5 6 7", "8 9 10 11", "12 13 14 .", "15 . 16 17"};
    ExpectMatrixRows(dev->zones[0].matrix_map, keypad, 4);
    EXPECT_EQ(LedNames(*dev), (std::vector<std::string>{
                                  "Key: Tab", "Key: Number Pad /", "Key: Number Pad *", "Key: Backspace",
                                  "Key: Number Pad 7", "Key: Number Pad 8", "Key: Number Pad 9", "Key: Number Pad -",
                                  "Key: Number Pad 4", "Key: Number Pad 5", "Key: Number Pad 6", "Key: +",
                                  "Key: Number Pad 1", "Key: Number Pad 2", "Key: Number Pad 3", "Key: Number Pad 0",
                                  "Key: Number Pad .", "Key: Number Pad Enter", "Color Filter"}));
    EXPECT_EQ(dev->zones[0].leds_count, 18u);
    EXPECT_EQ(dev->zones[0].matrix_map.height, 5u);
    dev.reset();
    FakeHid::Reset();
}

TEST(LightSaltTest, LightenedColours)
{
    // Each channel moves halfway to 255 and is rounded down: 100 becomes 177, 1 becomes 128, and
    // 254 stays 254 because 254.5 loses its half.
    const std::pair<rgb_color, rgb_color> cases[] = {
        {ToRGBColor(0, 0, 0), ToRGBColor(127, 127, 127)},
        {ToRGBColor(255, 255, 255), ToRGBColor(255, 255, 255)},
        {ToRGBColor(100, 1, 254), ToRGBColor(177, 128, 254)},
    };
    for(const auto& [in, out] : cases)
    {
        EXPECT_EQ(LightSaltLightened(in), out) << std::hex << in;
    }
}

TEST_F(LightSaltDetectionTest, RegisteredOnInterfaceOne)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, REGISTRATIONS));
    EXPECT_EQ(DetectOnFake(DetectLightSaltControllers, Device(), NAME, true), nullptr) << "open fails";
    FakeHid::Reset();
}
