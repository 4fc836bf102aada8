/*
 * Checks the Skydimo HID light from detection to the bytes on the wire, using a virtual device in
 * place of hardware. A frame for its 49 LEDs is three data packets followed by a frame-end packet,
 * 64 bytes each, and any update sends the whole frame. DetectOnFake builds the adapter, the test
 * requests updates and waits for idle, and HidTraffic returns what was written as text. The plain
 * tests have no fixture, so they reset the shared fake themselves when they finish.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/SkydimoHIDController/SkydimoHIDControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
// The expected log lines and the location repeat this path literally, so a change here has to be
// made there too.
const char* PATH = "/dev/hidraw7";
const char* NAME = "Skydimo SK0902";

// Interface, usage page and usage are the ones the registration test expects, and just the three
// strings vary. An empty string stands for a device that does not report it.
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

// The fully described device, used wherever the strings are not what is being tested.
const FakeHid::VirtualDevice LIGHT = Light(L"Skydimo", L"SK0902", L"SK-42");

// Joins n copies with single spaces and none at either end, so the result fits between other bytes
// of an expected line. Repeat("00", 3) gives "00 00 00", and n = 0 gives an empty string.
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
// Twenty LEDs of three bytes fill the 60 data bytes of a packet. Green is sent first, so pure red
// reads 00 ff 00.
const std::string RED_20    = Repeat("00 ff 00", 20);

void AllRed(RGBController& d)
{
    d.SetAllColors(ToRGBColor(0xFF, 0, 0));
    d.UpdateLEDs();
}

// Binds the shared detection fixture to this detector, which gives the registration test its
// records.
class SkydimoHIDDetectionTest : public HIDFamilyDetectionTest<&DetectSkydimoHIDControllers>
{
};
}

// Byte 1 of a data packet is the first LED it carries: 0x00, 0x14 (20) and 0x28 (40). The last
// packet has 49 - 40 = 9 LEDs, so 27 data bytes and 33 zeros ahead of the CRC. Because the CRC
// covers changing data, each packet expects its own value.
TEST(SkydimoHIDTest, Traffic)
{
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"all red: GRB data, CRC-8 per packet, 27 bytes in the last", AllRed,
         {"output 01 00 00 " + RED_20 + " 67 /64", "output 01 14 00 " + RED_20 + " 4a /64",
          "output 01 28 00 " + Repeat("00 ff 00", 9) + " " + Repeat("00", 33) + " 3b /64", FRAME_END}},
        {"one LED, the frame end unchanged", [](RGBController& d) {
             // Although one LED changes, the other packets are still expected, filled with zeros
             // for the LEDs that were not set.
             d.SetColor(0, ToRGBColor(1, 2, 3));
             d.UpdateSingleLED(0);
         },
         {"output 01 00 00 02 01 03 " + Repeat("00", 57) + " 5b /64", "output 01 14 " + Repeat("00", 61) + " 9e /64",
          "output 01 28 " + Repeat("00", 61) + " e9 /64", FRAME_END}},
        {"LED i red i + 1, green 0x40 + i, blue 0x80 + i: a single-LED update sends them all", [](RGBController& d) {
             for(uint8_t i = 0; i < 49; i++)
             {
                 // Red stays within 0x01 to 0x31, green within 0x40 to 0x70 and blue within 0x80
                 // to 0xB0, so each byte tells its channel and LED. LED 20 is red 0x15, green
                 // 0x54, blue 0x94, and opens the second packet as 54 15 94.
                 d.SetColor(i, ToRGBColor(i + 1, 0x40 + i, 0x80 + i));
             }
             d.UpdateSingleLED(0);
         },
         {"output 01 00 00 40 01 80 41 02 81 42 03 82 43 04 83 44 05 84 45 06 85 46 07 86 47 08 87 48 09 88 49 0a 89 "
          "4a 0b 8a 4b 0c 8b 4c 0d 8c 4d 0e 8d 4e 0f 8e 4f 10 8f 50 11 90 51 12 91 52 13 92 53 14 93 86 /64",
          "output 01 14 00 54 15 94 55 16 95 56 17 96 57 18 97 58 19 98 59 1a 99 5a 1b 9a 5b 1c 9b 5c 1d 9c 5d 1e 9d "
          "5e 1f 9e 5f 20 9f 60 21 a0 61 22 a1 62 23 a2 63 24 a3 64 25 a4 65 26 a5 66 27 a6 67 28 a7 ba /64",
          "output 01 28 00 68 29 a8 69 2a a9 6a 2b aa 6b 2c ab 6c 2d ac 6d 2e ad 6e 2f ae 6f 30 af 70 31 b0 "
              + Repeat("00", 33) + " 4d /64",
          FRAME_END}},
        {"a mode change sends nothing", [](RGBController& d) { SelectMode(d, 0); }, {}},
    };
    ExpectTrafficTable(DetectSkydimoHIDControllers, LIGHT, NAME, cases);
}

// A write that returns an error and one that accepts too few bytes are treated alike: the rest of
// the frame is dropped and the message names the first LED of the packet. With one packet let
// through, the failure falls on the second, which starts at LED 20.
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
        // The refused packet is recorded as well, hence skip + 1. For skip 3 it is the frame-end
        // packet, and all four are seen.
        EXPECT_EQ(HidTraffic(PATH).size(), static_cast<std::size_t>(c.skip + 1));    // nothing after the refusal
        EXPECT_TRUE(log.Has(LL_ERROR, c.error));

        // The fault was set for one write and is now used up. The second update must start again
        // from the first packet instead of resuming where the last one stopped, and must add no
        // error.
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
    // A missing manufacturer and a missing product give one warning each, while a missing serial
    // gives just a debug line. That makes two warnings with no strings and one with the product
    // alone. The name is built from the product, with a general name when there is none.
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
        // The detector logs the name it was registered with, even where the adapter's own name
        // differs.
        EXPECT_TRUE(log.Has(LL_INFO, "[SkydimoHIDControllerDetect] Detected Skydimo SK0902 at /dev/hidraw7"));
        EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw7");
        EXPECT_EQ(dev->GetVendor(), "Skydimo");
        EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_HEADSET_STAND);
        const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
        ExpectModeRows(dev->modes, modes);
        ASSERT_EQ(dev->zones.size(), 1u);
        const zone& z = dev->zones[0];
        EXPECT_EQ(z.type, static_cast<uint32_t>(ZONE_TYPE_MATRIX));
        EXPECT_EQ(z.matrix_map.height, 7u);
        EXPECT_EQ(z.matrix_map.width, 7u);
        // Columns run bottom-up, then top-down, from column 0.
        const std::vector<uint32_t> matrix = {
            6, 7,  20, 21, 34, 35, 48, //
            5, 8,  19, 22, 33, 36, 47, //
            4, 9,  18, 23, 32, 37, 46, //
            3, 10, 17, 24, 31, 38, 45, //
            2, 11, 16, 25, 30, 39, 44, //
            1, 12, 15, 26, 29, 40, 43, //
            0, 13, 14, 27, 28, 41, 42,
        };
        // The map is stored row by row, so LED n of the strip is found by position: LED 0 is at
        // the bottom left, LED 6 at the top left, LED 7 beside it at the top of column 1.
        EXPECT_EQ(z.matrix_map.map, matrix);
        ASSERT_EQ(dev->leds.size(), 49u);
        for(size_t i = 0; i < 49; i++)
        {
            // Names count from 1 while the index counts from 0.
            EXPECT_EQ(dev->leds[i].name, "LED " + std::to_string(i + 1));
        }
    }
    FakeHid::Reset();
}

TEST_F(SkydimoHIDDetectionTest, RegistrationAndUnopenableDevice)
{
    // These ids must agree with those in Light, or the virtual device would stand for hardware the
    // detector is not registered for.
    const HIDRegistration rows[] = {{NAME, 0x1A86, 0xE316, 0, 0xFF00, 0x0001}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));

    LogRecorder log;
    FakeHid::Reset();
    FakeHid::AddDevice(LIGHT);
    // The node remains listed but cannot be opened, so the detector has to return an empty list
    // and a warning instead of an adapter.
    FakeHid::FailOpen(PATH);
    hid_device_info info{};
    // The hidapi field is a non-const pointer, hence the cast. The other fields stay zero, and the
    // path is all this call supplies.
    info.path = const_cast<char*>(PATH);
    EXPECT_TRUE(DetectSkydimoHIDControllers(&info, NAME).empty());
    EXPECT_TRUE(log.Has(LL_WARNING, "[SkydimoHIDControllerDetect] Failed to open Skydimo SK0902 at /dev/hidraw7"));
    FakeHid::Reset();
}
