/*
 * Runs the Turing detect function against a scripted chip on a simulated bus and checks the device
 * it returns. Make() queues the reply to the state read, runs detection and hands the device to
 * the fixture. The tests then compare the bus log with expected packets, or the device's modes,
 * colour and speeds with the bytes of the reply. Traffic is part of the result, so Make() and the
 * packet test clear the log before the stretch they compare.
 */
#include "DeviceIdle.h"
#include "HexBytes.h"
#include "ModeRows.h"
#include "SimulatedSMBus.h"

#include "Controllers/ZotacTuringGPUController/RGBController_ZotacTuringGPU.h"
#include "Controllers/ZotacTuringGPUController/ZotacTuringGPUControllerDetect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char*   CARD    = "ZOTAC GAMING GeForce RTX 2080 AMP";
constexpr int ADDRESS = 0x49;

// Leaves out the outcome, so a test can use it as it stands for an answered write or append " !"
// for an unanswered one.
const std::string PROBE = "49 W i2c n=8 a0 f1 01 00 00 00 00 00";

class ZotacTuringGPUTest : public ::testing::Test
{
protected:
    // A card whose state read gives `reply` (a failed read when empty).
    void Make(const std::vector<uint8_t>& reply)
    {
        // Make() may run more than once in a test, so the old device, chip and log entries go
        // first; the log then holds this detection only.
        dev.reset();
        bus.Detach(ADDRESS);
        bus.ClearLog();
        bus.Add<ScriptedChip>(ADDRESS).Reply(reply);
        std::snprintf(bus.device_name, sizeof(bus.device_name), "NVIDIA i2c bus");
        DetectedControllers found = DetectZotacTuringGPUControllers(&bus, ADDRESS, CARD);
        // A failed ASSERT_EQ leaves only Make(), so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE; otherwise they would go on with an empty dev.
        ASSERT_EQ(found.size(), 1u);
        dev.reset(static_cast<RGBController_ZotacTuringGPU*>(found[0]));
    }

    // Declared before dev and so destroyed after it: the device is created with a pointer to this
    // bus.
    SimulatedSMBus                                bus{{.quick_command = false}};
    std::unique_ptr<RGBController_ZotacTuringGPU> dev;
};
}

TEST_F(ZotacTuringGPUTest, ProbeThenStateRead)
{
    ASSERT_NO_FATAL_FAILURE(Make(Bytes("03 10 20 30 00 07", 32)));
    std::vector<std::string> log = bus.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], PROBE);
    EXPECT_EQ(log[1].rfind("49 R i2c n=32 -> n=32 03 10 20 30 00 07", 0), 0u);

    EXPECT_EQ(dev->GetName(), CARD);
    EXPECT_EQ(dev->GetVendor(), "ZOTAC");
    EXPECT_EQ(dev->GetDescription(), "ZOTAC Turing-based RGB GPU Device");
    EXPECT_EQ(dev->GetLocation(), "I2C: NVIDIA i2c bus, address 0x49");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_GPU);
    std::vector<std::string> names;
    for(const mode& m : dev->modes)
    {
        names.push_back(m.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Direct", "Flashing", "Rainbow Wave", "Breathing", "Spectrum Cycle"}));
    // The card counts speed down.
    EXPECT_EQ(dev->modes[1].speed_min, 9u);
    EXPECT_EQ(dev->modes[1].speed_max, 0u);
    ASSERT_NO_FATAL_FAILURE(Make({}));    // no state: every mode keeps its defaults
    // The first reply left Breathing at speed 7, while its row wants the default 4, so these rows
    // need the fresh device.
    const ModeRow modes[] = {
        {"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Flashing", 1, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 9, 0, 4},
        {"Rainbow Wave", 2, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 9, 0, 4},
        {"Breathing", 3, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 9, 0, 4},
        {"Spectrum Cycle", 4, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 9, 0, 4},
    };
    ExpectModeRows(dev->modes, modes);
}

TEST_F(ZotacTuringGPUTest, NoAnswerToTheProbeGivesNothing)
{
    EXPECT_TRUE(DetectZotacTuringGPUControllers(&bus, ADDRESS, CARD).empty());
    EXPECT_EQ(bus.Log(), (std::vector<std::string>{PROBE + " !"}));
}

// The mode byte selects the mode by index; one that names no mode is taken as
// no answer, like a failed read. A short reply is read as the zero-filled buffer.
TEST_F(ZotacTuringGPUTest, StateReadBack)
{
    struct Case
    {
        const char* what;
        std::string reply;
        int         active;
        rgb_color   led;
        uint32_t    speed;    // of the active mode, 4 for the others with a speed
    } cases[] = {
        {"Breathing", "03 10 20 30 00 07", 3, ToRGBColor(0x10, 0x20, 0x30), 7},
        {"last mode", "04 00 00 00 00 02", 4, 0, 2},
        {"failed read", "", 0, 0, 0},
        {"short reply, zero-filled", "03 10 20 30", 3, ToRGBColor(0x10, 0x20, 0x30), 0},
        {"mode byte 5", "05 10 20 30 00 07", 0, 0, 0},
        {"mode byte 255", "ff 10 20 30 00 07", 0, 0, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> reply = Bytes(c.reply);
        // Six bytes stand for a complete reply and are padded to 32. The empty and the four-byte
        // reply go in as they are, to act as a failed and a short read.
        if(reply.size() == 6)
        {
            reply.resize(32, 0);
        }
        ASSERT_NO_FATAL_FAILURE(Make(reply));
        EXPECT_EQ(dev->active_mode, c.active);
        EXPECT_EQ(dev->colors[0], c.led);
        for(int i = 1; i < static_cast<int>(dev->modes.size()); i++)
        {
            // Byte 0 of the reply is the mode, bytes 1-3 the colour and byte 5 the speed: "03 10
            // 20 30 00 07" gives Breathing at speed 7 while the other modes stay at 4. The loop
            // starts at 1 because Direct has no speed.
            EXPECT_EQ(dev->modes[i].speed, i == c.active ? c.speed : 4u) << dev->modes[i].name;
        }
    }
}

TEST_F(ZotacTuringGPUTest, ModePacketCarriesTheLEDColourInEveryMode)
{
    ASSERT_NO_FATAL_FAILURE(Make({}));
    struct Case
    {
        int         mode;
        uint32_t    speed;
        // Byte 2 is the mode, bytes 3-5 the colour and byte 7 the speed, so mode 2 at speed 9 puts
        // 02 in byte 2 and 09 in byte 7.
        const char* packet;
    } cases[] = {
        {0, 0, "a0 00 00 0a 0b 0c 00 00"},
        {2, 9, "a0 00 02 0a 0b 0c 00 09"},
        {3, 4, "a0 00 03 0a 0b 0c 00 04"},
    };
    dev->colors[0] = ToRGBColor(0x0A, 0x0B, 0x0C);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.packet);
        dev->active_mode            = c.mode;
        dev->modes[c.mode].speed    = c.speed;
        bus.ClearLog();
        dev->UpdateMode();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        // The card expects a read after each packet; nothing answers it here.
        EXPECT_EQ(bus.Log(), (std::vector<std::string>{std::string("49 W i2c n=8 ") + c.packet, "49 R i2c n=32 !"}));
    }
}
