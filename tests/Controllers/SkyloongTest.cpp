#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"

#include "Controllers/Common/Checksum.h"
#include "Controllers/SkyloongController/SkyloongControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
const FakeHid::VirtualDevice GK104{"/dev/hidraw40", 0x1EA7, 0x0907, L"", L"", L"", 0, 0xFF00, 0x01, 1};
const char* const            NAME = "Skyloong GK104 Pro";

// Command reports, checksums included.
const std::string PREPARE   = "output 00 0c 00 00 00 00 00 c6 aa /65";
const std::string TAKE_OVER = "output 00 0b 05 00 00 00 00 36 cd /65";
const std::string HAND_BACK = "output 00 0b 04 00 00 00 00 ca de /65";
const std::string SHOW      = "output 00 1a 02 00 00 00 00 1d 5c /65";

// The CRC-16/IBM-3740 of the report with its own two bytes zero, low byte first.
bool ChecksumHolds(std::vector<uint8_t> report)
{
    if(report.size() != 65)
    {
        return false;
    }
    uint8_t low = report[7], high = report[8];
    report[7] = report[8] = 0;
    uint16_t crc = Crc16(report, 0xFFFF);
    return low == (crc & 0xFF) && high == (crc >> 8);
}

// The LED image the data reports of one update wrote, and their offsets and lengths.
struct Image
{
    std::vector<uint8_t>     bytes = std::vector<uint8_t>(528, 0xEE);
    std::vector<std::string> chunks;    // "offset/length"
};

Image ImageOf(const std::vector<std::vector<uint8_t>>& reports)
{
    Image image;
    for(const std::vector<uint8_t>& r : reports)
    {
        if(r[1] != 0x1A || r[2] != 0x01)
        {
            continue;
        }
        uint32_t offset = r[3] | r[4] << 8 | r[5] << 16;
        uint32_t length = r[6];
        image.chunks.push_back(std::to_string(offset) + "/" + std::to_string(length));
        for(uint32_t i = 0; i < length && offset + i < image.bytes.size(); i++)
        {
            image.bytes[offset + i] = r[9 + i];
        }
    }
    return image;
}

class SkyloongDetectionTest : public HIDFamilyDetectionTest<&DetectSkyloongGK104Pro>
{
};
}

TEST_F(SkyloongDetectionTest, RegistrationBuildsTheKeyboardOncePerNode)
{
    const HIDRegistration rows[] = {{NAME, 0x1EA7, 0x0907, 1}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));

    // Interface 1 lists three collections of one node; interface 0 is not the lighting one.
    FakeHid::VirtualDevice v = GK104;
    FakeHid::AddDevice(v);
    v.usage_page = 0x000C;
    FakeHid::AddDevice(v);
    v.usage_page = 0x0001;
    FakeHid::AddDevice(v);
    v.path             = "/dev/hidraw41";
    v.interface_number = 0;
    FakeHid::AddDevice(v);

    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
    EXPECT_EQ(ControllerLocations(), std::vector<std::string>{"HID: /dev/hidraw40"});
    EXPECT_EQ(HidTraffic("/dev/hidraw40"), (std::vector<std::string>{PREPARE, TAKE_OVER, PREPARE}));
    EXPECT_TRUE(HidTraffic("/dev/hidraw41").empty());
}

TEST(SkyloongTest, IdentityAndKeys)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectSkyloongGK104Pro, GK104, NAME);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), NAME);
    EXPECT_EQ(dev->GetVendor(), "Skyloong");
    EXPECT_EQ(dev->GetDescription(), "Skyloong GK104 Pro Keyboard");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw40");
    EXPECT_EQ(dev->GetSerial(), "");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_KEYBOARD);
    ASSERT_EQ(dev->modes.size(), 1u);
    const mode& direct = dev->modes[0];
    EXPECT_EQ(direct.name, "Direct");
    EXPECT_EQ(direct.value, 0xFFFF);
    EXPECT_EQ(direct.flags, 0x30u);
    EXPECT_EQ(direct.brightness_min, 0u);
    EXPECT_EQ(direct.brightness_max, 127u);
    EXPECT_EQ(direct.brightness, 127u);
    EXPECT_EQ(direct.color_mode, MODE_COLORS_PER_LED);

    ASSERT_EQ(dev->zones.size(), 1u);
    const zone& keyboard = dev->zones[0];
    EXPECT_EQ(keyboard.name, "Keyboard");
    EXPECT_EQ(keyboard.type, ZONE_TYPE_MATRIX);
    EXPECT_EQ(keyboard.leds_count, dev->leds.size());
    EXPECT_EQ(keyboard.leds_min, keyboard.leds_count);
    EXPECT_EQ(keyboard.leds_max, keyboard.leds_count);
    // The ANSI full-size list of 104 keys and two space LEDs.
    EXPECT_EQ(dev->leds.size(), 106u);

    struct Key
    {
        const char* name;
        uint32_t    value;
    } keys[] = {
        {"Key: Left Space", 114}, {"Key: Right Space", 118},
    };
    for(const Key& k : keys)
    {
        SCOPED_TRACE(k.name);
        auto it = std::find_if(dev->leds.begin(), dev->leds.end(), [&](const led& l) { return l.name == k.name; });
        ASSERT_NE(it, dev->leds.end());
        EXPECT_EQ(it->value, k.value);
    }
    // Right Shift closes the gap beside "/"; Up Arrow keeps its column.
    const matrix_map& map = keyboard.matrix_map;
    auto name_at = [&](uint32_t row, uint32_t col) {
        uint32_t cell = map.map[row * map.width + col];
        return cell < dev->leds.size() ? dev->leds[cell].name : std::string();
    };
    EXPECT_EQ(name_at(4, 11), "Key: /");
    EXPECT_EQ(name_at(4, 12), "Key: Right Shift");
    EXPECT_EQ(name_at(4, 13), "");
    EXPECT_EQ(name_at(4, 15), "Key: Up Arrow");
    EXPECT_EQ(name_at(5, 4), "Key: Left Space");
    EXPECT_EQ(name_at(5, 8), "Key: Right Space");
    uint32_t cells = 0;
    for(uint32_t cell : keyboard.matrix_map.map)
    {
        cells += cell != 0xFFFFFFFF;
        EXPECT_TRUE(cell == 0xFFFFFFFF || cell < keyboard.leds_count);
    }
    EXPECT_EQ(cells, keyboard.leds_count);
    dev.reset();
    FakeHid::Reset();
}

TEST(SkyloongTest, ImageReportsAndCommands)
{
    struct Case
    {
        const char* what;
        rgb_color   color;
        int         brightness;    // -1: leave the mode's
        std::string slot;          // what every slot an LED names reads; empty: LED i red i, green 0x80 + i, blue 0xFF - i
    } cases[] = {
        {"white at full brightness", ToRGBColor(255, 255, 255), -1, "ff ff ff 7f"},
        {"a colour at brightness 50", ToRGBColor(1, 2, 3), 50, "01 02 03 32"},
        {"black at brightness 0", 0, 0, "00 00 00 00"},
        {"each LED its own colour at brightness 50", 0, 50, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectSkyloongGK104Pro, GK104, NAME);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(HidTraffic(GK104.path), (std::vector<std::string>{PREPARE, TAKE_OVER, PREPARE}));
        FakeHid::ClearReports();
        if(c.brightness >= 0)
        {
            // A brightness change alone waits for the next LED update.
            dev->modes[0].brightness = static_cast<uint32_t>(c.brightness);
            dev->UpdateMode();
            ASSERT_TRUE(WaitForDeviceIdle(*dev));
            EXPECT_TRUE(HidTraffic(GK104.path).empty());
        }
        dev->SetAllColors(c.color);
        std::vector<std::string> slots(132, "00 00 00 00");
        for(size_t i = 0; i < dev->leds.size(); i++)
        {
            const std::vector<uint8_t> own = {static_cast<uint8_t>(i), static_cast<uint8_t>(0x80 + i),
                                              static_cast<uint8_t>(0xFF - i), 50};
            if(c.slot.empty())
            {
                dev->colors[i] = ToRGBColor(own[0], own[1], own[2]);
            }
            slots.at(dev->leds[i].value) = c.slot.empty() ? Hex(own) : c.slot;
        }
        FakeHid::ClearReports();
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));

        std::vector<std::vector<uint8_t>> reports = OutputReports(GK104.path);
        ASSERT_EQ(reports.size(), 11u);
        for(const std::vector<uint8_t>& r : reports)
        {
            EXPECT_TRUE(ChecksumHolds(r)) << Hex(r);
        }
        EXPECT_EQ(HidTraffic(GK104.path).back(), SHOW);
        Image image = ImageOf(reports);
        EXPECT_EQ(image.chunks, (std::vector<std::string>{"0/56", "56/56", "112/56", "168/56", "224/56", "280/56",
                                                           "336/56", "392/56", "448/56", "504/24"}));
        EXPECT_EQ(Hex(&reports[9][3], 4), "f8 01 00 18");

        for(std::size_t s = 0; s < 132; s++)
        {
            EXPECT_EQ(Hex(&image.bytes[4 * s], 4), slots[s]) << "slot " << s;
        }

        FakeHid::ClearReports();
        dev.reset();
        EXPECT_EQ(HidTraffic(GK104.path), std::vector<std::string>{HAND_BACK});
        EXPECT_EQ(FakeHid::OpenHandles(GK104.path), 0);
    }
    FakeHid::Reset();
}

TEST(SkyloongTest, UnopenableInterfaceGivesNothing)
{
    EXPECT_EQ(DetectOnFake(DetectSkyloongGK104Pro, GK104, NAME, true), nullptr);
    EXPECT_TRUE(HidTraffic(GK104.path).empty());
    FakeHid::Reset();
}
