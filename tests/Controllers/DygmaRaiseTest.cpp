/*
 * Checks the serial keyboard controller through a pseudo-terminal that stands in for its port. The
 * detector takes a port lookup as an argument, so DetectOn can hand it the terminal's path and the
 * tests then read back the text line an LED update writes. Other tests cover the line builder on
 * its own, the zones and their matrices, the port's baud rate, ports that are missing, and the
 * registration.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeSerialPort.h"
#include "FamilyDetection.h"
#include "IdentityRow.h"
#include "MatrixRows.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/DygmaRaiseController/DygmaRaiseController.h"
#include "Controllers/DygmaRaiseController/DygmaRaiseControllerDetect.h"
#include "RGBController.h"
#include "serial/serial_termios2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// The key names and both matrices as the keyboard's table gives them.
const char* const KEY_NAMES[69] = {
    "Key: Escape", "Key: 1", "Key: 2", "Key: 3", "Key: 4",
    "Key: 5", "Key: 6", "Key: Tab", "Key: Q", "Key: W",
    "Key: E", "Key: R", "Key: T", "Key: Caps Lock", "Key: A",
    "Key: S", "Key: D", "Key: F", "Key: G", "Key: Left Shift",
    "Key: \\ (ISO)", "Key: Z", "Key: X", "Key: C", "Key: V",
    "Key: B", "Key: Left Control", "Key: Left Windows", "Key: Left Alt", "Key: T1",
    "Key: T2", "Key: T3", "Key: T4", "Key: Backspace", "Key: =",
    "Key: -", "Key: 0", "Key: 9", "Key: 8", "Key: 7",
    "Key: Enter", "Key: ]", "Key: [", "Key: P", "Key: O",
    "Key: I", "Key: U", "Key: Y", "Key: #", "Key: '",
    "Key: ;", "Key: L", "Key: K", "Key: J", "Key: H",
    "Key: Right Shift", "Key: /", "Key: .", "Key: ,", "Key: M",
    "Key: N", "Key: Right Control", "Key: Right Windows", "Key: Right Fn", "Key: Right Alt",
    "Key: T6", "Key: T5", "Key: T8", "Key: T7",
};
// Indexes follow the halves of the keyboard. The left half counts from left to right, the right
// half from its outer edge inwards: in the top row 33 (Backspace) is the last cell and 39 (7) the
// first one right of the split.
const char* const KEY_MATRIX[6] = {
    "0 1 2 3 4 5 6 39 38 37 36 35 34 33",
    "7 8 9 10 11 12 47 46 45 44 43 42 41 40",
    "13 14 15 16 17 18 54 53 52 51 50 49 48 .",
    "19 20 21 22 23 24 25 60 59 58 57 56 55 .",
    "26 27 28 . 29 30 . 66 65 . 64 63 62 61",
    ". . . . 31 32 . 68 67 . . . . .",
};
// Indexes here count from the zone's own start, so cell 0 is LED 69 of the device. They trace two
// rings: 0-29 clockwise round the left half, and 30-61 anticlockwise round the right half,
// starting at its outer edge.
const char* const UNDERGLOW_MATRIX[11] = {
    "2 3 4 5 6 7 . 38 37 36 35 34 33 32",
    "1 . . . . 8 . 39 . . . . . 31",
    "0 . . . . 9 . 40 . . . . . 30",
    "29 . . . . 10 . 41 . . . . . 61",
    "28 . . . . 11 . 42 . . . . . 60",
    "27 . . . . 12 . 43 . . . . . 59",
    "26 . . . . 13 . 44 . . . . . 58",
    "25 . . . . 14 . 45 . . . . . 57",
    "24 . . . . 15 . 46 . . . . . 56",
    "23 . . . . 16 . 47 . . . . . 55",
    "22 21 20 19 18 17 . 48 49 50 51 52 53 54",
};

std::unique_ptr<RGBController> DetectOn(const FakeSerialPty& pty)
{
    // The lookup checks the USB IDs it is asked for and answers with the one port, so exactly one
    // controller is expected back.
    return TakeSingleAdapter(DetectDygmaRaiseControllersWithLookup([&](uint16_t vid, uint16_t pid) {
        EXPECT_EQ(vid, 0x1209);
        EXPECT_EQ(pid, 0x2201);
        return std::vector<std::string>{pty.Path()};
    }));
}
}

TEST(DygmaRaiseTest, ThemeLineCarriesEveryLED)
{
    struct Case
    {
        const char* what;
        rgb_color   color;
        size_t      bytes;
    };
    const Case cases[] = {{"all black", ToRGBColor(0, 0, 0), 802}, {"all white", ToRGBColor(255, 255, 255), 1594}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new terminal for each pass, so what it has received is this pass's line alone.
        FakeSerialPty                  pty;
        std::unique_ptr<RGBController> dev = DetectOn(pty);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetLocation(), "COM: " + pty.Path());
        ASSERT_EQ(dev->colors.size(), 132u);
        std::fill(dev->colors.begin(), dev->colors.end(), c.color);
        dev->UpdateLEDs();
        // The first wait ends once enough bytes have arrived, the second once the device has
        // finished. Reading after both lets the size check catch surplus bytes as well as missing
        // ones.
        ASSERT_TRUE(pty.WaitForWritten(c.bytes));
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        const std::string line = pty.Written();
        EXPECT_EQ(line.size(), c.bytes);
        // A result of 0 from rfind with start 0 means the text begins with the prefix.
        EXPECT_EQ(line.rfind("led.theme ", 0), 0u);
        EXPECT_EQ(line.back(), '\n');
    }
}

TEST(DygmaRaiseTest, TwoLEDsLine)
{
    // The line builder is static and needs no port. Colours are written as decimal numbers in the
    // order red, green, blue: 0x11 becomes 17 and 0x66 becomes 102.
    const rgb_color two[] = {ToRGBColor(255, 0, 0), ToRGBColor(0, 0, 255)};
    EXPECT_EQ(DygmaRaiseController::ThemeLine(two, 2), "led.theme 255 0 0 0 0 255\n");
    const rgb_color distinct[] = {ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x44, 0x55, 0x66)};
    EXPECT_EQ(DygmaRaiseController::ThemeLine(distinct, 2), "led.theme 17 34 51 68 85 102\n");
}

TEST(DygmaRaiseTest, ZonesAndPorts)
{
    FakeSerialPty                  pty;
    std::unique_ptr<RGBController> dev = DetectOn(pty);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {"Raise", "Dygma", "Dygma Raise Split Mech KB", "", "", "COM: " + pty.Path(),
                          DEVICE_TYPE_KEYBOARD});
    const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev->modes, modes);
    EXPECT_EQ(dev->active_mode, 0);
    // The three zones share one LED list in this order: 69 + 62 + 1 = 132.
    const ZoneRow zones[] = {{"Keyboard", ZONE_TYPE_MATRIX, 69, 69, 69, 0},
                             {"Underglow", ZONE_TYPE_MATRIX, 62, 62, 62, 0},
                             {"Neuron", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(dev->zones, zones);
    ExpectMatrixRows(dev->zones[0].matrix_map, KEY_MATRIX, 14);
    ExpectMatrixRows(dev->zones[1].matrix_map, UNDERGLOW_MATRIX, 14);
    EXPECT_EQ(dev->zones[2].matrix_map.map.size(), 0u);
    ASSERT_EQ(dev->leds.size(), 132u);
    for(size_t i = 0; i < 132; i++)
    {
        // Indexes 0-68 are keys, 69-130 underglow and 131 the single last LED.
        const std::string want = i < 69 ? KEY_NAMES[i] : i < 131 ? "Underglow" : "Neuron";
        EXPECT_EQ(dev->GetLEDName(i), want) << "LED " << i;
    }

    // The line runs at 115200 baud: the pseudo-terminal keeps the rate the port set.
    const int slave = open(pty.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(slave, 0);
    EXPECT_EQ(serial_get_baud(slave), 115200);
    close(slave);

    EXPECT_TRUE(DetectDygmaRaiseControllersWithLookup([](uint16_t, uint16_t) { return std::vector<std::string>{}; })
                    .empty());
    // Ports that are not there: each still gives a device whose writes do nothing.
    DetectedControllers two = DetectDygmaRaiseControllersWithLookup(
        [](uint16_t, uint16_t) { return std::vector<std::string>{"/nonexistent/ttyACM7", "", "/nonexistent/ttyACM8"}; });
    // Three entries give two devices: the middle one is passed over, and the others keep their
    // order.
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0]->GetLocation(), "COM: /nonexistent/ttyACM7");
    EXPECT_EQ(two[1]->GetLocation(), "COM: /nonexistent/ttyACM8");
    for(RGBController* c : two)
    {
        // Detection returns raw pointers that the caller owns. Elsewhere DetectOn wraps its device
        // in a unique_ptr.
        delete c;
    }
}

TEST(DygmaRaiseTest, PlainRegistration)
{
    const std::vector<PlainDetectorRecord> records = RegisteredPlainRecords({&DetectDygmaRaiseControllers});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "Dygma Raise");
    EXPECT_TRUE(records[0].default_enabled);
}
