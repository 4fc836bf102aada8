/*
 * Checks the E1.31 (streaming ACN) lighting output, from the bytes of a single packet up to
 * datagrams caught by a UDP peer. Packet tests call the builder functions directly. Most device
 * tests write entries to the settings, let the detector turn them into devices and then compare
 * names, locations or received channels, while the keep-alive, multicast and broadcast tests
 * construct the controller themselves. The peer has to be listening before a device sends, and
 * multicast and broadcast run in a network namespace of their own.
 */
#include "DetectionFixture.h"
#include "DeviceIdle.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "LogRecorder.h"
#include "LoopbackPeer.h"
#include "ModeRows.h"
#include "NetnsChild.h"
#include "PauseWatchClock.h"
#include "PcapFile.h"

#include "Controllers/E131Controller/E131ControllerDetect.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using nlohmann::json;
using namespace std::chrono_literals;

namespace
{
typedef std::vector<std::unique_ptr<RGBController>> Devices;

class E131Test : public DetectionFixture
{
protected:
    // Replaces the stored device list and runs the detector on it. The raw pointers it returns are
    // owned by the caller, so they go straight into unique_ptrs.
    Devices Detect(const json& entries)
    {
        settings->SetSettings("E131Devices", {{"devices", entries}});
        Devices devices;
        for(RGBController* device : DetectE131Controllers())
        {
            devices.emplace_back(device);
        }
        return devices;
    }

    // Sends a whole update and waits for it to finish. The assertion returns from this helper
    // alone, so a caller goes on after a timeout and relies on its own check of the datagrams.
    static void Frame(RGBController& device)
    {
        device.UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(device));
    }

    // A fixture member outlives the devices made in a test body. No test of this fixture moves it.
    ManualClock clock;
};

// Each byte brings its own leading space so the result can be appended to other hex text. Where it
// stands alone, callers drop that space with substr(1).
std::string Zeros(size_t n)
{
    std::string text;
    for(size_t i = 0; i < n; i++)
    {
        text += " 00";
    }
    return text;
}

// Channels a ... b of a packet as hex.
std::string Slots(const std::string& packet, size_t a, size_t b)
{
    // Channels count from 1 and both ends are included, so 505 to 512 gives eight bytes.
    return HexOfString(packet.substr(E131_CHANNEL_BASE + a, b - a + 1));
}

// A socket on any address at the E1.31 port, for tests inside a namespace.
int AnyAddressReceiver(int timeout_ms)
{
    // Returns -1 if the socket cannot be made or bound; otherwise the caller must close it. The
    // zeroed sockaddr_in leaves the address at INADDR_ANY.
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port   = htons(E131_PORT);
    if(fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof(any)) != 0)
    {
        close(fd);
        return -1;
    }
    // Splits milliseconds into seconds and microseconds: 300 becomes 0 s and 300000 us. The limit
    // makes recv return -1 instead of blocking forever when nothing arrives.
    timeval wait{timeout_ms / 1000, timeout_ms % 1000 * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    return fd;
}

// Unlike Zeros, this puts spaces between the copies only, with none at the front.
std::string Repeat(const std::string& hex, size_t n)
{
    std::string text;
    for(size_t i = 0; i < n; i++)
    {
        text += (i ? " " : "") + hex;
    }
    return text;
}
}

TEST(E131Packet, LayoutForTheSlotCount)
{
    struct Case
    {
        uint32_t    universe;
        uint32_t    slots;
        std::string lengths;    // root, framing and DMP flags and lengths
        std::string count;
    };
    // Each length counts from its own field to the end of the packet, under a flag nibble of 7.
    // With 512 slots the packet has 126 + 512 = 638 bytes: 638 - 16 = 622 (0x26e), 638 - 38 = 600
    // (0x258) and 638 - 115 = 523 (0x20b). The count is one above the slots, as it includes the
    // start code: 513 is 0x201.
    const Case cases[] = {
        {7, 512, "72 6e 72 58 72 0b", "02 01"},
        {300, 100, "70 d2 70 bc 70 6f", "00 65"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.slots);
        E131Packet packet;
        // A stray byte in the channel area, inside the packet even with 100 slots (226 bytes),
        // shows that setting up the packet also clears old channel data.
        packet.bytes[200] = 0xEE;
        ASSERT_EQ(e131_init_data_packet(packet, c.universe, c.slots), 0);
        char universe[16];
        std::snprintf(universe, sizeof(universe), "%02x %02x", c.universe >> 8, c.universe & 0xFF);
        std::string l = c.lengths;
        EXPECT_EQ(Hex(packet.bytes, E131_HEADER_BYTES),
                  "00 10 00 00 41 53 43 2d 45 31 2e 31 37 00 00 00 " + l.substr(0, 5) + " 00 00 00 04" + Zeros(16)
                      + " " + l.substr(6, 5) + " 00 00 00 02" + Zeros(64) + " 64 00 00 00 00 " + universe + " "
                      + l.substr(12, 5) + " 02 a1 00 00 00 01 " + c.count + " 00");
        EXPECT_EQ(packet.bytes[200], 0);
    }
}

TEST(E131Packet, RefusesUniversesAndSlotCountsOutsideTheLimits)
{
    // The values just outside the limits: universes run from 1 to 63999 and slots from 1 to 512.
    const std::pair<uint32_t, uint32_t> refused[] = {{0, 512}, {64000, 512}, {1, 0}, {1, 513}};
    for(const auto& [universe, slots] : refused)
    {
        E131Packet packet;
        // A refused call must leave the packet as it was, so a marker is set first. Clearing errno
        // makes sure that EINVAL comes from this call.
        packet.bytes[0] = 0xEE;
        errno           = 0;
        EXPECT_EQ(e131_init_data_packet(packet, universe, slots), -1) << universe << "/" << slots;
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(packet.bytes[0], 0xEE);
    }
    // The last two parts of the group address are the universe's high and low byte: 300 = 1 * 256
    // + 44 gives 1.44, and 63999 gives 249.255.
    const std::pair<uint32_t, const char*> groups[] = {{1, "239.255.0.1"}, {300, "239.255.1.44"}, {63999, "239.255.249.255"}};
    for(const auto& [universe, text] : groups)
    {
        sockaddr_in address{};
        ASSERT_EQ(e131_make_multicast_address(address, universe, E131_PORT), 0);
        char got[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address.sin_addr, got, sizeof(got));
        EXPECT_STREQ(got, text);
        EXPECT_EQ(ntohs(address.sin_port), 5568);
    }
    sockaddr_in address{};
    EXPECT_EQ(e131_make_multicast_address(address, 64000, E131_PORT), -1);
}

TEST(E131Registration, OnePlainDetector)
{
    const std::vector<PlainDetectorRecord> records = RegisteredPlainRecords({&DetectE131Controllers});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "E1.31");
    EXPECT_TRUE(records[0].default_enabled);
}

TEST_F(E131Test, SpansAndGroups)
{
    const std::string a = LoopbackAddress();
    const std::string b = LoopbackAddress();
    struct Case
    {
        const char*              what;
        json                     entries;
        std::vector<std::string> expected;    // name | location | zone:leds first LED
    };
    // An LED takes three channels, so 170 LEDs use 510 of 512, 171 need 513 and spill over, and
    // 512 LEDs use 1536 = 3 * 512. Entries become one device with a zone each when they share a
    // universe at the same address: 200 LEDs from universe 1 reach into universe 2, where the
    // other entry starts. The same universe at another address stays apart.
    const Case cases[] = {
        {"170 LEDs fill one universe",
         {{{"name", "Porch"}, {"ip", a}, {"num_leds", 170}}},
         {"Porch | E1.31: Unicast " + a + ", Universe 1 | Porch:170 Porch LED 0"}},
        {"171 LEDs spill into a second",
         {{{"name", "Porch"}, {"ip", a}, {"num_leds", 171}, {"start_universe", 4}}},
         {"Porch | E1.31: Unicast " + a + ", Universes 4, 5 | Porch:171 Porch LED 0"}},
        {"512 LEDs in exactly three",
         {{{"name", "Wall"}, {"ip", a}, {"num_leds", 512}}},
         {"Wall | E1.31: Unicast " + a + ", Universes 1, 2, 3 | Wall:512 Wall LED 0"}},
        {"a shared universe",
         {{{"name", "Long"}, {"ip", a}, {"num_leds", 200}},
          {{"name", "Short"}, {"ip", a}, {"num_leds", 50}, {"start_universe", 2}, {"start_channel", 101}}},
         {"E1.31 Device Group (" + a + ") | E1.31: Unicast " + a + ", Universes 1, 2 | Long:200 Long LED 0 Short:50 Short LED 0"}},
        {"apart universes, another address",
         {{{"name", "U1"}, {"ip", a}, {"num_leds", 170}},
          {{"name", "U5"}, {"ip", a}, {"num_leds", 170}, {"start_universe", 5}},
          {{"name", "B1"}, {"ip", b}, {"num_leds", 1}, {"universe_size", 3}}},
         {"U1 | E1.31: Unicast " + a + ", Universe 1 | U1:170 U1 LED 0",
          "U5 | E1.31: Unicast " + a + ", Universe 5 | U5:170 U5 LED 0",
          "B1 | E1.31: Unicast " + b + ", Universe 1 | B1:1 B1 LED 0"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> got;
        for(const std::unique_ptr<RGBController>& device : Detect(c.entries))
        {
            std::string text = device->name + " | " + device->location + " |";
            for(const zone& z : device->zones)
            {
                text += " " + z.name + ":" + std::to_string(z.leds_count) + " " + device->leds[z.start_idx].name;
            }
            got.push_back(text);
            EXPECT_EQ(device->description, "E1.31 Streaming ACN Device");
            const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
            ExpectModeRows(device->modes, modes);
            EXPECT_EQ(device->modes[0].brightness_max, 0u);
            for(const zone& z : device->zones)
            {
                EXPECT_EQ(z.flags, 0x3Cu) << z.name;
                EXPECT_EQ(z.type, ZONE_TYPE_LINEAR) << z.name;
            }
        }
        // Comparing whole vectors checks the number of devices and their order too.
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(E131Test, ChannelsRunOnAcrossUniverses)
{
    UdpPeer peer(E131_PORT);
    ASSERT_BOUND(&peer);
    // The first entry needs 600 channels, which is universe 1 and channels 1-88 of universe 2. The
    // second starts at channel 101 there, so both are served by one device and one packet per
    // universe.
    Devices devices = Detect({{{"ip", peer.Address()}, {"num_leds", 200}},
                              {{"ip", peer.Address()}, {"num_leds", 50}, {"start_universe", 2}, {"start_channel", 101}}});
    ASSERT_EQ(devices.size(), 1u);
    RGBController& device = *devices[0];
    // The device's colour list holds the zones back to back: 0-199 belong to the first entry and
    // 200-249 to the second.
    for(uint32_t i = 0; i < 250; i++)
    {
        device.colors[i] = i < 200 ? ToRGBColor(1, 2, 3) : ToRGBColor(4, 5, 6);
    }
    // These two LEDs sit at the boundary. Index 169 starts at channel 3 * 169 + 1 = 508 and just
    // fits, while index 170 starts at 511 and is split.
    device.colors[169] = ToRGBColor(0xA1, 0xA2, 0xA3);
    device.colors[170] = ToRGBColor(0xB1, 0xB2, 0xB3);
    Frame(device);
    ASSERT_TRUE(peer.WaitForDatagrams(2));
    const std::string u1 = peer.Received()[0].bytes;
    const std::string u2 = peer.Received()[1].bytes;
    ASSERT_EQ(u1.size(), 638u);
    ASSERT_EQ(u2.size(), 638u);
    EXPECT_EQ(HexOfString(u1.substr(113, 2)) + " " + HexOfString(u2.substr(113, 2)), "00 01 00 02");
    // Each packet counts its own sequence.
    EXPECT_EQ(HexOfString(u1.substr(111, 1)) + " " + HexOfString(u2.substr(111, 1)), "00 00");
    // LED 171 has its red and green on channels 511 and 512, its blue on the next universe's channel 1.
    EXPECT_EQ(Slots(u1, 505, 512), "01 02 03 a1 a2 a3 b1 b2");
    // One byte left over from the split LED plus 29 LEDs (171-199) makes 88 channels. Channels
    // 89-100 between the entries, and those after 250, belong to no LED and must be zero.
    EXPECT_EQ(Slots(u2, 1, 88), "b3 " + Repeat("01 02 03", 29));
    EXPECT_EQ(Slots(u2, 89, 100), Zeros(12).substr(1));
    EXPECT_EQ(Slots(u2, 101, 250), Repeat("04 05 06", 50));
    EXPECT_EQ(Slots(u2, 251, 512), Zeros(262).substr(1));
}

TEST_F(E131Test, SequencePerPacketWraps)
{
    UdpPeer peer(E131_PORT);
    ASSERT_BOUND(&peer);
    Devices devices = Detect({{{"ip", peer.Address()}, {"num_leds", 1}, {"universe_size", 100}}});
    ASSERT_EQ(devices.size(), 1u);
    // One at a time: a burst could overrun the peer's receive queue on a slow run.
    for(size_t frame = 1; frame <= 257; frame++)
    {
        devices[0]->UpdateZoneLEDs(0);
        ASSERT_TRUE(peer.WaitForDatagrams(frame));
    }
    std::vector<UdpPeer::Datagram> got = peer.Received();
    // The packet is as long as the universe size asks, not as its one LED needs: 126 + 100 = 226
    // bytes.
    EXPECT_EQ(got[0].bytes.size(), 226u);
    EXPECT_EQ(uint8_t(got[1].bytes[111]), 1);
    EXPECT_EQ(uint8_t(got[255].bytes[111]), 255);
    // The sequence is one byte that starts at 0, so frame 256 carries 255 and frame 257 carries 0
    // again.
    EXPECT_EQ(uint8_t(got[256].bytes[111]), 0);
}

TEST(E131KeepAlive, SmallestTimeOfTheGroupAsksForFrames)
{
    PauseWatchClock clock;
    UdpPeer         peer(E131_PORT);
    ASSERT_BOUND(&peer);
    // The entries ask for 1000 ms and 300 ms but share universe 1, so they are sent in one packet
    // and the shorter time decides. A frame is therefore one datagram.
    RGBController_E131 device({{peer.Address(), "A", 1000, 1, 1, 1, 512}, {peer.Address(), "B", 300, 1, 4, 1, 512}});
    // The first look asks for a frame at once.
    ASSERT_TRUE(peer.WaitForDatagrams(1));
    ASSERT_TRUE(WaitForDeviceIdle(device));
    // The pause is half of the shortest time, 150 of 300 ms. Waiting until the keep-alive thread
    // is in its pause before moving the clock keeps the steps in order; otherwise the time could
    // pass before the pause began.
    ASSERT_TRUE(clock.WaitForPause(150ms));
    clock.Advance(150ms);
    ASSERT_TRUE(clock.WaitForPause(150ms));
    // A real delay, so that a frame sent too early would have time to arrive before the count is
    // checked.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(peer.Received().size(), 1u) << "150 ms after the last frame";
    clock.Advance(150ms);
    EXPECT_TRUE(peer.WaitForDatagrams(2)) << "300 ms after the last frame";
}

TEST_F(E131Test, EntriesThePacketsCannotHoldAreSkipped)
{
    LogRecorder       log;
    const std::string a = LoopbackAddress();
    // Each entry breaks one limit. In the fifth, 171 LEDs need two universes, and the one after
    // 63999 is not allowed.
    const json        entries[] = {
        {{"ip", a}, {"num_leds", 1}, {"universe_size", 0}},
        {{"ip", a}, {"num_leds", 1}, {"universe_size", 513}},
        {{"ip", a}, {"num_leds", 1}, {"start_channel", 0}},
        {{"ip", a}, {"num_leds", 1}, {"start_universe", 0}},
        {{"ip", a}, {"num_leds", 171}, {"start_universe", 63999}},
        {{"ip", a}, {"num_leds", 2000000}},
    };
    for(const json& entry : entries)
    {
        SCOPED_TRACE(entry.dump());
        log.Clear();
        // The second entry is valid and uses the last allowed universe. It must still become a
        // device, so a bad entry costs just itself, with one warning that numbers entries from 1.
        EXPECT_TRUE(Detect({entry, {{"name", "Good"}, {"ip", a}, {"num_leds", 1}, {"start_universe", 63999}}}).size() == 1);
        EXPECT_EQ(log.Count(LL_WARNING, "[E1.31] Entry 1"), 1u);
    }
}

TEST_F(E131Test, UnresolvableHostBuildsNothing)
{
    // An IPv6 text has no IPv4 address: the resolver refuses it at once,
    // without asking a name server.
    LogRecorder log;
    EXPECT_TRUE(Detect({{{"ip", "::1"}, {"num_leds", 1}}}).empty());
    EXPECT_TRUE(log.Has(LL_WARNING, "Host ::1 does not resolve"));
}

TEST_F(E131Test, TsharkDecodesTheDataPacket)
{
    if(!TsharkPath())
    {
        GTEST_SKIP() << "tshark is not installed";
    }
    UdpPeer peer(E131_PORT);
    ASSERT_BOUND(&peer);
    Devices devices = Detect({{{"ip", peer.Address()}, {"num_leds", 2}, {"start_universe", 7}}});
    ASSERT_EQ(devices.size(), 1u);
    devices[0]->UpdateZoneLEDs(0);
    ASSERT_TRUE(peer.WaitForDatagrams(1));

    TempConfigDir dir;
    std::string   capture = dir.File("e131.pcap").string();
    ASSERT_TRUE(WritePcap(capture, PcapOf(peer)));
    // The ACN heuristic is "acn_udp" in some tshark builds and "acn" in others.
    TsharkRun run;
    for(const char* heuristic : {"acn_udp", "acn"})
    {
        run = RunTshark(capture, {"--enable-heuristic", heuristic, "-o", "acn.dmx_enable:TRUE", "-T", "fields", "-e",
                                  "acn.pdu.length", "-e", "acn.dmx.universe", "-e", "acn.dmx.priority", "-e",
                                  "acn.dmx.count"});
        // A run without output moves on to the other name. A timeout ends the loop as well, and
        // the test is then skipped instead of failed.
        if(run.output || run.timed_out)
        {
            break;
        }
    }
    SKIP_IF_TSHARK_TIMED_OUT(run);
    ASSERT_TRUE(run.output);
    // Root, framing and DMP lengths, universe, priority and 513 property values.
    EXPECT_EQ(*run.output, "622,600,523\t7\t100\t513\n");
}

TEST_F(E131Test, MulticastReachesTheUniverseGroup)
{
    RunInNetworkNamespace([] {
        int fd = AnyAddressReceiver(2000);
        ASSERT_GE(fd, 0);
        ip_mreq join{};
        inet_pton(AF_INET, "239.255.1.44", &join.imr_multiaddr);
        join.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
        // Joining the group has to come before the send, since a datagram sent earlier would not
        // be delivered to this socket. Loopback is named as the interface to join on.
        ASSERT_EQ(setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof(join)), 0);

        // No thread starts: no keep-alive, and the zone update runs here.
        RGBController_E131 device({{"", "Mast", 0, 1, 1, 300, 512}});
        EXPECT_EQ(device.location, "E1.31: Multicast, Universe 300");
        device.colors[0] = ToRGBColor(7, 8, 9);
        device.UpdateZoneLEDs(0);
        // Larger than a full packet, so a datagram that is too long shows up in the size and is
        // not cut to fit.
        char    buffer[700];
        ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
        EXPECT_EQ(got, 638);
        // The size check above does not stop the test, so this guard keeps the reads inside what
        // was received. The first LED ends at byte 126 + 3 = 129.
        if(got >= 129)
        {
            EXPECT_EQ(HexOfString(std::string(buffer + 113, 2)) + " / " + HexOfString(std::string(buffer + 126, 3)),
                      "01 2c / 07 08 09");
        }
        close(fd);
    });
}

TEST_F(E131Test, BroadcastAddressIsNotSentTo)
{
    // The socket is given no options, so a broadcast address is refused.
    RunInNetworkNamespace([] {
        int fd = AnyAddressReceiver(300);
        ASSERT_GE(fd, 0);
        RGBController_E131 device({{"127.255.255.255", "All", 0, 1, 1, 1, 512}});
        // Shows that the controller was set up, so the silence that follows comes from the refused
        // send.
        ASSERT_TRUE(device.Ready());
        device.UpdateZoneLEDs(0);
        char buffer[700];
        // Passing means waiting out the whole receive limit, which is why it is 300 ms here and
        // not the 2000 ms of the multicast test.
        EXPECT_EQ(recv(fd, buffer, sizeof(buffer), 0), -1);
        close(fd);
    });
}
