#include "Controllers/LenovoControllers/LenovoUSBController_Gen7_8/LenovoUSBController_Gen7_8.h"

#include "FakeHidapi.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "LogRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr const char* GEN78_PATH = "/dev/hidraw-legion-gen78";
constexpr uint16_t    ITE_VID    = 0x048D;
constexpr std::size_t REPORT     = LenovoUSBController_Gen7_8::REPORT_SIZE;

using Protocol = LenovoUSBController_Gen7_8;

class LenovoGen7_8ProtocolTest : public ::testing::Test
{
protected:
    void TearDown() override { FakeHid::Reset(); }

    static std::unique_ptr<Protocol> Open(uint16_t pid)
    {
        FakeHid::Reset();
        FakeHid::AddDevice(HidRecord(GEN78_PATH, ITE_VID, pid, 0, 0xFF89, 0x07));
        return std::make_unique<Protocol>(hid_open_path(GEN78_PATH), GEN78_PATH, pid, "Lenovo Legion 7 Gen 7");
    }

    static void QueueFeatureReply(const std::string& hex, std::size_t size = 0)
    {
        FakeHid::QueueReply(GEN78_PATH, FakeHid::Report::GetFeature, size ? Bytes(hex, size) : Bytes(hex));
    }

    // The feature reports sent, whole.
    static std::vector<std::vector<uint8_t>> Sent()
    {
        std::vector<std::vector<uint8_t>> out;
        for(const FakeHid::Report& r : FakeHid::Reports(GEN78_PATH))
        {
            if(r.kind == FakeHid::Report::Feature)
            {
                out.push_back(r.bytes);
            }
        }
        return out;
    }
};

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
    snprintf(head, sizeof(head), "id %u speed %u spin %u dir %u type %u", e.effect_id, e.speed, e.spin, e.direction,
             e.color_type);
    std::string out = head;
    out += " colors";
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
    const std::string red_list = std::string(" 02 01 01 ") + RED_BLOCK + " /960";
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
            QueueFeatureReply(*c.reply);
            QueueFeatureReply(*c.reply);
        }
        EXPECT_EQ(p->GetBrightness(), c.brightness);
        EXPECT_EQ(p->GetCurrentProfile(), c.profile);
    }
}

TEST_F(LenovoGen7_8ProtocolTest, EffectListRepliesAreReadOnlyAsFarAsTheyGo)
{
    const std::string head = "07 cc c0 03 01 01 01 ";
    const std::string red  = "id 11 speed 0 spin 0 dir 0 type 2 colors 0000ff leds 0001 01f5";
    struct Case
    {
        const char*              what;
        std::optional<std::string> reply;
        std::size_t              size;    // 0: the reply ends where its bytes end
        std::vector<std::string> effects;
    };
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
        EXPECT_EQ(sent[0][7 + 21 * 44], 45) << "last block of the first report";
        EXPECT_EQ(sent[0][952], 0);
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
    std::unique_ptr<Protocol> p = Open(0xC988);
    p->SetProfileEffects(1, effects);

    const std::vector<std::vector<uint8_t>> sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    for(const std::vector<uint8_t>& r : sent)
    {
        EXPECT_EQ(r.size(), REPORT);
    }
    EXPECT_EQ(sent[0][2], (7 + 40 * 21) & 0xFF);
    EXPECT_EQ(sent[0][847], 0) << "nothing of the long block in the first report";
    EXPECT_EQ(sent[1][7], 41);
    EXPECT_EQ(sent[1][21], 40);
    EXPECT_EQ(sent[1][2], (7 + 16 + 120) & 0xFF);
    EXPECT_EQ(sent[2][7], 42);
    EXPECT_EQ(sent[2][21], 255) << "colour count";
    EXPECT_EQ(sent[2][787], 86) << "LED values that fit behind 255 colours";
    EXPECT_EQ(Hex(&sent[2][956], 4), "02 01 02 01");
    EXPECT_EQ(sent[2][2], (788 + 172) & 0xFF);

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
    EXPECT_NE(sent[0].find(Hex(Bytes("07 cd c0 03", REPORT))), std::string::npos);
    EXPECT_EQ(log.Texts(LL_TRACE, "[Lenovo Gen 7 Controller] Read Buffer: 07 cd c0 03 05").size(), 1u);
    EXPECT_EQ(log.CountAll(), log.Count(LL_TRACE));
}
