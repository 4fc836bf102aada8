/*
 * Checks the reports, identity, modes, zones and registration of the SoundBlasterX G6, and the
 * request bytes, path and name rules and update order of the SoundBlaster AE-5. The G6 runs
 * through its detection function on a fake HID device, and the reports written there are compared
 * as text. For the AE-5 a recording driver is moved into the controller and copies each request
 * into a vector that the test itself keeps. AE-5 updates may still be running when the call
 * returns, so the test waits for the device to be idle before it reads that vector.
 */
#include "AdapterHelpers.h"
#include "FamilyDetection.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/CreativeController/CreativeSoundBlasterAE5Controller.h"
#include "Controllers/CreativeController/CreativeSoundBlasterXG6ControllerDetect.h"
#include "Controllers/CreativeController/RGBController_CreativeSoundBlasterAE5.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice G6{.path = "/dev/hidraw23", .vendor_id = 0x041E, .product_id = 0x3256, .interface_number = 4};
const char* const            G6_NAME = "Creative SoundBlasterX G6";

class CreativeG6DetectionTest : public HIDFamilyDetectionTest<&DetectCreativeSoundBlasterXG6Controllers>
{
};

// The third report alone varies: its tail is brightness, blue, green, red. The colour 0x11, 0x22,
// 0x33 at brightness 255 therefore ends in ff 33 22 11, while the two reports before it stay the
// same.
std::vector<std::string> G6Update(const std::string& tail)
{
    return {"output 00 5a 3a 02 06 01 /64", "output 00 5a 3a 06 04 00 03 01 00 01 /64",
            "output 00 5a 3a 09 0a 00 03 01 01 " + tail + " /64"};
}
}

TEST(CreativeTest, G6SendsThreeReportsPerUpdate)
{
    const TrafficCase cases[] = {
        {"brightness, then blue, green, red", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateLEDs();
         },
         G6Update("ff 33 22 11")},
        {"brightness 0 goes out as it is", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             // Writing the field sends nothing by itself; SelectMode applies it. The expected tail
             // still carries 33 22 11, so the colour isn't scaled down by the brightness of 0.
             d.modes[0].brightness = 0;
             SelectMode(d, 0);
         },
         G6Update("00 33 22 11")},
    };
    ExpectTrafficTable(DetectCreativeSoundBlasterXG6Controllers, G6, G6_NAME, cases);
}

TEST(CreativeTest, G6ModeZoneAndLED)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectCreativeSoundBlasterXG6Controllers, G6, G6_NAME);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {G6_NAME, "Creative", "Creative SoundBlasterX G6 Device", "", "", "HID: /dev/hidraw23",
                          DEVICE_TYPE_HEADSET});
    const ModeRow modes[] = {{"Direct", 0, 0x11, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev->modes, modes);
    // The starting brightness of 255 is the ff that leads the tail in the first traffic case,
    // which sets no brightness.
    ExpectModeBrightness(dev->modes, std::vector<BrightnessRow>{{0, 255, 255}});
    const ZoneRow zones[] = {{"Logo", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(dev->zones, zones);
    EXPECT_EQ(LEDNamesAndValues(dev->leds), (std::vector<std::pair<std::string, uint32_t>>{{"Logo", 0}}));
    // The device is destroyed before the fake is reset, so whatever it does on closing still meets
    // the state it was opened with.
    dev.reset();
    FakeHid::Reset();
}

TEST_F(CreativeG6DetectionTest, Registration)
{
    const HIDRegistration rows[] = {{G6_NAME, 0x041E, 0x3256, 4}};
    // A fatal failure inside a helper only returns from that helper. The macro also ends this
    // test, so the pass below doesn't run on wrong registrations.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 20), std::vector<std::string>{G6_NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{G6_NAME});
}

namespace
{
// Stands in for the card's driver: what it finds, and every request sent.
struct RecordingAE5Driver : AE5DriverAccess
{
    // The subsystem digits choose the product name: 0051 leads to the plain AE-5 name expected
    // below, where 0191 would give the Plus.
    std::optional<std::string> hardware_id = "PCI\\VEN_1102&DEV_0012&SUBSYS_00511102&REV_01";
    std::optional<std::string> location    = "PCI bus 3, device 0, function 0";
    std::string                key = "##?#HDAUDIO#FUNC_01&VEN_1102&DEV_0011&SUBSYS_11020051#5&1A&0&0001#{ABC}";
    // Both pointers refer to objects owned by the test and must be set before the controller is
    // initialized, since Open and Send write through them.
    std::vector<AE5Request>*   sent;
    std::string*               opened_path;

    std::optional<std::string> FindHardwareId() override { return hardware_id; }
    std::optional<std::string> LocationInformation() override { return location; }
    std::string                FindInterfaceKey() override { return key; }
    bool                       Open(const std::string& path) override
    {
        *opened_path = path;
        return true;
    }
    bool Send(const AE5Request& request) override
    {
        // Stores a copy, so nothing done to the caller's request afterwards changes what the test
        // compares.
        sent->push_back(request);
        return true;
    }
};

// The request's header and first `entries` entries, in hex.
std::string RequestHead(const AE5Request& r, size_t entries)
{
    // The header takes 20 bytes and an LED entry 4, so three entries give the first 32 bytes. The
    // request must be at least that long.
    return Hex(std::vector<uint8_t>(r.begin(), r.begin() + 20 + 4 * entries));
}
}

TEST(CreativeTest, AE5RequestLayout)
{
    const uint8_t red[]   = {1, 2, 3, 4, 5, 6};
    const uint8_t green[] = {11, 12, 13, 14, 15, 16};
    const uint8_t blue[]  = {21, 22, 23, 24, 25, 26};
    // Byte 0 is 3 for the card, byte 12 holds the LED count and byte 16 the size of the entries: 2
    // LEDs give 2 * 4 = 8. The arrays hold six values each, yet the third entry stays zero because
    // the count limits the copy.
    const AE5Request card  = BuildAE5LEDRequest(3, 2, red, green, blue);
    EXPECT_EQ(RequestHead(card, 3), "03 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00 08 00 00 00 01 0b 15 ff 02 0c 16 ff "
                                    "00 00 00 00");
    // With 2 in byte 0 the entry order changes: red 1, green 11 and blue 21 go out as 15 01 0b 00.
    const AE5Request strip = BuildAE5LEDRequest(2, 1, red, green, blue);
    EXPECT_EQ(RequestHead(strip, 1), "02 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 04 00 00 00 15 01 0b 00");
    // 100 LEDs: bytes 16-17 hold 400.
    std::vector<uint8_t> many(100, 7);
    // 400 is 0x190, so the low byte 0x90 comes first and 0x01 follows. A strip of 64 LEDs or more
    // no longer fits its size in one byte.
    const AE5Request     long_strip = BuildAE5LEDRequest(2, 100, many.data(), many.data(), many.data());
    EXPECT_EQ(long_strip[12], 100);
    EXPECT_EQ(long_strip[16], 400 & 0xFF);
    EXPECT_EQ(long_strip[17], 400 >> 8);
}

TEST(CreativeTest, AE5PathNameAndLocationRules)
{
    struct PathCase
    {
        std::string key;
        std::string path;
    };
    // A leading ##?# becomes \\?\, the rest is put in lower case and \gpdhda is appended. A key
    // without that prefix gets the last two steps alone.
    const PathCase paths[] = {
        {"##?#HDAUDIO#FUNC_01&VEN_1102&DEV_0011#{X}", "\\\\?\\hdaudio#func_01&ven_1102&dev_0011#{x}\\gpdhda"},
        {"HDAUDIO#FUNC_01", "hdaudio#func_01\\gpdhda"},
    };
    for(const PathCase& c : paths)
    {
        EXPECT_EQ(AE5InterfacePath(c.key), c.path);
    }

    struct NameCase
    {
        std::string hardware_id;
        std::string name;
        bool        known;
    };
    // Matching ignores case. An unlisted subsystem still yields the AE-5 name but is marked as not
    // known, while a different device ID, tested below the loop, yields no identity at all.
    const NameCase names[] = {
        {"PCI\\VEN_1102&DEV_0012&SUBSYS_01911102", "Creative SoundBlaster AE-5 Plus", true},
        {"pci\\ven_1102&dev_0012&subsys_00511102", "Creative SoundBlaster AE-5", true},
        {"PCI\\VEN_1102&DEV_0012&SUBSYS_12345678", "Creative SoundBlaster AE-5", false},
    };
    for(const NameCase& c : names)
    {
        SCOPED_TRACE(c.hardware_id);
        const std::optional<AE5Identity> id = AE5IdentityOf(c.hardware_id);
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(id->name, c.name);
        EXPECT_EQ(id->known_subsystem, c.known);
    }
    EXPECT_FALSE(AE5IdentityOf("PCI\\VEN_1102&DEV_0011").has_value());
    // Without location text the hardware ID stands in, in upper case. When there is a text, the ID
    // is ignored.
    EXPECT_EQ(AE5Location(std::nullopt, "pci\\ven_1102&dev_0012"), "PCI: PCI\\VEN_1102&DEV_0012");
    EXPECT_EQ(AE5Location(std::string("slot 3"), "x"), "PCI: slot 3");
}

TEST(CreativeTest, AE5UpdatesCardThenStrip)
{
    // Declared ahead of the device, so both outlive the driver that holds their addresses.
    std::vector<AE5Request> sent;
    std::string             opened;
    auto                    driver = std::make_unique<RecordingAE5Driver>();
    driver->sent                   = &sent;
    driver->opened_path            = &opened;
    auto controller                = std::make_unique<CreativeSoundBlasterAE5Controller>(std::move(driver));
    ASSERT_TRUE(controller->Initialize());
    // A result of 0 from this search means that the opened path starts with the given text.
    EXPECT_EQ(opened.rfind("\\\\?\\hdaudio#func_01&ven_1102&dev_0011", 0), 0u);
    // From here on the device holds the controller as a raw pointer; the unique_ptr has given it
    // up and won't delete it.
    RGBController_CreativeSoundBlasterAE5 dev(controller.release());
    EXPECT_EQ(dev.GetLocation(), "PCI: PCI bus 3, device 0, function 0");
    EXPECT_EQ(dev.GetDescription(), "Creative SoundBlaster AE-5 Device");
    EXPECT_EQ(dev.GetName(), "Creative SoundBlaster AE-5");
    EXPECT_EQ(dev.GetVendor(), "Creative Labs");
    EXPECT_EQ(dev.GetDeviceType(), DEVICE_TYPE_SPEAKER);
    const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev.modes, modes);
    ExpectModeBrightness(dev.modes, std::vector<BrightnessRow>{{0, 0, 0}});

    dev.colors[0] = ToRGBColor(9, 8, 7);
    dev.UpdateLEDs();
    // The recorded requests are complete only once the device is idle; reading them earlier could
    // miss some.
    ASSERT_TRUE(WaitForDeviceIdle(dev));
    ASSERT_EQ(sent.size(), 2u) << "no strip: only the card's two requests";
    EXPECT_EQ(sent[0], sent[1]);
    EXPECT_EQ(Hex(std::vector<uint8_t>(sent[0].begin() + 20, sent[0].begin() + 24)), "09 08 07 ff");

    const ZoneRow zones[] = {{"Internal", ZONE_TYPE_LINEAR, 5, 5, 5, 0},
                             {"Addressable RGB Header", ZONE_TYPE_LINEAR, 0, 100, 0, 0x3E}};
    ExpectZoneRows(dev.zones, zones);
    // The header zone starts at 0 LEDs and may grow to 100. With 3 of them the device has 5 + 3 =
    // 8, and the strip request appears in the next update.
    dev.ResizeZone(1, 3);
    ASSERT_EQ(dev.GetLEDCount(), 8u);
    EXPECT_EQ(LEDNamesAndValues(dev.leds), (std::vector<std::pair<std::string, uint32_t>>{
                                               {"Internal, LED 1", 0}, {"Internal, LED 2", 0}, {"Internal, LED 3", 0},
                                               {"Internal, LED 4", 0}, {"Internal, LED 5", 0},
                                               {"Addressable RGB Header, LED 1", 0},
                                               {"Addressable RGB Header, LED 2", 0},
                                               {"Addressable RGB Header, LED 3", 0}}));
    // The card takes red, green, blue, 0xFF; the strip blue, red, green, 0x00.
    SetDistinctColors(dev);
    // Drops the two requests of the first update, so the count of three covers this one alone.
    sent.clear();
    dev.UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(dev));
    ASSERT_EQ(sent.size(), 3u);
    const std::string card = "03 00 00 00 00 00 00 00 00 00 00 00 05 00 00 00 14 00 00 00 "
                             "01 02 03 ff 04 05 06 ff 07 08 09 ff 0a 0b 0c ff 0d 0e 0f ff";
    EXPECT_EQ(RequestHead(sent[0], 5), card);
    EXPECT_EQ(sent[1], sent[0]);
    // The strip starts with the device's sixth colour, 0x10, 0x11, 0x12, which goes out as 12 10
    // 11 00. Its header counts 3 LEDs and 0x0c bytes.
    EXPECT_EQ(RequestHead(sent[2], 3), "02 00 00 00 00 00 00 00 00 00 00 00 03 00 00 00 0c 00 00 00 "
                                       "12 10 11 00 15 13 14 00 18 16 17 00");
}

TEST(CreativeTest, AE5HasNoDetectorOnLinux)
{
    EXPECT_EQ(RegisteredDetectorNames().count("Creative SoundBlaster AE-5"), 0u);
}
