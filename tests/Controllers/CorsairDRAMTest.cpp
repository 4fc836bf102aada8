/*
 * Tests the Corsair DRAM controller, its RGB adapter and its detection against a simulated module,
 * comparing exact bus log entries and fake-clock sleeps. Most controller tests build a Module, act
 * on the adapter, wait until it is idle and compare the log with literal traffic. Colours leave
 * either as a direct frame in block writes or as a byte stream into 0x20 that is committed only
 * after its CRC is confirmed. Which of the two applies depends on the mode last sent. The
 * detection tests run on several simulated buses and check which addresses are probed and which
 * identification bytes are accepted.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "HexBytes.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "SimulatedSMBus.h"

#include "Controllers/CorsairDRAMController/CorsairDRAMController.h"
#include "Controllers/CorsairDRAMController/CorsairDRAMControllerDetect.h"
#include "Controllers/CorsairDRAMController/RGBController_CorsairDRAM.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
constexpr uint8_t MODULE = 0x58;

// The module's lighting controller: 0x40 hands out the 32 information bytes
// in turn, bytes written to 0x20 are collected, 0x42 reads the CRC-8 of the
// stream (of the information when no stream has begun), 0x30 the status.
// Block and word writes are only acknowledged: the bus log keeps them.
class CorsairDRAMChip : public SimChip
{
public:
    bool Smbus(char read_write, uint8_t command, int size, i2c_smbus_data* data) override
    {
        if(size == I2C_SMBUS_BYTE_DATA && read_write == I2C_SMBUS_READ)
        {
            // Failing only this command lets a module pass the first identification read and then
            // drop off the bus at the second.
            if(command == 0x44 && !answers_ident_2)
            {
                return false;
            }
            data->byte = Read(command);
            return true;
        }
        if(size == I2C_SMBUS_BYTE_DATA)
        {
            Write(command, data->byte);
            return true;
        }
        // Returning true is all the controller sees of a frame write, so a test that wants a
        // rejected block injects the failure through the bus with FailNext.
        return size == I2C_SMBUS_WORD_DATA || size == I2C_SMBUS_BLOCK_DATA;
    }

    std::array<uint8_t, 32> info{};
    // Both identification defaults are values that detection accepts, so a test changes only the
    // byte it wants refused.
    uint8_t                 ident_1 = 0x1A;
    uint8_t                 ident_2 = 0x04;
    bool                    answers_ident_2 = true;
    std::deque<uint8_t>     statuses;   // successive status reads; ready once used up
    std::optional<uint8_t>  crc_reply;  // a CRC the module got wrong

private:
    uint8_t Read(uint8_t command)
    {
        switch(command)
        {
        // The read position wraps after 32 bytes and is rewound only by a write to 0x61. Without
        // that write, a second pass would start wherever the previous one stopped.
        case 0x40: return info[info_next++ % info.size()];
        case 0x42:
            // The override answers every CRC read, for the information as well as for a stream,
            // until the test resets it.
            if(crc_reply)
            {
                return *crc_reply;
            }
            // The first byte into 0x20 switches the reply to the stream's CRC, and a write to 0x0B
            // or 0x21 switches it back. One register therefore serves both the start-up read and
            // later effect uploads.
            return streaming ? SmbusPec(stream.data(), stream.size()) : SmbusPec(info.data(), info.size());
        case 0x43: return ident_1;
        case 0x44: return ident_2;
        case 0x30:
        {
            if(statuses.empty())
            {
                return 0x00;
            }
            uint8_t status = statuses.front();
            statuses.pop_front();
            return status;
        }
        default: return 0x00;
        }
    }

    void Write(uint8_t command, uint8_t value)
    {
        switch(command)
        {
        case 0x61: info_next = 0; break;
        // Either command drops the collected bytes, so two uploads in a row do not add up into one
        // CRC.
        case 0x0B:
        case 0x21:
            stream.clear();
            streaming = false;
            break;
        case 0x20:
            stream.push_back(value);
            streaming = true;
            break;
        default: break;
        }
    }

    size_t               info_next = 0;
    bool                 streaming = false;
    std::vector<uint8_t> stream;
};

// Information bytes: vendor 0x1B1C, the product id, version 1.2.259, protocol version.
std::array<uint8_t, 32> Info(uint16_t product_id, uint8_t protocol)
{
    std::array<uint8_t, 32> info{};
    info[0]  = 0x1C;
    info[1]  = 0x1B;
    info[2]  = static_cast<uint8_t>(product_id);
    info[3]  = static_cast<uint8_t>(product_id >> 8);
    // The version puts byte 9 before byte 8, giving 1.2, and reads bytes 10 and 11 low byte first:
    // 0x0103 is 259.
    info[8]  = 2;
    info[9]  = 1;
    info[10] = 0x03;
    info[11] = 0x01;
    info[28] = protocol;
    return info;
}

// The bus log of one module, with the byte stream into 0x20 folded into one
// "stream ..." entry.
std::vector<std::string> Traffic(const std::vector<std::string>& log)
{
    const std::string        stream_write = "W byte_data 20 ";
    std::vector<std::string> out;
    for(const std::string& line : log)
    {
        // Each bus log line starts with a two-digit address and a space, as in "58 W byte_data 20
        // ff". Cutting three characters leaves the operation alone.
        std::string rest = line.substr(3);
        if(rest.rfind(stream_write, 0) != 0)
        {
            out.push_back(rest);
            continue;
        }
        std::string byte = rest.substr(stream_write.size());
        // Only neighbouring stream bytes are joined. Any other access between them starts a new
        // entry, so a stream that is interrupted shows up as a mismatch.
        if(!out.empty() && out.back().rfind("stream ", 0) == 0)
        {
            out.back() += " " + byte;
        }
        else
        {
            out.push_back("stream " + byte);
        }
    }
    return out;
}

// A stream the module confirms, its commit and one ready status poll.
std::vector<std::string> Committed(const std::string& stream, const std::string& crc, const std::string& commit)
{
    // The order is part of the check: both resets precede the data, the CRC is read back before
    // the commit to 0x82, and the status is polled last. The commit value is 01 for an effect and
    // 02 for LED colours in the cases below.
    return {"W byte_data 0b 00", "W byte_data 21 00",         "stream " + stream,
            "R byte_data 42 -> " + crc, "W byte_data 82 " + commit, "R byte_data 30 -> 00"};
}

// One module at 0x58 and its adapter; waits run on the fake clock.
struct Module
{
    // Members are destroyed in reverse order, so the adapter goes first while the bus and the
    // clock it works with still exist. Keep dev last.
    FakeClock                                  clock;
    SimulatedSMBus                             bus;
    CorsairDRAMChip*                           chip = nullptr;
    std::unique_ptr<RGBController_CorsairDRAM> dev;

    explicit Module(uint16_t product_id, uint8_t protocol = 4)
    {
        std::snprintf(bus.device_name, sizeof(bus.device_name), "SMBus 0");
        chip       = &bus.Add<CorsairDRAMChip>(MODULE);
        // The information must be in place before the controller is built, because its constructor
        // reads it and the model, LED count and mode list follow from it.
        chip->info = Info(product_id, protocol);
        dev        = std::make_unique<RGBController_CorsairDRAM>(new CorsairDRAMController(&bus, MODULE));
        // Construction causes its own reads, so the log and the sleeps are emptied here and a test
        // sees only what it triggers.
        bus.ClearLog();
        clock.ClearSleeps();
    }

    // Runs the action, waits for the device to go idle so that pending updates have reached the
    // log, and returns everything logged since the last ClearLog. It does not clear the log
    // itself, so a second call also returns the entries of the first.
    std::vector<std::string> TrafficOf(const std::function<void(RGBController&)>& act)
    {
        act(*dev);
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return Traffic(bus.Log());
    }

    void Select(const std::string& name)
    {
        int index = ModeIndex(*dev, name);
        // A failed ASSERT leaves only this function, not the calling test. It still keeps a
        // negative index from reaching SetActiveMode.
        ASSERT_GE(index, 0) << name;
        dev->SetActiveMode(index);
    }
};

// Three different bytes make the colour order visible on the bus, and a single lit LED shows at
// which end of the frame it lands.
void FirstLEDColour(RGBController& dev)
{
    dev.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
    dev.UpdateLEDs();
}

// With SetDistinctColors, LED 0 is 01 02 03 and LED 11 is 22 23 24, so any swapped LED or channel
// changes the expected bytes.
void EveryLEDItsOwnColour(RGBController& dev)
{
    SetDistinctColors(dev);
    dev.UpdateLEDs();
}
}

TEST(CorsairDRAMTest, CrcCheckValues)
{
    // These nine digits are the customary input for CRC check values, which makes the two results
    // independent of this controller.
    const std::string digits = "123456789";
    const auto*       data   = reinterpret_cast<const uint8_t*>(digits.data());
    EXPECT_EQ(CorsairDRAMController::ComputeCrc(data, digits.size(), CorsairDRAMController::SMBUS_CRC, 0), 0xF4);
    // The reflected form with initial value 0xFF.
    EXPECT_EQ(CorsairDRAMController::ComputeCrc(data, digits.size(), {0x07, 0, 0, 1}, 0xFF), 0xD0);
}

TEST(CorsairDRAMTest, DeviceInformationSelectsTheModel)
{
    struct Case
    {
        uint16_t    product_id;
        uint32_t    index;
        const char* name;
        uint32_t    leds;
    };
    const Case cases[] = {
        {0x0101, 0, "Corsair Vengeance RGB Pro DDR4", 10},
        {0x0201, 1, "Corsair Dominator Platinum RGB DDR4", 12},
        {0x0811, 5, "Corsair Dominator Titanium RGB DDR5", 12},
        {0x0911, 6, "Corsair Vengeance RGB DDR5", 10},
        {0x0B00, 8, "Corsair Vengeance RGB RS DDR5", 6},
        {0x1234, 0, "Corsair Vengeance RGB Pro DDR4", 10},   // unknown: the first model
        {0x0000, 8, "Corsair Vengeance RGB RS DDR5", 6},     // matches the empty id slots, the last one wins
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.product_id);
        Module m(c.product_id);
        EXPECT_EQ(m.dev->GetName(), c.name);
        ASSERT_EQ(m.dev->zones.size(), 1u);
        EXPECT_EQ(m.dev->zones[0].leds_count, c.leds);
        // LED names count from zero, so the last LED of a 10-LED module is number 9.
        EXPECT_EQ(m.dev->GetLEDName(c.leds - 1), "Corsair DRAM LED " + std::to_string(c.leds - 1));
        EXPECT_EQ(CorsairDRAMModelIndex(c.product_id), c.index);
    }
}

TEST(CorsairDRAMTest, ReadingTheDeviceInformation)
{
    SimulatedSMBus bus;
    std::snprintf(bus.device_name, sizeof(bus.device_name), "SMBus 0");
    auto& chip = bus.Add<CorsairDRAMChip>(MODULE);
    // The inner scope ends the first log recorder and controller before the second pair is created
    // further down, so each recorder covers one construction.
    chip.info  = Info(0x0100, 4);
    {
        LogRecorder           log;
        CorsairDRAMController controller(&bus, MODULE);
        EXPECT_EQ(controller.GetDeviceVersion(), "1.2.259");
        EXPECT_EQ(controller.GetProtocolVersion(), 4);
        EXPECT_EQ(controller.GetDeviceLocation(), "I2C: SMBus 0, address 0x58");
        EXPECT_EQ(log.Count(LL_ERROR), 0u);
    }
    std::vector<std::string> log = Traffic(bus.Log());
    // Two writes that rewind and reset, 32 information reads and one CRC read make 35 entries,
    // which puts the CRC at index 34.
    ASSERT_EQ(log.size(), 2u + 32u + 1u);
    EXPECT_EQ(log[0], "W byte_data 61 00");
    EXPECT_EQ(log[1], "W byte_data 21 00");
    EXPECT_EQ(log[2], "R byte_data 40 -> 1c");
    EXPECT_EQ(log[34], "R byte_data 42 -> d4");

    // A CRC that disagrees is logged, and the bytes are used as read.
    chip.crc_reply = 0x00;
    LogRecorder           recorder;
    CorsairDRAMController controller(&bus, MODULE);
    EXPECT_TRUE(recorder.Has(LL_ERROR, "[Corsair DRAM] ReadDeviceInfo CRC Mismatch"));
    EXPECT_EQ(controller.GetDeviceVersion(), "1.2.259");
}

TEST(CorsairDRAMTest, AdapterModes)
{
    // The two modules differ only in protocol version. Version 4 adds Direct at the front of the
    // list and starts in it, while version 3 starts in Custom.
    Module with_direct(0x0100, 4);
    Module without_direct(0x0100, 3);
    RGBController& dev = *with_direct.dev;
    EXPECT_EQ(dev.GetVendor(), "Corsair");
    EXPECT_EQ(dev.GetDescription(), "Corsair DRAM RGB Device");
    EXPECT_EQ(dev.GetDeviceType(), DEVICE_TYPE_DRAM);
    EXPECT_EQ(dev.GetLocation(), "I2C: SMBus 0, address 0x58");
    EXPECT_EQ(dev.GetVersion(), "1.2.259");
    ASSERT_EQ(dev.modes.size(), 11u);
    EXPECT_EQ(dev.modes[dev.GetActiveMode()].name, "Direct");
    ASSERT_EQ(without_direct.dev->modes.size(), 10u);
    EXPECT_EQ(without_direct.dev->modes[without_direct.dev->GetActiveMode()].name, "Custom");

    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/default
    const ModeRow rows[] = {
        {"Direct", 0xDD, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Custom", 0x10, 0x220, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Color Shift", 0x00, 0x2D1, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 2, 0},
        {"Color Pulse", 0x01, 0x2D1, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 2, 0},
        {"Rainbow Wave", 0x03, 0x207, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_DOWN, 0, 2, 0},
        {"Color Wave", 0x04, 0x2D7, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_DOWN, 0, 2, 0},
        {"Visor", 0x05, 0x2D9, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_VERTICAL, 0, 2, 0},
        {"Rain", 0x06, 0x2D5, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_DOWN, 0, 2, 0},
        {"Marquee", 0x07, 0x251, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 2, 0},
        {"Rainbow", 0x08, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 2, 0},
        {"Sequential", 0x09, 0x2D5, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_DOWN, 0, 2, 0},
    };
    ExpectModeRows(dev.modes, rows);
    // The rows follow the mode order above. Direct, Custom, Rainbow Wave and Rainbow, the modes
    // without colours of their own, have no brightness range; the others run from 0 to 255 and
    // start at full.
    const BrightnessRow brightness[] = {{0, 0, 0},     {0, 0, 0},     {0, 255, 255}, {0, 255, 255},
                                        {0, 0, 0},     {0, 255, 255}, {0, 255, 255}, {0, 255, 255},
                                        {0, 255, 255}, {0, 0, 0},     {0, 255, 255}};
    ExpectModeBrightness(dev.modes, brightness);
    // Skipping the first row leaves the list expected below version 4: the same modes with the
    // same properties, without Direct.
    ExpectModeRows(without_direct.dev->modes, std::span<const ModeRow>(rows + 1, std::size(rows) - 1));
}

TEST(CorsairDRAMTest, ModelTable)
{
    // Row order matters, because a row's position is the index that CorsairDRAMModelIndex returns,
    // and row 0 also serves unknown product ids.
    struct Row
    {
        const char*           name;
        std::vector<uint16_t> ids;
        uint32_t              leds;
        bool                  reversed;
    } rows[] = {
        {"Corsair Vengeance RGB Pro DDR4", {0x0100, 0x0101}, 10, false},
        {"Corsair Dominator Platinum RGB DDR4", {0x0200, 0x0201}, 12, true},
        {"Corsair Vengeance RGB Pro SL DDR4", {0x0300, 0x0301}, 10, false},
        {"Corsair Vengeance RGB RS DDR4", {0x0400, 0x0401}, 6, false},
        {"Corsair Dominator Platinum RGB DDR5", {0x0600, 0x0601}, 12, true},
        {"Corsair Dominator Titanium RGB DDR5", {0x0800, 0x0801, 0x0810, 0x0811}, 12, true},
        {"Corsair Vengeance RGB DDR5", {0x0700, 0x0701, 0x0900, 0x0901, 0x0910, 0x0911}, 10, false},
        {"Corsair Vengeance Shugo Series DDR5", {0x0A00, 0x0A01, 0x0A10, 0x0A11}, 10, false},
        {"Corsair Vengeance RGB RS DDR5", {0x0B00, 0x0B01}, 6, false},
    };
    ASSERT_EQ(CORSAIR_DRAM_MODEL_COUNT, std::size(rows));
    for(size_t i = 0; i < std::size(rows); i++)
    {
        const Row&              r = rows[i];
        const CorsairDRAMModel& m = CORSAIR_DRAM_MODELS[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(std::string(m.name), r.name);
        std::vector<uint16_t> ids(r.ids);
        // Padding with zeros compares the whole slot array, so an additional id in the table fails
        // the test just as a missing one does.
        ids.resize(CorsairDRAMModel::PRODUCT_ID_SLOTS, 0);
        EXPECT_EQ(std::vector<uint16_t>(m.product_ids, m.product_ids + CorsairDRAMModel::PRODUCT_ID_SLOTS), ids);
        EXPECT_EQ(m.led_count, r.leds);
        EXPECT_EQ(m.reversed, r.reversed);
        for(uint16_t id : r.ids)
        {
            EXPECT_EQ(CorsairDRAMModelIndex(id), i) << id;
        }
    }
}

TEST(CorsairDRAMTest, DirectFrames)
{
    const std::string zeros_12 = "00 00 00 00 00 00 00 00 00 00 00 00";
    const std::string zeros_15 = "00 00 00 " + zeros_12;
    // A frame is the LED count, three bytes per LED and one closing byte. That makes 32 bytes for
    // 10 LEDs, 38 for 12 and 20 for 6. The first 32 go to command 0x31 and the rest to 0x32. With
    // 12 LEDs the split falls inside a colour: LED 1 sends 04 in the first block and 05 06 in the
    // second.
    struct Case
    {
        const char*              what;
        uint16_t                 product_id;
        bool                     fail_block;
        std::vector<std::string> traffic;
        // Being last and having a default lets the rows that light only the first LED leave it
        // out.
        void (*paint)(RGBController&) = FirstLEDColour;
    };
    const Case cases[] = {
        {"10 LEDs, each its own colour, red first", 0x0100, false,
         {"W block 31 n=32 0a 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 7c"}, EveryLEDItsOwnColour},
        {"12 LEDs, reversed, each its own colour", 0x0200, false,
         {"W block 31 n=32 0c 22 23 24 1f 20 21 1c 1d 1e 19 1a 1b 16 17 18 13 14 15 10 11 12 0d 0e 0f 0a 0b 0c 07 08 09 04", "W block 32 n=6 05 06 01 02 03 41"}, EveryLEDItsOwnColour},
        {"10 LEDs: exactly one 32-byte block", 0x0100, false,
         {"W block 31 n=32 0a 11 22 33 " + zeros_12 + " " + zeros_15 + " 5a"}},
        {"12 LEDs, reversed: 38 bytes as 32 and 6, the first LED last", 0x0200, false,
         {"W block 31 n=32 0c " + zeros_15 + " " + zeros_15 + " 00", "W block 32 n=6 00 00 11 22 33 82"}},
        {"6 LEDs: the 20-byte frame is followed by zeros in the block", 0x0400, false,
         {"W block 31 n=32 06 11 22 33 " + zeros_15 + " c3 " + zeros_12}},
        {"a failed block goes out as word writes, five bytes a pair", 0x0100, true,
         {"W block 31 n=32 0a 11 22 33 " + zeros_12 + " " + zeros_15 + " 5a !", "W word 92 110a",
          "W word a2 0033", "W word a0 0000", "W word a0 0000", "W word a0 0000", "W word a0 0000", "W word a0 0000",
          "W word a0 0000", "W word a0 0000", "W word a0 0000", "W word a0 0000", "W word a0 0000",
          "W word a0 5a00"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Module m(c.product_id);
        if(c.fail_block)
        {
            // Only the next block write fails. The log marks it with "!" and the same 32 bytes
            // follow as words, low byte first: 110a carries 0a and 11, 0033 carries 33 and 00. The
            // byte between them, 22, travels as the last hex digits of commands 92 and a2. Six
            // such pairs carry 30 bytes, and a single word carries the last two, 00 and 5a.
            m.bus.FailNext(SimOp::BlockData);
        }
        EXPECT_EQ(m.TrafficOf(c.paint), c.traffic);
        // Direct frames go out without any pause, whether as blocks or as words.
        EXPECT_TRUE(m.clock.Sleeps().empty());
    }
}

TEST(CorsairDRAMTest, DirectNeedsProtocolVersionFour)
{
    // The module starts in direct colours; below version 4 it has no direct frame.
    Module      m(0x0100, 3);
    LogRecorder log;
    // Custom is the active mode here, but it has not been sent to the module, so the colour update
    // still takes the direct path and is dropped with an error.
    EXPECT_TRUE(m.TrafficOf(FirstLEDColour).empty());
    EXPECT_TRUE(log.Has(LL_ERROR, "[Corsair DRAM] Protocol version 3 tried to use direct mode, ignoring"));
}

TEST(CorsairDRAMTest, EffectTraffic)
{
    const std::string stream_zeros = "00 00 00 00 00 00 00 00";
    const std::string color_black  = "00 00 00 ff";
    // Nine black LEDs complete a 10-LED stream with one lit LED, and eleven complete a 12-LED one.
    // Every entry begins with a space, so a stream that starts with black has to drop the first
    // character.
    std::string       black_9, black_11;
    for(int i = 0; i < 11; i++)
    {
        (i < 9 ? black_9 : black_11) += " " + color_black;
    }
    black_11 = black_9 + black_11;
    // An effect stream has 20 bytes: mode, speed, whether colours are given, direction, two
    // colours each followed by brightness, and eight zeros. Mode settings are changed before the
    // mode is selected, so that one upload carries them all.
    struct Case
    {
        const char*                         what;
        uint16_t                            product_id;
        std::function<void(Module&)>        act;
        std::vector<std::string>            traffic;
    };
    const Case cases[] = {
        // A mode without directions keeps direction 0, Left: code 2.
        {"two colours, speed and brightness", 0x0100, [](Module& m) {
             int index = ModeIndex(*m.dev, "Color Shift");
             m.dev->SetModeColor(index, 0, ToRGBColor(0xFF, 0, 0));
             m.dev->SetModeColor(index, 1, ToRGBColor(0, 0, 0xFF));
             m.dev->SetModeSpeed(index, 1);
             m.dev->SetModeBrightness(index, 0x80);
             m.Select("Color Shift");
         },
         Committed("00 01 01 02 ff 00 00 80 00 00 ff 80 " + stream_zeros, "f1", "01")},
        {"random colours send byte 2 as 0 and no colour", 0x0100, [](Module& m) {
             // The colour set here must not reach the bus: random mode sends both colours as
             // black, while their brightness bytes stay at ff.
             int index = ModeIndex(*m.dev, "Color Shift");
             m.dev->SetModeColor(index, 0, ToRGBColor(0xFF, 0, 0));
             m.dev->SetModeColorMode(index, MODE_COLORS_RANDOM);
             m.Select("Color Shift");
         },
         Committed("00 00 00 02 00 00 00 ff 00 00 00 ff " + stream_zeros, "c1", "01")},
        {"one colour: colour 2 goes as black", 0x0100, [](Module& m) {
             m.dev->SetModeColor(ModeIndex(*m.dev, "Marquee"), 0, ToRGBColor(0x12, 0x34, 0x56));
             m.Select("Marquee");
         },
         Committed("07 00 01 02 12 34 56 ff 00 00 00 ff " + stream_zeros, "b7", "01")},
        {"no colours, direction Down", 0x0100, [](Module& m) { m.Select("Rainbow Wave"); },
         Committed("03 00 01 01 00 00 00 00 00 00 00 00 " + stream_zeros, "50", "01")},
        {"after an effect, colours go as effect colours", 0x0100, [](Module& m) {
             m.Select("Custom");
             // The mode change has to finish before the log is cleared, or its own traffic could
             // land among the expected colour bytes.
             EXPECT_TRUE(WaitForDeviceIdle(*m.dev));
             m.bus.ClearLog();
             FirstLEDColour(*m.dev);
         },
         Committed("11 22 33 ff" + black_9, "99", "02")},
        {"a reversed module's effect colours start with the last LED", 0x0200, [](Module& m) {
             m.Select("Custom");
             EXPECT_TRUE(WaitForDeviceIdle(*m.dev));
             m.bus.ClearLog();
             FirstLEDColour(*m.dev);
         },
         Committed(black_11.substr(1) + " 11 22 33 ff", "47", "02")},
        {"a CRC the module got wrong leaves the stream uncommitted", 0x0100, [](Module& m) {
             // The true CRC of this stream is 50, as the Rainbow Wave case above shows, so a reply
             // of 00 must stop the upload before the write to 0x82 and the status poll.
             m.chip->crc_reply = 0x00;
             m.Select("Rainbow Wave");
         },
         {"W byte_data 0b 00", "W byte_data 21 00", "stream 03 00 01 01 00 00 00 00 00 00 00 00 " + stream_zeros,
          "R byte_data 42 -> 00"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Module m(c.product_id);
        EXPECT_EQ(m.TrafficOf([&](RGBController&) { c.act(m); }), c.traffic);
    }
}

TEST(CorsairDRAMTest, DirectionCodes)
{
    // Horizontal shares its code with Right, and Vertical shares its code with Down.
    struct Case
    {
        const char* mode;
        uint32_t    direction;
        const char* code;
    };
    const Case cases[] = {
        {"Color Wave", MODE_DIRECTION_UP, "00"},    {"Color Wave", MODE_DIRECTION_DOWN, "01"},
        {"Color Wave", MODE_DIRECTION_LEFT, "02"},  {"Color Wave", MODE_DIRECTION_RIGHT, "03"},
        {"Visor", MODE_DIRECTION_HORIZONTAL, "03"}, {"Visor", MODE_DIRECTION_VERTICAL, "01"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.direction));
        Module m(0x0100);
        std::vector<std::string> traffic = m.TrafficOf([&](RGBController& dev) {
            dev.SetModeDirection(ModeIndex(dev, c.mode), c.direction);
            m.Select(c.mode);
        });
        // The first two entries are the resets, so the stream is entry 2. A shorter log must end
        // the test here before it is indexed.
        ASSERT_GE(traffic.size(), 3u);
        // "stream mode speed given direction ..."
        EXPECT_EQ(traffic[2].substr(16, 2), c.code) << traffic[2];
    }
}

TEST(CorsairDRAMTest, WaitReadyPollsUpToFiveTimes)
{
    struct Case
    {
        const char*         what;
        std::deque<uint8_t> statuses;
        int                 fail_reads;
        bool                ready;
        size_t              polls;
    };
    // Bit 0x08 alone means busy, which is why 0xF7, every other bit set, is ready at once. The
    // last row queues six busy replies for five polls, so a sixth poll would show up in the log
    // count.
    const Case cases[] = {
        {"ready at once", {}, 0, true, 1},
        {"busy twice", {0x08, 0x08}, 0, true, 3},
        {"other bits do not count", {0xF7}, 0, true, 1},
        {"a failed read counts as busy", {}, 1, true, 2},
        {"never ready", {0x08, 0x08, 0x08, 0x08, 0x08, 0x08}, 0, false, 5},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeClock      clock;
        SimulatedSMBus bus;
        auto&          chip = bus.Add<CorsairDRAMChip>(MODULE);
        CorsairDRAMController controller(&bus, MODULE);
        bus.ClearLog();
        chip.statuses = c.statuses;
        // The failed read is logged too and takes nothing from the status queue, so one failure
        // followed by a ready reply counts as two polls.
        bus.FailNext(SimOp::ByteData, c.fail_reads);
        EXPECT_EQ(controller.WaitReady(), c.ready);
        EXPECT_EQ(bus.Log().size(), c.polls);
        // Each poll that is not ready is followed by 10 ms, including the last one when the module
        // never becomes ready. Busy twice gives 3 polls and 2 sleeps; never ready gives 5 of each.
        EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(c.polls - (c.ready ? 1 : 0), 10ms));
    }
}

TEST(CorsairDRAMTest, ModeUpdateWaitsForTheModule)
{
    Module m(0x0100);
    // One busy reply causes the 10 ms wait between polls. The 15 ms after it belong to the mode
    // change, which also takes them for Direct, where nothing is sent.
    m.chip->statuses = {0x08};
    m.TrafficOf([&](RGBController&) { m.Select("Rainbow"); });
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(m.clock.Sleeps(), (std::vector<Clock::duration>{10ms, 15ms}));
    m.clock.ClearSleeps();
    m.bus.ClearLog();
    EXPECT_TRUE(m.TrafficOf([&](RGBController&) { m.Select("Direct"); }).empty());
    EXPECT_EQ(m.clock.Sleeps(), std::vector<Clock::duration>{15ms});
    // After Direct the colours go as the direct frame.
    std::vector<std::string> traffic = m.TrafficOf(FirstLEDColour);
    // The log was not cleared after selecting Direct, so a count of one also confirms that the
    // selection left no late traffic.
    ASSERT_EQ(traffic.size(), 1u);
    EXPECT_EQ(traffic[0].substr(0, 16), "W block 31 n=32 ");
}

namespace
{
// Every detection test gets its own fake clock and log recorder, so the pauses between probes cost
// no real time and the refusal messages can be checked.
class CorsairDRAMDetectionTest : public I2CFamilyDetectionTest<&DetectCorsairDRAMControllers>
{
protected:
    FakeClock   clock;
    LogRecorder log;
};
}

TEST_F(CorsairDRAMDetectionTest, RegisteredBusWide)
{
    const I2CBusWideRegistration rows[] = {{"Corsair DRAM"}};
    ASSERT_NO_FATAL_FAILURE(ExpectI2CBusWideRegistrations(bus_wide_records, rows));
}

TEST_F(CorsairDRAMDetectionTest, EmptyChipsetBusCostsSixteenProbes)
{
    SimulatedSMBus& chipset = AddChipsetBus();
    // This bus carries different ids and must be passed over completely: no probe, no sleep and no
    // "Testing" line.
    SimulatedSMBus& other   = AddChipsetBus(0x1002, 0x790B);
    RunPass();
    EXPECT_TRUE(ControllerNames().empty());
    std::vector<std::string> probes = chipset.Log();
    // Two ranges of eight addresses are tried, 0x58 to 0x5F first and then 0x18 to 0x1F. A failed
    // read of 0x43 ends the attempt at that address, so an empty bus costs one read and one 10 ms
    // pause for each.
    ASSERT_EQ(probes.size(), 16u);
    EXPECT_EQ(probes[0], "58 R byte_data 43 !");
    EXPECT_EQ(probes[7], "5f R byte_data 43 !");
    EXPECT_EQ(probes[8], "18 R byte_data 43 !");
    EXPECT_EQ(probes[15], "1f R byte_data 43 !");
    EXPECT_TRUE(other.Log().empty());
    EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(16, 10ms));
    EXPECT_TRUE(log.Has(LL_DEBUG, "[Corsair DRAM] Testing bus 0"));
    EXPECT_FALSE(log.Has(LL_DEBUG, "[Corsair DRAM] Testing bus 1"));
}

TEST_F(CorsairDRAMDetectionTest, IdentificationBytes)
{
    struct Case
    {
        uint8_t     address;
        uint8_t     ident_1, ident_2;
        bool        fail_ident_2;
        const char* refusal;   // Debug line, null when the module is built
    };
    // The accepted rows take one address from each range. The refused ones fail on the first byte,
    // on the second byte, and on a second read that gets no answer, which is reported as -1 and so
    // printed as FFFFFFFF.
    const Case cases[] = {
        {0x59, 0x1B, 0x03, false, nullptr},
        {0x1F, 0x1C, 0x01, false, nullptr},
        {0x5A, 0x1D, 0x04, false, "[Corsair DRAM] Failed: expected 0x1A, 0x1B, or 0x1C, got 001D"},
        {0x5B, 0x1A, 0x02, false, "[Corsair DRAM] Failed: expected 0x01, 0x03, or 0x04, got 0002"},
        {0x5C, 0x1A, 0x04, true, "[Corsair DRAM] Failed: expected 0x01, 0x03, or 0x04, got FFFFFFFF"},
    };
    std::vector<std::string> expected;
    for(const Case& c : cases)
    {
        // Each module sits alone on its own bus, so the result order follows the order of the
        // cases and one refusal cannot affect another module.
        SimulatedSMBus& bus  = AddChipsetBus();
        auto&           chip = bus.Add<CorsairDRAMChip>(c.address);
        chip.info            = Info(0x0B00, 4);
        chip.ident_1         = c.ident_1;
        chip.ident_2         = c.ident_2;
        chip.answers_ident_2 = !c.fail_ident_2;
        if(!c.refusal)
        {
            char location[64];
            // The locations are built from the bus name in the adapter's own format, with the
            // address in upper-case hex such as 0x1F.
            std::snprintf(location, sizeof(location), "I2C: %s, address 0x%02X", bus.device_name, c.address);
            expected.push_back(location);
        }
    }
    RunPass();
    EXPECT_EQ(ControllerLocations(), expected);
    // Two names for five modules confirm that a refused module leaves no controller behind. The
    // name itself comes from product id 0x0B00.
    EXPECT_EQ(ControllerNames(), std::vector<std::string>(2, "Corsair Vengeance RGB RS DDR5"));
    for(const Case& c : cases)
    {
        if(c.refusal)
        {
            EXPECT_TRUE(log.Has(LL_DEBUG, c.refusal)) << c.refusal;
        }
    }
}
