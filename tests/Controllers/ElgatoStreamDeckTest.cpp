/*
 * Checks the key pictures and the HID reports of the Stream Deck MK.2 driver against a fake HID
 * device. One test encodes plain colours to JPEG and decodes them again through Qt; the next lets
 * the detector build a controller, changes one LED and takes the recorded reports apart byte by
 * byte. ImageOf cuts the picture out of a report and DecodesTo judges it pixel by pixel. The
 * fake's devices and reports are shared state, so the tests that detect a controller end with
 * FakeHid::Reset.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "MatrixRows.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/ElgatoStreamDeckController/ElgatoStreamDeckControllerDetect.h"
#include "Controllers/ElgatoStreamDeckController/StreamDeckKeyImage.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
FakeHid::VirtualDevice Deck(int interface_number)
{
    return {.path = "/dev/hidraw50", .vendor_id = 0x0FD9, .product_id = 0x0080, .interface_number = interface_number};
}
const char* const NAME = "Elgato Stream Deck MK.2";

// The report's JPEG, from its length (bytes 4-5, low first).
std::vector<uint8_t> ImageOf(const std::vector<uint8_t>& report)
{
    // Bytes 0x90 0x02 give 0x90 | 0x02 << 8 = 656. The report has to hold at least its eight
    // header bytes; the caller asserts the full 1024 first.
    const size_t length = report[4] | (report[5] << 8);
    // A 1024-byte report leaves 1016 bytes after the header, so the clamp keeps a larger length
    // field from reading past the end.
    return std::vector<uint8_t>(report.begin() + 8, report.begin() + 8 + std::min<size_t>(length, 1016));
}

// Every pixel within `tolerance` of the colour, and the picture 72 x 72.
::testing::AssertionResult DecodesTo(const std::vector<uint8_t>& jpeg, rgb_color c, int tolerance = 2)
{
    QImage image;
    if(!image.loadFromData(jpeg.data(), static_cast<int>(jpeg.size()), "JPEG"))
    {
        return ::testing::AssertionFailure() << "does not decode";
    }
    if(image.width() != 72 || image.height() != 72)
    {
        return ::testing::AssertionFailure() << image.width() << " x " << image.height();
    }
    for(int y = 0; y < 72; y++)
    {
        for(int x = 0; x < 72; x++)
        {
            const QRgb p = image.pixel(x, y);
            // JPEG is lossy, so each channel gets a margin: with the default of 2, a red of 18 may
            // come back as 16 to 20.
            if(std::abs(qRed(p) - int(RGBGetRValue(c))) > tolerance || std::abs(qGreen(p) - int(RGBGetGValue(c))) > tolerance
               || std::abs(qBlue(p) - int(RGBGetBValue(c))) > tolerance)
            {
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << qRed(p) << " "
                                                     << qGreen(p) << " " << qBlue(p);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

class ElgatoStreamDeckDetectionTest : public HIDFamilyDetectionTest<&DetectElgatoStreamDeckControllers>
{
};
}

TEST(ElgatoStreamDeckTest, KeyPicturesDecodeToTheirColour)
{
    const rgb_color table[] = {ToRGBColor(0, 0, 255), ToRGBColor(255, 0, 0), ToRGBColor(0, 255, 0),
                               ToRGBColor(255, 255, 255), ToRGBColor(0, 0, 0), ToRGBColor(18, 140, 201)};
    for(rgb_color c : table)
    {
        SCOPED_TRACE(c);
        const std::vector<uint8_t> jpeg = EncodeKeyImage(c);
        ASSERT_GE(jpeg.size(), 4u);
        // A picture travels in one report, behind an eight-byte header, so it has to fit into the
        // remaining 1016 bytes.
        EXPECT_LT(jpeg.size(), 1016u);
        // FF D8 is the start-of-image marker that opens a JPEG.
        EXPECT_EQ(jpeg[0], 0xFF);
        EXPECT_EQ(jpeg[1], 0xD8);
        EXPECT_TRUE(DecodesTo(jpeg, c));
    }
}

TEST(ElgatoStreamDeckTest, OneLEDSendsAllFifteenKeys)
{
    const FakeHid::VirtualDevice   deck = Deck(0);
    std::unique_ptr<RGBController> d    = DetectOnFake(DetectElgatoStreamDeckControllers, deck, NAME);
    ASSERT_NE(d, nullptr);
    ExpectIdentity(*d, {"Elgato Stream Deck MK.2", "Elgato", "Stream Deck MK.2 Controller", "", "", deck.path,
                        DEVICE_TYPE_ACCESSORY});
    const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(d->modes, modes);
    const ZoneRow zones[] = {{"Button Matrix", ZONE_TYPE_MATRIX, 15, 15, 15, 0}};
    ExpectZoneRows(d->zones, zones);
    // LEDs run along the rows, index = row * 5 + column, so row 1, column 2 is LED 7, named
    // "Button 8".
    const char* const matrix[] = {"0 1 2 3 4", "5 6 7 8 9", "10 11 12 13 14"};
    ExpectMatrixRows(d->zones[0].matrix_map, matrix, 5);
    ASSERT_EQ(d->leds.size(), 15u);
    for(size_t k = 0; k < 15; k++)
    {
        EXPECT_EQ(d->GetLEDName(k), "Button " + std::to_string(k + 1));
    }
    d->colors[4] = ToRGBColor(18, 140, 201);
    // Although one LED changes, the pictures of all 15 keys go out again.
    d->UpdateSingleLED(4);
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    const std::vector<FakeHid::Report> reports = FakeHid::Reports(deck.path);
    ASSERT_EQ(reports.size(), 15u);
    for(size_t k = 0; k < reports.size(); k++)
    {
        SCOPED_TRACE(k);
        const std::vector<uint8_t>& r = reports[k].bytes;
        ASSERT_EQ(r.size(), 1024u);
        // The third byte is the key index, and the reports come in key order: the eleventh starts
        // 02 07 0a 01.
        EXPECT_EQ(Hex(std::vector<uint8_t>(r.begin(), r.begin() + 4)), "02 07 " + Hex({static_cast<uint8_t>(k)}) + " 01");
        EXPECT_EQ(r[6], 0);
        EXPECT_EQ(r[7], 0);
        // The length, low byte first, ends the picture at its end-of-image marker.
        const size_t length = r[4] | (r[5] << 8);
        ASSERT_GE(length, 4u);
        ASSERT_LE(length, 1016u);
        EXPECT_EQ(Hex(std::vector<uint8_t>(r.begin() + 8 + length - 2, r.begin() + 8 + length)), "ff d9");
        const std::vector<uint8_t> jpeg = ImageOf(r);
        // What follows the picture has to be zero up to the end of the report.
        EXPECT_TRUE(std::all_of(r.begin() + 8 + jpeg.size(), r.end(), [](uint8_t b) { return b == 0; }));
        EXPECT_TRUE(DecodesTo(jpeg, k == 4 ? ToRGBColor(18, 140, 201) : ToRGBColor(0, 0, 0)));
    }
    // The controller goes first, while its fake device still exists.
    d.reset();
    FakeHid::Reset();
}

TEST_F(ElgatoStreamDeckDetectionTest, OnlyInterfaceZero)
{
    const HIDRegistration rows[] = {{NAME, 0x0FD9, 0x0080}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    // The registration row names no interface, so the detector itself has to turn interface 1
    // away.
    EXPECT_EQ(DetectOnFake(DetectElgatoStreamDeckControllers, Deck(1), NAME), nullptr);
    EXPECT_EQ(DetectOnFake(DetectElgatoStreamDeckControllers, Deck(0), NAME, true), nullptr);
    FakeHid::Reset();
}
