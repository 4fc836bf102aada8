#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"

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
    ASSERT_EQ(dev->modes.size(), 21u);
    EXPECT_EQ(dev->modes[0].name, "Custom");
    EXPECT_EQ(dev->modes[20].name, "Off");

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
