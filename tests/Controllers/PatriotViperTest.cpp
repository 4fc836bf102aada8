/*
 * Tests two Patriot memory drivers, Viper and Viper Steel, on a simulated SMBus. The detection
 * tests put SPD images and a register chip at 0x77 on chipset buses, run one pass over them and
 * compare log lines and the devices found per bus. The others drive a controller or its
 * RGBController directly and compare the byte writes, printed as pairs by ByteDataWrites, with
 * text built from START, APPLY and RANDOM. The effect thread is tested on a watched clock: wait
 * for its pause, take the traffic, then move the clock on, in that order.
 */
#include "AdapterHelpers.h"
#include "AdapterTables.h"
#include "Backstop.h"
#include "FakeClock.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "ZoneRows.h"
#include "PauseWatchClock.h"
#include "SMBusTraffic.h"
#include "SimulatedSMBus.h"
#include "SimulatedSpd.h"

#include "Controllers/PatriotViperController/PatriotViperController.h"
#include "Controllers/PatriotViperController/PatriotViperControllerDetect.h"
#include "Controllers/PatriotViperController/RGBController_PatriotViper.h"
#include "Controllers/PatriotViperSteelController/PatriotViperSteelController.h"
#include "Controllers/PatriotViperSteelController/PatriotViperSteelControllerDetect.h"
#include "Controllers/PatriotViperSteelController/RGBController_PatriotViperSteel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
constexpr uint8_t CONTROLLER = 0x77;

// Manufacturer-specific SPD data start at DDR4 byte 353.
constexpr size_t MANUFACTURER_DATA = 353;

// A DDR4 image with a Patriot JEDEC id (0x8501 Viper, 0xFF7E Steel) and these
// first manufacturer bytes.
std::vector<uint8_t> PatriotImage(const std::string& maker_bytes, bool steel)
{
    // The second id byte is one more than the low byte of the id the detector registers for: 85 02
    // goes with 0x8501, ff 7f with 0xFF7E.
    std::vector<uint8_t> image = steel ? Ddr4SpdImage(0xFF, 0x7F, "PVS416G400C9K")
                                       : Ddr4SpdImage(0x85, 0x02, "PVR416G360C8K");
    // Overwrites as many bytes as the text has and leaves the rest of the image alone. "MICSYS_"
    // fills bytes 353 to 359, so byte 360, where "MICSYS_D" has its last letter, keeps the value
    // the image came with.
    std::copy(maker_bytes.begin(), maker_bytes.end(), image.begin() + MANUFACTURER_DATA);
    return image;
}

struct Slot
{
    int         slot;
    std::string maker_bytes;
};

// A detection pass over chipset buses with Patriot modules in the slots given.
template <auto Detect>
class PatriotDetectionTest : public I2CFamilyDetectionTest<Detect>
{
protected:
    // Builds one bus for a test case. Modules sit at 0x50 plus their slot, so slot 2 answers at
    // 0x52. Without `controller` nothing is put at 0x77, which makes the detector's quick write
    // there fail. The base class depends on the template argument, hence the `this->` on its
    // members.
    SimulatedSMBus& ChipsetBus(const std::vector<Slot>& modules, bool controller, bool steel)
    {
        SimulatedSMBus& bus = this->AddChipsetBus();
        Ddr4SpdSet      spd(bus);
        for(const Slot& s : modules)
        {
            spd.AddModule(static_cast<uint8_t>(0x50 + s.slot), PatriotImage(s.maker_bytes, steel));
        }
        if(controller)
        {
            bus.Add<RegisterFileChip>(CONTROLLER);
        }
        return bus;
    }

    // Per case bus: "zones|LEDs" of the device found there, if any.
    std::vector<std::string> FoundOn(const SimulatedSMBus& bus)
    {
        // A device with one zone and five LEDs reads as its location followed by "|1|5", so one
        // string comparison covers place and size. An empty list means that the bus gave no
        // device.
        return LocationsOnBus(this->ControllerTexts([](RGBController& d) {
            return d.GetLocation() + "|" + std::to_string(d.GetZoneCount()) + "|" + std::to_string(d.GetLEDCount());
        }),
                              bus);
    }

    FakeClock clock;   // the SPD settle pauses return at once
};

using PatriotViperDetectionTest      = PatriotDetectionTest<&DetectPatriotViperControllers>;
using PatriotViperSteelDetectionTest = PatriotDetectionTest<&DetectPatriotViperSteelControllers>;
}

TEST_F(PatriotViperDetectionTest, RegisteredForPatriotDDR4Slots)
{
    const I2CDIMMRegistration rows[] = {{"Patriot Viper", 0x8501, 0x0C}};
    ExpectI2CDIMMRegistrations(dimm_records, rows);
}

TEST_F(PatriotViperDetectionTest, ModulesCountByTheirManufacturerBytes)
{
    struct Case
    {
        const char*              what;
        std::vector<Slot>        slots;
        bool                     controller;
        std::vector<std::string> slot_lines;
        bool                     found;
    };
    // Two matching modules still make one device, since both are driven through the one controller
    // at 0x77. In the last row the module bytes are right, yet no slot line is expected: the
    // failed write ends the work on that bus before a module is reported.
    const Case cases[] = {
        {"slots 0 and 2 make one device with one zone", {{0, "MICSYS_D"}, {2, "MICSYS_D"}}, true,
         {"[Patriot Viper] The RAM module detected in slot 0", "[Patriot Viper] The RAM module detected in slot 2"},
         true},
        {"a module with other bytes does not count", {{1, "MICSYS_E"}, {3, "MICSYS_D"}}, true,
         {"[Patriot Viper] The RAM module detected in slot 3"}, true},
        {"no module carries the bytes", {{0, "MICSYS_"}}, true, {}, false},
        {"the quick write to 0x77 fails", {{0, "MICSYS_D"}}, false, {}, false},
    };
    std::vector<SimulatedSMBus*> case_buses;
    std::vector<std::string>     slot_lines, write_lines;
    for(const Case& c : cases)
    {
        // The buses are all added before the single pass, and the expected lines are gathered in
        // the same order, because the log is compared as one sequence across the cases.
        case_buses.push_back(&ChipsetBus(c.slots, c.controller, false));
        slot_lines.insert(slot_lines.end(), c.slot_lines.begin(), c.slot_lines.end());
        // A failed write returns -1, which prints as FFFFFFFF in 32-bit hex.
        write_lines.push_back(c.controller ? "[Patriot Viper] Writing at address 77, res=00"
                                           : "[Patriot Viper] Writing at address 77, res=FFFFFFFF");
    }
    LogRecorder log;
    RunPass();
    // The pass takes the buses in turn.
    EXPECT_EQ(log.Texts(LL_DEBUG, "[Patriot Viper] The RAM module detected"), slot_lines);
    EXPECT_EQ(log.Texts(LL_DEBUG, "[Patriot Viper] Writing at address"), write_lines);
    EXPECT_EQ(log.Count(LL_DEBUG, "[Patriot Viper] Testing bus"), std::size(cases));
    for(size_t i = 0; i < std::size(cases); i++)
    {
        SCOPED_TRACE(cases[i].what);
        std::vector<std::string> expected;
        if(cases[i].found)
        {
            expected.push_back("I2C: " + BusName(case_buses[i]) + ", address 0x77|1|5");
        }
        EXPECT_EQ(FoundOn(*case_buses[i]), expected);
    }
}

namespace
{
struct ViperBus
{
    SimulatedSMBus bus;

    ViperBus()
    {
        bus.Add<RegisterFileChip>(CONTROLLER);
    }

    // The writes since the last call.
    std::string Taken()
    {
        // Reading and clearing are two steps, so a write that lands between them is lost. Call
        // this while nothing else uses the bus; the thread tests first wait until the effect
        // thread is in a pause.
        std::string out = ByteDataWrites(bus, CONTROLLER);
        bus.ClearLog();
        return out;
    }
};

// Each pair is one byte write, register first and then value. The driver uses both halves for
// data: a colour 11 22 33 for LED 0 goes out as (3b 11) (22 33), with green in the register place.
const std::string START  = "(ff ff) (ff ff) (01 04) (00 00)";
const std::string APPLY  = "(03 aa) (00 00) (03 fa) (00 00)";
// The same bytes as selecting mode 0 at speed 0. With random colour they go out ahead of the
// effect itself.
const std::string RANDOM = START + " (03 00) (00 00) " + APPLY;
}

namespace
{
// Both module kinds name their five LEDs the same way.
const std::vector<std::string> FIVE_LEDS = {"Patriot Viper RGB LED 1", "Patriot Viper RGB LED 2",
                                            "Patriot Viper RGB LED 3", "Patriot Viper RGB LED 4",
                                            "Patriot Viper RGB LED 5"};
}

TEST(PatriotViperTest, IdentityAndZone)
{
    ViperBus                   v;
    RGBController_PatriotViper dev(new PatriotViperController(&v.bus, CONTROLLER, 0x05));
    EXPECT_EQ(dev.GetName(), "Patriot Viper RGB");
    EXPECT_EQ(dev.GetVendor(), "Patriot");
    EXPECT_EQ(dev.GetDescription(), "Patriot Viper Device");
    EXPECT_EQ(dev.GetLocation(), "I2C: " + BusName(&v.bus) + ", address 0x77");
    EXPECT_EQ(dev.GetDeviceType(), DEVICE_TYPE_DRAM);
    EXPECT_EQ(dev.GetModeName(dev.GetActiveMode()), "Direct");
    ASSERT_EQ(dev.GetZoneCount(), 1u);
    EXPECT_EQ(dev.GetZoneName(0), "Patriot Viper RGB");
    EXPECT_EQ(dev.GetZoneType(0), ZONE_TYPE_LINEAR);
    ASSERT_EQ(dev.GetLEDCount(), 5u);
    EXPECT_EQ(LEDNames(dev), FIVE_LEDS);
    // Hides the traffic string of the same name inside this test.
    const uint32_t RANDOM  = MODE_COLORS_RANDOM;
    // The values jump from 6 to 8. The number 7 is what the Direct sequence writes after 03, and
    // CommandSequences expects SetMode to refuse it.
    const ModeRow  modes[] = {
        {"Direct", 0xFFFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Dark", 0, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Breathing", 1, 0xA0, 0, 0, 0, RANDOM, 0, 6, 6, 6},
        {"Viper", 2, 0xA0, 0, 0, 0, RANDOM, 0, 60, 60, 60},
        {"Heartbeat", 3, 0xA0, 0, 0, 0, RANDOM, 0, 60, 60, 60},
        {"Marquee", 4, 0xA0, 0, 0, 0, RANDOM, 0, 60, 60, 60},
        {"Raindrop", 5, 0xA1, 0, 0, 0, RANDOM, 0, 200, 20, 100},
        {"Aurora", 6, 0x80, 0, 0, 0, RANDOM, 0, 60, 60, 60},
        {"Neon", 8, 0x80, 0, 0, 0, RANDOM, 0, 60, 60, 60},
    };
    ExpectModeRows(dev.modes, modes);
    EXPECT_EQ(v.Taken(), "") << "building the device sends nothing";
}

// Everything here goes out without the effect thread.
TEST(PatriotViperTest, CommandSequences)
{
    struct Case
    {
        const char*                                 what;
        std::function<void(PatriotViperController&)> act;
        std::string                                 traffic;
    };
    // Speeds show up in hex as the register of the second pair: 150 becomes (96 00), 9 becomes (09
    // 00). LED registers start at 3b, so LED 4 is written at 3f. Direct sends no APPLY, unlike the
    // effects.
    const Case cases[] = {
        {"Raindrop with random colour: the reset, then the module's own effect at speed 150",
         [](PatriotViperController& c) { c.SetMode(5, 150, MODE_COLORS_RANDOM); },
         RANDOM + " " + START + " (03 05) (96 00) " + APPLY},
        {"Dark without random colour", [](PatriotViperController& c) { c.SetMode(0, 9, MODE_COLORS_NONE); },
         START + " (03 00) (09 00) " + APPLY},
        {"Direct", [](PatriotViperController& c) { c.SetDirect(); }, START + " (03 07) (00 00)"},
        {"a direct colour of LED 4", [](PatriotViperController& c) { c.SetLEDColorDirect(4, 0x11, 0x22, 0x33); },
         "(3f 11) (22 33)"},
        {"an effect colour carries the stored mode and speed",
         [](PatriotViperController& c) {
             // The mode is set without random colour, so no reset precedes it. Its mode 5 and
             // speed 0x40 have to come back in the colour sequence that follows, between the
             // colour pairs and APPLY.
             c.SetMode(5, 0x40, MODE_COLORS_NONE);
             c.SetLEDColorEffect(1, 0x11, 0x22, 0x33);
         },
         START + " (03 05) (40 00) " + APPLY + " " + START + " (3c 11) (22 33) (03 05) (40 00) " + APPLY},
        {"a mode code the effect table lacks is refused: no traffic, no thread",
         [](PatriotViperController& c) { c.SetMode(7, 0, MODE_COLORS_RANDOM); }, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ViperBus               v;
        PatriotViperController viper(&v.bus, CONTROLLER, 0x01);
        c.act(viper);
        EXPECT_EQ(v.Taken(), c.traffic);
    }
}

TEST(PatriotViperTest, AdapterUpdates)
{
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> before;   // traffic not recorded
        std::function<void(RGBController&)> act;
        std::string                         traffic;
    };
    const auto select_direct = [](RGBController& d) { d.SetActiveMode(ModeIndex(d, "Direct")); };
    const auto select_dark   = [](RGBController& d) { d.SetActiveMode(ModeIndex(d, "Dark")); };
    // In Direct five LEDs cost ten writes and nothing else; LED 3 with colour 03 13 23 gives (3e
    // 03) (13 23). In another mode the colour is wrapped in START, the mode with its speed, and
    // APPLY, so the same call sends far more.
    const Case cases[] = {
        {"selecting Direct", nullptr, select_direct, START + " (03 07) (00 00)"},
        {"in Direct the LEDs go out as colours alone", select_direct,
         [](RGBController& d) {
             for(uint32_t n = 0; n < 5; n++)
             {
                 d.SetColor(n, ToRGBColor(n, 0x10 + n, 0x20 + n));
             }
             d.UpdateLEDs();
         },
         "(3b 00) (10 20) (3c 01) (11 21) (3d 02) (12 22) (3e 03) (13 23) (3f 04) (14 24)"},
        {"outside Direct a single LED goes out with its mode", select_dark,
         [](RGBController& d) {
             d.SetColor(2, ToRGBColor(0xaa, 0xbb, 0xcc));
             d.UpdateSingleLED(2);
         },
         START + " (3d aa) (bb cc) (03 00) (00 00) " + APPLY},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ViperBus                   v;
        RGBController_PatriotViper dev(new PatriotViperController(&v.bus, CONTROLLER, 0x01));
        if(c.before)
        {
            // The result is dropped on purpose: the preparation has its own traffic, which must
            // not show up in the comparison.
            BusTraffic(v.bus, dev, c.before);
        }
        EXPECT_EQ(ByteDataWrites(BusTraffic(v.bus, dev, c.act), CONTROLLER), c.traffic);
    }
}

// The effect thread's frames and pauses: what goes out before each pause, and
// the pause the thread then takes (the test moves the clock on by it).
TEST(PatriotViperThreadTest, FramesAndPauses)
{
    struct Pause
    {
        std::string     traffic;
        Clock::duration pause;
    };
    struct Case
    {
        const char*        what;
        uint8_t            mode, speed;
        std::vector<Pause> passes;
    };
    // In (03 06) (3c 02) the second pair holds speed 60 and step 2; in (03 aa) (05 00) it holds
    // frame 5. Viper shows how they interlock: frame 0, 3000 ms, frames 1 to 4 in one go, 1000 ms,
    // frame 5, 590 ms, frame 6, 7000 ms, and then step 1 starts again at frame 0. The reset stands
    // in the first entry alone.
    const Case cases[] = {
        {"Breathing runs at speed 6 whatever is asked", 1, 99,
         {{RANDOM + " (03 01) (06 00) (03 aa) (00 00)", 3000ms},
          {"(03 aa) (01 00)", 3000ms},
          {"(03 01) (06 01) (03 aa) (00 00)", 3000ms}}},
        {"Aurora sends its step before every frame, steps 0 to 4 and round again", 6, 0,
         {{RANDOM + " (03 06) (3c 00) (03 aa) (00 00)", 300ms},
          {"(03 06) (3c 01) (03 aa) (00 00)", 300ms},
          {"(03 06) (3c 02) (03 aa) (00 00)", 300ms},
          {"(03 06) (3c 03) (03 aa) (00 00)", 300ms},
          {"(03 06) (3c 04) (03 aa) (00 00)", 300ms},
          {"(03 06) (3c 00) (03 aa) (00 00)", 300ms}}},
        {"Viper: frames 1 to 3 follow at once", 2, 0,
         {{RANDOM + " (03 02) (3c 00) (03 aa) (00 00)", 3000ms},
          {"(03 aa) (01 00) (03 aa) (02 00) (03 aa) (03 00) (03 aa) (04 00)", 1000ms},
          {"(03 aa) (05 00)", 590ms},
          {"(03 aa) (06 00)", 7000ms},
          {"(03 02) (3c 01) (03 aa) (00 00)", 3000ms}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Locals are destroyed in reverse order, so the controller goes before the bus and the
        // clock that its thread uses. Keep it declared last.
        PauseWatchClock        clock;
        ViperBus               v;
        PatriotViperController viper(&v.bus, CONTROLLER, 0x01);
        viper.SetMode(c.mode, c.speed, MODE_COLORS_RANDOM);
        for(size_t i = 0; i < c.passes.size(); i++)
        {
            SCOPED_TRACE("pause " + std::to_string(i));
            // The traffic is read while the thread rests in the pause. Advancing first would let
            // the next frame start and mix into this entry.
            ASSERT_TRUE(clock.WaitForPause(c.passes[i].pause));
            EXPECT_EQ(v.Taken(), c.passes[i].traffic);
            clock.Advance(c.passes[i].pause);
        }
    }
}

TEST(PatriotViperThreadTest, ModeChangeEndsTheLongPauseAtOnce)
{
    PauseWatchClock        clock;
    ViperBus               v;
    PatriotViperController viper(&v.bus, CONTROLLER, 0x01);
    viper.SetMode(2, 0, MODE_COLORS_RANDOM);
    // Walks the thread through the three shorter pauses of the Viper effect, up to the 7000 ms
    // one.
    for(Clock::duration pause : {3000ms, 1000ms, 590ms})
    {
        ASSERT_TRUE(clock.WaitForPause(pause));
        clock.Advance(pause);
    }
    ASSERT_TRUE(clock.WaitForPause(7000ms));
    v.Taken();
    const Clock::time_point before = clock.Now();

    // The change runs on a second thread so that a SetMode stuck behind the pause can be noticed.
    // In that case the failure is recorded and the clock moved on, since otherwise get() would
    // block for good.
    auto change = std::async(std::launch::async, [&] { viper.SetMode(0, 0, MODE_COLORS_NONE); });
    if(change.wait_for(BACKSTOP) != std::future_status::ready)
    {
        ADD_FAILURE() << "the mode change waited for the pause";
        clock.Advance(7000ms);
    }
    change.get();
    // Nobody advanced the clock, so the change cannot have been let through by the end of the
    // pause.
    EXPECT_EQ(clock.Now(), before);
    EXPECT_EQ(v.Taken(), START + " (03 00) (00 00) " + APPLY) << "and no frame after it";
}

// A colour update that comes while the thread sends a frame goes out after the
// whole frame, and as a whole itself.
TEST(PatriotViperThreadTest, HookSequencesAndFramesDoNotMix)
{
    PauseWatchClock        clock;
    ViperBus               v;
    PatriotViperController viper(&v.bus, CONTROLLER, 0x01);

    const std::thread::id   test_thread = std::this_thread::get_id();
    std::mutex              m;
    std::condition_variable cv;
    bool                    frame_begun = false;
    // The simulated bus calls this during a transfer, on the thread that makes it. The test
    // thread's own transfers pass straight through, and so do later ones of the effect thread;
    // just the first is held up.
    v.bus.during_transfer   = [&](uint8_t) {
        std::unique_lock<std::mutex> lock(m);
        if(std::this_thread::get_id() == test_thread || frame_begun)
        {
            return;
        }
        // The thread's first transfer: give the update time to queue for the bus.
        frame_begun = true;
        cv.notify_all();
        // Nothing notifies at this point, so it is a delay of up to 100 ms that gives up the mutex
        // meanwhile. The test thread needs that mutex to see frame_begun and to get through this
        // hook itself.
        cv.wait_for(lock, 100ms);
    };

    viper.SetMode(6, 0, MODE_COLORS_RANDOM);
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, BACKSTOP, [&] { return frame_begun; }));
    }
    viper.SetLEDColorEffect(0, 0x11, 0x22, 0x33);
    ASSERT_TRUE(clock.WaitForPause(300ms));
    // Order is the whole point: the frame's four writes stay together, and the colour sequence
    // follows complete from START to APPLY. An interleaved write would change the string.
    EXPECT_EQ(v.Taken(), RANDOM + " (03 06) (3c 00) (03 aa) (00 00) " + START + " (3b 11) (22 33) (03 06) (3c 00) " +
                             APPLY);
}

TEST_F(PatriotViperSteelDetectionTest, RegisteredForPatriotSteelDDR4Slots)
{
    const I2CDIMMRegistration rows[] = {{"Patriot Viper Steel", 0xFF7E, 0x0C}};
    ExpectI2CDIMMRegistrations(dimm_records, rows);
}

TEST_F(PatriotViperSteelDetectionTest, ModulesCountByPDA1AndFourZeros)
{
    using namespace std::string_literals;
    struct Case
    {
        const char*       what;
        std::vector<Slot> slots;
        bool              controller;
        size_t            slot_lines;
        bool              found;
    };
    // The `s` suffix keeps the embedded zeros; a plain literal would end at PDA1 and never set
    // bytes 4 to 7. The second row differs in byte 6 alone, and that is enough to reject the
    // module.
    const Case cases[] = {
        {"PDA1 and four zero bytes", {{1, "PDA1\0\0\0\0"s}}, true, 1, true},
        {"a non-zero byte among bytes 4 to 7", {{1, "PDA1\0\0\x01\0"s}}, true, 0, false},
        {"the quick write to 0x77 fails", {{1, "PDA1\0\0\0\0"s}}, false, 0, false},
    };
    std::vector<SimulatedSMBus*> case_buses;
    size_t                       slot_lines = 0;
    for(const Case& c : cases)
    {
        case_buses.push_back(&ChipsetBus(c.slots, c.controller, true));
        slot_lines += c.slot_lines;
    }
    LogRecorder log;
    RunPass();
    EXPECT_EQ(log.Count(LL_DEBUG, "[Patriot Viper Steel] The RAM module detected in slot 1"), slot_lines);
    EXPECT_EQ(log.Count(LL_DEBUG, "[Patriot Viper Steel] Testing bus"), std::size(cases));
    // The line is logged for a failed write as well, so the count matches the number of buses and
    // not the devices found.
    EXPECT_EQ(log.Count(LL_DEBUG, "[Patriot Viper Steel] Writing at address 77"), std::size(cases));
    for(size_t i = 0; i < std::size(cases); i++)
    {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(FoundOn(*case_buses[i]).size(), cases[i].found ? 1u : 0u);
    }
}

TEST(PatriotViperSteelTest, IdentityAndTraffic)
{
    ViperBus                        v;
    RGBController_PatriotViperSteel dev(new PatriotViperSteelController(&v.bus, CONTROLLER));
    EXPECT_EQ(dev.GetName(), "Patriot Viper Steel RGB");
    EXPECT_EQ(dev.GetVendor(), "Patriot");
    EXPECT_EQ(dev.GetDescription(), "Patriot Viper Steel Device");
    EXPECT_EQ(dev.GetLocation(), "I2C: " + BusName(&v.bus) + ", address 0x77");
    EXPECT_EQ(dev.type, DEVICE_TYPE_DRAM);
    ExpectDirectModeOnly(dev.modes, 0xFFFF);
    const ZoneRow zones[] = {{"Patriot Viper Steel RGB", ZONE_TYPE_LINEAR, 5, 5, 5, 0}};
    ExpectZoneRows(dev.zones, zones);
    ExpectLEDNamesWithValue(dev.leds, FIVE_LEDS, 0);

    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::string                         traffic;
    };
    // The rows share one device and run in order. The single-LED row sets no colour: its (1a 13)
    // (23 33) is what the full update left in LED 3, with registers counted from 17. Moving or
    // removing the first row breaks it.
    const Case cases[] = {
        {"a full update is ten transfers, LED by LED",
         [](RGBController& d) {
             for(uint32_t n = 0; n < 5; n++)
             {
                 d.SetColor(n, ToRGBColor(0x10 + n, 0x20 + n, 0x30 + n));
             }
             d.UpdateLEDs();
         },
         "(17 10) (20 30) (18 11) (21 31) (19 12) (22 32) (1a 13) (23 33) (1b 14) (24 34)"},
        {"a single LED", [](RGBController& d) { d.UpdateSingleLED(3); }, "(1a 13) (23 33)"},
        {"selecting Direct sends nothing", [](RGBController& d) { d.SetActiveMode(0); }, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ByteDataWrites(BusTraffic(v.bus, dev, c.act), CONTROLLER), c.traffic);
    }
}
