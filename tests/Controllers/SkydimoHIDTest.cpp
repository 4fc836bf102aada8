#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "LogRecorder.h"

#include "Controllers/SkydimoHIDController/SkydimoHIDControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const char* PATH = "/dev/hidraw7";
const char* NAME = "Skydimo SK0902";

FakeHid::VirtualDevice Light(std::wstring manufacturer, std::wstring product, std::wstring serial)
{
    FakeHid::VirtualDevice v{PATH, 0x1A86, 0xE316};
    v.interface_number    = 0;
    v.usage_page          = 0xFF00;
    v.usage               = 0x0001;
    v.manufacturer_string = std::move(manufacturer);
    v.product_string      = std::move(product);
    v.serial_number       = std::move(serial);
    return v;
}

const FakeHid::VirtualDevice LIGHT = Light(L"Skydimo", L"SK0902", L"SK-42");

std::string Repeat(const std::string& bytes, int n)
{
    std::string out;
    for(int i = 0; i < n; i++)
    {
        out += (i ? " " : "") + bytes;
    }
    return out;
}

// 60 zero bytes after the header of the frame-end packet, then its CRC.
const std::string FRAME_END = "output 01 ff ff 31 " + Repeat("00", 56) + " 1e /64";
const std::string RED_20    = Repeat("00 ff 00", 20);

void AllRed(RGBController& d)
{
    d.SetAllColors(ToRGBColor(0xFF, 0, 0));
    d.UpdateLEDs();
}

class SkydimoHIDDetectionTest : public HIDFamilyDetectionTest<&DetectSkydimoHIDControllers>
{
};
}

TEST(SkydimoHIDTest, Traffic)
{
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"all red: GRB data, CRC-8 per packet, 27 bytes in the last", AllRed,
         {"output 01 00 00 " + RED_20 + " 67 /64", "output 01 14 00 " + RED_20 + " 4a /64",
          "output 01 28 00 " + Repeat("00 ff 00", 9) + " " + Repeat("00", 33) + " 3b /64", FRAME_END}},
        {"one LED, the frame end unchanged", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(1, 2, 3));
             d.UpdateSingleLED(0);
         },
         {"output 01 00 00 02 01 03 " + Repeat("00", 57) + " 5b /64", "output 01 14 " + Repeat("00", 61) + " 9e /64",
          "output 01 28 " + Repeat("00", 61) + " e9 /64", FRAME_END}},
        {"a mode change sends nothing", [](RGBController& d) { SelectMode(d, 0); }, {}},
    };
    ExpectTrafficTable(DetectSkydimoHIDControllers, LIGHT, NAME, cases);
}

TEST(SkydimoHIDTest, FailedPacketEndsTheFrame)
{
    struct Case
    {
        int         result;
        int         skip;    // packets written before the failure
        std::string error;
    };
    const Case cases[] = {
        {-1, 0, "[SkydimoHIDController] Failed to write RGB packet at LED 0 (-1/64 bytes)"},
        {10, 1, "[SkydimoHIDController] Failed to write RGB packet at LED 20 (10/64 bytes)"},
        {-1, 3, "[SkydimoHIDController] Failed to write frame-end packet (-1/64 bytes)"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        LogRecorder                    log;
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectSkydimoHIDControllers, LIGHT, NAME);
        ASSERT_NE(dev, nullptr);
        FakeHid::ClearReports();
        FakeHid::FailNext(PATH, FakeHid::Report::Write, c.result, 1, c.skip);
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(PATH).size(), static_cast<std::size_t>(c.skip + 1));    // nothing after the refusal
        EXPECT_TRUE(log.Has(LL_ERROR, c.error));

        FakeHid::ClearReports();
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        const std::vector<std::string> traffic = HidTraffic(PATH);
        ASSERT_EQ(traffic.size(), 4u);    // the next update is a whole frame
        EXPECT_EQ(traffic[3], FRAME_END);
        EXPECT_EQ(log.Count(LL_ERROR), 1u);
        dev.reset();
    }
    FakeHid::Reset();
}

TEST(SkydimoHIDTest, ModelAndIdentityStrings)
{
    struct Case
    {
        const char*            what;
        FakeHid::VirtualDevice device;
        std::string            name;
        std::string            serial;
        std::size_t            warnings;
    };
    const Case cases[] = {
        {"all strings", LIGHT, "Skydimo SK0902", "SK-42", 0},
        {"no strings", Light(L"", L"", L""), "Skydimo HID Device", "", 2},
        {"product only", Light(L"", L"Lamp", L""), "Skydimo Lamp", "", 1},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogRecorder                    log;
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectSkydimoHIDControllers, c.device, NAME);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetName(), c.name);
        EXPECT_EQ(dev->GetSerial(), c.serial);
        EXPECT_EQ(log.Count(LL_WARNING, "[SkydimoHIDController] Failed to read"), c.warnings);
        EXPECT_EQ(log.Count(LL_DEBUG, "[SkydimoHIDController] No serial number available for /dev/hidraw7"),
                  c.serial.empty() ? 1u : 0u);
        EXPECT_TRUE(log.Has(LL_INFO, "[SkydimoHIDControllerDetect] Detected Skydimo SK0902 at /dev/hidraw7"));
        EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw7");
        EXPECT_EQ(dev->GetVendor(), "Skydimo");
        EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_HEADSET_STAND);
        ASSERT_EQ(dev->modes.size(), 1u);
        EXPECT_EQ(dev->modes[0].flags, static_cast<uint32_t>(MODE_FLAG_HAS_PER_LED_COLOR));
        ASSERT_EQ(dev->zones.size(), 1u);
        const zone& z = dev->zones[0];
        EXPECT_EQ(z.type, static_cast<uint32_t>(ZONE_TYPE_MATRIX));
        ASSERT_EQ(z.matrix_map.map.size(), 49u);
        // Corners and the turn between columns 0 and 1.
        EXPECT_EQ(z.matrix_map.map[0], 6u);
        EXPECT_EQ(z.matrix_map.map[6], 48u);
        EXPECT_EQ(z.matrix_map.map[42], 0u);
        EXPECT_EQ(z.matrix_map.map[43], 13u);
        EXPECT_EQ(z.matrix_map.map[48], 42u);
        ASSERT_EQ(dev->leds.size(), 49u);
        EXPECT_EQ(dev->leds[48].name, "LED 49");
    }
    FakeHid::Reset();
}

TEST_F(SkydimoHIDDetectionTest, RegistrationAndUnopenableDevice)
{
    const HIDRegistration rows[] = {{NAME, 0x1A86, 0xE316, 0, 0xFF00, 0x0001}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));

    LogRecorder log;
    FakeHid::Reset();
    FakeHid::AddDevice(LIGHT);
    FakeHid::FailOpen(PATH);
    hid_device_info info{};
    info.path = const_cast<char*>(PATH);
    EXPECT_TRUE(DetectSkydimoHIDControllers(&info, NAME).empty());
    EXPECT_TRUE(log.Has(LL_WARNING, "[SkydimoHIDControllerDetect] Failed to open Skydimo SK0902 at /dev/hidraw7"));
    FakeHid::Reset();
}
