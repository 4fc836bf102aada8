/*
 * These tests drive the Cooler Master keyboard detectors and RGB adapter against a fake HID layer
 * and compare the reports sent with expected text. Most cases obtain a controller through the
 * detector, act on it, wait until the device is idle and then read the traffic. One test skips
 * detection and builds the adapter over a controller whose model record it supplies. The final
 * test runs registration and a detection pass over a table of keyboards. The fake HID state is
 * shared, so it has to be reset between devices.
 */
#include "CMKeyboardTestSupport.h"
#include "DeviceIdle.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "LogRecorder.h"

#include "Controllers/CoolerMasterController/CMKeyboardController/CMKeyboardControllerDetect.h"
#include "Controllers/CoolerMasterController/CMKeyboardController/CMKeyboardV2Controller.h"
#include "Controllers/CoolerMasterController/CMKeyboardController/RGBController_CMKeyboardController.h"
#include "KeyboardLayoutManager.h"
#include "LogManager.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace CMKeyboardTest;

namespace
{
class CMKeyboardAdapterTest : public ::testing::Test
{
protected:
    // Runs after each test, even a failed one, so devices and traffic in the fake layer don't
    // reach the next test.
    void TearDown() override { FakeHid::Reset(); }
};

// The default product text matters: IdentityZoneAndHooks expects it back as the serial and relies
// on it for the ISO layout. Changing it breaks both checks.
std::unique_ptr<RGBController> Detect(uint16_t pid, bool first_only = false, const std::wstring& product = L"SK630 EU")
{
    return DetectOnFake(first_only ? DetectCoolerMasterKeyboardsV1 : DetectCoolerMasterKeyboards,
                        Keyboard(pid, product), "Cooler Master Test Keyboard");
}

// The wait sits inside the recorded action, so reports sent after act() has returned still count
// towards the result. Waiting outside could cut a frame short.
std::vector<std::string> Quiet(RGBController& dev, const std::function<void()>& act)
{
    return TrafficOf([&] {
        act();
        EXPECT_TRUE(WaitForDeviceIdle(dev));
    });
}

// A second-generation keyboard whose model record is given by the test.
class RecordedKeyboard : public CMKeyboardV2Controller
{
public:
    RecordedKeyboard(hid_device* dev, const hid_device_info& info, std::string name)
        : CMKeyboardV2Controller(dev, info, std::move(name))
    {
    }
    const cm_keyboard_device* GetDeviceCapabilities() const override { return record; }

    // Null until a test sets it. The adapter builds its zones during construction, so the record
    // must be assigned before the adapter is created.
    const cm_keyboard_device* record = nullptr;
};
}

TEST_F(CMKeyboardAdapterTest, IdentityZoneAndHooks)
{
    std::unique_ptr<RGBController> dev = Detect(0x0089);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "Cooler Master Test Keyboard");
    EXPECT_EQ(dev->GetVendor(), "Cooler Master");
    EXPECT_EQ(dev->GetDescription(), "Cooler Master Keyboard Device");
    EXPECT_EQ(dev->GetSerial(), "SK630 EU");
    EXPECT_EQ(dev->GetLocation(), PATH);
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_KEYBOARD);
    EXPECT_EQ(dev->modes.size(), 18u);
    EXPECT_EQ(dev->GetActiveMode(), 0);

    // The product string makes it ISO: the extra key sits left of Z.
    ASSERT_EQ(dev->zones.size(), 1u);
    const zone& z = dev->zones[0];
    EXPECT_EQ(z.name, "Keyboard");
    EXPECT_EQ(z.type, ZONE_TYPE_MATRIX);
    EXPECT_EQ(z.leds_count, dev->leds.size());
    // Minimum and maximum both equal the current count, which means the zone can't be resized.
    EXPECT_EQ(z.leds_min, z.leds_count);
    EXPECT_EQ(z.leds_max, z.leds_count);
    EXPECT_EQ(dev->colors.size(), dev->leds.size());
    // The expected keys come from the same device table entry the keyboard uses, so names, values
    // and matrix positions are compared without a hand-written key list.
    KeyboardLayoutManager iso(KEYBOARD_LAYOUT_ISO_QWERTY, KEYBOARD_SIZE_TKL,
                              cm_keyboard_device_list[*FindCMKeyboardDevice(0x0089)].layout->layout_values);
    ASSERT_EQ(dev->leds.size(), iso.GetKeyCount());
    for(uint32_t i = 0; i < iso.GetKeyCount(); i++)
    {
        EXPECT_EQ(dev->leds[i].name, iso.GetKeyNameAt(i));
        EXPECT_EQ(dev->leds[i].value, iso.GetKeyValueAt(i));
    }
    EXPECT_EQ(z.matrix_map.map, iso.GetKeyMap(KEYBOARD_MAP_FILL_INDEX).map);

    // A client's custom mode leaves the active one.
    dev->SetActiveMode(3);
    // Lets the mode change finish first, so its reports can't be mixed into the traffic measured
    // further down.
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    dev->SetCustomMode();
    EXPECT_EQ(dev->GetActiveMode(), 3);

    // Single keys are not sent on this generation; the whole board is.
    EXPECT_TRUE(Quiet(*dev, [&] { dev->UpdateSingleLED(2); }).empty());
    dev->SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
    std::vector<std::string> frame = Quiet(*dev, [&] { dev->UpdateLEDs(); });
    ASSERT_EQ(frame.size(), 13u);
    EXPECT_EQ(frame[0], "output 00 41 05 /65");
    EXPECT_EQ(frame[1], "output 00 51 00 00 00 0c /65");
}

TEST_F(CMKeyboardAdapterTest, FirstGenerationHooks)
{
    std::unique_ptr<RGBController> dev = Detect(0x003C, true);
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(dev->modes.size(), 11u);
    // Kept to prove the report check below means something: if the key's code were also 4, the 04
    // in the report could come from either the index or the code.
    const uint32_t value = dev->leds[4].value;
    dev->SetColor(4, ToRGBColor(0x11, 0x22, 0x33));
    // The LED's index, not its code, picks the key.
    EXPECT_EQ(Quiet(*dev, [&] { dev->UpdateSingleLED(4); }),
              (std::vector<std::string>{"output 00 c0 01 01 00 04 11 22 33 /65"}));
    EXPECT_NE(value, 4u);
    EXPECT_EQ(Quiet(*dev, [&] { dev->UpdateLEDs(); }).size(), 9u);
    EXPECT_EQ(Quiet(*dev, [&] { dev->SetActiveMode(0); }), (std::vector<std::string>{"output 00 41 02 /65"}));
}

TEST_F(CMKeyboardAdapterTest, ARecordWithoutKeysGivesAnEmptyZone)
{
    // The adapter's record points at these locals, so they are declared outside the loop and
    // outlive each adapter built in it.
    const cm_keyboard_layout empty_layout = {KEYBOARD_SIZE_EMPTY, {}, {}};
    const cm_keyboard_zone   matrix       = {"Keyboard", ZONE_TYPE_MATRIX};
    const cm_keyboard_device empty        = {0x0145, &matrix, &empty_layout};
    struct Case
    {
        const char*               what;
        const cm_keyboard_device* record;
        std::size_t               zones;
    } cases[] = {{"size 0", &empty, 1}, {"no record", nullptr, 0}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // TearDown only runs after the whole test, while both cases use the same path, so each one
        // has to clear the fake layer itself.
        FakeHid::Reset();
        FakeHid::VirtualDevice device = Keyboard(0x0145);
        FakeHid::AddDevice(device);
        hid_device_info info = FakeHid::InfoOf(device);
        auto*           kb   = new RecordedKeyboard(hid_open_path(PATH), info, "Cooler Master CK550 V2");
        kb->record           = c.record;
        // Must exist before the adapter, because the zone message is logged while the adapter is
        // being constructed.
        LogRecorder                        log;
        RGBController_CMKeyboardController dev(kb);
        ASSERT_EQ(dev.zones.size(), c.zones);
        EXPECT_TRUE(dev.leds.empty());
        EXPECT_TRUE(dev.colors.empty());
        // Without a record there is no zone, and indexing zones[0] would be out of bounds.
        if(c.zones)
        {
            EXPECT_EQ(dev.zones[0].leds_count, 0u);
            EXPECT_TRUE(dev.zones[0].matrix_map.map.empty());
            EXPECT_TRUE(log.Has(LL_DEBUG, "[Cooler Master Keyboard Device] Creating a matrix zone: Keyboard with 0 LEDs"));
        }
    }
}

TEST_F(CMKeyboardAdapterTest, DetectionPicksTheGenerationByProductId)
{
    enum Outcome
    {
        FIRST,
        SECOND,
        REFUSED
    };
    struct Case
    {
        uint16_t pid;
        bool     first_only;
        // 0x003B reaches a first-generation controller through the general detector, while 0x0145
        // is refused by the first-generation one. 0x0069 is refused although it is in the
        // registration table below.
        Outcome  outcome;
    } cases[] = {
        {0x003B, false, FIRST},  {0x0047, true, FIRST},    {0x003C, true, FIRST},    {0x0157, false, SECOND},
        {0x0159, false, SECOND}, {0x0067, false, SECOND},  {0x01AB, false, SECOND},  {0x0069, false, REFUSED},
        {0x0145, true, REFUSED}, {0x0999, false, REFUSED},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pid) + (c.first_only ? " on the first-generation detector" : ""));
        LogRecorder                    log;
        std::unique_ptr<RGBController> dev = Detect(c.pid, c.first_only);
        // The text is padded to four hex digits, so 0x0069 is looked up as 0069. The finished line
        // is 107 characters, which fits the buffer.
        char                           line[128];
        std::snprintf(line, sizeof(line),
                      "[Cooler Master Test Keyboard] Controller not created as the product ID %04X is missing from "
                      "detector switch",
                      c.pid);
        EXPECT_EQ(log.Count(LL_DEBUG, line), c.outcome == REFUSED ? 1u : 0u);
        if(c.outcome == REFUSED)
        {
            EXPECT_EQ(dev, nullptr);
            // A refusal must leave no open handle and send nothing to the keyboard.
            EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
            EXPECT_TRUE(HidTraffic(PATH).empty());
            continue;
        }
        ASSERT_NE(dev, nullptr);
        // The firmware read tells the generations apart.
        EXPECT_EQ(HidTraffic(PATH).at(1), c.outcome == FIRST ? "output 00 01 02 /65" : "output 00 12 20 /65");
        // The controller has to be destroyed before the handles are counted, since the device
        // stays open while it lives.
        dev.reset();
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
    }

    // A keyboard that cannot be opened gives nothing.
    EXPECT_EQ(DetectOnFake(DetectCoolerMasterKeyboards, Keyboard(0x0145), "Cooler Master CK550 V2", true), nullptr);
}

namespace
{
// Gives the template instance a plain name, as the comma between its arguments would split the
// TEST_F macro's parameters.
class CMKeyboardDetectionTest
    : public HIDFamilyDetectionTest<&DetectCoolerMasterKeyboards, &DetectCoolerMasterKeyboardsV1>
{
};

const HIDRegistration REGISTRATIONS[] = {
    {"Cooler Master CK530", 0x2516, 0x009F, 1, 0xFF00, 0x01},
    {"Cooler Master CK530 V2", 0x2516, 0x0147, 1, 0xFF00, 0x01},
    {"Cooler Master CK550 V2", 0x2516, 0x0145, 1, 0xFF00, 0x01},
    {"Cooler Master CK550 V1 / CK552", 0x2516, 0x007F, 1, 0xFF00, 0x01},
    {"Cooler Master MK730", 0x2516, 0x008F, 1, 0xFF00, 0x01},
    {"Cooler Master MK750", 0x2516, 0x0067, 1, 0xFF00, 0x01},
    {"Cooler Master MK850", 0x2516, 0x0069, 1, 0xFF00, 0x01},
    {"Cooler Master MasterKeys Pro L", 0x2516, 0x003B, 1, 0xFF00, 0x01},
    {"Cooler Master MasterKeys Pro L White", 0x2516, 0x0047, 1, 0xFF00, 0x01},
    {"Cooler Master MasterKeys Pro S", 0x2516, 0x003C, 1, 0xFF00, 0x01},
    {"Cooler Master SK620 Black", 0x2516, 0x0157, 1, 0xFF00, 0x01},
    {"Cooler Master SK620 White", 0x2516, 0x0159, 1, 0xFF00, 0x01},
    {"Cooler Master SK622 Black", 0x2516, 0x0149, 1, 0xFF00, 0x01},
    {"Cooler Master SK622 White", 0x2516, 0x014B, 1, 0xFF00, 0x01},
    {"Cooler Master SK630", 0x2516, 0x0089, 1, 0xFF00, 0x01},
    {"Cooler Master SK650", 0x2516, 0x008D, 1, 0xFF00, 0x01},
    {"Cooler Master SK652", 0x2516, 0x015D, 1, 0xFF00, 0x01},
    {"Cooler Master SK653", 0x2516, 0x01AB, 1, 0xFF00, 0x01},
};
}

TEST_F(CMKeyboardDetectionTest, TheRegistrationsFindEveryKeyboardButTheMK850)
{
    // Stops here if the registrations differ, since the pass below would then be judged against
    // the wrong table.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, REGISTRATIONS));
    std::vector<std::string> expected = AddHIDDevicesFor(REGISTRATIONS, 50);
    // The MK850 is registered, but its ID 0x0069 is refused by the detector, so no controller is
    // expected. Its row must stay in the table: erasing at end() is undefined behaviour.
    expected.erase(std::find(expected.begin(), expected.end(), "Cooler Master MK850"));
    RunPass();
    std::vector<std::string> names = ControllerNames();
    // Only the found names are sorted here, so the comparison needs the helper's list to be in
    // ascending order already. The table itself isn't: CK550 V2 precedes CK550 V1.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
}
