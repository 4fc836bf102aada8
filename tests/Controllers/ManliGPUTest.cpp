/*
 * Runs the Manli graphics card code against a simulated I2C bus with a scripted chip at address
 * 0x49. Detection is a query and a read by the probe, then the same pair by the controller, whose
 * reply names the model and decides whether the card is kept. A chip hands out its queued replies
 * in order, one per read, so tests that build the controller directly queue one reply instead of
 * two. The mode tests then compare the 30-byte blocks written to the card.
 */
#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/ManliGPUController/ManliGPUController.h"
#include "Controllers/ManliGPUController/ManliGPUControllerDetect.h"
#include "Controllers/ManliGPUController/RGBController_ManliGPU.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const I2CPCIRegistration MANLI_ROWS[] = {
    {"MANLI GeForce RTX 4090 Gallardo", 0x10DE, 0x2684, 0x10DE, 0x167C, 0x49},
};

// A write of eight bytes to 0x49, sent in the same form by the probe and by the controller.
const char* const QUERY = "49 W i2c n=8 a0 f1 00 00 00 00 00 00";

// A 32-byte model reply: the text, zero-padded.
std::vector<uint8_t> ModelReply(const std::string& text)
{
    std::vector<uint8_t> reply(text.begin(), text.end());
    // The zeros end the text; a text of more than 32 characters would be cut here.
    reply.resize(32, 0);
    return reply;
}

// The bus line of a mode block that begins with `head` (the rest zeros).
std::string ModeBlock(const std::string& head)
{
    // Padding to the full 30 bytes lets the cases stop at the last byte that matters.
    return "49 W i2c_block a0 n=30 " + Hex(Bytes(head, 30));
}

using ManliDetectionTest = I2CFamilyDetectionTest<&DetectManliGPUControllers>;
}

TEST_F(ManliDetectionTest, RegistersTheCard)
{
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, MANLI_ROWS));
}

TEST(ManliGPU, ModelDecidesWhetherTheCardIsKept)
{
    struct Case
    {
        const char*                       what;
        std::vector<std::vector<uint8_t>> replies;   // the probe's, then the controller's
        bool                              kept;
    } cases[] = {
        {"known model", {ModelReply("N675M-1018"), ModelReply("N675M-1018")}, true},
        {"unknown model", {ModelReply("N675M-1019"), ModelReply("N675M-1019")}, false},
        // The probe's reply is not looked at; the model comes from the controller's own read.
        {"model from the second read", {ModelReply("junk"), ModelReply("N675M-1018")}, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard       card(MANLI_ROWS[0]);
        LogRecorder   log;
        ScriptedChip& chip = card.bus.Add<ScriptedChip>(0x49);
        for(const std::vector<uint8_t>& reply : c.replies)
        {
            chip.Reply(reply);
        }
        EXPECT_EQ(card.Detect(DetectManliGPUControllers, 0x49, "Gallardo"), c.kept);
        std::vector<std::string> lines = card.bus.Log();
        // Query, read, query, read: the probe's pair comes first and the controller's second, so
        // the queries are at 0 and 2.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], QUERY);
        EXPECT_EQ(lines[2], QUERY);
        // An unknown model yields no zones, and registration refuses the adapter for that with a
        // single error.
        EXPECT_EQ(log.Count(LL_ERROR, "[Gallardo] RGB controller not registered - invalid zone count: 0"), c.kept ? 0u : 1u);
        if(c.kept)
        {
            EXPECT_EQ(card.device->GetDescription(), "MANLI RGB GPU Device (N675M-1018)");
            EXPECT_EQ(card.device->GetVersion(), "1 zones");
            EXPECT_EQ(card.device->GetVendor(), "MANLI");
            EXPECT_EQ(card.device->GetLocation(), "I2C: NVIDIA i2c bus, address 0x49");
            EXPECT_EQ(card.device->modes[card.device->active_mode].name, "Static");
            constexpr uint32_t SPECIFIC = MODE_COLORS_MODE_SPECIFIC;
            // Columns: name, value, flags, colours min, max and at start, colour mode, direction,
            // speed min, max and at start. Values are not list positions: Color Cycle is sixth in
            // the list but has value 16.
            const ModeRow      modes[] = {
                {"Static", 0, 0x250, 1, 1, 1, SPECIFIC, 0, 0, 0, 0},
                {"Breathing", 1, 0x251, 1, 1, 1, SPECIFIC, 0, 0, 100, 50},
                {"Wave", 2, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 100, 50},
                {"Strobing", 3, 0x251, 1, 1, 1, SPECIFIC, 0, 0, 100, 50},
                {"Rainbow", 8, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 100, 50},
                {"Color Cycle", 16, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 100, 50},
            };
            ExpectModeRows(WithBlackColours(card.device->modes), modes);
            const BrightnessRow brightness[] = {{0, 100, 100}, {0, 100, 100}, {0, 0, 0},
                                                {0, 100, 100}, {0, 0, 0},     {0, 100, 100}};
            ExpectModeBrightness(card.device->modes, brightness);
            // rgb_color keeps red in the low byte, so 0xFF0000 is full blue.
            EXPECT_EQ(ModeColours(card.device->modes),
                      (std::vector<std::vector<rgb_color>>{{0xFF0000}, {0xFF0000}, {}, {0xFF0000}, {}, {}}));
        }
    }
}

TEST(ManliGPU, SilentCardIsNotBuilt)
{
    // Either failure ends detection within the probe: a refused query is not followed by a read,
    // and a failed read is not followed by the controller's query.
    struct Case
    {
        const char*              what;
        bool                     fail_query;
        std::vector<std::string> lines;
    } cases[] = {
        {"query not acknowledged", true, {QUERY + std::string(" !")}},
        {"no reply", false, {QUERY, "49 R i2c n=32 !"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard card(MANLI_ROWS[0]);
        card.bus.Add<ScriptedChip>(0x49);
        if(c.fail_query)
        {
            card.bus.FailNext(SimOp::RawI2C);
        }
        EXPECT_FALSE(card.Detect(DetectManliGPUControllers, 0x49));
        EXPECT_EQ(card.bus.Log(), c.lines);
    }
}

TEST(ManliGPU, ModelTextStopsAtZeroOrTheReplyEnd)
{
    struct Case
    {
        // Thirty-two letters without a zero test the upper end; 4e 36 is "N6" in ASCII.
        std::vector<uint8_t> reply;
        std::string          model;
    } cases[] = {
        {ModelReply("N675M-1018"), "N675M-1018"},
        {std::vector<uint8_t>(32, 'A'), std::string(32, 'A')},
        {Bytes("4e 36"), "N6"},   // a short reply reports its own length
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        I2CCard card(MANLI_ROWS[0]);
        card.bus.Add<ScriptedChip>(0x49).Reply(c.reply);
        ManliGPUController controller(&card.bus, 0x49, "Gallardo");
        EXPECT_EQ(controller.GetModel(), c.model);
    }
}

TEST(ManliGPU, ModeBlock)
{
    // A config lists mode, colour, speed and brightness. In the block the mode is at offset 6, the
    // colour at 7 to 9, the speed at 10 and the brightness at 11. Mode 0x10 goes out as 01, like
    // mode 1, and is told apart by the 07 at offset 13. Speed 300 is 0x12C, so only 2c is sent.
    struct Case
    {
        const char*        what;
        ManliGPUModeConfig config;
        const char*        head;
    } cases[] = {
        {"colour cycle drops the colour", {0x10, ToRGBColor(0xFF, 0, 0), 30, 80},
         "01 00 00 00 00 00 01 00 00 00 1e 50 00 07"},
        {"mode 2 in red", {2, ToRGBColor(0xFF, 0, 0), 50, 100}, "01 00 00 00 00 00 02 ff 00 00 32 64 00 00"},
        {"speed 300 as its low byte", {1, ToRGBColor(1, 2, 3), 300, 100}, "01 00 00 00 00 00 01 01 02 03 2c 64"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard card(MANLI_ROWS[0]);
        card.bus.Add<ScriptedChip>(0x49).Reply(ModelReply("N675M-1018"));
        ManliGPUController controller(&card.bus, 0x49, "Gallardo");
        // Drops the model query and read made by the constructor.
        card.bus.ClearLog();
        EXPECT_TRUE(controller.SetMode(c.config));
        EXPECT_EQ(card.bus.Log(), std::vector<std::string>{ModeBlock(c.head)});
    }
    // No chip is added to this bus, so the write fails and SetMode must return false.
    I2CCard card(MANLI_ROWS[0]);
    ManliGPUController controller(&card.bus, 0x49, "nobody there");
    card.bus.ClearLog();
    EXPECT_FALSE(controller.SetMode({}));
}

TEST(ManliGPU, AdapterSendsTheActiveModeForModeAndColourUpdates)
{
    I2CCard card(MANLI_ROWS[0]);
    card.bus.Add<ScriptedChip>(0x49).Reply(ModelReply("N675M-1018"));
    // Takes the place of Detect: no probe runs, so the one queued reply goes to the controller.
    card.Adopt(new RGBController_ManliGPU(new ManliGPUController(&card.bus, 0x49, "Gallardo")));
    RGBController& d = *card.device;

    // "Static" keeps its own colour (blue 255 unless changed) and no speed.
    EXPECT_EQ(card.SendColor(ToRGBColor(1, 2, 3)),
              std::vector<std::string>{ModeBlock("01 00 00 00 00 00 00 00 00 ff 00 64")});
    // With red in the low byte, 0x0000FF appears in the block as ff 00 00.
    d.SetModeColor(0, 0, 0x0000FF);
    EXPECT_EQ(card.SelectMode(0), std::vector<std::string>{ModeBlock("01 00 00 00 00 00 00 ff 00 00 00 64")});
    // Looked up by name because the calls below take a list position, not the mode's value.
    int cycle = ModeIndex(d, "Color Cycle");
    d.SetModeSpeed(cycle, 30);
    d.SetModeBrightness(cycle, 80);
    EXPECT_EQ(card.SelectMode(cycle), std::vector<std::string>{ModeBlock("01 00 00 00 00 00 01 00 00 00 1e 50 00 07")});
    // Rainbow starts with speed 50, sent as 32, and has no brightness, so only zeros follow.
    EXPECT_EQ(card.SelectMode(ModeIndex(d, "Rainbow")),
              std::vector<std::string>{ModeBlock("01 00 00 00 00 00 08 00 00 00 32")});
}
