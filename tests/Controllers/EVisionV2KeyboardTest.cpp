/*
 * Tests the protocol and the adapters of the second-generation keyboards, EVision V2 and Endorfy
 * Omnis, against a keyboard simulated in memory. A frame written to the fake node reaches the
 * simulator's responder, which logs it, reads or changes its memory areas and returns the reply
 * that the controller then reads. The protocol tests call a controller directly, while the adapter
 * tests start from the detect functions and work through modes and colours. Most tests clear the
 * log, act, wait until the device is idle if the work is queued, and then compare the log or the
 * memory. Adapters have to be destroyed before the simulator and the test clock, because they
 * still send a request on their way out.
 */
#include "AdapterHelpers.h"
#include "AdapterTables.h"
#include "DetectionFixture.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "MatrixRows.h"
#include "ModeRows.h"
#include "PauseWatchClock.h"

#include "Controllers/EVisionKeyboardController/EVisionKeyboardControllerDetect.h"
#include "Controllers/EVisionKeyboardController/EVisionV2KeyboardController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// The node, the responder and the helpers that count reads and open handles all find each other by
// this path.
const std::string PATH = "/dev/hidraw31";

// A second-generation keyboard's memory behind the fake node: it answers
// every frame with the echo of its checksum, command and address, and logs
// each request as "cmd addr /length data" (data of writes, zeros at the end left out).
class SimulatedKeyboard
{
public:
    // The fields of a frame that tests care about, with the address already joined from its two
    // bytes.
    struct Request
    {
        uint8_t  command;
        uint16_t address;
        uint8_t  length;
    };
    using Tamper = std::function<void(const Request&, std::vector<uint8_t>& reply)>;

    // The responder keeps a pointer to this object. That is why the destructor takes it away again
    // and why the class can't be copied. Replacing the simulator with emplace works because the
    // optional destroys the old object first; the other way round, the old destructor would remove
    // the new responder.
    SimulatedKeyboard()
    {
        FakeHid::SetResponder(PATH, [this](const std::vector<uint8_t>& w) { return Answer(w); });
    }
    ~SimulatedKeyboard() { FakeHid::SetResponder(PATH, nullptr); }
    SimulatedKeyboard(const SimulatedKeyboard&)            = delete;
    SimulatedKeyboard& operator=(const SimulatedKeyboard&) = delete;

    // Returns a copy, so a test can look through the lines while another thread is still sending.
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return log;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        log.clear();
    }
    // The whole line has to match, data included. A write whose data is not all zeros is not
    // counted under its bare head.
    size_t Count(const std::string& line)
    {
        const std::vector<std::string> r = Requests();
        return static_cast<size_t>(std::count(r.begin(), r.end(), line));
    }

    // Byte 5 is the key count and the first two bytes are the signature. A test that wants other
    // values sets them before it opens the controller, which reads this block while it is being
    // built.
    std::array<uint8_t, 7>    info{0xAA, 0x55, 0, 0, 0, 126, 0};
    std::array<uint8_t, 256>  config{};
    // Ten custom slots of 512 bytes: slot 2 starts at 0x400 and slot 9 at 0x1200. A slot's colours
    // take 378 bytes for 126 key positions, so the rest of it stays unused.
    std::vector<uint8_t>      custom = std::vector<uint8_t>(10 * 512, 0);
    std::vector<uint8_t>      direct = std::vector<uint8_t>(512, 0);
    // A silent keyboard still logs each request; just the reply is missing. Tests can therefore
    // see what was tried before the controller gave up.
    bool                      silent = false;
    int                       foreign_before = 0;    // other input reports ahead of each answer
    Tamper                    tamper;

private:
    // Handles one written frame, from log line to reply. It may run on an adapter's own thread, so
    // the log and the memory are used under the mutex.
    std::vector<std::vector<uint8_t>> Answer(const std::vector<uint8_t>& w)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A report of another size or ID is neither logged nor answered.
        if(w.size() != 64 || w[0] != 0x04)
        {
            return {};
        }
        // The address is sent low byte first: 65 00 is 0x0065. The checksum in bytes 1 and 2 is
        // not verified here; the reply just echoes it, and one test compares it in the written
        // frame.
        const Request r{w[3], static_cast<uint16_t>(w[5] | (w[6] << 8)), w[4]};
        // A frame has room for 64 - 8 = 56 data bytes, so a larger length field must not carry the
        // copy past its end.
        std::vector<uint8_t> data(w.begin() + 8, w.begin() + 8 + std::min<size_t>(r.length, 56));
        std::vector<uint8_t> shown = data;
        const bool           write = r.command == 0x06 || r.command == 0x0B || r.command == 0x12;
        // A write of nothing but zeros loses all its data here and is logged as the bare head, for
        // example "06 0000 /1". The length in the head still tells how much was sent.
        while(!shown.empty() && shown.back() == 0)
        {
            shown.pop_back();
        }
        char head[32];
        std::snprintf(head, sizeof(head), "%02x %04x /%u", r.command, r.address, r.length);
        log.push_back(std::string(head) + (write && !shown.empty() ? " " + Hex(shown) : ""));
        if(silent)
        {
            return {};
        }
        std::vector<uint8_t> reply(64, 0);
        // Echoes the report ID, checksum, command, length and address. Byte 7, the status, stays
        // 0, which stands for success. Access then replaces the length with the number of bytes it
        // really handled.
        std::copy(w.begin(), w.begin() + 7, reply.begin());
        Access(r, data, reply);
        // The tamper comes last, so it can spoil any byte of a finished reply. It runs with the
        // mutex held: calling Requests, Clear or Count from it would deadlock.
        if(tamper)
        {
            tamper(r, reply);
        }
        // The foreign reports are filled with 0x01, so they differ from an answer in their very
        // first byte, which is 0x04 there.
        std::vector<std::vector<uint8_t>> out(static_cast<size_t>(foreign_before), std::vector<uint8_t>(64, 0x01));
        out.push_back(reply);
        return out;
    }

    // Does the memory side of a request. Reads copy from the chosen area into the reply, writes
    // copy the frame's data into it, and the length byte of the reply tells how many bytes were
    // reached.
    void Access(const Request& r, const std::vector<uint8_t>& data, std::vector<uint8_t>& reply)
    {
        // A request that runs past the end of its area gets nothing at all, not a shortened part.
        // For the 512 bytes of direct colours, 56 bytes at 504 would end at 560, so the span is
        // empty and the reply says 0 bytes.
        auto area = [&](std::span<uint8_t> mem, size_t at) -> std::span<uint8_t> {
            return at + r.length <= mem.size() ? mem.subspan(at, r.length) : std::span<uint8_t>();
        };
        std::span<uint8_t> target;
        bool               read = false;
        switch(r.command)
        {
        case 0x03:
            target = info;
            read   = true;
            break;
        case 0x05:
        case 0x06:
            target = area(config, r.address);
            read   = r.command == 0x05;
            break;
        case 0x0A:
        case 0x0B:
            target = area(custom, r.address);
            read   = r.command == 0x0A;
            break;
        case 0x12:
            target = area(direct, r.address);
            break;
        default:
            // Commands without memory behind them, such as the 01 and 02 around a stored change,
            // are acknowledged with 0 bytes.
            reply[4] = 0;
            return;
        }
        // The information block has 7 bytes and no address, so a longer request for it is answered
        // with 7.
        reply[4] = static_cast<uint8_t>(std::min<size_t>(target.size(), r.length));
        if(read)
        {
            std::copy_n(target.begin(), reply[4], reply.begin() + 8);
        }
        else
        {
            std::copy_n(data.begin(), std::min(data.size(), target.size()), target.begin());
        }
    }

    std::mutex               mutex;
    std::vector<std::string> log;
};

// The defaults are the EVision V2 model; the Endorfy tests pass their own IDs. The serial is the
// one the adapters have to report.
FakeHid::VirtualDevice Node(uint16_t vid = 0x320F, uint16_t pid = 0x5041)
{
    FakeHid::VirtualDevice v{PATH, vid, pid};
    v.interface_number = 1;
    v.usage_page       = 0xFF1C;
    v.serial_number    = L"V2-7";
    return v;
}

// The handle goes to the controller and no test closes it. Building the controller already causes
// traffic, so tests clear the log after this call.
std::unique_ptr<EVisionV2KeyboardController> OpenController(int model_kind = EVISION_V2_KEYBOARD)
{
    hid_device* dev = hid_open_path(PATH.c_str());
    return std::make_unique<EVisionV2KeyboardController>(dev, PATH.c_str(), model_kind, "kb");
}

// For tests that talk to a controller without an adapter. The simulator is set up after the reset,
// so its responder belongs to the fresh fake node.
class EVisionV2ProtocolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice(Node());
        sim.emplace();
    }
    void TearDown() override { FakeHid::Reset(); }

    std::optional<SimulatedKeyboard> sim;
};

// Adapters come from the detect functions, with the test's own settings store.
class EVisionV2AdapterTest : public DetectionFixture
{
protected:
    void SetUp() override
    {
        DetectionFixture::SetUp();
        sim.emplace();
    }
    void TearDown() override
    {
        // The adapters go while the simulator still answers, since the request they send when
        // destroyed would otherwise meet no keyboard.
        adapters.clear();
        sim.reset();
        DetectionFixture::TearDown();
    }

    // Runs the detect function of one model and takes ownership of the adapters it returns: the
    // keys first, then the additional zones. They are added to those already there, so a test that
    // detects again clears the list before.
    void Detect(bool endorfy = false)
    {
        const FakeHid::VirtualDevice node = endorfy ? Node(0x3299, 0x0012) : Node();
        FakeHid::AddDevice(node);
        hid_device_info     info  = FakeHid::InfoOf(node);
        DetectedControllers found = endorfy ? DetectEndorfyKeyboards(&info, "Endorfy Omnis")
                                            : DetectEVisionV2Keyboards(&info, "EVision Keyboard 320F:5041");
        for(RGBController* d : found)
        {
            adapters.emplace_back(d);
        }
    }

    // Throws if nothing was detected, so tests look at the list first where that could happen.
    RGBController& Keys() { return *adapters.at(0); }

    // Selects a mode on the keys adapter and waits for its traffic.
    void SelectOnKeys(const char* mode_name, std::function<void(mode&)> set = nullptr)
    {
        const int idx = ModeIndexOrFail(Keys(), mode_name);
        // The mode is changed before it is selected, because selecting it is what writes its
        // record. The log is cleared in between and then holds the traffic of this selection
        // alone.
        if(set)
        {
            set(Keys().modes[idx]);
        }
        sim->Clear();
        Keys().SetActiveMode(idx);
        ASSERT_TRUE(WaitForDeviceIdle(Keys()));
    }

    std::optional<SimulatedKeyboard>            sim;
    std::vector<std::unique_ptr<RGBController>> adapters;
};

std::vector<std::string> Lines(std::initializer_list<const char*> lines)
{
    return {lines.begin(), lines.end()};
}

// The chunked reads or writes of `count` bytes from `address`.
std::vector<std::string> Chunks(const char* command, unsigned address, unsigned count)
{
    // Custom slot 2, 378 bytes from 0x400, gives seven lines: six of 56 bytes and a last one "0a
    // 0550 /42". Lines without data match reads, and they match writes just when all the data is
    // zero.
    std::vector<std::string> out;
    for(unsigned at = 0; at < count; at += 56)
    {
        char line[32];
        std::snprintf(line, sizeof(line), "%s %04x /%u", command, address + at, std::min(56u, count - at));
        out.push_back(line);
    }
    return out;
}
}

TEST_F(EVisionV2ProtocolTest, ExchangeChecksTheReply)
{
    // Builds a tamper that overwrites one byte of the reply. Byte and value are captured by copy,
    // as the tamper is called long after this function has returned.
    auto set = [](int byte, uint8_t value) {
        return [=](const SimulatedKeyboard::Request&, std::vector<uint8_t>& reply) { reply[byte] = value; };
    };
    struct Case
    {
        const char*               what;
        SimulatedKeyboard::Tamper tamper;
        bool                      silent;
        int                       foreign;
        int                       result;
        size_t                    reads;
    };
    const Case cases[] = {
        {"accepted", nullptr, false, 0, 1, 1},
        {"other checksum echo", set(1, 0xA9), false, 0, -256, 1},
        {"other command", set(3, 0x05), false, 0, -256, 1},
        {"other address", set(5, 0xA3), false, 0, -256, 1},
        {"status byte", set(7, 0x03), false, 0, -3, 1},
        {"length above 56", set(4, 57), false, 0, -256, 1},
        {"silent keyboard", nullptr, true, 0, -256, 1},
        {"other reports first", nullptr, false, 3, 1, 4},
        {"nothing but other reports", nullptr, false, 20, -256, 8},
    };
    // Each wrong value in the table is one step off the right one, or one above the limit, so a
    // loose comparison would let it through. The accepted case returns the reply's length, 1, and
    // a status of 3 comes back as -3. Reports that are not the answer are skipped, three of them
    // here at the price of three more reads, but after eight reads the command fails.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto controller = OpenController();
        // Drops the traffic of opening the controller, so that the reads counted below belong to
        // this one command.
        FakeHid::ClearReports();
        sim->tamper         = c.tamper;
        sim->silent         = c.silent;
        sim->foreign_before = c.foreign;
        const uint8_t data  = 0xFF;
        EXPECT_EQ(controller->SendCommand(0x06, 0x00A2, &data, 1, nullptr), c.result);
        // Unsigned sum of 06 01 A2 FF: 0x1A8.
        std::vector<uint8_t> written = FakeHid::LastWritten(PATH);
        // Keeps the header and the one data byte; the rest of the frame is padding. The sum counts
        // A2 and FF in full: the signed sum of the first-generation keyboards would give a8 ff
        // instead of a8 01.
        written.resize(9);
        EXPECT_EQ(Hex(written), "04 a8 01 06 01 a2 00 00 ff");
        const std::vector<int> timeouts = ReadTimeouts(PATH);
        EXPECT_EQ(timeouts.size(), c.reads);
        for(int t : timeouts)
        {
            EXPECT_EQ(t, EVisionV2KeyboardController::READ_TIMEOUT_MS);
        }
        FakeHid::Reset();
        FakeHid::AddDevice(Node());
        sim.emplace();
    }
}

TEST_F(EVisionV2ProtocolTest, ReadMemoryInChunks)
{
    auto controller = OpenController();
    for(size_t i = 0; i < 378; i++)
    {
        // The values wrap from 255 to 0 and so differ between neighbouring chunks, which shows a
        // chunk put in the wrong place.
        sim->custom[0x400 + i] = static_cast<uint8_t>(i);
    }
    sim->Clear();
    std::vector<uint8_t> out(378, 0xEE);
    EXPECT_EQ(controller->ReadMemory(0x0A, 0x400, out.size(), out.data()), 0);
    EXPECT_EQ(sim->Requests(), Chunks("0a", 0x400, 378));
    EXPECT_TRUE(std::equal(out.begin(), out.end(), sim->custom.begin() + 0x400));

    // A reply of no bytes ends the read early, with success.
    sim->tamper = [](const SimulatedKeyboard::Request& r, std::vector<uint8_t>& reply) {
        if(r.address >= 0x470)
        {
            reply[4] = 0;
        }
    };
    sim->Clear();
    std::fill(out.begin(), out.end(), 0xEE);
    EXPECT_EQ(controller->ReadMemory(0x0A, 0x400, out.size(), out.data()), 0);
    EXPECT_EQ(sim->Requests().size(), 3u);
    // The requests start at 0x400, 0x438 and 0x470, and the third is answered with nothing. So 2 *
    // 56 = 112 bytes arrive and the buffer keeps its fill value from index 112 on.
    EXPECT_EQ(out[111], 111);
    EXPECT_EQ(out[112], 0xEE);

    // More than was asked for is refused.
    sim->tamper = [](const SimulatedKeyboard::Request&, std::vector<uint8_t>& reply) { reply[4] = 56; };
    // Ten bytes are asked for and the reply claims 56. Copying them would write past the part of
    // the buffer the caller offered.
    EXPECT_EQ(controller->ReadMemory(0x0A, 0x400, 10, out.data()), -256);
}

TEST_F(EVisionV2ProtocolTest, InformationBlockSignature)
{
    // Either signature byte is enough, and the block is turned down when both are wrong. The key
    // count is then 0, the same as when the keyboard does not answer.
    struct Case
    {
        const char*            what;
        std::array<uint8_t, 7> info;
        bool                   silent;
        uint8_t                key_count;
    };
    const Case cases[] = {
        {"AA 55", {0xAA, 0x55, 0, 0, 0, 126, 0}, false, 126},
        {"AA 00", {0xAA, 0x00, 0, 0, 0, 126, 0}, false, 126},
        {"00 55", {0x00, 0x55, 0, 0, 0, 126, 0}, false, 126},
        {"00 00", {0x00, 0x00, 0, 0, 0, 126, 0}, false, 0},
        {"no answer", {0xAA, 0x55, 0, 0, 0, 126, 0}, true, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sim->info   = c.info;
        sim->silent = c.silent;
        auto controller = OpenController();
        EXPECT_EQ(controller->GetKeyCount(), c.key_count);
        // The keyboard answers again from here on, yet the controller keeps the count it got when
        // it was opened and does not ask a second time.
        sim->silent = false;
        sim->Clear();
        controller->SetDirectColors(std::vector<rgb_color>(106, 0xFFFFFF));
        EXPECT_EQ(sim->Requests().empty(), c.key_count == 0) << "no key positions, no colour data";
    }
}

TEST_F(EVisionV2ProtocolTest, ZoneRecords)
{
    auto controller = OpenController();

    // A profile byte above 2 is put back to 0 before the record goes to profile 0.
    sim->config[0] = 3;
    sim->Clear();
    // The record is effect, brightness, speed, direction, random flag, red, green and blue, and
    // for the keys the extra byte at the very end, 18 bytes in all. The colour 0x0000FF is red, as
    // red is the lowest byte. Commands 01 and 02 enclose the change.
    EVisionV2ZoneConfig keys{.effect = 0x06, .brightness = 4, .speed = 3, .direction = 1, .color = 0x0000FF, .extra = 7};
    controller->SetZoneConfig(EVISION_V2_ZONE_KEYBOARD, keys);
    EXPECT_EQ(sim->Requests(), Lines({"01 0000 /0", "05 0000 /1", "06 0000 /1", "06 0001 /18 06 04 03 01 00 ff 00 00 "
                                                                                "00 00 00 00 00 00 00 00 00 07",
                                      "02 0000 /0"}));

    // The edge record has no blue byte: what follows it stays.
    sim->config[0]  = 1;
    // Profile 1 starts at 64 and the edge record 37 bytes into it, which gives the 0x65 in the
    // request below. The record takes 7 bytes, and this marker lies right behind it, where a blue
    // byte would go.
    sim->config[64 + 37 + 7] = 0x5A;
    sim->Clear();
    EVisionV2ZoneConfig edge{.effect = 1, .brightness = 2, .speed = 3, .direction = 0, .random_color = true,
                             .color = 0x332211};
    controller->SetZoneConfig(EVISION_V2_ZONE_EDGE, edge);
    EXPECT_EQ(sim->Requests(), Lines({"01 0000 /0", "05 0000 /1", "06 0065 /7 01 02 03 00 ff 11 22", "02 0000 /0"}));
    EXPECT_EQ(sim->config[64 + 37 + 7], 0x5A);

    // The blue 0x33 was not stored, so reading the record back gives 0x002211 and not 0x332211.
    EVisionV2ZoneConfig read_back;
    EXPECT_EQ(controller->GetZoneConfig(EVISION_V2_ZONE_EDGE, read_back), 0);
    EXPECT_EQ(read_back.color, 0x002211u);
    EXPECT_TRUE(read_back.random_color);

    // A failed profile read stops before any write.
    sim->silent = true;
    sim->Clear();
    controller->SetZoneConfig(EVISION_V2_ZONE_LOGO, edge);
    EXPECT_EQ(sim->Requests(), Lines({"01 0000 /0", "05 0000 /1"}));
    EXPECT_EQ(controller->GetZoneConfig(EVISION_V2_ZONE_LOGO, read_back), -256);
}

TEST_F(EVisionV2ProtocolTest, CustomSlotBeyondNineIsRefusedWithoutTraffic)
{
    auto controller = OpenController();
    sim->Clear();
    std::vector<rgb_color> colors(106, 0x123456);
    // The slots are numbered 0 to 9. Slot 10 would start right behind the last one, so it is
    // refused before any frame goes out and the caller's colours stay as they were.
    EXPECT_EQ(controller->GetCustomColors(10, colors), -256);
    controller->SetCustomColors(10, colors);
    EXPECT_TRUE(sim->Requests().empty());
    EXPECT_EQ(colors[0], 0x123456u);
}

TEST_F(EVisionV2ProtocolTest, PositionsPastTheKeyCountAreSkipped)
{
    // Has to be set before the controller is opened, because the key count is read then. With 100
    // keys the valid positions are 0 to 99.
    sim->info[5]    = 100;
    auto controller = OpenController();
    sim->Clear();
    controller->SetDirectColors(std::vector<rgb_color>(106, 0xFFFFFF));
    EXPECT_EQ(sim->Requests().size(), 6u) << "300 bytes: 5 x 56 + 20";
    // The first 11 characters are the head of the log line; the colour data after it is left out
    // of the comparison. The last chunk starts at 5 * 56 = 280, which is 0x118.
    EXPECT_EQ(sim->Requests().back().substr(0, 11), "12 0118 /20");
    EXPECT_EQ(sim->direct[300], 0);

    // LED 34 sits at position 109: not sent, not read.
    sim->Clear();
    controller->SetDirectColor(34, 0xFFFFFF);
    EXPECT_TRUE(sim->Requests().empty());
    // With the whole custom memory filled, a colour that is still 0 afterwards was not read.
    std::fill(sim->custom.begin(), sim->custom.end(), 0x11);
    std::vector<rgb_color> colors(106, 0);
    EXPECT_EQ(controller->GetCustomColors(0, colors), 0);
    EXPECT_EQ(colors[0], 0x111111u);
    EXPECT_EQ(colors[34], 0u);
}

namespace
{
// Both models' tables as the keyboards' tables give them.
const char* const V2_MATRIX[6] = {
    "0 . 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 . . . .",
    "16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36",
    "37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57",
    "58 59 60 61 62 63 64 65 66 67 68 69 70 71 . . . 72 73 74 .",
    "75 76 77 78 79 80 81 82 83 84 85 86 . 87 . 88 . 89 90 91 92",
    "93 94 95 . . . 96 . . . 97 98 99 100 101 102 103 . 104 105 .",
};
// The two models part ways in the row of the Enter key: the Omnis has one LED less there and
// another one less in the row below. From LED 70 on, the same index is a different key.
const char* const OMNIS_MATRIX[6] = {
    "0 . 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 . . . .",
    "16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36",
    "37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57",
    "58 59 60 61 62 63 64 65 66 67 68 69 . 70 . . . 71 72 73 .",
    "74 . 75 76 77 78 79 80 81 82 83 84 85 . . 86 . 87 88 89 90",
    "91 92 93 . . . 94 . . . 95 96 97 98 99 100 101 102 . 103 .",
};
// LEDs 0-69, the same on both models.
const char* const COMMON_KEYS[70] = {
    "Escape", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Print Screen",
    "Scroll Lock", "Pause/Break", "`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace",
    "Insert", "Home", "Page Up", "Num Lock", "Number Pad /", "Number Pad *", "Number Pad -", "Tab", "Q", "W",
    "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "\\ (ANSI)", "Delete", "End", "Page Down",
    "Number Pad 7", "Number Pad 8", "Number Pad 9", "Number Pad +", "Caps Lock", "A", "S", "D", "F", "G",
    "H", "J", "K", "L", ";", "'",
};
// Follows the 70 common names, so the first entry here is LED 70 and the total is 106. The Omnis
// list after it comes to 104 in the same way.
const char* const V2_REST[36] = {
    "#", "Enter (ISO)", "Number Pad 4", "Number Pad 5", "Number Pad 6", "Left Shift", "\\ (ISO)", "Z", "X", "C",
    "V", "B", "N", "M", ",", ".", "/", "Right Shift", "Up Arrow", "Number Pad 1", "Number Pad 2",
    "Number Pad 3", "Number Pad Enter", "Left Control", "Left Windows", "Left Alt", "Space", "Right Alt",
    "Right Windows", "Right Fn", "Right Control", "Left Arrow", "Down Arrow", "Right Arrow", "Number Pad 0",
    "Number Pad .",
};
const char* const OMNIS_REST[34] = {
    "Enter", "Number Pad 4", "Number Pad 5", "Number Pad 6", "Left Shift", "Z", "X", "C", "V", "B", "N", "M",
    ",", ".", "/", "Right Shift", "Up Arrow", "Number Pad 1", "Number Pad 2", "Number Pad 3",
    "Number Pad Enter", "Left Control", "Left Windows", "Left Alt", "Space", "Right Alt", "Right Fn", "Menu",
    "Right Control", "Left Arrow", "Down Arrow", "Right Arrow", "Number Pad 0", "Number Pad .",
};
// Key position of each LED.
const uint8_t V2_POSITIONS[106] = {
    0,   12,  18,  24,  30,  36,  42,  48,  54,  60,  66,  72,  78,  84,  90,  96,  1,   7,   13,  19,  25,  31,
    37,  43,  49,  55,  61,  67,  73,  79,  85,  91,  97,  103, 109, 115, 121, 2,   8,   14,  20,  26,  32,  38,
    44,  50,  56,  62,  68,  74,  80,  86,  92,  98,  104, 110, 116, 122, 3,   9,   15,  21,  27,  33,  39,  45,
    51,  57,  63,  69,  75,  81,  105, 111, 117, 4,   10,  16,  22,  28,  34,  40,  46,  52,  58,  64,  70,  82,
    94,  106, 112, 118, 124, 5,   11,  17,  41,  65,  71,  77,  83,  89,  95,  101, 113, 119,
};
// These positions run along the rows, with 21 to a row: Tab, the first key of the third row, has
// 42. In the V2 table they run down the columns, six to a column, so Tab has 2 there and F1, in
// the third column, has 12.
const uint8_t OMNIS_POSITIONS[104] = {
    0,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  21,  22,  23,  24,  25,
    26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,
    47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,
    68,  69,  70,  71,  72,  73,  74,  76,  80,  81,  82,  84,  86,  87,  88,  89,  90,  91,  92,  93,  94,
    95,  97,  99,  101, 102, 103, 104, 105, 106, 107, 111, 115, 116, 117, 118, 119, 120, 121, 123, 124,
};

// Every mode row of the keys: speed 5..0 (3) and brightness 0..4 (4) where the mode has them.
std::vector<ModeRow> KeyModeRows()
{
    const uint32_t R = MODE_COLORS_RANDOM;
    std::vector<ModeRow> rows = {
        {"Direct", 0xFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Color Wave short", 0x01, 0x2D3, 1, 1, 1, R, 0, 5, 0, 3},
        {"Color Wave long", 0x02, 0x2D3, 1, 1, 1, R, 0, 5, 0, 3},
        {"Color Wheel", 0x03, 0x2D3, 1, 1, 1, R, 0, 5, 0, 3},
        {"Spectrum Cycle", 0x04, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 5, 0, 3},
        {"Breathing", 0x05, 0x2D1, 1, 1, 1, R, 0, 5, 0, 3},
        {"Static", 0x06, 0x2D0, 1, 1, 1, R, 0, 0, 0, 0},
        {"Reactive", 0x07, 0x2D1, 1, 1, 1, R, 0, 5, 0, 3},
        {"Reactive Ripple", 0x08, 0x2D1, 1, 1, 1, R, 0, 5, 0, 3},
        {"Reactive Line", 0x09, 0x2D1, 1, 1, 1, R, 0, 5, 0, 3},
        {"Starlight", 0x0A, 0x2D1, 1, 1, 1, R, 0, 5, 0, 3},
        {"Blooming", 0x0B, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 5, 0, 3},
        {"Rainbow Wave vertical", 0x0C, 0x215, 0, 0, 0, MODE_COLORS_NONE, 0, 5, 0, 3},
        {"Hurricane", 0x0D, 0x2D1, 1, 1, 1, R, 0, 5, 0, 3},
        {"Accumulate", 0x0E, 0x2D1, 1, 1, 1, R, 0, 5, 0, 3},
        {"Starlight slow", 0x0F, 0x2D1, 1, 1, 1, R, 0, 5, 0, 3},
        {"Visor", 0x10, 0x2D1, 1, 1, 1, R, 0, 5, 0, 3},
        {"Surmount", 0x11, 0x250, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Rainbow Circle", 0x12, 0x212, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    static const char* const custom[10] = {"Custom 1", "Custom 2", "Custom 3", "Custom 4", "Custom 5",
                                           "Custom 6", "Custom 7", "Custom 8", "Custom 9", "Custom 10"};
    for(int n = 0; n < 10; n++)
    {
        // The slot number sits above the effect value: "Custom 3" is slot 2 and has the value 2 *
        // 256 + 0x14 = 0x214.
        rows.push_back({custom[n], n * 256 + 0x14, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0});
    }
    return rows;
}

// The logo and the edge of the V2 model share this table. Its values are numbered apart from those
// of the keys: 0x04 is Static here and Spectrum Cycle there.
const ModeRow SIDE_MODE_ROWS[] = {
    {"Color Wave", 0x00, 0x2D3, 1, 1, 1, MODE_COLORS_RANDOM, 0, 5, 0, 3},
    {"Breathing", 0x01, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 5, 0, 3},
    {"Yoyo", 0x02, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 5, 0, 3},
    {"Blink", 0x03, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 5, 0, 3},
    {"Static", 0x04, 0x2D0, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 0, 0},
    {"Off", 0x05, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
};
// The second zone of the Omnis has neither speed nor colours to set in any mode.
const ModeRow SECOND_ZONE_MODE_ROWS[] = {
    {"Freeze", 0x00, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    {"Color Wave", 0x01, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    {"Spectrum Cycle", 0x02, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    {"Breathing", 0x03, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    {"Static", 0x04, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    {"Off", 0x05, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
};
}

// Silent keyboards: every adapter keeps the modes and zone it was built with.
TEST_F(EVisionV2AdapterTest, ModeTablesMatricesAndNamesOfBothModels)
{
    struct Case
    {
        bool                           endorfy;
        std::span<const char* const>   matrix;
        std::span<const char* const>   rest;
        std::vector<std::span<const ModeRow>> zone_modes;    // after the keys
    };
    const Case cases[] = {
        {false, V2_MATRIX, V2_REST, {SIDE_MODE_ROWS, SIDE_MODE_ROWS}},
        {true, OMNIS_MATRIX, OMNIS_REST, {SECOND_ZONE_MODE_ROWS}},
    };
    const std::vector<ModeRow> key_rows = KeyModeRows();
    sim->silent = true;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.endorfy ? "Endorfy Omnis" : "EVision V2");
        adapters.clear();
        Detect(c.endorfy);
        // The mode tables below are chosen by adapter index, so a surplus adapter must stop the
        // test here.
        ASSERT_EQ(adapters.size(), 1 + c.zone_modes.size());
        std::vector<std::string> names;
        for(const char* key : COMMON_KEYS)
        {
            names.push_back(std::string("Key: ") + key);
        }
        for(const char* key : c.rest)
        {
            names.push_back(std::string("Key: ") + key);
        }
        // The additional zones have modes of their own, but they show the same zone, matrix and
        // LED names as the keys.
        for(size_t a = 0; a < adapters.size(); a++)
        {
            SCOPED_TRACE(adapters[a]->GetName());
            const RGBController& d = *adapters[a];
            ExpectModeRows(d.modes, a == 0 ? std::span<const ModeRow>(key_rows) : c.zone_modes[a - 1]);
            ExpectBrightnessRanges(d.modes, 0, 4, 4, true);
            ASSERT_EQ(d.zones.size(), 1u);
            EXPECT_EQ(d.zones[0].name, "Keyboard");
            EXPECT_EQ(d.zones[0].type, ZONE_TYPE_MATRIX);
            ExpectMatrixRows(d.zones[0].matrix_map, c.matrix, 21);
            ExpectLEDNames(d.leds, names, true);
        }
    }
}

// Each LED's colour lands at three times its key position, red, green, blue.
TEST_F(EVisionV2AdapterTest, DirectColoursGoToTheKeyPositions)
{
    struct Case
    {
        bool                     endorfy;
        std::span<const uint8_t> positions;
    };
    const Case cases[] = {{false, V2_POSITIONS}, {true, OMNIS_POSITIONS}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.endorfy ? "Endorfy Omnis" : "EVision V2");
        // The old adapters are gone before the memory is zeroed, so colours left from the first
        // model can't pass for those of the second.
        adapters.clear();
        std::fill(sim->direct.begin(), sim->direct.end(), 0);
        Detect(c.endorfy);
        ASSERT_FALSE(adapters.empty());
        RGBController& keys = Keys();
        ASSERT_EQ(keys.colors.size(), c.positions.size());
        for(size_t i = 0; i < keys.colors.size(); i++)
        {
            // The three channels of one LED differ, and so do the LEDs among each other, which
            // shows both swapped channels and swapped positions. F1 on the V2 model is LED 1 at
            // position 12, so bytes 36 to 38 must become 1, 111 and 221. Blue wraps past 255 from
            // LED 36 on, here and in the expected bytes alike.
            keys.colors[i] = ToRGBColor(static_cast<uint8_t>(i), static_cast<uint8_t>(i + 110),
                                        static_cast<uint8_t>(i + 220));
        }
        keys.UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(keys));
        // Positions that belong to no LED stay 0 here, so a stray write to one of them fails the
        // comparison too.
        std::vector<uint8_t> want(378, 0);
        for(size_t i = 0; i < c.positions.size(); i++)
        {
            want[c.positions[i] * 3u]     = static_cast<uint8_t>(i);
            want[c.positions[i] * 3u + 1] = static_cast<uint8_t>(i + 110);
            want[c.positions[i] * 3u + 2] = static_cast<uint8_t>(i + 220);
        }
        EXPECT_EQ(Hex(std::vector<uint8_t>(sim->direct.begin(), sim->direct.begin() + 378)), Hex(want));
    }
}

TEST_F(EVisionV2AdapterTest, AdditionalZonesSetting)
{
    struct Case
    {
        const char*                   what;
        std::optional<nlohmann::json> section;
        bool                          endorfy;
        std::vector<std::string>      names;
    };
    const std::vector<std::string> three = {"EVision Keyboard 320F:5041", "EVision Keyboard 320F:5041 Logo",
                                            "EVision Keyboard 320F:5041 Edge"};
    const std::vector<std::string> one   = {"EVision Keyboard 320F:5041"};
    const Case cases[] = {
        {"no section", std::nullopt, false, three},
        {"key absent", nlohmann::json{{"Other", 1}}, false, three},
        {"true", nlohmann::json{{"AdditionalZones", true}}, false, three},
        {"false", nlohmann::json{{"AdditionalZones", false}}, false, one},
        {"a number", nlohmann::json{{"AdditionalZones", 1}}, false, one},
        {"a string", nlohmann::json{{"AdditionalZones", "true"}}, false, one},
        {"Endorfy, absent", std::nullopt, true, {"Endorfy Omnis", "Endorfy Omnis"}},
        {"Endorfy, false", nlohmann::json{{"AdditionalZones", false}}, true, {"Endorfy Omnis"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const char* section = c.endorfy ? "EndorfySettings" : "EVision2Settings";
        // Each case replaces the section, and null stands for a section that is not there;
        // otherwise the setting of the case before would still count. The extra zones appear when
        // the key is absent or is a real true. The number 1 and the string "true" turn them off.
        settings->SetSettings(section, c.section.value_or(nlohmann::json()));
        Detect(c.endorfy);
        std::vector<std::string> names;
        for(const auto& d : adapters)
        {
            names.push_back(d->GetName());
            EXPECT_EQ(d->GetVendor(), "Evision");
            EXPECT_EQ(d->GetSerial(), "V2-7");
            EXPECT_EQ(d->zones.at(0).leds_count, c.endorfy ? 104u : 106u);
            // LED 69 is the last name both models share and LED 70 the first that differs, so this
            // pair shows that the right table was taken.
            EXPECT_EQ(d->leds.at(69).name, "Key: '");
            EXPECT_EQ(d->leds.at(70).name, c.endorfy ? "Key: Enter" : "Key: #");
        }
        EXPECT_EQ(names, c.names);
        adapters.clear();
    }
}

TEST_F(EVisionV2AdapterTest, CustomModesUseTheSlots)
{
    Detect();
    sim->custom[0x400 + 0] = 0x10;    // slot 2, key position 0 (Escape)
    sim->custom[0x400 + 1] = 0x20;
    sim->custom[0x400 + 2] = 0x30;
    SelectOnKeys("Custom 3");
    std::vector<std::string> expected = Lines({"01 0000 /0", "05 0000 /1", "06 0001 /18 14 04 00 01", "06 001a /1 02",
                                               "02 0000 /0"});
    // The slot's colours are read after the record has been stored, since they replace the ones
    // the adapter shows. The request before, to 0x001a, puts the slot number into byte 26 of
    // profile 0.
    for(const std::string& read : Chunks("0a", 0x400, 378))
    {
        expected.push_back(read);
    }
    EXPECT_EQ(sim->Requests(), expected);
    EXPECT_EQ(Keys().colors[0], ToRGBColor(0x10, 0x20, 0x30));

    SelectOnKeys("Custom 10");
    // Changing the colour sends nothing by itself. SaveMode writes the whole slot: seven chunks
    // between the opening and the closing request, nine lines in all.
    Keys().colors[0] = ToRGBColor(0xFF, 0, 0);
    sim->Clear();
    Keys().SaveMode();
    ASSERT_TRUE(WaitForDeviceIdle(Keys()));
    std::vector<std::string> saved = sim->Requests();
    ASSERT_EQ(saved.size(), 9u);
    EXPECT_EQ(saved.front(), "01 0000 /0");
    // Custom 10 is slot 9, and 9 * 512 = 4608 = 0x1200.
    EXPECT_EQ(saved[1], "0b 1200 /56 ff");
    EXPECT_EQ(saved.back(), "02 0000 /0");
}

TEST_F(EVisionV2AdapterTest, ModeRecords)
{
    Detect();
    struct Case
    {
        const char*               mode_name;
        std::function<void(mode&)> set;
        size_t                    at;       // byte of profile 0
        uint8_t                   value;
    };
    // Both helpers capture by copy, because the function they return is run later, when the mode
    // is selected.
    auto color     = [](rgb_color c) { return [=](mode& m) { m.colors[0] = c; }; };
    auto direction = [](uint32_t dir) { return [=](mode& m) { m.direction = dir; }; };
    const Case cases[] = {
        {"Surmount", color(ToRGBColor(0, 0xFF, 0)), 18, 2},
        {"Surmount", color(ToRGBColor(0xFF, 0, 0)), 18, 0},
        {"Surmount", color(ToRGBColor(0xFF, 0xFF, 0)), 18, 1},
        {"Surmount", color(ToRGBColor(0, 0xFF, 0xFF)), 18, 3},
        {"Surmount", color(ToRGBColor(0xFF, 0, 0xFF)), 18, 3},    // hue 300
        {"Surmount", color(ToRGBColor(0x80, 0x80, 0x80)), 18, 0}, // grey
        {"Color Wave short", direction(MODE_DIRECTION_LEFT), 4, 1},
        {"Color Wave short", direction(MODE_DIRECTION_RIGHT), 4, 0},
        {"Rainbow Wave vertical", direction(MODE_DIRECTION_UP), 4, 1},
        {"Rainbow Wave vertical", direction(MODE_DIRECTION_DOWN), 4, 0},
        {"Static", [](mode& m) { m.color_mode = MODE_COLORS_RANDOM; }, 5, 0xFF},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode_name);
        SCOPED_TRACE(c.at);
        // No case expects 0xEE, so a byte that was not written can't look like a right one.
        // Several cases select the mode that is already active, and its record has to be written
        // again each time. Byte 0 goes back to 0 to keep profile 0 in use.
        sim->config.fill(0xEE);
        sim->config[0] = 0;
        SelectOnKeys(c.mode_name, c.set);
        // The keys' record starts at byte 1, so 4 is the direction, 5 the random flag and 18 the
        // extra byte. Surmount stores a number there that is picked by the hue of its colour: red
        // 0, yellow 1, green 2, cyan and magenta 3. Grey has no hue and gives 0.
        EXPECT_EQ(sim->config[c.at], c.value);
    }
}

TEST_F(EVisionV2AdapterTest, OnlyTheKeysAdapterSendsColours)
{
    Detect();
    ASSERT_EQ(adapters.size(), 3u);
    sim->Clear();
    for(size_t i = 1; i < adapters.size(); i++)
    {
        adapters[i]->UpdateLEDs();
        adapters[i]->UpdateSingleLED(0);
        ASSERT_TRUE(WaitForDeviceIdle(*adapters[i]));
    }
    EXPECT_TRUE(sim->Requests().empty());
    Keys().colors[0] = ToRGBColor(1, 2, 3);
    Keys().UpdateSingleLED(0);
    // Checked without waiting, so the single LED must be out before UpdateSingleLED returns. It
    // costs one request of three bytes, not the whole block.
    EXPECT_EQ(sim->Requests(), Lines({"12 0000 /3 01 02 03"}));
}

TEST_F(EVisionV2AdapterTest, StartsFromTheStoredState)
{
    // Keys: custom slot 4. Logo: Blink, brightness 2, speed 1, direction set, a fixed colour.
    sim->config[1]  = 0x14;
    // Byte 26 holds the slot, counted from 0, so 4 is "Custom 5". The logo record starts right
    // behind it with effect, brightness, speed and direction. Byte 31, the random flag, is left at
    // 0, which makes the colour a fixed one, and byte 32 is its red.
    sim->config[26] = 4;
    sim->config[27] = 0x03;
    sim->config[28] = 2;
    sim->config[29] = 1;
    sim->config[30] = 1;
    sim->config[32] = 0x40;
    sim->custom[4 * 512 + 0] = 0x77;
    Detect();
    ASSERT_EQ(adapters.size(), 3u);
    EXPECT_EQ(Keys().modes[Keys().active_mode].name, "Custom 5");
    EXPECT_EQ(Keys().colors[0], ToRGBColor(0x77, 0, 0));

    // The stored record goes into the one mode it names. The other modes keep the values they were
    // built with, as the check of modes[0] shows.
    RGBController& logo = *adapters[1];
    const mode&    m    = logo.modes[logo.active_mode];
    EXPECT_EQ(m.name, "Blink");
    EXPECT_EQ(m.brightness, 2u);
    EXPECT_EQ(m.speed, 1u);
    EXPECT_EQ(m.color_mode, MODE_COLORS_MODE_SPECIFIC);
    EXPECT_EQ(m.colors.at(0), ToRGBColor(0x40, 0, 0));
    EXPECT_EQ(logo.modes[0].direction, MODE_DIRECTION_LEFT) << "the Color Wave record is not the one stored";

    // The edge record is all zeros: Color Wave with direction byte 0, that is Right.
    EXPECT_EQ(adapters[2]->modes[adapters[2]->active_mode].direction, MODE_DIRECTION_RIGHT);
}

TEST_F(EVisionV2AdapterTest, SilentKeyboardStartsAtDefaults)
{
    sim->silent = true;
    Detect();
    ASSERT_EQ(adapters.size(), 3u);
    for(const auto& d : adapters)
    {
        EXPECT_EQ(d->active_mode, 0);
    }
    // Index 1 is "Color Wave short", the first mode that has a speed and a colour of its own to
    // look at.
    const mode& wave = Keys().modes[1];
    EXPECT_EQ(wave.color_mode, MODE_COLORS_RANDOM);
    EXPECT_EQ(wave.speed, 3u);
    EXPECT_EQ(wave.colors.at(0), 0u);
    // Answering again does not help: the key count stayed 0 from detection, so no LED has a
    // position to be sent to.
    sim->silent = false;
    sim->Clear();
    Keys().UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(Keys()));
    EXPECT_TRUE(sim->Requests().empty()) << "no key positions without the information block";
}

TEST_F(EVisionV2AdapterTest, KeepAliveWhileDirectIsIdle)
{
    // The clock is in place before the adapters are built, so that their waiting thread runs on it
    // from the start.
    PauseWatchClock clock;
    Detect();
    // A single zero byte, which the log leaves out. Address 0x12 is 18, the first byte of key
    // position 6, and no LED of the V2 table has that position, so the write changes no key.
    const std::string keepalive = "12 0012 /1";
    const std::string end       = "13 0000 /0";
    // The first wait makes sure the thread is already pausing when the time moves on, the second
    // that it has finished its round and pauses again. Without the second one, the counts could be
    // taken too early.
    auto step = [&] {
        ASSERT_TRUE(clock.WaitForPause(100ms));
        clock.Advance(100ms);
        ASSERT_TRUE(clock.WaitForPause(100ms));
    };

    // Nothing before a direct write, however long "Direct" stays.
    for(int i = 0; i < 4; i++)
    {
        ASSERT_NO_FATAL_FAILURE(step());
    }
    EXPECT_EQ(sim->Count(keepalive), 0u);

    Keys().UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(Keys()));
    // One entry for each 100 ms after the write. The keep-alive comes with the third step, at 300
    // ms, and the next one three steps later, at 600 ms.
    const size_t expected[] = {0, 0, 1, 1, 1, 2};
    for(size_t n : expected)
    {
        ASSERT_NO_FATAL_FAILURE(step());
        EXPECT_EQ(sim->Count(keepalive), n);
    }
    EXPECT_EQ(sim->Count(end), 0u);

    // This also clears the log, so the counts below start at the mode change.
    SelectOnKeys("Static");
    for(int i = 0; i < 3; i++)
    {
        ASSERT_NO_FATAL_FAILURE(step());
    }
    EXPECT_EQ(sim->Count(end), 1u) << "once on leaving Direct";
    EXPECT_EQ(sim->Count(keepalive), 0u);

    sim->Clear();
    adapters.clear();
    // Three adapters are destroyed, but the keyboard gets a single end request, and it gets it
    // although the active mode is Static by now.
    EXPECT_EQ(sim->Requests(), Lines({"13 0000 /0"}));
}

TEST_F(EVisionV2AdapterTest, KeepAliveStaysOutOfADirectWrite)
{
    PauseWatchClock clock;
    Detect();
    Keys().UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(Keys()));

    // The next write's first chunk stalls past the idle time; the keep-alive wakes meanwhile.
    bool stalled = false;
    sim->tamper  = [&](const SimulatedKeyboard::Request& r, std::vector<uint8_t>&) {
        if(!stalled && r.command == 0x12 && r.address == 0 && r.length == 56)
        {
            stalled = true;
            clock.Advance(300ms);
            // Real time, not the test clock: it gives the woken thread a chance to send. The
            // condition above matches the first chunk alone, since a keep-alive has another
            // address and length.
            std::this_thread::sleep_for(50ms);
        }
    };
    sim->Clear();
    Keys().UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(Keys()));
    ASSERT_TRUE(clock.WaitForPause(100ms));
    // The keyboard logs in the order of arrival, so a keep-alive between two chunks would show up
    // as an extra line. The colours are all black here, which is why the lines carry no data and
    // equal those from Chunks.
    EXPECT_EQ(sim->Requests(), Chunks("12", 0, 378)) << "no keep-alive inside the write, none right after it";
    // The tamper and the clock are this test's: the adapters go first.
    sim->tamper = nullptr;
    adapters.clear();
}

TEST_F(EVisionV2AdapterTest, SharedHandleClosedOnceInAnyOrder)
{
    // The keys first, the keys last and the keys in the middle: none of the three adapters may be
    // the one that closes the handle for the others.
    const std::vector<std::vector<size_t>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}};
    for(const std::vector<size_t>& order : orders)
    {
        Detect();
        ASSERT_EQ(adapters.size(), 3u);
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 1);
        for(size_t i = 0; i < order.size(); i++)
        {
            adapters[order[i]].reset();
            // One handle serves all three adapters. It stays open while any of them is left and is
            // closed together with the last.
            EXPECT_EQ(FakeHid::OpenHandles(PATH), i + 1 < order.size() ? 1 : 0);
        }
        // After the resets the list still holds three null pointers. Detect would add to them, and
        // the next round would count six.
        adapters.clear();
    }
}
