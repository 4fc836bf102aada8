/*
 * Runs the shared Aura USB controller base against a fake HID node and checks both what it writes
 * and what it makes of the replies. Construction sends the firmware request and then the table
 * request, so replies have to be queued before the controller is made. Recorded reports, read
 * timeouts, open handles and log lines are compared afterwards. The fixture resets the shared fake
 * around each test, and the direct-colour test clears the start-up reports so that only its own
 * packets count.
 */
#include "AsusAuraUSBTestSupport.h"
#include "FakeHidapi.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "LogRecorder.h"

#include "Controllers/AsusAuraUSBController/AsusAuraUSBController/AsusAuraUSBController.h"
#include "hid/HidDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
const char* const PATH = "/dev/hidraw50";

// The base alone: no channels, no channel operations.
class BareAuraController : public AuraUSBController
{
public:
    using AuraUSBController::AuraUSBController;
    void SetChannelColors(uint8_t, const rgb_color*, uint32_t) override {}
    void SetChannelMode(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) override {}
    // Public way in to ConfigByte, so a test can check single table bytes by index.
    uint8_t Table(std::size_t index) const { return ConfigByte(index); }
};

class AsusAuraUSBControllerTest : public ::testing::Test
{
protected:
    // Starts from a fake holding just this node. The construction test also calls it at the top of
    // each case, which drops the replies and reports the previous case left behind.
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice({PATH, 0x0B05, 0x18F3, L"AURA-SN1"});
    }
    void TearDown() override { FakeHid::Reset(); }

    // The controller over the fake node, or null when construction failed.
    std::unique_ptr<BareAuraController> Make()
    {
        try
        {
            // Release hands the raw handle to the controller, which has to close it even when its
            // constructor throws; the OpenHandles checks depend on that.
            return std::make_unique<BareAuraController>(HidDevice::OpenPath(PATH).Release(), PATH, "ASUS TEST");
        }
        catch(const std::runtime_error&)
        {
            return nullptr;
        }
    }

    std::unique_ptr<BareAuraController> MakeWithReplies()
    {
        // Queued first because the constructor itself sends both requests. The reports of that
        // exchange are cleared, so a caller sees only what it triggers.
        QueueAuraReplies(PATH, AuraFirmwareReply("AULA3-AR32-0218"), AuraConfigReply(AuraTable(3, 5, 2)));
        std::unique_ptr<BareAuraController> c = Make();
        FakeHid::ClearReports();
        return c;
    }
};

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}
}

TEST_F(AsusAuraUSBControllerTest, ConstructionReadsFirmwareAndTableWithBoundedWaits)
{
    // 0xFF everywhere except byte 1, and the reply still counts as a table: the code in byte 1
    // decides, and the first byte is not compared.
    std::vector<uint8_t> noisy_table(AURA_REPORT_SIZE, 0xFF);
    noisy_table[1] = 0x30;
    struct Case
    {
        const char*                         what;
        std::optional<std::vector<uint8_t>> firmware;    // nothing: no reply
        std::optional<std::vector<uint8_t>> table;
        bool                                built;
        std::string                         firmware_text;
    } cases[] = {
        {"16 characters, no NUL", AuraFirmwareReply("AULA3-AR32-0218X"), AuraConfigReply(AuraTable(1)), true,
         "AULA3-AR32-0218X"},
        {"text ends at its NUL", AuraFirmwareReply("AULA1-6K75"), AuraConfigReply(AuraTable(1)), true, "AULA1-6K75"},
        {"another firmware reply code", AuraFirmwareReply("AULA1-6K75", 0x03), AuraConfigReply(AuraTable(1)), true, ""},
        {"silent on the firmware request", std::nullopt, AuraConfigReply(AuraTable(1)), true, ""},
        {"short firmware reply", Cut(AuraFirmwareReply("AULA1-6K75"), 10), AuraConfigReply(AuraTable(1)), true, ""},
        {"table code 0x30 whatever else it holds", AuraFirmwareReply("X"), noisy_table, true, "X"},
        {"table code 0x31", AuraFirmwareReply("X"), AuraConfigReply(AuraTable(1), 0x31), false, ""},
        {"silent on the table request", AuraFirmwareReply("X"), std::nullopt, false, ""},
        {"table reply that stops before its end", AuraFirmwareReply("X"), Cut(AuraConfigReply(AuraTable(1)), 63),
         false, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        if(c.firmware)
        {
            FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("ec 82"), *c.firmware);
        }
        if(c.table)
        {
            FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("ec b0"), *c.table);
        }
        LogRecorder                         log;
        std::unique_ptr<BareAuraController> controller = Make();
        EXPECT_EQ(controller != nullptr, c.built);
        // The table request goes out even when the firmware request got no usable answer. A bad
        // firmware reply costs only the version text, while a bad table reply makes construction
        // fail.
        EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output ec 82 /65", "output ec b0 /65"}));
        EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{AuraUSBController::READ_TIMEOUT_MS,
                                                        AuraUSBController::READ_TIMEOUT_MS}));
        EXPECT_EQ(FakeHid::OpenHandles(PATH), c.built ? 1 : 0);
        EXPECT_EQ(log.Has(LL_INFO, "Could not read config table, can not add device"), !c.built);
        if(controller)
        {
            EXPECT_EQ(controller->GetFirmwareVersion(), c.firmware_text);
            EXPECT_EQ(controller->GetChannelCount(), 0u);
        }
    }
}

TEST_F(AsusAuraUSBControllerTest, IdentityAndTableBytes)
{
    LogRecorder                         log;
    std::unique_ptr<BareAuraController> c = MakeWithReplies();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetDeviceName(), "ASUS TEST");
    EXPECT_EQ(c->GetDeviceLocation(), "HID: /dev/hidraw50");
    EXPECT_EQ(c->GetSerialString(), "AURA-SN1");
    // AuraTable(3, 5, 2) puts its arguments at indices 0x02, 0x1B and 0x1D. Index 2 is why the
    // first logged row of six reads 00 00 03 00 00 00.
    EXPECT_EQ(c->Table(0x02), 3);
    EXPECT_EQ(c->Table(0x1B), 5);
    EXPECT_EQ(c->Table(0x1D), 2);
    EXPECT_EQ(log.Texts(LL_DEBUG, "[AULA3-AR32-0218] ").size(), 11u);    // the heading and ten lines of six
    EXPECT_TRUE(log.Has(LL_DEBUG, "[AULA3-AR32-0218] 00 00 03 00 00 00"));
    c.reset();
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
}

TEST_F(AsusAuraUSBControllerTest, DirectPacketsOfTwenty)
{
    // Expected text of one direct report: head holds the flags with the channel, the start LED and
    // the LED count, and one triple per LED follows.
    auto packet = [](const char* head, unsigned leds, const char* rgb) {
        return "output ec 40 " + std::string(head) + RepeatBytes(leds, rgb) + " /65";
    };
    std::vector<std::string> three_hundred;
    for(unsigned start = 0; start < 300; start += 20)
    {
        char head[16];
        // The first byte is channel 2, plus 0x10 once the start no longer fits in one byte, plus
        // 0x80 on the last packet. Start 260 is 0x104 and gives 12 04; start 280 is 0x118 and
        // last, and gives 92 18.
        unsigned flags = (start >= 256 ? 0x10 : 0) | (start == 280 ? 0x80 : 0);
        std::snprintf(head, sizeof(head), "%02x %02x 14", 0x02 | flags, start & 0xFF);
        three_hundred.push_back(packet(head, 20, "11 22 33"));
    }
    EXPECT_EQ(three_hundred[13], packet("12 04 14", 20, "11 22 33"));
    EXPECT_EQ(three_hundred[14], packet("92 18 14", 20, "11 22 33"));

    struct Case
    {
        uint16_t                 leds;
        std::vector<std::string> traffic;
    } cases[] = {
        {0, {}},
        {20, {packet("82 00 14", 20, "11 22 33")}},
        {21, {packet("02 00 14", 20, "11 22 33"), packet("82 14 01", 1, "44 55 66")}},
        {300, three_hundred},
    };
    std::unique_ptr<BareAuraController> c = MakeWithReplies();
    ASSERT_NE(c, nullptr);
    for(const Case& k : cases)
    {
        SCOPED_TRACE(k.leds);
        std::vector<rgb_color> colors(k.leds, ToRGBColor(0x11, 0x22, 0x33));
        if(k.leds == 21)
        {
            // The twenty-first LED gets its own colour, which shows that the second packet
            // continues at index 20 and not at the front of the array.
            colors[20] = ToRGBColor(0x44, 0x55, 0x66);
        }
        FakeHid::ClearReports();
        c->SendDirect(2, k.leds, colors.data());
        EXPECT_EQ(HidTraffic(PATH), k.traffic);
    }
}
