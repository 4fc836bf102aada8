/*
 * Tests a keyboard protocol built on 960-byte feature reports, first alone and then through the
 * adapter. The protocol tests check headers, the two ways of filling the length bytes, effect
 * lists that span reports, and replies that break off early. The adapter tests queue replies
 * before detection, because construction already queries brightness, profile and effects, and then
 * watch which commands a mode or LED update sends. Effects are compared as text, with sent lists
 * decoded by the parser that reads replies. Adapter updates run in the background, so reports are
 * read once the device is idle.
 */
#include "Controllers/LenovoControllers/LenovoDetect.h"
#include "Controllers/LenovoControllers/LenovoUSBController_Gen7_8/LenovoUSBController_Gen7_8.h"
#include "Controllers/LenovoControllers/LenovoUSBController_Gen7_8/RGBController_Lenovo_Gen7_8.h"

#include "Backstop.h"
#include "FakeHidapi.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "IdentityRow.h"
#include "LogRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr const char* GEN78_PATH = "/dev/hidraw-legion-gen78";
constexpr uint16_t    ITE_VID    = 0x048D;
constexpr std::size_t REPORT     = LenovoUSBController_Gen7_8::REPORT_SIZE;

using Protocol = LenovoUSBController_Gen7_8;

// The feature reports sent, whole.
std::vector<std::vector<uint8_t>> Sent()
{
    std::vector<std::vector<uint8_t>> out;
    // Reads are recorded as well and are left out here. The bytes stay uncut, unlike the traffic
    // lines, so tests can index into them by offset. The list grows until the reports are cleared
    // or the bus is reset.
    for(const FakeHid::Report& r : FakeHid::Reports(GEN78_PATH))
    {
        if(r.kind == FakeHid::Report::Feature)
        {
            out.push_back(r.bytes);
        }
    }
    return out;
}

class LenovoGen7_8ProtocolTest : public ::testing::Test
{
protected:
    void TearDown() override { FakeHid::Reset(); }

    // Resetting first gives each table row an empty traffic record and no leftover replies. The
    // device must be on the bus before hid_open_path, which finds it by its path. The product id
    // is passed on as well, since it decides how the length bytes are filled.
    static std::unique_ptr<Protocol> Open(uint16_t pid)
    {
        FakeHid::Reset();
        FakeHid::AddDevice(HidRecord(GEN78_PATH, ITE_VID, pid, 0, 0xFF89, 0x07));
        return std::make_unique<Protocol>(hid_open_path(GEN78_PATH), GEN78_PATH, pid, "Lenovo Legion 7 Gen 7");
    }

    static void QueueFeatureReply(const std::string& hex, std::size_t size = 0)
    {
        // A size of 0 leaves the reply as short as its hex text, which is how the tests make a
        // reply break off in the middle of a field. Any other size fills it up with zeros.
        FakeHid::QueueReply(GEN78_PATH, FakeHid::Report::GetFeature, size ? Bytes(hex, size) : Bytes(hex));
    }

};

// Speed, spin and direction keep their defaults of 0. Colour type 2 goes with a list of colours,
// so it is the default here.
LenovoGen7_8Effect Effect(uint8_t id, std::vector<rgb_color> colors, std::vector<uint16_t> leds, uint8_t color_type = 2)
{
    LenovoGen7_8Effect e;
    e.effect_id  = id;
    e.color_type = color_type;
    e.colors     = std::move(colors);
    e.led_values = std::move(leds);
    return e;
}

// An effect as one line, so a table can hold the expected lists.
std::string Describe(const LenovoGen7_8Effect& e)
{
    char head[64];
    // The layout of this line is matched letter by letter in the expected lists, so a change here
    // means changing them too. snprintf cuts a long line instead of running past the buffer.
    snprintf(head, sizeof(head), "id %u speed %u spin %u dir %u type %u", e.effect_id, e.speed, e.spin, e.direction,
             e.color_type);
    std::string out = head;
    out += " colors";
    // Colours print as the stored number, with red in the low byte: red gives 0000ff and blue
    // ff0000, the reverse of the order in the reports. LED values print as numbers too, so the
    // bytes f5 01 show as 01f5.
    for(rgb_color c : e.colors)
    {
        char buf[12];
        snprintf(buf, sizeof(buf), " %06x", c);
        out += buf;
    }
    out += " leds";
    for(uint16_t v : e.led_values)
    {
        char buf[8];
        snprintf(buf, sizeof(buf), " %04x", v);
        out += buf;
    }
    return out;
}

std::vector<std::string> Describe(const std::vector<LenovoGen7_8Effect>& effects)
{
    std::vector<std::string> out;
    for(const LenovoGen7_8Effect& e : effects)
    {
        out.push_back(Describe(e));
    }
    return out;
}

// The block of the one-effect example: id 11, colour type 2, red, LEDs 0x0001 and 0x01F5.
constexpr const char* RED_BLOCK = "01 06 01 0b 02 00 03 00 04 00 05 02 06 00 01 ff 00 00 02 01 00 f5 01";
}

TEST_F(LenovoGen7_8ProtocolTest, EveryCommandSendsItsHeaderAndPayload)
{
    const rgb_color red = ToRGBColor(0xFF, 0, 0);
    struct Case
    {
        const char*                    what;
        uint16_t                       pid;
        std::function<void(Protocol&)> act;
        std::vector<std::string>       exchange;
    };
    // After the four header bytes come the profile, here 2, and two bytes of 01; the first block
    // starts at byte 7. RED_BLOCK is its number, a count of 6 property pairs, the pairs as id and
    // value, one colour, and two LED values with the low byte first: 23 bytes in all.
    const std::string red_list = std::string(" 02 01 01 ") + RED_BLOCK + " /960";
    // Bytes 2 and 3 depend on the product. Most send c0 03, which is 960, the report size; 0xC195
    // and 0xC197 send the payload length, such as 02 00 for two arguments. Two commands differ.
    // The effect list query of the second group asks with bc 03, or 956 = 960 - 4. An effect list
    // in the first group puts its end offset in byte 2 and keeps 03 in byte 3: 7 + 23 = 30 is 1e,
    // while the payload length is 30 - 4 = 26, or 1a.
    const Case        cases[]  = {
        {"brightness query, fixed length", 0xC978, [](Protocol& p) { p.GetBrightness(); },
         {"feature 07 cd c0 03 /960", "get 07 /960"}},
        {"brightness query, length field", 0xC195, [](Protocol& p) { p.GetBrightness(); },
         {"feature 07 cd 01 /960", "get 07 /960"}},
        {"profile query, fixed length", 0xC988, [](Protocol& p) { p.GetCurrentProfile(); },
         {"feature 07 ca c0 03 /960", "get 07 /960"}},
        {"profile query, length field", 0xC197, [](Protocol& p) { p.GetCurrentProfile(); },
         {"feature 07 ca 01 /960", "get 07 /960"}},
        {"brightness 5, fixed length", 0xC978, [](Protocol& p) { p.SetBrightness(5); },
         {"feature 07 ce c0 03 05 /960"}},
        {"brightness 5, length field", 0xC197, [](Protocol& p) { p.SetBrightness(5); },
         {"feature 07 ce 01 00 05 /960"}},
        {"enter direct, fixed length", 0xC977, [](Protocol& p) { p.EnterDirectMode(3); },
         {"feature 07 d0 c0 03 01 03 /960"}},
        {"enter direct, length field", 0xC195, [](Protocol& p) { p.EnterDirectMode(3); },
         {"feature 07 d0 02 00 01 03 /960"}},
        {"leave direct, fixed length", 0xC998, [](Protocol& p) { p.LeaveDirectMode(3); },
         {"feature 07 d0 c0 03 02 03 /960"}},
        {"leave direct, length field", 0xC197, [](Protocol& p) { p.LeaveDirectMode(3); },
         {"feature 07 d0 02 00 02 03 /960"}},
        {"effect list query, fixed length", 0xC978, [](Protocol& p) { p.GetProfileEffects(2); },
         {"feature 07 cc c0 03 02 /960", "get 07 /960"}},
        {"effect list query, length field", 0xC195, [](Protocol& p) { p.GetProfileEffects(2); },
         {"feature 07 cc bc 03 02 /960", "get 07 /960"}},
        {"one effect, end offset in byte 2", 0xC978,
         [red](Protocol& p) { p.SetProfileEffects(2, {Effect(11, {red}, {0x0001, 0x01F5})}); },
         {"feature 07 cb 1e 03" + red_list}},
        {"one effect, payload length", 0xC197,
         [red](Protocol& p) { p.SetProfileEffects(2, {Effect(11, {red}, {0x0001, 0x01F5})}); },
         {"feature 07 cb 1a 00" + red_list}},
        {"empty effect list sends nothing", 0xC978, [](Protocol& p) { p.SetProfileEffects(2, {}); }, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Protocol> p = Open(c.pid);
        c.act(*p);
        // The exchange holds reads as well as writes, so a query must show as a report followed by
        // a get, and a set command as the report alone.
        EXPECT_EQ(HidExchange(GEN78_PATH), c.exchange);
    }
}

TEST_F(LenovoGen7_8ProtocolTest, ShortOrMissingRepliesGiveTheDefaults)
{
    struct Case
    {
        const char*                what;
        std::optional<std::string> reply;
        uint8_t                    brightness;
        uint8_t                    profile;
    };
    // The value sits in byte 4, so a four-byte reply is one short and must count as no reply. The
    // defaults differ: brightness falls back to 0 but the profile to 1.
    const Case cases[] = {
        {"no reply", std::nullopt, 0, 1},
        {"four bytes", "07 cd c0 03", 0, 1},
        {"value in byte 4", "07 cd c0 03 06", 6, 6},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Protocol> p = Open(0xC978);
        if(c.reply)
        {
            // Queued twice because each of the two queries below takes one reply. The profile
            // query gets the brightness reply's bytes and still reads 6, so the command byte of a
            // reply does not matter here.
            QueueFeatureReply(*c.reply);
            QueueFeatureReply(*c.reply);
        }
        EXPECT_EQ(p->GetBrightness(), c.brightness);
        EXPECT_EQ(p->GetCurrentProfile(), c.profile);
    }
}

TEST_F(LenovoGen7_8ProtocolTest, EffectListRepliesAreReadOnlyAsFarAsTheyGo)
{
    // These seven bytes are the reply's header: command, length, profile and two more, with blocks
    // from byte 7 on.
    const std::string head = "07 cc c0 03 01 01 01 ";
    const std::string red  = "id 11 speed 0 spin 0 dir 0 type 2 colors 0000ff leds 0001 01f5";
    struct Case
    {
        const char*              what;
        std::optional<std::string> reply;
        std::size_t              size;    // 0: the reply ends where its bytes end
        std::vector<std::string> effects;
    };
    // Block number 0 ends the list, which is how zero fill after the last block is told from
    // another effect. When the reply breaks off, whole values read so far are kept and a half one
    // is dropped: three LEDs are announced in the second effect, but one and a half follow, so
    // just 0001 remains. An effect whose number was read is still listed, even if nothing else
    // came and its id is 0.
    const Case cases[] = {
        {"no reply", std::nullopt, 0, {}},
        {"zero block number at byte 7", head + "00 " + RED_BLOCK, REPORT, {}},
        {"one effect, then zeros", head + RED_BLOCK, REPORT, {red}},
        {"every property, unknown ids skipped",
         head + "01 07 01 03 02 01 03 02 04 03 09 44 05 02 06 00 02 01 02 03 04 05 06 01 e9 03", REPORT,
         {"id 3 speed 1 spin 2 dir 3 type 2 colors 030201 060504 leds 03e9"}},
        {"ends inside the second effect's LED values", head + RED_BLOCK + " 02 01 01 07 00 03 01 00 02", 0,
         {red, "id 7 speed 0 spin 0 dir 0 type 0 colors leds 0001"}},
        {"ends inside a property pair", head + "01 06 01 04 02", 0, {"id 4 speed 0 spin 0 dir 0 type 0 colors leds"}},
        {"ends inside a colour", head + "01 01 01 04 02 ff 00", 0, {"id 4 speed 0 spin 0 dir 0 type 0 colors leds"}},
        {"ends after the block number", head + "01", 0, {"id 0 speed 0 spin 0 dir 0 type 0 colors leds"}},
        {"reply shorter than the header", "07 cc c0", 0, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Protocol> p = Open(0xC978);
        if(c.reply)
        {
            QueueFeatureReply(*c.reply, c.size);
        }
        EXPECT_EQ(Describe(p->GetProfileEffects(1)), c.effects);
    }
}

TEST_F(LenovoGen7_8ProtocolTest, LongEffectListsContinueInFurtherReports)
{
    const rgb_color                 blue = ToRGBColor(0, 0, 0xFF);
    std::vector<LenovoGen7_8Effect> effects;
    for(uint16_t i = 0; i < 50; i++)
    {
        // Each block takes 21 bytes: number and pair count 2, six pairs 12, colour count and
        // colour 4, LED count and LED 3. The LED value differs per effect.
        effects.push_back(Effect(11, {blue}, {static_cast<uint16_t>(i + 1)}));
    }
    struct Case
    {
        uint16_t pid;
        uint8_t  first_length[2];
        uint8_t  second_length[2];
    };
    // 45 blocks of 21 bytes end at 952; the last five end at 112.
    const Case cases[] = {{0xC978, {0xB8, 0x03}, {0x70, 0x03}}, {0xC195, {0xB4, 0x03}, {0x6C, 0x00}}};
    // Both products split the list at the same place and differ in the length bytes. For the
    // second report, which ends at 112 = 0x70, the first product sends 70 03 with byte 3 fixed,
    // and the other 6c 00, the payload of 108 bytes.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        std::unique_ptr<Protocol> p = Open(c.pid);
        p->SetProfileEffects(4, effects);
        const std::vector<std::vector<uint8_t>> sent = Sent();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0][2], c.first_length[0]);
        EXPECT_EQ(sent[0][3], c.first_length[1]);
        EXPECT_EQ(sent[1][2], c.second_length[0]);
        EXPECT_EQ(sent[1][3], c.second_length[1]);
        // Block k of a report starts at 7 + 21 * (k - 1), so the 45th has its number at 931. A
        // 46th would end at 973, past the 960 bytes. Byte 952 stays 0, which ends the list for a
        // reader.
        EXPECT_EQ(sent[0][7 + 21 * 44], 45) << "last block of the first report";
        EXPECT_EQ(sent[0][952], 0);
        // The second report repeats the header and the profile, 04, but its block numbers carry
        // on: 2e is 46. Starting again at 1 would make the two reports look like separate lists.
        EXPECT_EQ(Hex(std::vector<uint8_t>(sent[1].begin(), sent[1].begin() + 11)), "07 cb " + Hex(&sent[1][2], 2) +
                                                                                          " 04 01 01 2e 06 01 0b");
    }
}

TEST_F(LenovoGen7_8ProtocolTest, NoBlockRunsPastTheReport)
{
    const rgb_color                 green = ToRGBColor(0, 0xFF, 0);
    std::vector<LenovoGen7_8Effect> effects;
    for(uint16_t i = 0; i < 40; i++)
    {
        effects.push_back(Effect(11, {green}, {static_cast<uint16_t>(i + 1)}));
    }
    // 40 colours need 136 bytes behind offset 847: too many for this report.
    effects.push_back(Effect(3, std::vector<rgb_color>(40, green), {}));
    // 300 colours and LEDs: the counts are one byte each, and LEDs beyond the
    // report are dropped.
    effects.push_back(Effect(5, std::vector<rgb_color>(300, green), std::vector<uint16_t>(300, 0x0102)));
    // A block that does not fit behind the others moves to a new report whole. It is cut just when
    // it is too long for an empty report, as the last one is: even with both counts held to 255 it
    // needs 16 + 765 + 510 = 1291 bytes.
    std::unique_ptr<Protocol> p = Open(0xC988);
    p->SetProfileEffects(1, effects);

    const std::vector<std::vector<uint8_t>> sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    for(const std::vector<uint8_t>& r : sent)
    {
        EXPECT_EQ(r.size(), REPORT);
    }
    // The forty short blocks end at 7 + 840 = 847, and just the low byte of that goes into byte 2.
    // The next two checks follow from it: nothing was written at 847, and block 41 opens the
    // second report.
    EXPECT_EQ(sent[0][2], (7 + 40 * 21) & 0xFF);
    EXPECT_EQ(sent[0][847], 0) << "nothing of the long block in the first report";
    EXPECT_EQ(sent[1][7], 41);
    // With the block at byte 7, two bytes of number and pair count and twelve of pairs put the
    // colour count at 21.
    EXPECT_EQ(sent[1][21], 40);
    EXPECT_EQ(sent[1][2], (7 + 16 + 120) & 0xFF);
    EXPECT_EQ(sent[2][7], 42);
    EXPECT_EQ(sent[2][21], 255) << "colour count";
    // 255 colours take 765 bytes from 22 on, so the LED count sits at 787 and the LEDs start at
    // 788. That leaves 172 bytes, room for 86 values. The count must say 86 and not 255, or a
    // reader would look for values past the end.
    EXPECT_EQ(sent[2][787], 86) << "LED values that fit behind 255 colours";
    // The last two LED values fill the report to its final byte, 959, each with the low byte
    // first.
    EXPECT_EQ(Hex(&sent[2][956], 4), "02 01 02 01");
    EXPECT_EQ(sent[2][2], (788 + 172) & 0xFF);

    // Without colours there is room for more than 255 LEDs, so here the one-byte count sets the
    // limit: 255 values end at 23 + 510 = 533. Reports from the first call are still recorded,
    // which makes this one the fourth.
    p->SetProfileEffects(1, {Effect(11, {}, std::vector<uint16_t>(300, 0x0203))});
    const std::vector<std::vector<uint8_t>> more = Sent();
    ASSERT_EQ(more.size(), 4u);
    EXPECT_EQ(more[3][22], 255) << "LED count held to one byte";
    EXPECT_EQ(Hex(&more[3][23 + 2 * 254], 4), "03 02 00 00");
}

TEST_F(LenovoGen7_8ProtocolTest, DirectFramesCarryOneEntryPerColouredLed)
{
    struct Case
    {
        const char* what;
        uint16_t    pid;
        std::size_t leds;
        std::size_t colors;
        std::size_t entries;
        const char* length;
    };
    // An entry is five bytes: LED value, low byte first, then red, green and blue. Behind the four
    // header bytes 956 / 5 gives 191 whole entries, and further LEDs are dropped. The length field
    // counts entry bytes: 130 * 5 = 650 is 8a 02, and 191 * 5 = 955 is bb 03. With fewer colours
    // than LEDs, the shorter list sets the number of entries.
    const Case cases[] = {
        {"130 LEDs, fixed length", 0xC978, 130, 130, 130, "c0 03"},
        {"130 LEDs, length field", 0xC197, 130, 130, 130, "8a 02"},
        {"more LEDs than fit", 0xC988, 200, 200, 191, "c0 03"},
        {"more LEDs than fit, length field", 0xC195, 200, 200, 191, "bb 03"},
        {"fewer colours than LEDs", 0xC978, 3, 2, 2, "c0 03"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<led>       leds(c.leds);
        std::vector<rgb_color> colors(c.colors);
        for(std::size_t i = 0; i < c.leds; i++)
        {
            // LED value and red component both follow i + 1, so an entry that pairs an LED with
            // another's colour would show in the comparison below.
            leds[i].value = static_cast<uint32_t>(0x0300 + i + 1);
        }
        for(std::size_t i = 0; i < c.colors; i++)
        {
            colors[i] = ToRGBColor(i + 1, 0x11, 0x22);
        }
        std::unique_ptr<Protocol> p = Open(c.pid);
        p->SetLedColorsDirect(leds, colors);
        const std::vector<std::vector<uint8_t>> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].size(), REPORT);
        EXPECT_EQ(Hex(sent[0].data(), 9), std::string("07 a1 ") + c.length + " 01 03 01 11 22");
        // Offset of the last entry expected. The sixth byte compared lies just behind it and must
        // be 0, showing that no further entry was begun. For 191 entries that is 954 + 5 = 959,
        // the last byte of the report, so the read stays inside.
        const std::size_t last = 4 + 5 * (c.entries - 1);
        char              expected[32];
        snprintf(expected, sizeof(expected), "%02zx 03 %02zx 11 22 00", c.entries & 0xFF, c.entries & 0xFF);
        EXPECT_EQ(Hex(&sent[0][last], 6), expected);
    }
}

TEST_F(LenovoGen7_8ProtocolTest, EveryReportAndReplyIsTracedAsHex)
{
    LogRecorder               log;
    std::unique_ptr<Protocol> p = Open(0xC978);
    QueueFeatureReply("07 cd c0 03 05");
    EXPECT_EQ(p->GetBrightness(), 5);
    const std::vector<std::string> sent = log.Texts(LL_TRACE, "[Lenovo Gen 7 Controller] Buffer: ");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("Buffer: 07 cd c0 03 00 00"), std::string::npos);
    // The trace must hold the whole report with its zero fill, not just the bytes in use. The
    // reply is traced at its own length of five.
    EXPECT_NE(sent[0].find(Hex(Bytes("07 cd c0 03", REPORT))), std::string::npos);
    EXPECT_EQ(log.Texts(LL_TRACE, "[Lenovo Gen 7 Controller] Read Buffer: 07 cd c0 03 05").size(), 1u);
    // Equal counts mean that nothing was logged at another level, opening the device included,
    // since the recorder was set up first.
    EXPECT_EQ(log.CountAll(), log.Count(LL_TRACE));
}

namespace
{
// An effect in short: its LED values only counted.
std::string Brief(const LenovoGen7_8Effect& e)
{
    // Works on a copy, so the caller's effect keeps its LEDs. Describe ends in "leds", which turns
    // the appended number into "leds 120".
    LenovoGen7_8Effect shown = e;
    shown.led_values.clear();
    return Describe(shown) + " " + std::to_string(e.led_values.size());
}

// One block of an effect-list reply, as hex; its speed is 3.
std::string Block(uint8_t number, uint8_t id, uint8_t spin, uint8_t direction, uint8_t color_type,
                  const std::vector<rgb_color>& colors, const std::vector<uint16_t>& leds)
{
    // Five pairs are enough, since the pair count tells the parser where the colours start. The
    // speed of 3 differs from the default of 2 on purpose, so that the stored-profile test can
    // tell whether it was taken over.
    std::vector<uint8_t> b = {number, 5, 1, id, 2, 3, 3, spin, 4, direction, 5, color_type,
                              static_cast<uint8_t>(colors.size())};
    for(rgb_color c : colors)
    {
        b.insert(b.end(), {static_cast<uint8_t>(RGBGetRValue(c)), static_cast<uint8_t>(RGBGetGValue(c)),
                           static_cast<uint8_t>(RGBGetBValue(c))});
    }
    b.push_back(static_cast<uint8_t>(leds.size()));
    for(uint16_t v : leds)
    {
        // Low byte first, as in the reports: 0x01F5 becomes f5 01.
        b.insert(b.end(), {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)});
    }
    return Hex(b);
}

constexpr const char* EFFECTS_HEAD = "07 cc c0 03 01 01 01 ";

class LenovoGen7_8AdapterTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The adapter closes its handle before the fake device behind it is removed.
        adapter.reset();
        FakeHid::Reset();
    }

    // The adapter of `pid`, its device answering the brightness query and,
    // when given, the effect-list query once.
    RGBController& Detect(uint16_t pid, uint8_t brightness = 3, const std::string& effects = "")
    {
        // The last adapter closes its handle before the fake bus is cleared.
        adapter.reset();
        record  = HidRecord(GEN78_PATH, ITE_VID, pid, 0, 0xFF89, 0x07);
        // The replies are queued in DetectOnFake's callback because the constructor already asks
        // for them; queued after detection they would come too late. Each is tied to the first
        // bytes of its query, so the order of the queries does not matter. The profile query gets
        // no reply, which makes the profile 1. Empty effects leave the list query unanswered as
        // well.
        adapter = DetectOnFake(&DetectLenovoGen7_8Controllers, record, "Lenovo Legion 7 Gen 7", false, [&] {
            FakeHid::QueueReplyAfter(GEN78_PATH, FakeHid::Report::GetFeature, {0x07, 0xCD},
                                     {0x07, 0xCD, 0xC0, 0x03, brightness});
            if(!effects.empty())
            {
                FakeHid::QueueReplyAfter(GEN78_PATH, FakeHid::Report::GetFeature, {0x07, 0xCC},
                                         Bytes(EFFECTS_HEAD + effects, REPORT));
            }
        });
        EXPECT_NE(adapter, nullptr);
        return *adapter;
    }

    // Runs an action on the adapter and gives the reports it sent, each as
    // its command byte and, for brightness and direct mode, its arguments.
    std::vector<std::string> Commands(const std::function<void(RGBController&)>& act)
    {
        // Clears what detection or an earlier action sent, then waits, because the adapter sends
        // in the background and the list could otherwise be read half done. The reports stay
        // recorded, so SentEffects can look at the same action afterwards.
        FakeHid::ClearReports();
        act(*adapter);
        EXPECT_TRUE(WaitForDeviceIdle(*adapter));
        std::vector<std::string> out;
        for(const std::vector<uint8_t>& r : Sent())
        {
            // Arguments start behind the four header bytes. Brightness 7 gives "ce 07", and
            // entering direct mode in profile 1 gives "d0 01 01"; other commands are reduced to
            // their command byte.
            out.push_back(r[1] == 0xCE ? Hex(&r[1], 1) + " " + Hex(&r[4], 1)
                        : r[1] == 0xD0 ? Hex(&r[1], 1) + " " + Hex(&r[4], 2)
                                       : Hex(&r[1], 1));
        }
        return out;
    }

    // The effects of every effect-list report sent since the last action.
    static std::vector<LenovoGen7_8Effect> SentEffects()
    {
        std::vector<LenovoGen7_8Effect> out;
        for(const std::vector<uint8_t>& r : Sent())
        {
            if(r[1] == 0xCB)
            {
                // Sent lists use the layout of the replies, so the reply parser can read them. A
                // list split over several reports comes back as one, in the order sent.
                std::vector<LenovoGen7_8Effect> part = ParseGen7_8Effects(r);
                out.insert(out.end(), part.begin(), part.end());
            }
        }
        return out;
    }

    // Kept beyond Detect so that a test can put the same device on the bus again.
    FakeHid::VirtualDevice         record;
    std::unique_ptr<RGBController> adapter;
};
}

TEST_F(LenovoGen7_8AdapterTest, ModesPerModelWithStaticActive)
{
    struct Row
    {
        const char* name;
        int         value;
        uint32_t    flags;
        uint32_t    speed_min, speed_max, speed;
        uint32_t    colors_min, colors_max;
        uint32_t    color_mode;
        uint32_t    direction;
        bool        on_24_zone;
    };
    // Rows are in the order of the full mode list. Products with the 24-zone keyboard have the
    // seven marked ones, in the same order.
    const Row rows[] = {
        {"Screw Rainbow", 1, 0x213, 1, 3, 2, 0, 0, 0, 1, true},
        {"Rainbow Wave", 2, 0x217, 1, 3, 2, 0, 0, 0, 1, true},
        {"Color Change", 3, 0x2D1, 1, 3, 2, 1, 4, 3, 0, true},
        {"Color Pulse", 4, 0x2D1, 1, 3, 2, 1, 4, 3, 0, true},
        {"Color Wave", 5, 0x2D7, 1, 3, 2, 1, 4, 3, 1, true},
        {"Smooth", 6, 0x2D1, 1, 3, 2, 1, 4, 3, 0, true},
        {"Rain", 7, 0x2D1, 1, 3, 2, 1, 4, 3, 0, false},
        {"Ripple", 8, 0x2D1, 1, 3, 2, 1, 4, 3, 0, false},
        {"Audio Bounce Lighting", 9, 0x10, 0, 0, 0, 0, 0, 0, 0, false},
        {"Audio Ripple Lighting", 10, 0x10, 0, 0, 0, 0, 0, 0, 0, false},
        {"Static", 11, 0x2B0, 0, 0, 0, 0, 0, 1, 0, true},
        {"Type Lighting", 12, 0x2D1, 1, 3, 2, 1, 4, 3, 0, false},
        {"Direct", 13, 0x30, 0, 0, 0, 0, 0, 1, 0, false},
    };
    const std::vector<rgb_color> default_colors = {ToRGBColor(0x00, 0xF5, 0xFF), 0, 0, 0};
    struct Case
    {
        uint16_t    pid;
        std::size_t modes;
        int         static_index;
    };
    // Static is expected to be active because no effect list is queued. Its position depends on
    // the product: six marked rows come before it on 0xC195, and ten rows on the others.
    for(const Case& c : {Case{0xC195, 7, 6}, Case{0xC197, 13, 10}, Case{0xC977, 13, 10}})
    {
        SCOPED_TRACE(c.pid);
        RGBController& dev = Detect(c.pid, 4);
        ASSERT_EQ(dev.modes.size(), c.modes);
        EXPECT_EQ(dev.active_mode, c.static_index);
        std::size_t i = 0;
        for(const Row& r : rows)
        {
            if(c.pid == 0xC195 && !r.on_24_zone)
            {
                continue;
            }
            // i counts just the modes this product has, so it falls behind the row number once a
            // row has been skipped.
            const mode& m = dev.modes[i++];
            SCOPED_TRACE(r.name);
            EXPECT_EQ(m.name, r.name);
            EXPECT_EQ(m.value, r.value);
            EXPECT_EQ(m.flags, r.flags);
            EXPECT_EQ(std::vector<uint32_t>({m.speed_min, m.speed_max, m.speed}),
                      std::vector<uint32_t>({r.speed_min, r.speed_max, r.speed}));
            EXPECT_EQ(m.colors_min, r.colors_min);
            EXPECT_EQ(m.colors_max, r.colors_max);
            EXPECT_EQ(m.colors, r.colors_max ? default_colors : std::vector<rgb_color>{});
            EXPECT_EQ(m.color_mode, r.color_mode);
            EXPECT_EQ(m.direction, r.direction);
            // Brightness belongs to the whole device: the 4 it answered must appear in each mode,
            // with a range of 0 to 9.
            EXPECT_EQ(std::vector<uint32_t>({m.brightness_min, m.brightness_max, m.brightness}),
                      std::vector<uint32_t>({0, 9, 4}));
        }
    }
}

TEST_F(LenovoGen7_8AdapterTest, ZonesAndIdentityPerModel)
{
    struct Case
    {
        uint16_t                 pid;
        const char*              description;
        std::vector<std::string> zones;
        std::vector<uint32_t>    counts;
        std::vector<uint32_t>    last_values;
    };
    // The last LED value of a zone shows that the right table was used and ends where it should;
    // Vents ends at 0x03F0 with 8 LEDs and at 0x03FA with 18. The unknown product 0xC999 still
    // gets the keyboard and neon zones, but an empty description.
    const Case cases[] = {
        {0xC195, "Lenovo Legion 5 Gen 10", {"Keyboard (24-zone)"}, {24}, {0x0018}},
        {0xC978, "Lenovo Legion 7 Generation 7", {"Keyboard", "Neon", "Logo", "Vents"}, {101, 10, 1, 8},
         {0x00A1, 0x01FE, 0x05DD, 0x03F0}},
        {0xC197, "Lenovo Legion 7 Generation 10", {"Keyboard", "Neon", "Logo", "Vents"}, {101, 10, 1, 18},
         {0x00A1, 0x01FE, 0x05DD, 0x03FA}},
        {0xC977, "Lenovo Legion 7 Slim Generation 7", {"Keyboard", "Neon"}, {101, 10}, {0x00A1, 0x01FE}},
        {0xC987, "Lenovo Legion 7 Slim Generation 8", {"Keyboard", "Neon"}, {101, 10}, {0x00A1, 0x01FE}},
        {0xC988, "Lenovo Legion 7 Generation 8", {"Keyboard", "Neon"}, {101, 10}, {0x00A1, 0x01FE}},
        {0xC997, "Lenovo Legion 7 Generation 9", {"Keyboard", "Neon"}, {101, 10}, {0x00A1, 0x01FE}},
        {0xC998, "Lenovo Legion 7 Generation 9", {"Keyboard", "Neon"}, {101, 10}, {0x00A1, 0x01FE}},
        {0xC999, "", {"Keyboard", "Neon"}, {101, 10}, {0x00A1, 0x01FE}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        RGBController& dev = Detect(c.pid);
        ExpectIdentity(dev, {"Lenovo Legion 7 Gen 7", "Lenovo", c.description, "", "", "", DEVICE_TYPE_KEYBOARD});
        std::vector<std::string> names;
        std::vector<uint32_t>    counts, last_values;
        std::size_t              total = 0;
        for(const zone& z : dev.zones)
        {
            names.push_back(z.name);
            counts.push_back(z.leds_count);
            EXPECT_EQ(z.leds_min, z.leds_count);
            EXPECT_EQ(z.leds_max, z.leds_count);
            // Zones must follow each other without gaps. The running total is the start of the
            // next zone, and total - 1 is then the last LED of this one.
            EXPECT_EQ(z.start_idx, total);
            total += z.leds_count;
            last_values.push_back(dev.leds[total - 1].value);
        }
        EXPECT_EQ(names, c.zones);
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(last_values, c.last_values);
        EXPECT_EQ(dev.leds.size(), total);
        EXPECT_EQ(dev.colors, std::vector<rgb_color>(total, 0));
    }
}

TEST_F(LenovoGen7_8AdapterTest, TwentyFourZoneKeyboardIsAFourBySixMatrix)
{
    RGBController& dev = Detect(0xC195);
    ASSERT_EQ(dev.zones.size(), 1u);
    const zone& z = dev.zones[0];
    EXPECT_EQ(z.type, ZONE_TYPE_MATRIX);
    EXPECT_EQ(z.matrix_map.height, 4u);
    EXPECT_EQ(z.matrix_map.width, 6u);
    ASSERT_EQ(z.matrix_map.map.size(), 24u);
    ASSERT_EQ(dev.leds.size(), 24u);
    // Map entries are LED positions from 0, device values run from 1, and names count rows and
    // columns from 1. Position 7 has value 8 and the name "Zone R2C2", from 7 / 6 + 1 and 7 % 6 +
    // 1.
    for(uint32_t i = 0; i < 24; i++)
    {
        EXPECT_EQ(z.matrix_map.map[i], i);
        EXPECT_EQ(dev.leds[i].value, i + 1);
        EXPECT_EQ(dev.leds[i].name, "Zone R" + std::to_string(i / 6 + 1) + "C" + std::to_string(i % 6 + 1));
    }
}

TEST_F(LenovoGen7_8AdapterTest, ConstructionOnlyReadsTheDevice)
{
    LogRecorder log;
    Detect(0xC978);
    // The three reports written are queries for brightness, profile and effect list. The last asks
    // for profile 1, the default used because the profile query went unanswered.
    EXPECT_EQ(HidExchange(GEN78_PATH), (std::vector<std::string>{"feature 07 cd c0 03 /960", "get 07 /960",
                                                                 "feature 07 ca c0 03 /960", "get 07 /960",
                                                                 "feature 07 cc c0 03 01 /960", "get 07 /960"}));
    EXPECT_EQ(log.Texts(LL_DEBUG, "[Lenovo Gen7/8 Controller] adding zone: "),
              (std::vector<std::string>{"[Lenovo Gen7/8 Controller] adding zone: Keyboard with 101 LEDs",
                                        "[Lenovo Gen7/8 Controller] adding zone: Neon with 10 LEDs",
                                        "[Lenovo Gen7/8 Controller] adding zone: Logo with 1 LEDs",
                                        "[Lenovo Gen7/8 Controller] adding zone: Vents with 8 LEDs"}));

    adapter.reset();
    FakeHid::Reset();
    FakeHid::AddDevice(record);
    // The detector is called directly here, since the failure has to be set after the device was
    // added and before it is opened. A failed open must give an empty list.
    FakeHid::FailOpen(GEN78_PATH);
    hid_device_info info = FakeHid::InfoOf(record);
    EXPECT_TRUE(DetectLenovoGen7_8Controllers(&info, "Lenovo Legion 7 Gen 7").empty());
}

TEST_F(LenovoGen7_8AdapterTest, ModesBecomeEffectLists)
{
    const rgb_color red   = ToRGBColor(0xFF, 0, 0);
    const rgb_color blue  = ToRGBColor(0, 0, 0xFF);
    struct Case
    {
        const char*                    what;
        const char*                    mode_name;
        std::function<void(RGBController&, mode&)> set;
        std::vector<std::string>       effects;
    };
    // Static sends one effect per colour and leaves black LEDs out, unless that would leave
    // nothing: then one black effect covers all 120. Mode colours drop black in the same way, and
    // an all-black list falls back to the default colour, printed as fff500. Colour type is 2 for
    // listed colours, 1 for random and 0 for none. Directions go out as 1 up, 2 down, 3 left and 4
    // right, except for Screw Rainbow, which uses spin, 1 for right and 2 for left, and direction
    // 0.
    const Case cases[] = {
        {"Static, every LED red", "Static",
         [=](RGBController& d, mode&) { std::fill(d.colors.begin(), d.colors.end(), red); },
         {"id 11 speed 0 spin 0 dir 3 type 2 colors 0000ff leds 120"}},
        {"Static, half the LEDs black", "Static",
         [=](RGBController& d, mode&) { std::fill(d.colors.begin(), d.colors.begin() + 60, red); },
         {"id 11 speed 0 spin 0 dir 3 type 2 colors 0000ff leds 60"}},
        {"Static, two colours", "Static",
         [=](RGBController& d, mode&) {
             std::fill(d.colors.begin(), d.colors.end(), red);
             d.colors[119] = blue;
         },
         {"id 11 speed 0 spin 0 dir 3 type 2 colors 0000ff leds 119",
          "id 11 speed 0 spin 0 dir 3 type 2 colors ff0000 leds 1"}},
        {"Static, every LED black", "Static", nullptr, {"id 11 speed 0 spin 0 dir 3 type 2 colors 000000 leds 120"}},
        {"Static, random colours", "Static", [](RGBController&, mode& m) { m.color_mode = MODE_COLORS_RANDOM; },
         {"id 11 speed 0 spin 0 dir 3 type 1 colors leds 120"}},
        {"Ripple covers the keyboard", "Ripple", nullptr, {"id 8 speed 2 spin 0 dir 3 type 1 colors leds 101"}},
        {"Type Lighting covers the keyboard", "Type Lighting", [](RGBController&, mode& m) { m.speed = 3; },
         {"id 12 speed 3 spin 0 dir 3 type 1 colors leds 101"}},
        {"Rain covers every LED", "Rain", nullptr, {"id 7 speed 2 spin 0 dir 3 type 1 colors leds 120"}},
        {"Color Change, listed colours without the black ones", "Color Change",
         [=](RGBController&, mode& m) {
             m.color_mode = MODE_COLORS_MODE_SPECIFIC;
             m.colors     = {0, red, 0, blue};
         },
         {"id 3 speed 2 spin 0 dir 3 type 2 colors 0000ff ff0000 leds 120"}},
        {"Color Change, all colours black", "Color Change",
         [](RGBController&, mode& m) {
             m.color_mode = MODE_COLORS_MODE_SPECIFIC;
             m.colors     = {0, 0, 0, 0};
         },
         {"id 3 speed 2 spin 0 dir 3 type 2 colors fff500 leds 120"}},
        {"Color Wave to the right", "Color Wave", nullptr, {"id 5 speed 2 spin 0 dir 4 type 1 colors leds 120"}},
        {"Color Wave down", "Color Wave", [](RGBController&, mode& m) { m.direction = MODE_DIRECTION_DOWN; },
         {"id 5 speed 2 spin 0 dir 2 type 1 colors leds 120"}},
        {"Rainbow Wave up", "Rainbow Wave", [](RGBController&, mode& m) { m.direction = MODE_DIRECTION_UP; },
         {"id 2 speed 2 spin 0 dir 1 type 0 colors leds 120"}},
        {"Screw Rainbow to the left", "Screw Rainbow",
         [](RGBController&, mode& m) { m.direction = MODE_DIRECTION_LEFT; },
         {"id 1 speed 2 spin 2 dir 0 type 0 colors leds 120"}},
        {"Screw Rainbow to the right", "Screw Rainbow", nullptr, {"id 1 speed 2 spin 1 dir 0 type 0 colors leds 120"}},
        {"Audio Bounce Lighting", "Audio Bounce Lighting", nullptr,
         {"id 9 speed 0 spin 0 dir 3 type 0 colors leds 120"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new adapter for each row, so that colours and settings changed by one row do not reach
        // the next.
        RGBController& dev = Detect(0xC978);
        const int      idx = ModeIndexOrFail(dev, c.mode_name);
        if(c.set)
        {
            c.set(dev, dev.modes[idx]);
        }
        std::vector<std::string> commands = Commands([&](RGBController& d) { d.SetActiveMode(idx); });
        // front() and back() below need at least one command. The profile is asked for first
        // because the effects are written to whichever profile is current.
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands.front(), "ca");
        EXPECT_EQ(commands.back(), "cb");
        std::vector<std::string> effects;
        for(const LenovoGen7_8Effect& e : SentEffects())
        {
            effects.push_back(Brief(e));
        }
        EXPECT_EQ(effects, c.effects);
    }
}

TEST_F(LenovoGen7_8AdapterTest, TwentyFourZoneStaticRandomUsesThePalette)
{
    RGBController& dev = Detect(0xC195);
    const int      idx = ModeIndexOrFail(dev, "Static");
    // On this keyboard random Static is not left to the device as colour type 1. The adapter sends
    // a colour of its own for each LED instead, so 24 effects of type 2 are expected.
    dev.modes[idx].color_mode = MODE_COLORS_RANDOM;
    // The command list is not needed; the call is made for its clearing and waiting, after which
    // SentEffects sees this update alone.
    Commands([&](RGBController& d) { d.SetActiveMode(idx); });
    const std::vector<LenovoGen7_8Effect> effects = SentEffects();
    ASSERT_EQ(effects.size(), 24u);
    for(std::size_t i = 0; i < 24; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(effects[i].effect_id, 11);
        EXPECT_EQ(effects[i].color_type, 2);
        EXPECT_EQ(effects[i].colors, std::vector<rgb_color>{Gen7_8Palette[i]});
        EXPECT_EQ(effects[i].led_values, std::vector<uint16_t>{static_cast<uint16_t>(i + 1)});
    }
    EXPECT_EQ(Gen7_8Palette[0], ToRGBColor(0, 0, 255));
    EXPECT_EQ(Gen7_8Palette[23], ToRGBColor(255, 20, 147));
}

TEST_F(LenovoGen7_8AdapterTest, DirectModeIsEnteredAndLeft)
{
    const rgb_color green = ToRGBColor(0, 0xFF, 0);
    struct Case
    {
        uint16_t                 pid;
        std::vector<std::string> enter, frame, again, leave;
    };
    // The two products enter direct mode differently. 0xC978 gets the enter command and an effect
    // list once, and its frames are a1 alone. 0xC197 gets no effect list, and the enter command
    // comes again before each frame. Both leave the same way, with the leave command ahead of the
    // new effects.
    const Case cases[] = {
        {0xC978, {"ca", "d0 01 01", "cb"}, {"a1"}, {"a1"}, {"ca", "d0 02 01", "cb"}},
        {0xC197, {"ca", "d0 01 01"}, {"d0 01 01", "a1"}, {"d0 01 01", "a1"}, {"ca", "d0 02 01", "cb"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        RGBController& dev    = Detect(c.pid);
        const int      direct = ModeIndexOrFail(dev, "Direct");
        EXPECT_EQ(Commands([&](RGBController& d) { d.SetActiveMode(direct); }), c.enter);
        if(c.pid == 0xC978)
        {
            // Must be read before the next Commands call, which clears the reports.
            const std::vector<LenovoGen7_8Effect> effects = SentEffects();
            ASSERT_EQ(effects.size(), 1u);
            EXPECT_EQ(Brief(effects[0]), "id 13 speed 0 spin 0 dir 3 type 2 colors 000000 leds 120");
        }
        dev.colors[0] = green;
        EXPECT_EQ(Commands([](RGBController& d) { d.UpdateLEDs(); }), c.frame);
        // The frame is the last report for both products. Its first entry starts at byte 4: LED
        // 0x0001 as 01 00, then 00 ff 00.
        EXPECT_EQ(Hex(&Sent().back()[4], 5), "01 00 00 ff 00") << "first key, green";
        // A zone update sends a full frame too, so it is expected to look like the update of all
        // LEDs.
        EXPECT_EQ(Commands([](RGBController& d) { d.UpdateZoneLEDs(1); }), c.again);
        EXPECT_EQ(Commands([&](RGBController& d) { d.SetActiveMode(ModeIndexOrFail(d, "Static")); }), c.leave);
    }
}

TEST_F(LenovoGen7_8AdapterTest, BrightnessIsSentOnceForEveryMode)
{
    RGBController& dev = Detect(0xC988, 2);
    const int      idx = dev.active_mode;
    // The device reported 2, so 7 is a change and must be sent, between the profile query and the
    // effects.
    dev.modes[idx].brightness = 7;
    EXPECT_EQ(Commands([&](RGBController& d) { d.SetActiveMode(idx); }), (std::vector<std::string>{"ca", "ce 07", "cb"}));
    for(const mode& m : dev.modes)
    {
        EXPECT_EQ(m.brightness, 7u) << m.name;
    }
    const int rain = ModeIndexOrFail(dev, "Rain");
    // Rain took over the 7 in the loop above, and the adapter remembers having sent it, so no ce
    // follows for another mode.
    EXPECT_EQ(Commands([&](RGBController& d) { d.SetActiveMode(rain); }), (std::vector<std::string>{"ca", "cb"}));
}

TEST_F(LenovoGen7_8AdapterTest, StoredProfileSelectsTheMode)
{
    const rgb_color red   = ToRGBColor(0xFF, 0, 0);
    const rgb_color green = ToRGBColor(0, 0xFF, 0);
    struct Case
    {
        const char*            what;
        std::string            effects;
        const char*            active;
        uint32_t               color_mode;
        std::vector<rgb_color> mode_colors;
        uint32_t               direction;
    };
    // Color modes are 0 none, 1 per LED, 2 listed and 3 random. Two stored colours are filled up
    // with black to the four a mode holds, while random ones leave the defaults in place. In the
    // fourth row the block says direction 3, left, and spin 1, right; the expected 1 is right, so
    // spin wins. An id that belongs to no mode, or no list at all, leaves Static active.
    const Case cases[] = {
        {"listed colours on a mode-specific mode", Block(1, 4, 0, 0, 2, {red, green}, {1}), "Color Pulse", 2,
         {red, green, 0, 0}, 0},
        {"random colours, moving up", Block(1, 5, 0, 1, 1, {}, {1}), "Color Wave", 3,
         {ToRGBColor(0x00, 0xF5, 0xFF), 0, 0, 0}, 2},
        {"no colours, screw turning left", Block(1, 1, 2, 0, 0, {}, {1}), "Screw Rainbow", 0, {}, 0},
        {"direction then spin", Block(1, 2, 1, 3, 0, {}, {1}), "Rainbow Wave", 0, {}, 1},
        {"an effect id of no mode", Block(1, 99, 0, 0, 2, {red}, {1}), "Static", 1, {}, 0},
        {"an empty list", "", "Static", 1, {}, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RGBController& dev = Detect(0xC978, 3, c.effects);
        const mode&    m   = dev.modes[dev.active_mode];
        EXPECT_EQ(m.name, c.active);
        EXPECT_EQ(m.color_mode, c.color_mode);
        EXPECT_EQ(m.colors, c.mode_colors);
        EXPECT_EQ(m.direction, c.direction);
        // The blocks carry speed 3, while the modes start at 2, or at 0 where they have no speed.
        EXPECT_NE(m.speed, 3u) << "speed is not read back";
    }
}

TEST_F(LenovoGen7_8AdapterTest, StoredStaticColoursLandOnTheirLeds)
{
    const rgb_color red   = ToRGBColor(0xFF, 0, 0);
    const rgb_color green = ToRGBColor(0, 0xFF, 0);
    // The second effect's unknown LED value 0x0999 is ignored.
    RGBController& dev = Detect(0xC978, 3,
                                Block(1, 11, 0, 0, 2, {red}, {0x0001, 0x01F5}) + " " +
                                    Block(2, 11, 0, 0, 2, {green}, {0x05DD, 0x0999}) + " " +
                                    Block(3, 11, 0, 0, 0, {}, {0x0002}));
    EXPECT_EQ(dev.modes[dev.active_mode].name, "Static");
    std::vector<rgb_color> expected(120, 0);
    // Positions follow the zones: 101 keys take 0 to 100, ten neon lights 101 to 110, and the logo
    // is 111. LED 0x0002 belongs to an effect without colours and therefore stays black.
    expected[0]   = red;      // first key
    expected[101] = red;      // first neon light
    expected[111] = green;    // logo
    EXPECT_EQ(dev.colors, expected);
}

TEST_F(LenovoGen7_8AdapterTest, AnotherProfileIsReadBackAtTheNextModeUpdate)
{
    RGBController& dev = Detect(0xC978);
    ASSERT_EQ(dev.modes[dev.active_mode].name, "Static");
    FakeHid::QueueReplyAfter(GEN78_PATH, FakeHid::Report::GetFeature, {0x07, 0xCA}, Bytes("07 ca c0 03 02"));
    // Tied to a query for profile 2, so this list is handed out just when the adapter asks for the
    // new profile and not for the one it knew.
    FakeHid::QueueReplyAfter(GEN78_PATH, FakeHid::Report::GetFeature, {0x07, 0xCC, 0xC0, 0x03, 0x02},
                             Bytes(EFFECTS_HEAD + Block(1, 6, 0, 0, 1, {}, {1}), REPORT));
    EXPECT_EQ(Commands([](RGBController& d) { d.SetActiveMode(d.active_mode); }),
              (std::vector<std::string>{"ca", "cc", "cb"}));
    // The mode asked for gives way: the update finds profile 2 instead of 1, takes over its stored
    // effect 6 and makes Smooth active. What it then writes to that profile is this effect, so
    // changing profiles on the keyboard does not overwrite the stored lighting with Static.
    EXPECT_EQ(dev.modes[dev.active_mode].name, "Smooth");
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent().back()[4], 2) << "effects go to the new profile";
    const std::vector<LenovoGen7_8Effect> effects = SentEffects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].effect_id, 6);
}

// A mode update that reads another profile back or spreads a new brightness
// over the modes writes the device's data: it waits for every reader to let go.
TEST_F(LenovoGen7_8AdapterTest, ModeUpdateWritesOnlyOnceNoReaderHoldsTheData)
{
    struct Case
    {
        const char* what;
        bool        new_profile;
        const char* active_after;
        uint32_t    rain_brightness_after;
    };
    // Both rows need a write to the modes, by different routes. A new profile changes the active
    // mode and leaves Rain at brightness 3; a new brightness leaves Static active and spreads 7 to
    // Rain.
    const Case cases[] = {{"another profile", true, "Smooth", 3}, {"another brightness", false, "Static", 7}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RGBController& dev  = Detect(0xC978);
        const int      rain = ModeIndexOrFail(dev, "Rain");
        if(c.new_profile)
        {
            FakeHid::QueueReplyAfter(GEN78_PATH, FakeHid::Report::GetFeature, {0x07, 0xCA}, Bytes("07 ca c0 03 02"));
            FakeHid::QueueReplyAfter(GEN78_PATH, FakeHid::Report::GetFeature, {0x07, 0xCC, 0xC0, 0x03, 0x02},
                                     Bytes(EFFECTS_HEAD + Block(1, 6, 0, 0, 1, {}, {1}), REPORT));
        }
        else
        {
            dev.modes[dev.active_mode].brightness = 7;
        }
        // Detection has already read from the device. Without clearing, those reads would satisfy
        // the loop below before the update had begun.
        FakeHid::ClearReports();
        {
            // The shared lock stands for a reader. Its block must end before the final wait, as
            // the update cannot finish while the lock is held.
            std::shared_lock<std::shared_mutex> reader(dev.access_mutex);
            dev.UpdateMode();
            // The hook has asked for the current profile.
            bool asked = false;
            // Looks every 10 ms and gives up after about BACKSTOP_MS. Seeing a read proves that
            // the update is under way, so the unchanged values below are due to the lock and not
            // to a late start.
            for(int i = 0; i < BACKSTOP_MS / 10 && !asked; i++)
            {
                for(const FakeHid::Report& r : FakeHid::Reports(GEN78_PATH))
                {
                    asked = asked || r.kind == FakeHid::Report::GetFeature;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ASSERT_TRUE(asked);
            // Still busy after the short wait means that the update is held up, and both values
            // must be the old ones. Once the lock is gone, the same update runs to its end and the
            // new values appear.
            EXPECT_FALSE(WaitForDeviceIdle(dev, 300));
            EXPECT_EQ(dev.modes[dev.active_mode].name, "Static");
            EXPECT_EQ(dev.modes[rain].brightness, 3u);
        }
        ASSERT_TRUE(WaitForDeviceIdle(dev));
        EXPECT_EQ(dev.modes[dev.active_mode].name, c.active_after);
        EXPECT_EQ(dev.modes[rain].brightness, c.rain_brightness_after);
    }
}
