/*
 * Runs the Corsair iCUE Link hub controller and its adapter on a fake HID layer and compares the
 * reports they write with the expected traffic, as text. ListReply builds the bytes a hub answers
 * with, QueueHub ties them to the command that asks for them, and MakeHub runs detection on top
 * and waits for the first colour frame. MakeController gives the bare controller instead, for
 * tests that call UpdateLights directly. The fake's recorded reports are shared state, so tests
 * clear them just before the action whose traffic they compare.
 */
#include "CorsairHubTestSupport.h"
#include "CountingColors.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "LogRecorder.h"
#include "PauseWatchClock.h"

#include "Controllers/CorsairICueLinkController/CorsairICueLinkController.h"
#include "Controllers/CorsairICueLinkController/CorsairICueLinkControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char*       PATH        = "/dev/hidraw3";
const char*       NAME        = "Corsair iCUE Link System Hub";
const std::string WARN_PREFIX = "[CorsairICueLinkController]";

// Every command is a full 513-byte report: 00 00 01, the command, its data.
std::string Command(const std::string& hex)
{
    // The traffic text leaves out the zeros that end a report, so only the meaningful bytes are
    // spelled out here and "/513" stands for the full length.
    return "output 00 00 01 " + hex + " /513";
}

const std::string CLOSE_COLORS = Command("05 01 01 22");
const std::string OPEN_COLORS  = Command("0d 00 22");

FakeHid::VirtualDevice Hub()
{
    // These ids, interface 0, usage page 0xFF42 and usage 0x01 are the same as in the registration
    // row checked by RegistrationFindsTheHub.
    return HidRecord(PATH, 0x1B1C, 0x0C3F, 0, 0xFF42, 0x01);
}

struct Entry
{
    uint8_t     type;
    uint8_t     model;
    std::string id;    // empty: an empty slot
};

// A device-list reply: data type 21 00 at byte 4, the entry count, then each
// entry's 8-byte header (type at 2, model at 3, identifier length at 7) and
// identifier, cut to the 512 bytes of a reply.
std::vector<uint8_t> ListReply(const std::vector<Entry>& entries, int count = -1, uint8_t type = 0x21)
{
    // Seven bytes come before the first entry, so that entry's header starts at byte 7 and its
    // identifier at byte 15.
    std::vector<uint8_t> r(7, 0);
    r[4] = type;
    // A negative count means "as many as there are entries". An explicit one lets a test announce
    // more entries than the reply holds, as the case with 255 does.
    r[6] = static_cast<uint8_t>(count < 0 ? entries.size() : static_cast<size_t>(count));
    for(const Entry& e : entries)
    {
        std::vector<uint8_t> header(8, 0);
        header[2] = e.type;
        header[3] = e.model;
        // The length field is one byte, so an identifier may have at most 255 characters. An empty
        // one leaves a bare 8-byte header.
        header[7] = static_cast<uint8_t>(e.id.size());
        r.insert(r.end(), header.begin(), header.end());
        r.insert(r.end(), e.id.begin(), e.id.end());
    }
    // Only a reply that is too long is changed. A shorter one stays short and is not padded here.
    if(r.size() > CorsairICueLinkController::REPLY_SIZE)
    {
        r.resize(CorsairICueLinkController::REPLY_SIZE);
    }
    return r;
}

void QueueHub(const std::vector<uint8_t>& list, const std::vector<uint8_t>& firmware = {}, int copies = 1)
{
    // Without firmware bytes the hub stays silent on the version command, and the adapter then
    // reports v0.0.0, as SilentHubStillGivesAnAdapter checks.
    if(!firmware.empty())
    {
        FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("00 00 01 02 13"), firmware);
    }
    // One reply is queued for each expected read of the list. An empty list queues nothing
    // whatever the number of copies, which is how a silent hub is made.
    for(int i = 0; !list.empty() && i < copies; i++)
    {
        FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("00 00 01 08 01"), list);
    }
}

// The adapter on a hub answering with `list`, once its keep-alive has sent
// the first colours (its first check comes at once).
std::unique_ptr<RGBController> MakeHub(const std::vector<uint8_t>& list, const std::vector<uint8_t>& firmware = {},
                                       int copies = 1)
{
    // The replies are queued from a callback inside DetectOnFake, since they must be waiting by
    // the time the start-up exchanges ask for them. The lambda captures by reference, which holds
    // because it is used only during this call.
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectCorsairICueLinkControllers, Hub(), NAME, false,
                                                      [&] { QueueHub(list, firmware, copies); });
    if(dev)
    {
        // A colour frame closes the colour endpoint once before opening it and once after the
        // data, so the second close marks the end of one whole frame. Waiting for the first would
        // return in the middle of it.
        EXPECT_TRUE(WaitForTraffic(PATH, CLOSE_COLORS, 2));
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
    }
    return dev;
}

// A controller on its own, without adapter or keep-alive, on a silent hub.
std::unique_ptr<CorsairICueLinkController> MakeController()
{
    FakeHid::Reset();
    FakeHid::AddDevice(Hub());
    // No replies are queued, so the controller starts on an unanswering hub. Tests using it clear
    // the recorded reports afterwards, to leave construction out of the comparison.
    return std::make_unique<CorsairICueLinkController>(hid_open_path(PATH), PATH, NAME);
}

// Turns the zones into "name/LED count" strings in zone order, so that one vector comparison
// covers names, sizes and order. On the way it checks that each zone is linear and of fixed size,
// with minimum and maximum equal to the count.
std::vector<std::string> ZoneList(RGBController& dev)
{
    std::vector<std::string> out;
    for(const zone& z : dev.zones)
    {
        EXPECT_EQ(z.type, ZONE_TYPE_LINEAR);
        EXPECT_EQ(z.leds_min, z.leds_count);
        EXPECT_EQ(z.leds_max, z.leds_count);
        EXPECT_EQ(z.flags, 0u);
        out.push_back(z.name + "/" + std::to_string(z.leds_count));
    }
    return out;
}

// The colour frame of `leds` LEDs of colour 01 02 03, as it goes out.
std::vector<std::string> Frame(const std::vector<std::string>& chunks)
{
    // The fixed order of a frame is close, open, data chunks, close. Only the chunks differ
    // between tests, so a controller that drops or repeats a surrounding command fails every
    // comparison built with this helper.
    std::vector<std::string> out = {CLOSE_COLORS, OPEN_COLORS};
    out.insert(out.end(), chunks.begin(), chunks.end());
    out.push_back(CLOSE_COLORS);
    return out;
}

// Shared by the tests that need a private lock directory and a log recorder. The adapters and
// controllers are locals of the test bodies, so they are gone before TearDown resets the fake they
// talk to.
class CorsairICueLinkTest : public ::testing::Test
{
protected:
    void TearDown() override { FakeHid::Reset(); }

    PrivateLockDirectory locks;
    LogRecorder          log;
};
}

// Follows one adapter from detection to destruction: what it reports about itself, the order of
// its start-up commands and what it sends last.
TEST_F(CorsairICueLinkTest, IdentityModeAndStartUpExchanges)
{
    // The version is read from bytes 4 to 7 of the reply: 02, 05, then 2c 01 with the low byte
    // first, 0x012C = 300, which gives v2.5.300.
    std::unique_ptr<RGBController> dev = MakeHub(ListReply({{0x01, 0x00, "QX-1"}}), Bytes("00 00 00 00 02 05 2c 01"));
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), NAME);
    EXPECT_EQ(dev->GetVendor(), "Corsair");
    EXPECT_EQ(dev->GetDescription(), "iCUE Link Device");
    EXPECT_EQ(dev->GetVersion(), "v2.5.300");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw3");
    // Each identifier is preceded by a carriage return and line feed, the first one too, so a
    // single device already gives a serial that starts with a line break.
    EXPECT_EQ(dev->GetSerial(), "\r\nQX-1");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_COOLER);
    ASSERT_EQ(dev->modes.size(), 1u);
    EXPECT_EQ(dev->modes[0].name, "Direct");
    EXPECT_EQ(dev->modes[0].value, 0);
    EXPECT_EQ(dev->modes[0].flags, 0x20u);
    EXPECT_EQ(dev->modes[0].color_mode, MODE_COLORS_PER_LED);
    EXPECT_EQ(dev->GetLEDName(0), "LED 1");
    // LED names count from 1 while indexes count from 0, so index 33 is the last of the fan's 34
    // LEDs.
    EXPECT_EQ(dev->GetLEDName(33), "LED 34");

    // Firmware, host control, then the list: close, open for reading, read, close.
    std::vector<std::string> traffic = HidTraffic(PATH);
    // The colour frame sent by the keep-alive follows these six commands and is cut off here.
    traffic.resize(6);
    EXPECT_EQ(traffic, (std::vector<std::string>{Command("02 13"), Command("01 03 00 02"), Command("05 01 01 36"),
                                                 Command("0d 01 36"), Command("08 01"), Command("05 01 01 36")}));
    // Each of the six commands is followed by a read, so index 4 is the read after the fifth
    // command, 08 01, which fetches the list. The reply has the right type at once, so no reread
    // shifts the index.
    std::vector<int> timeouts = ReadTimeouts(PATH);
    ASSERT_GE(timeouts.size(), 6u);
    EXPECT_EQ(timeouts[4], 1000);

    // Control goes back to the hub before the handle closes.
    FakeHid::ClearReports();
    // Destroying the adapter must send exactly one command, with 01 where the start-up command had
    // 02, and leave no handle open.
    dev.reset();
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{Command("01 03 00 01")}));
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
}

// Feeds hand-built device lists to detection and checks the zones, the serial and the warnings
// that come out of each.
TEST_F(CorsairICueLinkTest, DeviceListGivesZonesSerialAndWarnings)
{
    const std::string QX = "iCUE LINK QX RGB/34", LCD = "iCUE LINK COOLER PUMP LCD/24";
    // Three entries of 200-byte identifiers: the third would end at byte 631.
    const std::string long_id(200, 'L');
    std::vector<uint8_t> no_list_type = ListReply({{0x01, 0x00, "F"}});
    // Byte 4 holds the data type, and the value put here is the one the warning has to quote.
    no_list_type[4]                   = 0x12;

    // Zones need not follow the list. With entries C (cooler), F (fan), P (pump LCD), the LCD zone
    // stands right after the cooler although P comes last, and with two coolers one LCD entry
    // gives two LCD zones. Without a cooler it gives none.
    struct Case
    {
        const char*              what;
        std::vector<uint8_t>     list;
        std::vector<std::string> zones;
        // Identifiers stay in list order and include a pump LCD that got no zone. Entries that are
        // skipped, unknown, without LEDs or empty add nothing.
        std::string              serial;
        // The entry numbers in the warnings count from 1. In the case of 255 announced entries the
        // fan ends at byte 16 and the empty slots take 8 bytes each, so 62 of them fill the reply
        // to byte 512 and entry 64 is the first that does not fit.
        std::vector<std::string> warnings;    // after the component's prefix
        // The wrong-type case needs 6, one for the first read and five for the rereads. A list of
        // the right type is accepted at the first read, so 1 is enough elsewhere.
        int                      copies = 1;    // of the reply, for the read and its rereads
    } cases[] = {
        {"three QX fans share a row, each with its identifier", ListReply({{0x01, 0x00, "A"}, {0x01, 0x00, "B"}, {0x01, 0x00, "C"}}),
         {QX, QX, QX}, "\r\nA\r\nB\r\nC", {}},
        {"a pump LCD follows the cooler", ListReply({{0x07, 0x02, "C"}, {0x01, 0x00, "F"}, {0x06, 0x00, "P"}}),
         {"iCUE LINK H150i RGB/20", LCD, QX}, "\r\nC\r\nF\r\nP", {}},
        {"the LCD after each of two coolers", ListReply({{0x11, 0x00, "T"}, {0x06, 0x00, "P"}, {0x11, 0x05, "U"}}),
         {"iCUE LINK TITAN 240/20", LCD, "iCUE LINK TITAN 360/20", LCD}, "\r\nT\r\nP\r\nU", {}},
        {"no cooler: no LCD zone", ListReply({{0x06, 0x00, "P"}, {0x01, 0x00, "F"}}), {QX}, "\r\nP\r\nF", {}},
        {"XD5 ELITE LCD is left out silently", ListReply({{0x0E, 0x00, "S"}, {0x0D, 0x00, "X"}}),
         {"iCUE LINK XG7 RGB/16"}, "\r\nX", {}},
        {"a device without LEDs", ListReply({{0x05, 0x00, "A"}}), {}, "",
         {" Device type iCUE LINK ADAPTER has 0 LEDs, please open issue"}},
        {"an unknown type; the entries after it are read", ListReply({{0x42, 0x07, "U"}, {0x01, 0x00, "F"}}), {QX}, "\r\nF",
         {" Unknown device type: 0x42, model: 0x07"}},
        {"an empty slot takes its 8 header bytes", ListReply({{0x01, 0x00, "AB"}, {0x01, 0x00, ""}, {0x0D, 0x00, "XY"}}),
         {QX, "iCUE LINK XG7 RGB/16"}, "\r\nAB\r\nXY", {}},
        {"an identifier running past the reply", ListReply({{0x01, 0x00, long_id}, {0x01, 0x00, long_id}, {0x01, 0x00, long_id}}),
         {QX, QX}, "\r\n" + long_id + "\r\n" + long_id,
         {" Device list entry 3 of 3 runs past the 512-byte reply; it and the rest are left out"}},
        // One fan, then empty slots of zeros up to byte 512.
        {"an entry count running past the reply", ListReply({{0x01, 0x00, "F"}}, 255), {QX}, "\r\nF",
         {" Device list entry 64 of 255 runs past the 512-byte reply; it and the rest are left out"}},
        // Every read answers with another data type, and the last answer stands.
        {"a reply without the list's type is no list", no_list_type, {}, "",
         {" The hub sent no device list (reply type 0x12)"}, 6},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The recorder belongs to the fixture and spans all cases, so without this a warning from
        // one case would show up in the next.
        log.Clear();
        std::unique_ptr<RGBController> dev = MakeHub(c.list, {}, c.copies);
        ASSERT_NE(dev, nullptr);
        // Nothing left over proves that the controller read the list as often as the case expects,
        // all six times for the wrong type.
        EXPECT_EQ(FakeHid::PendingReplies(PATH), 0u);
        EXPECT_EQ(ZoneList(*dev), c.zones);
        EXPECT_EQ(dev->GetSerial(), c.serial);
        std::vector<std::string> expected;
        for(const std::string& w : c.warnings)
        {
            expected.push_back(WARN_PREFIX + w);
        }
        // The whole list is compared, so a case with no expected warnings also fails when one is
        // logged.
        EXPECT_EQ(log.Texts(LL_WARNING, WARN_PREFIX), expected);
    }
}

// Checks how UpdateLights cuts a colour payload into reports, from no LEDs at all to a payload
// that needs two.
TEST_F(CorsairICueLinkTest, ColourFramesInChunks)
{
    struct Case
    {
        const char*              what;
        size_t                   leds;
        // The four bytes after 06 00 give the length, low byte first, of what follows them: two
        // type bytes and three bytes per LED. For 300 LEDs that is 902 = 0x0386, sent as 86 03 00
        // 00. A first chunk holds 513 - 5 = 508 payload bytes, so a colour may be split across two
        // reports. With no LEDs the last payload byte is zero and so missing from the text.
        std::vector<std::string> chunks;
        // Equal colours cannot show LEDs that changed places, so one case gives each position its
        // own bytes. The values wrap after 255: LED 85 is 00 01 02.
        bool                     distinct = false;
    } cases[] = {
        {"no LEDs: the 6-byte payload", 0, {Command("06 00 02 00 00 00 12")}},
        {"one LED", 1, {Command("06 00 05 00 00 00 12 00 01 02 03")}},
        // 906 bytes: 508 (6 header bytes, 167 LEDs and a red byte), then 398.
        {"300 LEDs", 300,
         {Command("06 00 86 03 00 00 12 00" + RepeatBytes(167, "01 02 03") + " 01"),
          Command("07 00 02 03" + RepeatBytes(132, "01 02 03"))}},
        // LED i (3i+1, 3i+2, 3i+3), low bytes: the stream runs 01 02 03 ... in order.
        {"300 LEDs, each its own colour", 300,
         {Command("06 00 86 03 00 00 12 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f 20 21 22 23 24 25 26 27 28 29 2a 2b 2c 2d 2e 2f 30 31 32 33 34 35 36 37 38 39 3a 3b 3c 3d 3e 3f 40 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 51 52 53 54 55 56 57 58 59 5a 5b 5c 5d 5e 5f 60 61 62 63 64 65 66 67 68 69 6a 6b 6c 6d 6e 6f 70 71 72 73 74 75 76 77 78 79 7a 7b 7c 7d 7e 7f 80 81 82 83 84 85 86 87 88 89 8a 8b 8c 8d 8e 8f 90 91 92 93 94 95 96 97 98 99 9a 9b 9c 9d 9e 9f a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 aa ab ac ad ae af b0 b1 b2 b3 b4 b5 b6 b7 b8 b9 ba bb bc bd be bf c0 c1 c2 c3 c4 c5 c6 c7 c8 c9 ca cb cc cd ce cf d0 d1 d2 d3 d4 d5 d6 d7 d8 d9 da db dc dd de df e0 e1 e2 e3 e4 e5 e6 e7 e8 e9 ea eb ec ed ee ef f0 f1 f2 f3 f4 f5 f6 f7 f8 f9 fa fb fc fd fe ff 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f 20 21 22 23 24 25 26 27 28 29 2a 2b 2c 2d 2e 2f 30 31 32 33 34 35 36 37 38 39 3a 3b 3c 3d 3e 3f 40 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 51 52 53 54 55 56 57 58 59 5a 5b 5c 5d 5e 5f 60 61 62 63 64 65 66 67 68 69 6a 6b 6c 6d 6e 6f 70 71 72 73 74 75 76 77 78 79 7a 7b 7c 7d 7e 7f 80 81 82 83 84 85 86 87 88 89 8a 8b 8c 8d 8e 8f 90 91 92 93 94 95 96 97 98 99 9a 9b 9c 9d 9e 9f a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 aa ab ac ad ae af b0 b1 b2 b3 b4 b5 b6 b7 b8 b9 ba bb bc bd be bf c0 c1 c2 c3 c4 c5 c6 c7 c8 c9 ca cb cc cd ce cf d0 d1 d2 d3 d4 d5 d6 d7 d8 d9 da db dc dd de df e0 e1 e2 e3 e4 e5 e6 e7 e8 e9 ea eb ec ed ee ef f0 f1 f2 f3 f4 f5 f6"),
          Command("07 00 f7 f8 f9 fa fb fc fd fe ff 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f 20 21 22 23 24 25 26 27 28 29 2a 2b 2c 2d 2e 2f 30 31 32 33 34 35 36 37 38 39 3a 3b 3c 3d 3e 3f 40 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 51 52 53 54 55 56 57 58 59 5a 5b 5c 5d 5e 5f 60 61 62 63 64 65 66 67 68 69 6a 6b 6c 6d 6e 6f 70 71 72 73 74 75 76 77 78 79 7a 7b 7c 7d 7e 7f 80 81 82 83 84 85 86 87 88 89 8a 8b 8c 8d 8e 8f 90 91 92 93 94 95 96 97 98 99 9a 9b 9c 9d 9e 9f a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 aa ab ac ad ae af b0 b1 b2 b3 b4 b5 b6 b7 b8 b9 ba bb bc bd be bf c0 c1 c2 c3 c4 c5 c6 c7 c8 c9 ca cb cc cd ce cf d0 d1 d2 d3 d4 d5 d6 d7 d8 d9 da db dc dd de df e0 e1 e2 e3 e4 e5 e6 e7 e8 e9 ea eb ec ed ee ef f0 f1 f2 f3 f4 f5 f6 f7 f8 f9 fa fb fc fd fe ff 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f 20 21 22 23 24 25 26 27 28 29 2a 2b 2c 2d 2e 2f 30 31 32 33 34 35 36 37 38 39 3a 3b 3c 3d 3e 3f 40 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 51 52 53 54 55 56 57 58 59 5a 5b 5c 5d 5e 5f 60 61 62 63 64 65 66 67 68 69 6a 6b 6c 6d 6e 6f 70 71 72 73 74 75 76 77 78 79 7a 7b 7c 7d 7e 7f 80 81 82 83 84")},
         true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CorsairICueLinkController> hub = MakeController();
        std::vector<rgb_color> colors = c.distinct ? CountingColors(c.leds) : std::vector<rgb_color>(c.leds, ToRGBColor(1, 2, 3));
        FakeHid::ClearReports();
        // A count of zero must still send a complete frame with an empty colour list.
        hub->UpdateLights(colors.data(), colors.size());
        EXPECT_EQ(HidTraffic(PATH), Frame(c.chunks));
    }
}

// Pins the device table row by row, including its order, so an added, removed or moved device has
// to be entered here as well.
TEST(CorsairICueLinkTableTest, EveryKnownDeviceInOrder)
{
    struct Row
    {
        uint8_t     type, model;
        const char* name;
        // A device with 0 here gets no zone but a warning when it is found on a hub, as the
        // ADAPTER case above shows.
        uint8_t     led_channels;
        // True leaves the device out of zones, serial and warnings alike, even though it has a LED
        // count.
        bool        skip;
    } rows[] = {
        {0x05, 0x02, "iCUE LINK 5000T RGB", 160, false},
        {0x05, 0x01, "iCUE LINK 9000D RGB AIRFLOW", 22, false},
        {0x05, 0x00, "iCUE LINK ADAPTER", 0, false},
        {0x06, 0x00, "iCUE LINK COOLER PUMP LCD", 24, false},
        {0x11, 0x00, "iCUE LINK TITAN 240", 20, false},
        {0x11, 0x04, "iCUE LINK TITAN 240", 20, false},
        {0x07, 0x00, "iCUE LINK H100i RGB", 20, false},
        {0x07, 0x04, "iCUE LINK H100i RGB", 20, false},
        {0x11, 0x01, "iCUE LINK TITAN 280", 20, false},
        {0x07, 0x01, "iCUE LINK H115i RGB", 20, false},
        {0x11, 0x02, "iCUE LINK TITAN 360", 20, false},
        {0x11, 0x05, "iCUE LINK TITAN 360", 20, false},
        {0x07, 0x02, "iCUE LINK H150i RGB", 20, false},
        {0x07, 0x05, "iCUE LINK H150i RGB", 20, false},
        {0x11, 0x03, "iCUE LINK TITAN 420", 20, false},
        {0x07, 0x03, "iCUE LINK H170i RGB", 20, false},
        {0x10, 0x00, "VRM COOLER MODULE", 0, false},
        {0x02, 0x00, "iCUE LINK LX RGB", 18, false},
        {0x14, 0x00, "ORIGIN OA", 0, false},
        {0x01, 0x00, "iCUE LINK QX RGB", 34, false},
        {0x13, 0x00, "iCUE LINK RX", 0, false},
        {0x04, 0x00, "iCUE LINK RX MAX", 0, false},
        {0x0F, 0x00, "iCUE LINK RX RGB", 8, false},
        {0x03, 0x00, "iCUE LINK RX RGB MAX", 8, false},
        {0x09, 0x00, "iCUE LINK XC7 ELITE", 24, false},
        {0x0C, 0x00, "iCUE LINK XD5 ELITE", 22, false},
        {0x0E, 0x00, "iCUE LINK XD5 ELITE LCD", 22, true},
        {0x19, 0x00, "iCUE LINK XD6 ELITE", 22, false},
        {0x0A, 0x00, "iCUE LINK XG3 HYBRID", 0, false},
        {0x0D, 0x00, "iCUE LINK XG7 RGB", 16, false},
    };
    // This has to stop the test, because the loop below indexes the table with the row numbers of
    // this list.
    ASSERT_EQ(CORSAIR_ICUE_LINK_KNOWN_DEVICE_COUNT, std::size(rows));
    for(size_t i = 0; i < std::size(rows); i++)
    {
        const Row&                   r = rows[i];
        const CorsairICueLinkDevice& d = corsair_icue_link_known_devices[i];
        SCOPED_TRACE(std::string(r.name) + " (row " + std::to_string(i) + ")");
        EXPECT_EQ(d.type, r.type);
        EXPECT_EQ(d.model, r.model);
        // Converted to a string so that the text is compared and not the pointers.
        EXPECT_EQ(std::string(d.name), r.name);
        EXPECT_EQ(d.led_channels, r.led_channels);
        EXPECT_EQ(d.skip, r.skip);
    }
}

// The hub takes colours only for the whole chain, so an update of one zone or one LED must send
// the same frame as a full update.
TEST_F(CorsairICueLinkTest, EveryHookSendsTheWholeChain)
{
    const std::vector<std::string> frame =
        Frame({Command("06 00 6e 00 00 00 12 00" + RepeatBytes(20, "0a 0b 0c") + RepeatBytes(16, "01 02 03"))});
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
    } cases[] = {
        {"LEDs", [](RGBController& d) { d.UpdateLEDs(); }},
        {"one zone", [](RGBController& d) { d.UpdateZoneLEDs(1); }},
        {"one LED", [](RGBController& d) { d.UpdateSingleLED(3); }},
        {"Direct selected again", [](RGBController& d) { d.SetActiveMode(0); }},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = MakeHub(ListReply({{0x07, 0x00, "C"}, {0x0D, 0x00, "G"}}));
        ASSERT_NE(dev, nullptr);
        dev->SetAllZoneColors(0, ToRGBColor(10, 11, 12));
        dev->SetAllZoneColors(1, ToRGBColor(1, 2, 3));
        FakeHid::ClearReports();
        c.act(*dev);
        // The frame is sent in the background, so comparing before the device is idle could see
        // only part of it.
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(PATH), frame);
    }
}

// A hub that answers nothing still yields an adapter without zones, while a hub that cannot be
// opened yields none at all.
TEST_F(CorsairICueLinkTest, SilentHubStillGivesAnAdapter)
{
    std::unique_ptr<RGBController> dev = MakeHub({});
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetVersion(), "v0.0.0");
    EXPECT_TRUE(dev->zones.empty());
    EXPECT_EQ(dev->GetSerial(), "");
    // The list read is read again five times for its data type, each bounded at 1 s.
    std::vector<FakeHid::Report> reports = FakeHid::Reports(PATH);
    size_t                       reads_after_list = 0;
    bool                         after_list       = false;
    for(const FakeHid::Report& r : reports)
    {
        if(r.kind == FakeHid::Report::Write)
        {
            // Set again at every write, so it is true only while the list command is the latest
            // one. Reads that belong to the next command are not counted.
            after_list = Hex(r.bytes).rfind("00 00 01 08 01", 0) == 0;
        }
        else if(r.kind == FakeHid::Report::Read && after_list)
        {
            EXPECT_EQ(r.timeout_ms, 1000);
            reads_after_list++;
        }
    }
    // One first read and five rereads. With the bound of 1 s on each, a silent hub holds up
    // detection for about 6 s at this step.
    EXPECT_EQ(reads_after_list, 6u);

    FakeHid::Reset();
    const FakeHid::VirtualDevice hub = Hub();
    FakeHid::AddDevice(hub);
    // From here the open itself fails, and the detector has to return an empty list.
    FakeHid::FailOpen(PATH);
    hid_device_info info = FakeHid::InfoOf(hub);
    EXPECT_TRUE(DetectCorsairICueLinkControllers(&info, NAME).empty());
}

TEST(CorsairICueLinkKeepaliveTest, ResendsAfterFiveQuietSeconds)
{
    PrivateLockDirectory           locks;
    // Declared before the adapter and so destroyed after it, because the keep-alive pauses on this
    // clock until the adapter is gone.
    PauseWatchClock                clock;
    std::unique_ptr<RGBController> dev = MakeHub(ListReply({{0x01, 0x00, "F"}}));
    ASSERT_NE(dev, nullptr);
    // Once the keep-alive sits in its pause, its first check is over and the clock can be moved
    // without racing it.
    ASSERT_TRUE(clock.WaitForPause(1s));
    FakeHid::ClearReports();

    // Checks once a second; sends once more than 5 s have passed since the last send.
    auto seconds_until_send = [&](int limit) {
        // Returns the second in which a frame went out, or 0 if none did. The clock moves one
        // second at a time and waits for the next pause, so no check is jumped over. The open
        // command is counted because it occurs once per frame, the close twice.
        for(int s = 1; s <= limit; s++)
        {
            clock.Advance(1s);
            EXPECT_TRUE(clock.WaitForPause(1s));
            if(WaitForDeviceIdle(*dev) && CountTraffic(PATH, OPEN_COLORS) > 0)
            {
                FakeHid::ClearReports();
                return s;
            }
        }
        return 0;
    };
    // After 5 s exactly 5 s have passed, which is not yet more than 5, so the sixth check is the
    // one that sends.
    EXPECT_EQ(seconds_until_send(8), 6);

    // A user update two seconds on postpones the next one to 5 s after it.
    clock.Advance(1s);
    ASSERT_TRUE(clock.WaitForPause(1s));
    clock.Advance(1s);
    ASSERT_TRUE(clock.WaitForPause(1s));
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    FakeHid::ClearReports();
    // The count starts again at the user's update. Had that update not postponed the resend, two
    // of the six seconds would already be used up and this would give 4.
    EXPECT_EQ(seconds_until_send(8), 6);

    // There is no fixture here to clean up, and the adapter still sends a command while it is
    // destroyed, so it has to go before the fake is reset.
    dev.reset();
    FakeHid::Reset();
}

// Changes colours from a second thread while the keep-alive resends, and checks that no sent frame
// mixes two sets of colours.
TEST(CorsairICueLinkKeepaliveTest, ResendsWholeFramesWhileTheUserChangesColours)
{
    PrivateLockDirectory           locks;
    PauseWatchClock                clock;
    std::unique_ptr<RGBController> dev = MakeHub(ListReply({{0x01, 0x00, "A"}, {0x01, 0x00, "B"}, {0x01, 0x00, "C"}}));
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(clock.WaitForPause(1s));
    FakeHid::ClearReports();

    // Whole frames of one grey, set again and again beside the keep-alive's resends.
    constexpr size_t  LEDS = 102;
    std::atomic<bool> stop{false};
    std::thread       user([&] {
        // The upper bound ends the thread even if the stop flag is never set.
        for(int i = 0; i < 1000000 && !stop; i++)
        {
            // Runs from 1 to 255 and then starts at 1 again, so no grey is ever black.
            uint8_t v = static_cast<uint8_t>(i % 255 + 1);
            dev->TrySetColors(std::vector<rgb_color>(LEDS, ToRGBColor(v, v, v)));
        }
    });
    const size_t rounds = 10;
    for(size_t r = 0; r < rounds; r++)
    {
        // Six seconds in one step exceed the 5 s limit at a single check, so each round gives one
        // resend.
        clock.Advance(6s);
        bool resent = clock.WaitForPause(1s) && WaitForDeviceIdle(*dev);
        EXPECT_TRUE(resent);
        // Leaves the loop but not the test: returning with the thread still joinable would
        // terminate the program.
        if(!resent)
        {
            break;
        }
    }
    stop = true;
    user.join();

    // Each resend is one chunk: 00 00 01 06 00, the payload's 6-byte header, then the colours.
    size_t frames = 0;
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        // The size test comes first and keeps the index and the range below inside the report.
        // Open and close commands are dropped by their fourth byte.
        if(r.kind != FakeHid::Report::Write || r.bytes.size() < 11 + 3 * LEDS || r.bytes[3] != 0x06)
        {
            continue;
        }
        frames++;
        auto first = r.bytes.begin() + 11;
        // All 306 colour bytes must equal the first one, since one differing byte would mean two
        // greys in one frame.
        EXPECT_EQ(std::count(first, first + 3 * LEDS, *first), static_cast<std::ptrdiff_t>(3 * LEDS))
            << "frame " << frames;
    }
    // Setting colours alone must not send anything, so the frames are exactly the resends.
    EXPECT_EQ(frames, rounds);
    dev.reset();
    FakeHid::Reset();
}

// Covers both sides of the device guard: held by someone else, the exchange is dropped, and held
// by this thread, it goes through.
TEST(CorsairICueLinkGuardTest, BusyGuardSkipsTheExchangeAndNestedTakesGoThrough)
{
    PrivateLockDirectory locks;
    FakeClock            clock;    // the guard's 5 s wait runs out at once
    LogRecorder          log;
    std::vector<rgb_color> colors(2, ToRGBColor(1, 2, 3));
    const std::string      skipped = "[CorsairICueLinkController] Corsair device guard not free within 5000 ms; "
                                     "skipping an exchange with HID: /dev/hidraw3";

    // Built before the guard is taken, so only the update below meets a busy guard.
    std::unique_ptr<CorsairICueLinkController> hub = MakeController();
    FakeHid::ClearReports();
    log.Clear();
    {
        // Lives in its own block, because the guard must be free again before this thread takes it
        // further down.
        CorsairGuardHolder other;
        ASSERT_TRUE(other.Held());
        hub->UpdateLights(colors.data(), colors.size());
        // The whole write sequence is skipped with one line.
        EXPECT_TRUE(HidTraffic(PATH).empty());
        // Exactly one warning shows that the guard is tried once for the whole frame and not for
        // each of its commands.
        EXPECT_EQ(log.Texts(LL_WARNING, "[CorsairICueLinkController]"), std::vector<std::string>{skipped});
    }

    // Held already by this thread: every command inside takes it again.
    log.Clear();
    CorsairDeviceGuard mine;
    ASSERT_TRUE(mine.Acquire());
    hub->UpdateLights(colors.data(), colors.size());
    // Two LEDs give a length of 2 + 2 * 3 = 8.
    EXPECT_EQ(HidTraffic(PATH), Frame({Command("06 00 08 00 00 00 12 00 01 02 03 01 02 03")}));
    EXPECT_EQ(log.Count(LL_WARNING), 0u);
    EXPECT_TRUE(mine.Release());
    hub.reset();
    FakeHid::Reset();
}

class CorsairICueLinkDetectTest : public HIDFamilyDetectionTest<&DetectCorsairICueLinkControllers>
{
protected:
    PrivateLockDirectory locks;
};

// Checks the registered ids, then runs a detection pass over devices added for these rows and
// compares the names of the controllers found.
TEST_F(CorsairICueLinkDetectTest, RegistrationFindsTheHub)
{
    const HIDRegistration rows[] = {{NAME, 0x1B1C, 0x0C3F, 0, 0xFF42, 0x01, -1, true}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    std::vector<std::string> expected = AddHIDDevicesFor(rows, 20);
    RunPass();
    EXPECT_EQ(ControllerNames(), expected);
}
