#include <gtest/gtest.h>

#include "HexBytes.h"
#include "NetworkPayloads.h"

namespace
{
std::vector<unsigned char> U(const std::string& hex)
{
    std::vector<uint8_t> b = Bytes(hex);
    return std::vector<unsigned char>(b.begin(), b.end());
}

std::string H(const std::vector<unsigned char>& bytes)
{
    return Hex(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}
}

TEST(NetworkProtocol, BuildersWriteTheWireLayout)
{
    LogMessage message;
    message.level    = 2;
    message.line     = 7;
    message.time_ms  = 0x102;
    message.filename = "a.c";
    message.buffer   = "hi";

    HIDDeviceEntry hid{0x1234, 0x5678, 1, 0xFF00, 2, 3, "S", "M", "P", "/x"};
    USBDeviceEntry usb{1, 2, "", "M", ""};
    SerialDeviceInfo serial;
    serial.vid = 0x10; serial.pid = 0x20; serial.port_name = "COM3"; serial.hardware_id = "";

    struct Case
    {
        const char*                name;
        std::vector<unsigned char> bytes;
        const char*                hex;
    };
    const Case cases[] = {
        {"status", BuildStatusPayload(1050, NetStatus::InvalidPayload), "1a 04 00 00 05 00 00 00"},
        {"count v5", BuildControllerCountPayload({7, 3}, 5), "02 00 00 00"},
        {"count v6", BuildControllerCountPayload({7, 3}, 6), "02 00 00 00 07 00 00 00 03 00 00 00"},
        {"empty HID list", BuildHIDDeviceListPayload({}), "06 00 00 00 00 00"},
        {"empty plug-in list", BuildPluginListPayload({}), "06 00 00 00 00 00"},
        {"HID entry", BuildHIDDeviceListPayload({hid}),
         "25 00 00 00 01 00 34 12 78 56 01 00 00 ff 02 00 03 00 00 00 02 00 53 00 02 00 4d 00 02 00 50 00 03 00 2f 78 00"},
        {"USB entry", BuildUSBDeviceListPayload({usb}), "14 00 00 00 01 00 01 00 02 00 01 00 00 02 00 4d 00 01 00 00"},
        {"serial ports", BuildSerialPortListPayload({"COM1"}), "0d 00 00 00 01 00 05 00 43 4f 4d 31 00"},
        {"USB serial", BuildUSBSerialDeviceListPayload({serial}), "14 00 00 00 01 00 10 00 20 00 05 00 43 4f 4d 33 00 01 00 00"},
        {"plug-in", BuildPluginListPayload({{"N", "", "1", 4, 2}}),
         "19 00 00 00 01 00 02 00 4e 00 01 00 00 02 00 31 00 04 00 00 00 02 00 00 00"},
        {"log message", BuildLogMessagePayload(message),
         "1b 00 00 00 02 00 00 00 07 00 00 00 02 01 00 00 04 00 61 2e 63 00 03 00 68 69 00"},
        {"progress", BuildDetectionProgressPayload(50, "Detecting"),
         "14 00 00 00 32 00 00 00 0a 00 44 65 74 65 63 74 69 6e 67 00"},
        {"packet", NetPacketBytes(3, NetPacketId::SetClientName, NetTextPayload("x")),
         "4c 4d 56 58 03 00 00 00 32 00 00 00 02 00 00 00 78 00"},
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(H(c.bytes), c.hex) << c.name;
    }
}

TEST(NetworkProtocol, ParsersReadBackWhatBuildersWrite)
{
    HIDDeviceEntry hid{1, 2, 3, 4, 5, -1, "serial", "maker", "product", "/dev/hidraw3"};
    auto           hid_bytes = BuildHIDDeviceListPayload({hid, hid});
    auto           hids      = ParseHIDDeviceListPayload(hid_bytes.data(), static_cast<uint32_t>(hid_bytes.size()));
    ASSERT_EQ(hids.size(), 2u);
    EXPECT_EQ(hids[1].path, "/dev/hidraw3");
    EXPECT_EQ(hids[1].interface_number, -1);

    I2CBusEntry bus;
    std::strcpy(bus.device_name, "SMBus I801");
    bus.pci_vendor = 0x8086;
    auto bus_bytes = BuildI2CBusListPayload({bus});
    EXPECT_EQ(bus_bytes.size(), 6u + 536u);
    auto buses = ParseI2CBusListPayload(bus_bytes.data(), static_cast<uint32_t>(bus_bytes.size()));
    ASSERT_EQ(buses.size(), 1u);
    EXPECT_STREQ(buses[0].device_name, "SMBus I801");
    EXPECT_EQ(buses[0].pci_vendor, 0x8086);
    EXPECT_EQ(buses[0].bus_id, -1);

    LogMessage message;
    message.level = 3;
    message.filename = "file.cpp";
    message.buffer   = "text";
    auto log_bytes = BuildLogMessagePayload(message);
    auto parsed    = ParseLogMessagePayload(log_bytes.data(), static_cast<uint32_t>(log_bytes.size()));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->buffer, "text");
    EXPECT_EQ(parsed->filename, "file.cpp");
}

// Replies that do not fit give what fits and nothing more.
TEST(NetworkProtocol, ShortOrInconsistentRepliesAreCut)
{
    HIDDeviceEntry hid{1, 2, 3, 4, 5, 0, "s", "m", "p", "path"};
    auto           two = BuildHIDDeviceListPayload({hid, hid});
    // Drop the second entry's path (7 bytes) and fix the leading size.
    std::vector<unsigned char> cut(two.begin(), two.end() - 7);
    NetPayloadWriter           w;
    w.bytes = cut;
    w.PatchLeadingSize();
    EXPECT_EQ(ParseHIDDeviceListPayload(w.bytes.data(), static_cast<uint32_t>(w.bytes.size())).size(), 1u);
    // Leading size that does not repeat the length: nothing.
    EXPECT_TRUE(ParseHIDDeviceListPayload(cut.data(), static_cast<uint32_t>(cut.size())).empty());

    auto log = BuildLogMessagePayload(LogMessage{1, 2, 3, "f", "text"});
    // Text length one byte past the payload.
    log[log.size() - 7] = static_cast<unsigned char>(log[log.size() - 7] + 1);
    EXPECT_FALSE(ParseLogMessagePayload(log.data(), static_cast<uint32_t>(log.size())));

    struct ProgressCase
    {
        const char* hex;
        bool        percent;
        bool        text;
    };
    const ProgressCase progress[] = {
        {"08 00 00 00 32 00 00 00", true, false},
        {"0b 00 00 00 32 00 00 00 05 00 41", true, false},    // text overruns
        {"0a 00 00 00 32 00 00 00 00", false, false},         // leading size wrong
        {"0c 00 00 00 32 00 00 00 02 00 41 00", true, true},
    };
    for(const ProgressCase& c : progress)
    {
        auto bytes = U(c.hex);
        auto reply = ParseDetectionProgressPayload(bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_EQ(reply.percent.has_value(), c.percent) << c.hex;
        EXPECT_EQ(reply.text.has_value(), c.text) << c.hex;
    }

    struct CountCase
    {
        const char*           hex;
        uint32_t              version;
        bool                  usable;
        bool                  mismatch;
        std::vector<uint32_t> ids;
    };
    const CountCase counts[] = {
        {"02 00 00", 6, false, false, {}},
        {"02 00 00 00 07 00 00 00 03 00 00 00", 6, true, false, {7, 3}},
        {"02 00 00 00 07 00 00 00", 6, true, true, {}},
        // 4 + 4 x count overflows 32 bits; must not wrap to a match.
        {"00 00 00 40", 6, true, true, {}},
        {"03 00 00 00", 5, true, false, {0, 1, 2}},
    };
    for(const CountCase& c : counts)
    {
        auto bytes = U(c.hex);
        auto reply = ParseControllerCountPayload(bytes.data(), static_cast<uint32_t>(bytes.size()), c.version);
        ASSERT_EQ(reply.has_value(), c.usable) << c.hex;
        if(reply)
        {
            EXPECT_EQ(reply->size_mismatch, c.mismatch) << c.hex;
            EXPECT_EQ(reply->ids, c.ids) << c.hex;
        }
    }

    auto update = U("0c 00 00 00 00 00 00 00 01 00 ff 00");
    EXPECT_FALSE(ParseDeviceUpdatePayload(update.data(), 11));
    ASSERT_TRUE(ParseDeviceUpdatePayload(update.data(), 12));
    EXPECT_EQ(ParseDeviceUpdatePayload(update.data(), 12)->size, 4u);
}

TEST(NetworkProtocol, FramingStopsAtTheFirstBadByte)
{
    struct Case
    {
        const char*   name;
        std::string   hex;
        NetReadResult result;
    };
    const Case cases[] = {
        {"ok", "4c 4d 56 58 01 00 00 00 28 00 00 00 01 00 00 00 aa", NetReadResult::Ok},
        {"fourth magic byte", "4c 4d 56 59 01 00 00 00", NetReadResult::BadMagic},
        {"first magic byte", "4f", NetReadResult::BadMagic},
        {"short magic", "4c 4d", NetReadResult::MagicReadFailed},
        {"short header", "4c 4d 56 58 01 00", NetReadResult::HeaderReadFailed},
        {"largest payload size", "4c 4d 56 58 00 00 00 00 00 00 00 00 00 00 80 00", NetReadResult::PayloadReadFailed},
        {"too large", "4c 4d 56 58 00 00 00 00 00 00 00 00 01 00 80 00", NetReadResult::TooLarge},
        {"short payload", "4c 4d 56 58 00 00 00 00 00 00 00 00 02 00 00 00 01", NetReadResult::PayloadReadFailed},
    };
    for(const Case& c : cases)
    {
        auto        bytes = U(c.hex);
        std::size_t pos   = 0;
        std::size_t calls = 0;
        auto        recv_some = [&](char* out, int n) -> int
        {
            calls++;
            if(pos >= bytes.size())
            {
                return 0;
            }
            int take = std::min<int>(n, static_cast<int>(bytes.size() - pos));
            std::memcpy(out, bytes.data() + pos, static_cast<std::size_t>(take));
            pos += static_cast<std::size_t>(take);
            return take;
        };
        NetPacketHeader            header{};
        std::vector<unsigned char> payload;
        EXPECT_EQ(NetReadPacket(recv_some, header, payload), c.result) << c.name;
        if(c.result == NetReadResult::BadMagic)
        {
            EXPECT_EQ(pos, std::string(c.name) == "first magic byte" ? 1u : 4u) << c.name << ": read past the bad byte";
        }
        if(c.result == NetReadResult::Ok)
        {
            EXPECT_EQ(header.packet_id, 40u);
            EXPECT_EQ(H(payload), "aa");
        }
    }
}

TEST(NetworkProtocol, TextPayloadsLoseEveryTrailingNul)
{
    const std::string inputs[] = {std::string("name"), std::string("name\0", 5), std::string("name\0\0\0", 7)};
    for(const std::string& in : inputs)
    {
        EXPECT_EQ(NetPayloadText(reinterpret_cast<const unsigned char*>(in.data()), static_cast<uint32_t>(in.size())), "name");
    }
    EXPECT_TRUE(NetIsPlainName("Evening"));
    EXPECT_FALSE(NetIsPlainName("../x"));
    EXPECT_FALSE(NetIsPlainName("a\\b"));
    EXPECT_FALSE(NetIsPlainName(std::string("a\0b", 3)));
}
