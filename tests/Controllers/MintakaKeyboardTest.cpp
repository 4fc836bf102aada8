#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

#include "Controllers/MintakaKeyboardController/MintakaKeyboardController.h"
#include "Controllers/MintakaKeyboardController/MintakaKeyboardControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    if(features.size() != 22 || slot >= 144)
    {
        return "no frame";
    }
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
    EXPECT_EQ(z.matrix_map.height, 5u) << "the function-key row is gone";
    const char* spanish[] = {"Key: '",   "Key: ¿/¡", "Key: ´/¨", "Key: +",    "Key: Ñ",
                             "Key: [",   "Key: ]",   "Key: < >", "Key: - _",  "Key: Menu",
                             "Key: Right Control", "Key: Right Fn"};
    for(const char* n : spanish)
    {
        EXPECT_EQ(std::count_if(dev->leds.begin(), dev->leds.end(), [&](const led& l) { return l.name == n; }), 1)
            << n;
    }
    EXPECT_EQ(dev->leds[0].name, "Key: Escape") << "sixty percent: Escape takes the first key";
    dev.reset();
    FakeHid::Reset();
}

TEST(MintakaKeyboardTest, EachLedGoesToItsListSlot)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(mintaka_layout_values.key_values.size(), 62u);
    EXPECT_TRUE(FakeHid::Reports(PATH).empty()) << "only the serial string is read at detection";

    // A key the overlay swapped keeps the list's slot though its value is 0.
    const size_t enye = LedNamed(*dev, "Key: Ñ");
    EXPECT_EQ(dev->leds[enye].value, 0u);
    struct Case
    {
        size_t   led;
        uint32_t slot;
    } cases[] = {{0, 19}, {13, 103}, {enye, mintaka_layout_values.key_values[enye]}, {61, 98}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.led);
        dev->SetAllColors(0);
        dev->SetColor(static_cast<unsigned>(c.led), ToRGBColor(0x0A, 0x0B, 0x0C));
        FakeHid::ClearReports();
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        std::vector<std::vector<uint8_t>> features = Features();
        ASSERT_EQ(features.size(), 22u);
        EXPECT_EQ(Hex(std::vector<uint8_t>(features[0].begin(), features[0].begin() + 2)), "04 18");
        EXPECT_EQ(FrameSlot(features, c.slot), "80 0a 0b 0c");
        int lit = 0;
        for(uint32_t s = 0; s < 144; s++)
        {
            lit += FrameSlot(features, s) != "80 00 00 00";
        }
        EXPECT_EQ(lit, 1);
    }
    // Any other mode opens with 0x19 and repeats its own block.
    FakeHid::ClearReports();
    SelectMode(*dev, 7);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<std::vector<uint8_t>> features = Features();
    ASSERT_EQ(features.size(), 22u);
    EXPECT_EQ(features[0][1], 0x19);
    EXPECT_EQ(Hex(std::vector<uint8_t>(features[19].begin(), features[19].begin() + 16)),
              "07 00 00 00 00 00 00 00 00 0f 00 00 00 00 aa 55");
    dev.reset();
    FakeHid::Reset();
}

TEST_F(MintakaKeyboardDetectionTest, RegisteredOnInterfaceZero)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, REGISTRATIONS));
    std::vector<std::string> expected = AddHIDDevicesFor(REGISTRATIONS, 10);
    RunPass();
    EXPECT_EQ(ControllerNames(), expected);
    EXPECT_EQ(DetectOnFake(DetectMintakaKeyboardControllers, KEYBOARD, NAME, true), nullptr) << "open fails";
}
