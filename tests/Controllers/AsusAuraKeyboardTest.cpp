#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "ModeRows.h"

#include "Controllers/AsusAuraUSBController/AsusAuraKeyboardController/AsusAuraKeyboardController.h"
#include "Controllers/AsusAuraUSBController/AsusAuraKeyboardController/AsusAuraKeyboardControllerDetect.h"
#include "Controllers/AsusAuraUSBController/AsusAuraKeyboardController/AsusAuraKeyboardLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string PATH = "/dev/hidraw50";

FakeHid::VirtualDevice Keyboard(uint16_t pid, uint16_t release = 0, int interface = 1)
{
    FakeHid::VirtualDevice v{PATH, 0x0B05, pid};
    v.interface_number = interface;
    v.usage_page       = 0xFF00;
    v.release_number   = release;
    return v;
}

std::unique_ptr<AuraKeyboardController> OpenController(uint16_t pid, uint16_t release = 0,
                                                       std::wstring serial = L"")
{
    FakeHid::Reset();
    FakeHid::VirtualDevice v = Keyboard(pid, release);
    v.serial_number          = std::move(serial);
    FakeHid::AddDevice(v);
    return std::make_unique<AuraKeyboardController>(hid_open_path(PATH.c_str()), PATH.c_str(), pid, release, "kb");
}

// An output report line as HidTraffic gives it: `parts` are (first byte, hex).
std::string Out(std::initializer_list<std::pair<size_t, const char*>> parts)
{
    std::vector<uint8_t> bytes(65, 0);
    for(const auto& [at, hex] : parts)
    {
        std::vector<uint8_t> b = Bytes(hex);
        std::copy(b.begin(), b.end(), bytes.begin() + static_cast<long>(at));
    }
    return TrafficLine("output", bytes, 65);
}

std::vector<uint8_t> Reply(std::initializer_list<std::pair<size_t, uint8_t>> bytes, size_t size = 65)
{
    std::vector<uint8_t> r(size, 0);
    for(const auto& [at, value] : bytes)
    {
        r.at(at) = value;
    }
    return r;
}

const rgb_color RED = ToRGBColor(0xFF, 0, 0), GREEN = ToRGBColor(0, 0xFF, 0), BLUE = ToRGBColor(0, 0, 0xFF),
                WHITE = ToRGBColor(0xFF, 0xFF, 0xFF);

std::vector<rgb_color> Greys(int n)
{
    std::vector<rgb_color> out;
    for(int i = 1; i <= n; i++)
    {
        out.push_back(ToRGBColor(i, i, i));
    }
    return out;
}

struct EffectCase
{
    const char*              what;
    uint16_t                 pid;
    uint8_t                  mode;
    std::vector<rgb_color>   colors;
    uint8_t                  direction, flag, speed, brightness;
    std::vector<std::string> traffic;
};

void ExpectEffects(std::span<const EffectCase> cases)
{
    for(const EffectCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto ctl = OpenController(c.pid);
        ctl->SetMode(c.mode, c.colors, c.direction, c.flag, c.speed, c.brightness);
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
        // Each report: the input flushed (nothing there), then its 20 ms reply.
        std::vector<int> reads;
        for(size_t i = 0; i < c.traffic.size(); i++)
        {
            reads.insert(reads.end(), {0, AuraKeyboardController::REPLY_TIMEOUT_MS});
        }
        EXPECT_EQ(ReadTimeouts(PATH), reads);
    }
    FakeHid::Reset();
}

TEST(AsusAuraKeyboardTest, PerKeyEffects)
{
    const EffectCase cases[] = {
        {"a black colour leaves its bytes 0", 0x18AA, 1, {RED, 0, BLUE}, 0, 0x10, 8, 100,
         {Out({{0, "00 51 2c 01 00 08 64 10 00 02 ff 00 00"}, {16, "00 00 ff"}})}},
        {"wave: stops of 100 / n, black without its stop", 0x18AA, 4, {RED, 0, GREEN, BLUE}, 4, 0, 0x1e, 0x4b,
         {Out({{0, "00 51 2c 04 00 1e 4b 00 04 02 04 19 ff 00 00"}, {19, "4b 00 ff 00 64 00 00 ff"}})}},
        {"ripple takes stops too", 0x18AA, 5, {RED, GREEN}, 0, 0, 0x1e, 0x64,
         {Out({{0, "00 51 2c 05 00 1e 64 00 00 02 02 32 ff 00 00 64 00 ff 00"}})}},
        {"no colours: the header alone", 0x194B, 2, {}, 0, 0, 3, 0x32, {Out({{0, "00 51 2c 02 00 03 32 00 00 02"}})}},
    };
    ExpectEffects(cases);
}

TEST(AsusAuraKeyboardTest, ZoneEffects)
{
    const EffectCase cases[] = {
        {"K5 wave: five numbered entries", 0x1899, 4, {RED, GREEN, BLUE, WHITE, 0}, 4, 0, 0x1e, 0x64,
         {Out({{0, "00 51 2c 04 00 1e 64 00 04 05 01 ff 00 00 02 00 ff 00 03 00 00 ff 04 ff ff ff 05"}})}},
        {"K5 wave: missing colours are black", 0x1899, 4, {RED, GREEN, BLUE}, 4, 0, 0x1e, 0x64,
         {Out({{0, "00 51 2c 04 00 1e 64 00 04 05 01 ff 00 00 02 00 ff 00 03 00 00 ff 04 00 00 00 05"}})}},
        {"K5 breathing: colours from byte 9", 0x1899, 1, {RED, BLUE}, 0, 1, 0x1e, 0x64,
         {Out({{0, "00 51 2c 01 00 1e 64 01 00 ff 00 00 00 00 ff"}})}},
        {"K1 wave: the fifth colour, then all five from one buffer", 0x1945, 4,
         {RED, GREEN, BLUE, WHITE, ToRGBColor(0x12, 0x34, 0x56)}, 8, 0, 1, 0x64,
         {Out({{0, "00 51 2c 03 00 01 64 00 08 00 05 12 34 56"}}),
          Out({{0, "00 51 2c 03 00 01 64 00 08 00 01 ff 00 00 02 00 ff 00 03 00 00 ff 04 ff ff ff"}})}},
        {"K1 wave: a short list sends black", 0x1945, 4, {RED}, 8, 0, 1, 0x64,
         {Out({{0, "00 51 2c 03 00 01 64 00 08 00 05"}}), Out({{0, "00 51 2c 03 00 01 64 00 08 00 01 ff 00 00 02"},
                                                                {18, "03 00 00 00 04"}})}},
    };
    ExpectEffects(cases);
}

TEST(AsusAuraKeyboardTest, SplitReportEffects)
{
    const EffectCase cases[] = {
        {"eight-colour gradient: stops 1 to 7 over three reports", 0x1AB3, 4, Greys(8), 4, 0, 0x1e, 0x64,
         {Out({{0, "00 51 2c 04 02 1e 64 00 04 02 08 0c 01 01 01 19 02 02 02"}}),
          Out({{0, "00 51 2c 04 01 25 03 03 03 32 04 04 04 3e 05 05 05 4b 06 06 06"}}),
          Out({{0, "00 51 2c 04 00 57 07 07 07"}})}},
        {"gradient of two: only stops 1 and 2, black sent as it is", 0x1A83, 5, {RED, 0}, 0, 0, 0x1e, 0x64,
         {Out({{0, "00 51 2c 05 02 1e 64 00 00 02 02 32 ff 00 00 64"}}), Out({{0, "00 51 2c 05 01"}}),
          Out({{0, "00 51 2c 05"}})}},
        {"quicksand in two reports", 0x1AAE, 7, Greys(6), 2, 0x10, 0x1e, 0x64,
         {Out({{0, "00 51 2c 07 01 1e 64 10 02 02 01 01 01 02 02 02 03 03 03"}}),
          Out({{0, "00 51 2c 07 00 04 04 04 05 05 05 06 06 06"}})}},
        {"quicksand with four colours: the rest black", 0x1B78, 7, Greys(4), 2, 0x10, 0x1e, 0x64,
         {Out({{0, "00 51 2c 07 01 1e 64 10 02 02 01 01 01 02 02 02 03 03 03"}}),
          Out({{0, "00 51 2c 07 00 04 04 04"}})}},
        {"other modes take the common form", 0x1AB3, 1, {RED}, 0, 0x10, 0x1e, 0x64,
         {Out({{0, "00 51 2c 01 00 1e 64 10 00 02 ff"}})}},
    };
    ExpectEffects(cases);
}

TEST(AsusAuraKeyboardTest, ClaymoreEffects)
{
    const EffectCase cases[] = {
        {"breathing: colours from byte 11, markers over them", 0x184D, 1, {RED, 0, BLUE, ToRGBColor(1, 2, 3)}, 0, 0,
         0x6b, 0,
         {Out({{0, "00 51 2c 00 00 01 6b 00 ff ff ff ff 00 00 00 00 00 ff 00 ff 01 02 03"}, {29, "ff"}, {41, "ff"},
               {53, "ff"}})}},
        {"spectrum: byte 10 0x80", 0x184D, 2, {}, 0, 1, 0x79, 0,
         {Out({{0, "00 51 2c 00 00 02 79 80 ff ff 80"}, {17, "ff"}, {29, "ff"}, {41, "ff"}, {53, "ff"}})}},
        {"rainbow wave: flag 0 and no colours lights 11-13", 0x184D, 4, {}, 4, 0, 0x32, 0,
         {Out({{0, "00 51 2c 00 00 04 32 04 ff ff ff ff ff ff"}, {17, "ff"}, {29, "ff"}, {41, "ff"}, {53, "ff"}})}},
        {"colour wave: flag 2 plus the direction", 0x184D, 4, {GREEN, BLUE}, 6, 2, 0x32, 0,
         {Out({{0, "00 51 2c 00 00 04 32 26 ff ff ff 00 ff 00 00 00 ff ff"}, {29, "ff"}, {41, "ff"},
               {53, "ff"}})}},
        {"quicksand: its colour report first, the effect without colours", 0x184D, 7,
         {RED, 0, BLUE, GREEN, WHITE, ToRGBColor(1, 2, 3), WHITE}, 2, 0, 0x67, 0,
         {Out({{0, "00 51 91 00 00 ff 00 00 00 00 00 00 00 ff 00 ff 00 ff ff ff 01 02 03"}}),
          Out({{0, "00 51 2c 00 00 07 67 02 ff ff ff"}, {17, "ff"}, {29, "ff"}, {41, "ff"}, {53, "ff"}})}},
        {"quicksand with one colour: the rest black", 0x184D, 7, {RED}, 2, 0, 0x67, 0,
         {Out({{0, "00 51 91 00 00 ff"}}),
          Out({{0, "00 51 2c 00 00 07 67 02 ff ff ff"}, {17, "ff"}, {29, "ff"}, {41, "ff"}, {53, "ff"}})}},
    };
    ExpectEffects(cases);
}

TEST(AsusAuraKeyboardTest, ApplySaveAndControlReports)
{
    auto ctl = OpenController(0x184D);
    ctl->ApplyMode(7);
    ctl->SetControlMode(3);
    ctl->SaveMode();
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 51 28 00 00 07 /65", "output 00 41 03 /65",
                                                          "output 00 50 55 /65"}));
    EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{0, 20, 0, 20, 0, 60}));

    // Pending input is drained before a request, but not for ever.
    ctl = OpenController(0x18AA);
    for(int i = 0; i < AuraKeyboardController::MAX_FLUSHED_REPORTS + 5; i++)
    {
        FakeHid::QueueReply(PATH, FakeHid::Report::Read, {0x01});
    }
    ctl->SaveMode();
    EXPECT_EQ(ReadTimeouts(PATH).size(), size_t(AuraKeyboardController::MAX_FLUSHED_REPORTS + 1));
    ctl.reset();
    FakeHid::Reset();
}

TEST(AsusAuraKeyboardTest, DirectColours)
{
    std::vector<std::pair<uint32_t, rgb_color>> entries;
    for(uint32_t i = 0; i < 16; i++)
    {
        entries.emplace_back(0x110 + i, ToRGBColor(i, 0x80, 0));
    }
    std::string first = "00 c0 81 0f 00";
    for(uint32_t i = 0; i < 15; i++)
    {
        char entry[16];
        std::snprintf(entry, sizeof(entry), " %02x %02x 80 00", 0x10 + i, i);
        first += entry;
    }
    const std::string first_positional = [&] {
        std::string s = "00 c0 81 0f 00";
        for(uint32_t i = 0; i < 15; i++)
        {
            char entry[16];
            std::snprintf(entry, sizeof(entry), " 00 %02x 80 00", i);
            s += entry;
        }
        return s;
    }();

    struct Case
    {
        const char*              what;
        uint16_t                 pid;
        std::vector<std::string> traffic;
    };
    const Case cases[] = {
        {"16 keys: 15, then 1, codes cut to their low byte", 0x18AA,
         {Out({{0, first.c_str()}}), Out({{0, "00 c0 81 01 00 1f 0f 80"}})}},
        {"K1: no key codes", 0x1945, {Out({{0, first_positional.c_str()}}), Out({{0, "00 c0 81 01 00 00 0f 80"}})}},
        {"K5: no key codes", 0x1899, {Out({{0, first_positional.c_str()}}), Out({{0, "00 c0 81 01 00 00 0f 80"}})}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto ctl = OpenController(c.pid);
        ctl->SetDirectColors(entries);
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
        EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{0, 20, 0, 20}));
    }

    auto ctl = OpenController(0x18AA);
    ctl->SetDirectColors({});
    EXPECT_TRUE(HidTraffic(PATH).empty());
    ctl->SetSingleLED(0x2A, 0x11, 0x22, 0x33);
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"output 00 c0 81 01 00 2a 11 22 33 /65"});
    ctl.reset();
    FakeHid::Reset();
}

TEST(AsusAuraKeyboardTest, VersionQueries)
{
    const int Q = AuraKeyboardController::QUERY_TIMEOUT_MS;
    struct Case
    {
        const char*              what;
        uint16_t                 pid;
        std::vector<uint8_t>     request;    // the reply answers it; empty: none comes
        std::vector<uint8_t>     reply;
        std::string              version;
        std::vector<std::string> traffic;
        std::vector<int>         reads;
    };
    const Case cases[] = {
        {"default: bytes 5-7", 0x18AA, {0x00, 0x12, 0x00}, Reply({{4, 0xEE}, {5, 0x01}, {6, 0x02}, {7, 0xAB}}),
         "01.02.AB", {"output 00 12 /65"}, {0, Q}},
        {"newer models: bytes 6, 5, 4", 0x1AB3, {0x00, 0x12, 0x00}, Reply({{4, 0x03}, {5, 0x02}, {6, 0x01}}),
         "01.02.03", {"output 00 12 /65"}, {0, Q}},
        {"Scope NX 2.4GHz: bytes 13, 12, 11", 0x19F8, {0x00, 0x12, 0x00},
         Reply({{11, 0x0C}, {12, 0x0B}, {13, 0x0A}, {4, 0x77}}), "0A.0B.0C", {"output 00 12 /65"}, {0, Q}},
        {"Claymore: the second reply's bytes 8-10", 0x184D, {0x00, 0x12, 0x22},
         Reply({{8, 0x10}, {9, 0x20}, {10, 0x30}}), "10.20.30", {"output 00 10 01 /65", "output 00 12 22 /65"},
         {0, 20, 0, Q}},
        {"a silent keyboard: bounded wait, no text", 0x18AA, {}, {}, "", {"output 00 12 /65"}, {0, Q}},
        {"a short reply: no text", 0x19F8, {0x00, 0x12, 0x00}, Reply({{11, 1}}, 13), "", {"output 00 12 /65"},
         {0, Q}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto ctl = OpenController(c.pid);
        if(!c.request.empty())
        {
            FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, c.request, c.reply);
        }
        EXPECT_EQ(ctl->GetVersion(), c.version);
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
        EXPECT_EQ(ReadTimeouts(PATH), c.reads);
    }
    FakeHid::Reset();
}

TEST(AsusAuraKeyboardTest, LayoutNumpadAndSerialQueries)
{
    const int Q = AuraKeyboardController::QUERY_TIMEOUT_MS;
    auto ctl = OpenController(0x1AAE, 0, L"ABCDEFGHIJKLMNOPQRST");
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x12, 0x12}, Reply({{4, 2}, {5, 60}}));
    EXPECT_EQ(ctl->GetLayout(), 260);
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"output 00 12 12 /65"});
    EXPECT_EQ(ctl->GetSerialString(), "ABCDEFGHIJKL");
    // Silent or short: the ANSI default.
    ctl = OpenController(0x1AAE);
    EXPECT_EQ(ctl->GetLayout(), 0);
    EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{0, Q}));
    ctl = OpenController(0x1AAE);
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x12, 0x12}, Reply({{4, 2}}, 5));
    EXPECT_EQ(ctl->GetLayout(), 0);

    ctl = OpenController(0x18AA, 0, L"ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(ctl->GetSerialString(), "ABCDEFGHIJKLMNOPQRST");

    struct Release
    {
        uint16_t release;
        int      layout;
    };
    for(const Release& r : {Release{0x2100, 204}, Release{0x3000, 221}, Release{0x1000, 117}, Release{0xF000, 117}})
    {
        ctl = OpenController(0x184D, r.release);
        EXPECT_EQ(ctl->GetLayout(), r.layout) << r.release;
        EXPECT_TRUE(HidTraffic(PATH).empty());
    }
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x40, 0x60}, Reply({{4, 2}, {5, 128}}));
    EXPECT_EQ(ctl->GetNumpadLocation(), 258);
    EXPECT_EQ(ctl->GetNumpadLocation(), 0);
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 40 60 /65", "output 00 40 60 /65"}));
    EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{0, Q, 0, Q}));
    ctl.reset();
    FakeHid::Reset();
}

struct NamedTable
{
    const char*                  name;
    const AuraKeyboardLayoutMap* table;
    std::map<int, uint32_t>      led_counts;
};

const std::vector<NamedTable>& Tables()
{
    static const std::vector<NamedTable> tables = {
        {"claymore", &aura_claymore_layouts, {{4, 89}, {17, 88}}},
        {"claymore numpad right", &aura_claymore_numpad_right_layouts, {{4, 106}, {17, 105}}},
        {"claymore numpad left", &aura_claymore_numpad_left_layouts, {{4, 106}, {17, 105}}},
        {"falchion", &aura_falchion_layouts, {{4, 69}, {17, 68}}},
        {"azoth", &aura_azoth_layouts, {{4, 82}, {17, 81}}},
        {"flare ii animate", &aura_flare_ii_animate_layouts, {{4, 135}, {17, 134}}},
        {"flare ii", &aura_flare_ii_layouts, {{4, 107}, {17, 106}}},
        {"flare", &aura_flare_layouts, {{4, 108}, {17, 107}}},
        {"scope ii 96 rx", &aura_scope_ii_96_rx_layouts, {{4, 104}}},
        {"scope ii 96", &aura_scope_ii_96_layouts, {{4, 102}, {11, 102}, {17, 101}}},
        {"scope ii", &aura_scope_ii_layouts, {{4, 108}, {17, 107}}},
        {"scope", &aura_scope_layouts, {{4, 107}, {17, 106}}},
        // The keyboards' 110 LEDs and the four keys their list lacked.
        {"scope tkl", &aura_scope_tkl_layouts, {{4, 114}, {17, 114}}},
        {"tuf k3 gen ii", &aura_tuf_k3_gen_ii_layouts, {{17, 97}}},
        {"default", &aura_default_keyboard_layouts, {{4, 105}, {17, 104}}},
        {"tuf k1 k5", &aura_tuf_k1_k5_layouts, {{4, 5}, {17, 5}}},
    };
    return tables;
}

bool IsKey(const std::string& name)
{
    return name.rfind("Key: ", 0) == 0;
}

TEST(AsusAuraKeyboardTest, EveryLayoutRecordIsConsistent)
{
    for(const NamedTable& t : Tables())
    {
        std::map<int, uint32_t> counts;
        for(const auto& [code, rec] : *t.table)
        {
            SCOPED_TRACE(std::string(t.name) + " code " + std::to_string(code));
            counts[code] = rec.led_count;
            EXPECT_EQ(rec.keys.size(), rec.led_count);
            ASSERT_EQ(rec.cells.size(), size_t(rec.rows) * rec.columns);

            std::vector<int> seen(rec.led_count, 0);
            std::set<int>    codes;
            for(uint32_t cell = 0; cell < rec.cells.size(); cell++)
            {
                const uint32_t idx = rec.cells[cell];
                if(idx == 0xFFFFFFFF)
                {
                    continue;
                }
                ASSERT_LT(idx, rec.led_count);
                seen[idx]++;
                const AuraKeyboardKey& key = rec.keys[idx];
                EXPECT_TRUE(codes.insert(key.code).second) << key.name << " repeats code " << int(key.code);
                // The row bits of a key code are its row (one below a top logo row).
                const int row = static_cast<int>(cell / rec.columns) - (t.table == &aura_flare_ii_layouts ? 1 : 0);
                const bool iso_enter_of_azoth =
                    t.table == &aura_azoth_layouts && key.name.rfind("Key: Enter", 0) == 0;
                if(IsKey(key.name) && !iso_enter_of_azoth)
                {
                    EXPECT_EQ(key.code & 7, row) << key.name;
                }
            }
            EXPECT_EQ(seen, std::vector<int>(rec.led_count, 1));
        }
        EXPECT_EQ(counts, t.led_counts) << t.name;
    }
}

const AuraKeyboardKey* KeyNamed(const AuraKeyboardLayout& rec, const std::string& name, int nth = 0)
{
    for(const AuraKeyboardKey& k : rec.keys)
    {
        if(k.name == name && nth-- == 0)
        {
            return &k;
        }
    }
    return nullptr;
}

int IndexOf(const AuraKeyboardLayout& rec, const std::string& name)
{
    const AuraKeyboardKey* k = KeyNamed(rec, name);
    return k ? static_cast<int>(k - rec.keys.data()) : -1;
}

// (row, column) of a LED, (-1, -1) when it has no cell.
std::pair<int, int> CellOf(const AuraKeyboardLayout& rec, const std::string& name)
{
    const int idx = IndexOf(rec, name);
    for(uint32_t cell = 0; idx >= 0 && cell < rec.cells.size(); cell++)
    {
        if(rec.cells[cell] == uint32_t(idx))
        {
            return {int(cell / rec.columns), int(cell % rec.columns)};
        }
    }
    return {-1, -1};
}

TEST(AsusAuraKeyboardTest, FixedCodesCellsAndOrder)
{
    struct Case
    {
        const AuraKeyboardLayoutMap* table;
        int                          code;
        const char*                  name;
        int                          key_code;
        std::pair<int, int>          cell;
    };
    const Case cases[] = {
        {&aura_claymore_layouts, 4, "Logo", 69, {6, 8}},
        {&aura_claymore_layouts, 17, "Logo", 61, {6, 8}},
        {&aura_claymore_layouts, 4, "Key: Z", 20, {4, 2}},
        {&aura_claymore_layouts, 17, "Key: Z", 12, {4, 2}},
        {&aura_claymore_layouts, 17, "Key: A", 19, {3, 2}},
        {&aura_claymore_numpad_left_layouts, 4, "Logo", 101, {6, 13}},
        {&aura_claymore_numpad_left_layouts, 17, "Logo", 93, {6, 13}},
        {&aura_azoth_layouts, 4, "Key: Enter (ISO)", 106, {3, 14}},
        {&aura_azoth_layouts, 17, "Key: Enter", 106, {3, 14}},
        {&aura_flare_ii_animate_layouts, 4, "Underglow LED 30", 238, {6, 29}},
        {&aura_flare_ii_layouts, 4, "Logo 1", 176, {0, 26}},
        {&aura_flare_ii_layouts, 4, "Key: Escape", 0, {1, 0}},
        {&aura_flare_layouts, 17, "Underglow right", 186, {3, 25}},
        {&aura_scope_ii_96_rx_layouts, 4, "Logo", 136, {0, 17}},
        {&aura_scope_ii_96_layouts, 11, "Key: \u00a7 \u00bd", 1, {1, 0}},
        {&aura_scope_ii_96_layouts, 17, "Key: \\ (ANSI)", 122, {2, 13}},
        {&aura_scope_ii_layouts, 4, "Logo", 160, {0, 21}},
        {&aura_scope_layouts, 17, "Logo 2", 176, {0, 23}},
        {&aura_scope_tkl_layouts, 4, "Logo 2", 144, {6, 1}},
        {&aura_scope_tkl_layouts, 4, "Underglow 26", 206, {7, 25}},
        {&aura_scope_tkl_layouts, 17, "Key: I", 74, {2, 9}},
        {&aura_scope_tkl_layouts, 17, "Key: Left Windows", 13, {5, 1}},
        {&aura_default_keyboard_layouts, 17, "Key: \\ (ANSI)", 122, {2, 14}},
        {&aura_default_keyboard_layouts, 17, "Key: Enter", 123, {3, 14}},
        {&aura_tuf_k1_k5_layouts, 17, "Keyboard LED 5", 4, {0, 4}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " in code " + std::to_string(c.code));
        const AuraKeyboardLayout& rec = c.table->at(c.code);
        const AuraKeyboardKey*    key = KeyNamed(rec, c.name);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->code, c.key_code);
        EXPECT_EQ(CellOf(rec, c.name), c.cell);
    }

    // ANSI records lose the ISO keys; the Nordic one renames and keeps codes.
    for(const NamedTable& t : Tables())
    {
        if(t.table->count(4) && t.table->count(17) && t.table != &aura_scope_tkl_layouts &&
           t.table != &aura_tuf_k1_k5_layouts)
        {
            SCOPED_TRACE(t.name);
            const AuraKeyboardLayout& ansi = t.table->at(17);
            EXPECT_EQ(KeyNamed(ansi, "Key: #"), nullptr);
            EXPECT_EQ(KeyNamed(ansi, "Key: \\ (ISO)"), nullptr);
            EXPECT_EQ(KeyNamed(ansi, "Key: Enter (ISO)"), nullptr);
            ASSERT_NE(KeyNamed(ansi, "Key: \\ (ANSI)"), nullptr);
            EXPECT_EQ(CellOf(ansi, "Key: \\ (ANSI)").first + 1, CellOf(ansi, "Key: Enter").first);

            // Keys both records have keep their codes, but for the Claymore's bottom letter row and logo.
            const bool claymore = t.table == &aura_claymore_layouts ||
                                  t.table == &aura_claymore_numpad_right_layouts ||
                                  t.table == &aura_claymore_numpad_left_layouts;
            const std::set<std::string> lowered = {"Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N",
                                                   "Key: M", "Key: ,", "Key: .", "Key: /", "Logo"};
            std::map<std::string, int> nth;
            for(const AuraKeyboardKey& k : ansi.keys)
            {
                const std::string      name = k.name == "Key: Enter" ? "Key: Enter (ISO)" : k.name;
                const AuraKeyboardKey* same = KeyNamed(t.table->at(4), name, nth[name]++);
                if(same)
                {
                    EXPECT_EQ(k.code, same->code - (claymore && lowered.count(k.name) ? 8 : 0)) << k.name;
                }
            }
        }
    }
    const AuraKeyboardLayout& iso    = aura_scope_ii_96_layouts.at(4);
    const AuraKeyboardLayout& nordic = aura_scope_ii_96_layouts.at(11);
    EXPECT_EQ(nordic.cells, iso.cells);
    EXPECT_EQ(nordic.keys[IndexOf(nordic, "Key: < >")].code, iso.keys[IndexOf(iso, "Key: \\ (ISO)")].code);
    EXPECT_EQ(KeyNamed(nordic, "Key: `"), nullptr);

    // Keys of several LEDs, each with its own code.
    std::vector<int> spaces;
    for(int n = 0; n < 5; n++)
    {
        const AuraKeyboardKey* k = KeyNamed(aura_scope_ii_96_rx_layouts.at(4), "Key: Space", n);
        ASSERT_NE(k, nullptr);
        spaces.push_back(k->code);
    }
    // In LED order: the three inner ones, then the outer two last.
    EXPECT_EQ(spaces, (std::vector<int>{45, 53, 61, 37, 69}));
    const AuraKeyboardLayout& rx = aura_scope_ii_96_rx_layouts.at(4);
    EXPECT_EQ(IndexOf(rx, "Logo"), IndexOf(rx, "Key: Number Pad .") + 1);
    EXPECT_EQ(rx.keys.back().code, 69);

    // Column by column; the other LEDs after the keys where a table says so.
    const AuraKeyboardLayout& def = aura_default_keyboard_layouts.at(4);
    EXPECT_EQ(def.keys[0].name, "Key: Escape");
    EXPECT_EQ(def.keys[1].name, "Key: `");
    EXPECT_EQ(def.keys[7].name, "Key: \\ (ISO)");
    EXPECT_EQ(def.keys.back().name, "Key: Number Pad Enter");
    const AuraKeyboardLayout& flare = aura_flare_layouts.at(4);
    EXPECT_EQ(IndexOf(flare, "Logo"), 105);
    EXPECT_EQ(IndexOf(flare, "Underglow right"), 107);
    EXPECT_EQ(IndexOf(aura_flare_ii_animate_layouts.at(17), "Underglow LED 1"), 104);
    const AuraKeyboardLayout& tkl = aura_scope_tkl_layouts.at(4);
    EXPECT_EQ(IndexOf(tkl, "Key: Left Control"), 5);
    EXPECT_EQ(IndexOf(tkl, "Logo 1"), 86);
}

std::vector<std::string> Names(const AuraKeyboardLayout& rec)
{
    std::vector<std::string> out;
    for(const AuraKeyboardKey& k : rec.keys)
    {
        out.push_back(k.name + "=" + std::to_string(k.code));
    }
    return out;
}

TEST(AsusAuraKeyboardTest, RecordChoice)
{
    const AuraKeyboardLayout* none = nullptr;
    struct Case
    {
        const char*               what;
        uint16_t                  pid;
        int                       numpad;
        int                       layout;
        const AuraKeyboardLayout* expected;    // null: the empty record
    };
    const Case cases[] = {
        {"111: Nordic", 0x1AAE, 0, 111, &aura_scope_ii_96_layouts.at(11)},
        {"205: 5 is absent, 2xx is ISO", 0x1AAE, 0, 205, &aura_scope_ii_96_layouts.at(4)},
        {"105: ANSI", 0x1AAE, 0, 105, &aura_scope_ii_96_layouts.at(17)},
        {"260: low byte 4", 0x18AA, 0, 260, &aura_default_keyboard_layouts.at(4)},
        {"0: ANSI", 0x18AA, 0, 0, &aura_default_keyboard_layouts.at(17)},
        {"the RX has no ANSI record", 0x1B78, 0, 117, none},
        {"the K3 GEN II has no ISO record", 0x1B30, 0, 204, none},
        {"Claymore: number-pad value 258 is the right-hand pad", 0x184D, 258, 204,
         &aura_claymore_numpad_right_layouts.at(4)},
        {"Claymore: 3 the left-hand pad", 0x184D, 3, 117, &aura_claymore_numpad_left_layouts.at(17)},
        {"Claymore: 221 falls back to ISO", 0x184D, 0, 221, &aura_claymore_layouts.at(4)},
        {"K1: one record", 0x1945, 0, 111, &aura_tuf_k1_k5_layouts.at(4)},
        {"K5: one record", 0x1899, 0, 204, &aura_tuf_k1_k5_layouts.at(4)},
        {"an unknown product id: the default table", 0x1234, 0, 4, &aura_default_keyboard_layouts.at(4)},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const AuraKeyboardLayout& got = AuraKeyboardLayoutChoice(AuraKeyboardLayoutsFor(c.pid, c.numpad), c.layout);
        if(c.expected)
        {
            EXPECT_EQ(got.cells, c.expected->cells);
            EXPECT_EQ(Names(got), Names(*c.expected));
        }
        else
        {
            EXPECT_EQ(got.led_count, 0u);
            EXPECT_EQ(got.rows * got.columns, 0u);
        }
    }
    EXPECT_EQ(Names(aura_tuf_k1_k5_layouts.at(4)), Names(aura_tuf_k1_k5_layouts.at(17)));
    EXPECT_EQ(Names(aura_scope_tkl_layouts.at(4)), Names(aura_scope_tkl_layouts.at(17)));
    EXPECT_EQ(aura_scope_tkl_layouts.at(4).cells, aura_scope_tkl_layouts.at(17).cells);
}

TEST(AsusAuraKeyboardTest, ModeLists)
{
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/value
    const ModeRow k1[] = {
        {"Direct", 0x0F, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 0x00, 0x150, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 0x01, 0x151, 1, 2, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 2, 1},
        {"Spectrum Cycle", 0x02, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 2, 1},
        {"Rainbow Wave", 0x04, 0x15B, 5, 5, 5, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 2, 1},
    };
    std::unique_ptr<RGBController> d = DetectOnFake(DetectAsusAuraKeyboardControllers, Keyboard(0x1945, 0, 2),
                                                    "ASUS TUF Gaming K1");
    ASSERT_NE(d, nullptr);
    ExpectModeRows(d->modes, k1);
    EXPECT_EQ(d->modes[1].brightness_max, 4u);
    EXPECT_EQ(d->modes[1].brightness, 4u);

    const ModeRow claymore[] = {
        {"Direct", 0x0F, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 0x00, 0x240, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 0x01, 0x241, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 254, 0, 107},
        {"Spectrum Cycle", 0x02, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 254, 0, 121},
        {"Reactive", 0x03, 0x2C1, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 254, 0, 56},
        {"Rainbow Wave", 0x04, 0x207, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 254, 0, 50},
        {"Color Wave", 0x04, 0x247, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 254, 0, 50},
        {"Ripple", 0x05, 0x2C1, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 254, 0, 108},
        {"Starry Night", 0x06, 0x2C1, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 254, 0, 54},
        {"Quicksand", 0x07, 0x2C1, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_DOWN, 254, 0, 103},
    };
    d = DetectOnFake(DetectAsusAuraKeyboardControllers, Keyboard(0x184D), "ASUS ROG Claymore");
    ASSERT_NE(d, nullptr);
    ExpectModeRows(d->modes, claymore);
    EXPECT_EQ(d->modes[2].brightness_max, 0u);

    struct Range
    {
        uint16_t pid;
        uint32_t min, max, value;
    };
    for(const Range& r : {Range{0x1AB3, 255, 0, 30}, Range{0x18AA, 15, 0, 8}, Range{0x1C5E, 15, 0, 8}})
    {
        d = DetectOnFake(DetectAsusAuraKeyboardControllers, Keyboard(r.pid), "kb");
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->modes.size(), 11u) << r.pid;
        const mode& ripple = d->modes[ModeIndexOrFail(*d, "Ripple")];
        EXPECT_EQ(std::make_tuple(ripple.speed_min, ripple.speed_max, ripple.speed),
                  std::make_tuple(r.min, r.max, r.value));
        EXPECT_EQ(std::make_tuple(ripple.flags, ripple.colors_max, ripple.colors.size()),
                  std::make_tuple(0x1D1u, 8u, size_t(7)));
        EXPECT_EQ(d->modes[ModeIndexOrFail(*d, "Rainbow Wave")].flags, 0x15Fu);
    }
    FakeHid::Reset();
}

void Select(RGBController& d, const char* name)
{
    SelectMode(d, ModeIndexOrFail(d, name));
}

std::function<void(RGBController&)> SelectWith(const char* name, std::vector<rgb_color> colors,
                                               std::function<void(RGBController&, int)> more = nullptr)
{
    return [=](RGBController& d) {
        const int idx = ModeIndexOrFail(d, name);
        d.SetModeColorsCount(idx, colors.size());
        for(size_t i = 0; i < colors.size(); i++)
        {
            d.SetModeColor(idx, uint32_t(i), colors[i]);
        }
        if(more)
        {
            more(d, idx);
        }
        SelectMode(d, idx);
    };
}

std::function<void(RGBController&, int)> Direction(uint32_t direction)
{
    return [=](RGBController& d, int idx) { d.SetModeDirection(idx, direction); };
}

int LEDNamed(const RGBController& d, const std::string& name)
{
    for(size_t i = 0; i < d.leds.size(); i++)
    {
        if(d.leds[i].name == name)
        {
            return int(i);
        }
    }
    ADD_FAILURE() << "no LED " << name;
    return 0;
}

TEST(AsusAuraKeyboardTest, AdapterTraffic)
{
    const std::vector<TrafficCase> k7 = {
        {"detection: version and layout queries, Direct sends nothing", nullptr,
         {"output 00 12 /65", "output 00 12 12 /65"}},
        {"breathing red and black: flag 0x00", SelectWith("Breathing", {RED, 0}),
         {"output 00 51 2c 01 00 08 64 00 00 02 ff /65"}},
        {"breathing red and blue: flag 0x10", SelectWith("Breathing", {RED, BLUE}),
         {"output 00 51 2c 01 00 08 64 10 00 02 ff 00 00 00 00 ff /65"}},
        {"breathing red alone: flag 0x10", SelectWith("Breathing", {RED}),
         {"output 00 51 2c 01 00 08 64 10 00 02 ff /65"}},
        {"random colour: flag 1", SelectWith("Starry Night", {RED},
                                             [](RGBController& d, int idx) {
                                                 d.SetModeColorMode(idx, MODE_COLORS_RANDOM);
                                             }),
         {"output 00 51 2c 06 00 08 64 01 00 02 ff /65"}},
        {"brightness 3 sent as 75", SelectWith("Static", {RED},
                                               [](RGBController& d, int idx) { d.SetModeBrightness(idx, 3); }),
         {"output 00 51 2c 00 00 00 4b 00 00 02 ff /65"}},
        {"wave to the right: direction 0, seven black stops counted",
         SelectWith("Rainbow Wave", {}, Direction(MODE_DIRECTION_RIGHT)),
         {"output 00 51 2c 04 00 08 64 00 00 02 07 /65"}},
        {"wave upwards: direction 6", SelectWith("Rainbow Wave", {RED}, Direction(MODE_DIRECTION_UP)),
         {"output 00 51 2c 04 00 08 64 00 06 02 01 64 ff /65"}},
        {"quicksand downwards: direction 2", SelectWith("Quicksand", {RED, GREEN, BLUE, RED, GREEN, BLUE}),
         {"output 00 51 2c 07 00 08 64 00 02 02 ff 00 00 00 ff 00 00 00 ff ff 00 00 00 ff 00 00 00 ff /65"}},
        {"Direct after an effect sends nothing",
         [](RGBController& d) {
             Select(d, "Static");
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             Select(d, "Direct");
         },
         {}},
        {"a single key: one single-key report",
         [](RGBController& d) {
             const int a = LEDNamed(d, "Key: A");
             d.SetColor(a, ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateSingleLED(a);
         },
         {"output 00 c0 81 01 00 13 11 22 33 /65"}},
        {"save resends the mode, then saves",
         [](RGBController& d) {
             Select(d, "Spectrum Cycle");
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.SaveMode();
         },
         {"output 00 51 2c 02 00 08 64 00 00 02 /65", "output 00 50 55 /65"}},
    };
    ExpectTrafficTable(DetectAsusAuraKeyboardControllers, Keyboard(0x18AA), "ASUS TUF Gaming K7", k7);

    const std::vector<TrafficCase> k5 = {
        {"breathing with two colours: flag 1", SelectWith("Breathing", {RED, BLUE}),
         {"output 00 51 2c 01 00 1e 64 01 00 ff 00 00 00 00 ff /65"}},
        {"a single LED sends the whole update",
         [](RGBController& d) {
             d.SetColor(2, ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateSingleLED(2);
         },
         {"output 00 c0 81 05 00 00 00 00 00 00 00 00 00 00 11 22 33 /65"}},
    };
    ExpectTrafficTable(DetectAsusAuraKeyboardControllers, Keyboard(0x1899, 0, 2), "ASUS TUF Gaming K5", k5);

    const std::string claymore_static =
        Out({{0, "00 51 2c 00 00 00 00 00 ff ff ff ff"}, {17, "ff"}, {29, "ff"}, {41, "ff"}, {53, "ff"}});
    const std::vector<TrafficCase> claymore = {
        {"detection: version, number pad, then Direct control",
         nullptr,
         {"output 00 10 01 /65", "output 00 12 22 /65", "output 00 40 60 /65", "output 00 41 01 /65",
          "output 00 41 03 /65"}},
        {"an effect: control 1, effect, apply, save, control 0", SelectWith("Static", {RED}),
         {"output 00 41 01 /65", claymore_static, "output 00 51 28 /65", "output 00 50 55 /65", "output 00 41 /65"}},
        {"colour wave to the right: flag 2 and direction 4",
         SelectWith("Color Wave", {GREEN, BLUE}, Direction(MODE_DIRECTION_RIGHT)),
         {"output 00 41 01 /65",
          Out({{0, "00 51 2c 00 00 04 32 24 ff ff ff 00 ff 00 00 00 ff ff"}, {29, "ff"}, {41, "ff"}, {53, "ff"}}),
          "output 00 51 28 00 00 04 /65", "output 00 50 55 /65", "output 00 41 /65"}},
        {"saving sends nothing", [](RGBController& d) { d.SaveMode(); }, {}},
    };
    ExpectTrafficTable(DetectAsusAuraKeyboardControllers, Keyboard(0x184D, 0x2000), "ASUS ROG Claymore", claymore);
}

TEST(AsusAuraKeyboardTest, ZoneFromTheReportedLayout)
{
    struct Case
    {
        const char*            what;
        FakeHid::VirtualDevice node;
        std::vector<uint8_t>   request;    // answered with `reply`
        std::vector<uint8_t>   reply;
        uint32_t               leds, height, width;
        const char*            led_name;    // one LED the zone holds
    };
    const Case cases[] = {
        {"Scope II 96 reporting 111: Nordic", Keyboard(0x1AAE), {0x00, 0x12, 0x12}, Reply({{4, 1}, {5, 11}}), 102,
         6, 19, "Key: \u00c5"},
        {"Claymore with its pad on the right", Keyboard(0x184D, 0x2000), {0x00, 0x40, 0x60},
         Reply({{4, 0}, {5, 129}}), 106, 7, 24, "Key: Number Pad Enter"},
        {"the RX reporting 117: no LEDs", Keyboard(0x1B78), {0x00, 0x12, 0x12}, Reply({{4, 1}, {5, 17}}), 0, 0, 0,
         nullptr},
        {"a silent K7: ANSI", Keyboard(0x18AA), {}, {}, 104, 6, 24, "Key: \\ (ANSI)"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> d =
            DetectOnFake(DetectAsusAuraKeyboardControllers, c.node, "kb", false, [&] {
                if(!c.request.empty())
                {
                    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, c.request, c.reply);
                }
            });
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->zones.size(), 1u);
        const zone& z = d->zones[0];
        EXPECT_EQ(std::make_tuple(z.name, z.type, z.leds_count, z.leds_min, z.leds_max),
                  std::make_tuple(std::string("Keyboard"), uint32_t(ZONE_TYPE_MATRIX), c.leds, c.leds, c.leds));
        EXPECT_EQ(std::make_tuple(z.matrix_map.height, z.matrix_map.width), std::make_tuple(c.height, c.width));
        EXPECT_EQ(d->leds.size(), c.leds);
        if(c.led_name)
        {
            LEDNamed(*d, c.led_name);
        }
        EXPECT_EQ(std::make_tuple(d->vendor, d->description, d->type, d->location),
                  std::make_tuple(std::string("ASUS"), std::string("ASUS Aura Keyboard Device"),
                                  DEVICE_TYPE_KEYBOARD, "HID: " + PATH));
    }
    EXPECT_EQ(DetectOnFake(DetectAsusAuraKeyboardControllers, Keyboard(0x18AA), "kb", true), nullptr);
    FakeHid::Reset();
}

using AsusAuraKeyboardDetectionTest = HIDFamilyDetectionTest<&DetectAsusAuraKeyboardControllers>;

TEST_F(AsusAuraKeyboardDetectionTest, TwentyNineRegistrations)
{
    const std::pair<const char*, int> models[] = {
        {"ASUS ROG Azoth 2.4GHz", 0x1A85},
        {"ASUS ROG Azoth USB", 0x1A83},
        {"ASUS ROG Claymore", 0x184D},
        {"ASUS ROG Falchion (Wired)", 0x193C},
        {"ASUS ROG Falchion (Wireless)", 0x193E},
        {"ASUS ROG Strix Flare CoD Black Ops 4 Edition", 0x18AF},
        {"ASUS ROG Strix Flare II Animate", 0x19FC},
        {"ASUS ROG Strix Flare II", 0x19FE},
        {"ASUS ROG Strix Flare", 0x1875},
        {"ASUS ROG Strix Flare PNK LTD", 0x18CF},
        {"ASUS ROG Strix Scope II 96 RX Wireless USB", 0x1B78},
        {"ASUS ROG Strix Scope II 96 Wireless USB", 0x1AAE},
        {"ASUS ROG Strix Scope II", 0x1AB3},
        {"ASUS ROG Strix Scope II RX", 0x1AB5},
        {"ASUS ROG Strix Scope NX TKL Moonlight White", 0x19D0},
        {"ASUS ROG Strix Scope NX Wireless Deluxe 2.4GHz", 0x19F8},
        {"ASUS ROG Strix Scope NX Wireless Deluxe USB", 0x19F6},
        {"ASUS ROG Strix Scope", 0x18F8},
        {"ASUS ROG Strix Scope RX EVA-02 Edition", 0x1B12},
        {"ASUS ROG Strix Scope RX", 0x1951},
        {"ASUS ROG Strix Scope RX TKL Wireless Deluxe", 0x1A05},
        {"ASUS ROG Strix Scope TKL", 0x190C},
        {"ASUS ROG Strix Scope TKL PNK LTD", 0x1954},
        {"ASUS TUF Gaming K1", 0x1945},
        {"ASUS TUF Gaming K3 GEN II", 0x1B30},
        {"ASUS TUF Gaming K3", 0x194B},
        {"ASUS TUF Gaming K3 GEN II MIKU EDITION", 0x1C5E},
        {"ASUS TUF Gaming K5", 0x1899},
        {"ASUS TUF Gaming K7", 0x18AA},
    };
    std::vector<HIDRegistration> rows;
    for(const auto& [name, pid] : models)
    {
        const int interface = pid == 0x1945 || pid == 0x1899 ? 2 : 1;
        rows.push_back({name, 0x0B05, pid, interface, 0xFF00});
    }
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));

    const std::vector<std::string> names = AddHIDDevicesFor(rows, 60);
    RunPass();
    std::vector<std::string> found = ControllerNames();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, names);
}
}
