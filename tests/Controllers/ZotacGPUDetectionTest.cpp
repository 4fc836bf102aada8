/*
 * Checks which cards are registered for detection, in which order and with which of three detect
 * functions, and that a card reached through two adapters yields one device. ZOTAC_ROWS serves
 * both tests: the order test matches it by position with the fixture's records, and the adapter
 * test picks rows from it by index. The adapter test gives two simulated buses the ids of one row,
 * puts a chip on the second, runs a detection pass and compares device names and bus traffic.
 */
#include "HexBytes.h"
#include "I2CFamilyDetection.h"

#include "Controllers/ZotacBlackwellGPUController/ZotacBlackwellGPUControllerDetect.h"
#include "Controllers/ZotacTuringGPUController/ZotacTuringGPUControllerDetect.h"
#include "Controllers/ZotacV2GPUController/ZotacV2GPUControllerDetect.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// Position matters: rows 0-2, 3-6 and 7 onwards belong to the three detect functions in turn, and
// the adapter cases name rows 0, 5 and 10. Inserting or moving a row means updating those indices
// as well.
const I2CPCIRegistration ZOTAC_ROWS[] = {
    {"ZOTAC GAMING GeForce RTX 5080 AMP Extreme INFINITY", 0x10DE, 0x2C02, 0x19DA, 0x1762, 0x4B},
    {"ZOTAC GAMING GeForce RTX 5090 SOLID OC", 0x10DE, 0x2B85, 0x19DA, 0x1761, 0x4B},
    {"ZOTAC GAMING GeForce RTX 5090 D SOLID OC", 0x10DE, 0x2B87, 0x19DA, 0x2761, 0x4B},
    {"ZOTAC GAMING GeForce RTX 2070 SUPER Twin Fan", 0x10DE, 0x1E84, 0x19DA, 0x7500, 0x49},
    {"ZOTAC GAMING GeForce RTX 2080 SUPER Twin Fan", 0x10DE, 0x1E81, 0x19DA, 0x9500, 0x49},
    {"ZOTAC GAMING GeForce RTX 2080 AMP", 0x10DE, 0x1E87, 0x19DA, 0x3500, 0x49},
    {"ZOTAC GAMING GeForce RTX 2080 Ti AMP", 0x10DE, 0x1E07, 0x19DA, 0x1503, 0x49},
    {"ZOTAC GAMING GeForce RTX 3070 AMP Holo LHR", 0x10DE, 0x2488, 0x19DA, 0x8617, 0x49},
    {"ZOTAC GAMING GeForce RTX 3070 Ti", 0x10DE, 0x2207, 0x19DA, 0xC612, 0x49},
    {"ZOTAC GAMING GeForce RTX 3070 Ti Trinity OC/AMP Holo", 0x10DE, 0x2482, 0x19DA, 0x1653, 0x49},
    {"ZOTAC GAMING GeForce RTX 3080 Trinity OC", 0x10DE, 0x2206, 0x19DA, 0x1612, 0x49},
    {"ZOTAC GAMING GeForce RTX 3080 Trinity LHR", 0x10DE, 0x2216, 0x19DA, 0x1612, 0x49},
    {"ZOTAC GAMING GeForce RTX 3080 AMP Holo", 0x10DE, 0x2206, 0x19DA, 0x3612, 0x49},
    {"ZOTAC GAMING GeForce RTX 3080 AMP Holo LHR", 0x10DE, 0x2216, 0x19DA, 0x3612, 0x49},
    {"ZOTAC GAMING GeForce RTX 3080 12GB Trinity OC LHR", 0x10DE, 0x220A, 0x19DA, 0xB612, 0x49},
    {"ZOTAC GAMING GeForce RTX 3080 Ti AMP Holo", 0x10DE, 0x2208, 0x19DA, 0x2612, 0x49},
    {"ZOTAC GAMING GeForce RTX 3090 AMP Extreme Holo", 0x10DE, 0x2204, 0x19DA, 0x1619, 0x49},
    {"ZOTAC GAMING GeForce RTX 3090 Trinity", 0x10DE, 0x2204, 0x19DA, 0x1613, 0x49},
    {"ZOTAC GAMING GeForce RTX 4070 Ti Trinity OC", 0x10DE, 0x2782, 0x19DA, 0x1696, 0x49},
    {"ZOTAC GAMING GeForce RTX 4070 Ti Trinity OC", 0x10DE, 0x2782, 0x19DA, 0x5696, 0x49},
    {"ZOTAC GAMING GeForce RTX 4080 AMP Extreme AIRO", 0x10DE, 0x2704, 0x19DA, 0x1688, 0x49},
    {"ZOTAC GAMING GeForce RTX 4080 AMP Extreme AIRO", 0x10DE, 0x2704, 0x19DA, 0x2688, 0x49},
    {"ZOTAC GAMING GeForce RTX 4090 Trinity OC", 0x10DE, 0x2684, 0x19DA, 0x3675, 0x49},
    {"ZOTAC GAMING GeForce RTX 4090 AMP Extreme AIRO", 0x10DE, 0x2684, 0x19DA, 0x4675, 0x49},
};

using ZotacGPUDetectionTest = I2CFamilyDetectionTest<DetectZotacBlackwellGPUControllers,
                                                     DetectZotacTuringGPUControllers, DetectZotacV2GPUControllers>;
}

TEST_F(ZotacGPUDetectionTest, RegistrationsInOrder)
{
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, ZOTAC_ROWS));
    const std::vector<std::pair<size_t, I2CPCIDetectFunctionPointer>> first_of_kind = {
        {0, DetectZotacBlackwellGPUControllers}, {3, DetectZotacTuringGPUControllers}, {7, DetectZotacV2GPUControllers}};
    for(size_t i = 0; i < pci_records.size(); i++)
    {
        I2CPCIDetectFunctionPointer expected = first_of_kind[0].second;
        // The last entry whose start is not beyond i wins, so first_of_kind must stay sorted by
        // row. For i = 5 the entries starting at 0 and 3 apply and the one at 7 does not, which
        // leaves the second function.
        for(const auto& [first, detect] : first_of_kind)
        {
            if(i >= first)
            {
                expected = detect;
            }
        }
        // target() gives null when the std::function holds anything but a plain function pointer
        // of this exact type, such as a lambda, so it is asserted before being dereferenced.
        const I2CPCIDetectFunctionPointer* target = pci_records[i].function.target<I2CPCIDetectFunctionPointer>();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(*target, expected) << ZOTAC_ROWS[i].name;
    }
}

// A card has several adapters with the same ids (DDC and DP-AUX lines too):
// the detect function runs on each, and where the chip does not answer it
// stops at its probe read (or the Turing probe write).
namespace
{
struct TwoAdapterCase
{
    const char*                          family;
    size_t                               row;
    std::function<void(SimulatedSMBus&)> chip;
    // The whole log expected on the adapter without the chip; the "!" at the end marks a transfer
    // that nothing answered.
    const char*                          probe_elsewhere;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TwoAdapterCase; without it a failing case would be printed as raw bytes.
void PrintTo(const TwoAdapterCase& c, std::ostream* os)
{
    *os << c.family;
}

class ZotacTwoAdapterTest : public ZotacGPUDetectionTest, public ::testing::WithParamInterface<TwoAdapterCase>
{
};

// Lays the code out as the 32-byte block a version read returns: "N612E-1011" fills 10 bytes and
// 22 zeros follow.
std::vector<uint8_t> VersionReply(const std::string& code)
{
    std::vector<uint8_t> reply(code.begin(), code.end());
    reply.resize(32, 0);
    return reply;
}
}

TEST_P(ZotacTwoAdapterTest, TheChipOnOneGivesOneDevice)
{
    const TwoAdapterCase&     c   = GetParam();
    const I2CPCIRegistration& row = ZOTAC_ROWS[c.row];
    SimulatedSMBus&           ddc = AddBus({.quick_command = false});
    SimulatedSMBus&           gpu = AddBus({.quick_command = false});
    SetGPUBusIds(ddc, row, "NVIDIA i2c adapter 1 at 1:00.0");
    SetGPUBusIds(gpu, row, "NVIDIA i2c adapter 3 at 1:00.0");
    // The chip has to be in place before RunPass(), since that is when detection talks to the bus.
    c.chip(gpu);

    RunPass();

    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{row.name}));
    EXPECT_EQ(ddc.Log(), (std::vector<std::string>{c.probe_elsewhere}));
}

INSTANTIATE_TEST_SUITE_P(
    Families, ZotacTwoAdapterTest,
    ::testing::Values(
        TwoAdapterCase{"Blackwell", 0, [](SimulatedSMBus& bus) { bus.Add<RegisterFileChip>(0x4B); },
                       "4b R byte_data 10 !"},
        TwoAdapterCase{"Turing", 5,
                       [](SimulatedSMBus& bus) { bus.Add<ScriptedChip>(0x49).Reply(Bytes("00 00 00 00 00 04", 32)); },
                       "49 W i2c n=8 a0 f1 01 00 00 00 00 00 !"},
        TwoAdapterCase{"V2", 10,
                       [](SimulatedSMBus& bus) {
                           // Replies are used up in order: the zeros answer the probe read, the
                           // model code answers the version read after it.
                           bus.Add<ScriptedChip>(0x49).Reply(Bytes("00", 32)).Reply(VersionReply("N612E-1011"));
                       },
                       "49 R i2c n=32 !"}),
    [](const ::testing::TestParamInfo<TwoAdapterCase>& info) { return std::string(info.param.family); });
