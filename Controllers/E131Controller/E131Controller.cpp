/*
 * Lays out E1.31 packets, makes the addresses they go to and sends them over a UDP socket. A
 * packet can be laid out once and sent many times, with its channel bytes and sequence number
 * changed in between. The value count stored in the packet also decides how many bytes
 * e131_send_packet sends.
 */
#include "E131Controller.h"

#include "Controllers/Common/BigEndian.h"
#include "net_port.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <sys/socket.h>

namespace
{
constexpr uint16_t PREAMBLE_SIZE        = 0x0010;
constexpr char     ACN_IDENTIFIER[]     = "ASC-E1.17";
constexpr uint16_t FLAGS                = 0x7000;
constexpr uint32_t ROOT_VECTOR_DATA     = 4;
constexpr uint32_t FRAMING_VECTOR_DATA  = 2;
constexpr uint8_t  DEFAULT_PRIORITY     = 100;
constexpr uint8_t  DMP_VECTOR_SET       = 0x02;
constexpr uint8_t  DMP_ADDRESS_DATA     = 0xA1;
// Each base is the length of its layer with no slots, counted from that layer's length field to
// the packet's end. With 512 slots the root layer runs from byte 16 to 638: 512 + 110 = 622.
constexpr uint16_t ROOT_LENGTH_BASE     = 110;
constexpr uint16_t FRAMING_LENGTH_BASE  = 88;
constexpr uint16_t DMP_LENGTH_BASE      = 11;

bool ValidUniverse(uint32_t universe)
{
    return universe >= E131_UNIVERSE_MIN && universe <= E131_UNIVERSE_MAX;
}
}

int e131_init_data_packet(E131Packet& packet, uint32_t universe, uint32_t slots)
{
    if(!ValidUniverse(universe) || slots < 1 || slots > E131_SLOTS_MAX)
    {
        errno = EINVAL;
        return -1;
    }
    uint8_t* p = packet.bytes;
    // Fields not written below keep this zero, among them the sequence number at 111 and the start
    // code at 125.
    std::memset(p, 0, sizeof(packet.bytes));
    const uint16_t s = static_cast<uint16_t>(slots);

    PutBigEndian16(p + 0, PREAMBLE_SIZE);
    std::memcpy(p + 4, ACN_IDENTIFIER, sizeof(ACN_IDENTIFIER) - 1);
    // The flags fill the top four bits and the length the lower twelve: 512 slots give 0x7000 |
    // 622 = 0x726E.
    PutBigEndian16(p + 16, FLAGS | (s + ROOT_LENGTH_BASE));
    PutBigEndian32(p + 18, ROOT_VECTOR_DATA);
    // 22 ... 37: the component id stays zero.
    PutBigEndian16(p + 38, FLAGS | (s + FRAMING_LENGTH_BASE));
    PutBigEndian32(p + 40, FRAMING_VECTOR_DATA);
    // 44 ... 107: the source name stays empty.
    p[108] = DEFAULT_PRIORITY;
    PutBigEndian16(p + 113, static_cast<uint16_t>(universe));
    PutBigEndian16(p + 115, FLAGS | (s + DMP_LENGTH_BASE));
    p[117] = DMP_VECTOR_SET;
    p[118] = DMP_ADDRESS_DATA;
    PutBigEndian16(p + 121, 0x0001);    // address increment
    PutBigEndian16(p + E131_VALUE_COUNT_OFFSET, static_cast<uint16_t>(s + 1));
    return 0;
}

int e131_make_multicast_address(sockaddr_in& address, uint32_t universe, uint16_t port)
{
    if(!ValidUniverse(universe))
    {
        errno = EINVAL;
        return -1;
    }
    address                 = {};
    address.sin_family      = AF_INET;
    address.sin_port        = htons(port);
    // The universe is at most 63999 and so fits the last two bytes: 258 = 1 * 256 + 2 ends the
    // address in 1.2.
    address.sin_addr.s_addr = htonl((239u << 24) | (255u << 16) | universe);
    return 0;
}

std::optional<sockaddr_in> e131_make_unicast_address(const char* host, uint16_t port)
{
    return net_port::udp_resolve(host, std::to_string(port).c_str());
}

bool e131_open_socket(net_port& socket)
{
    // net_port binds to any port and wants a destination, never used since
    // every send names its packet's address. Its broadcast permission goes:
    // an address typed as unicast never reaches a whole network.
    if(!socket.udp_client("0.0.0.0", "0"))
    {
        return false;
    }
    int off = 0;
    return setsockopt(socket.get_socket(), SOL_SOCKET, SO_BROADCAST, &off, sizeof(off)) == 0;
}

int e131_send_packet(net_port& socket, const E131Packet& packet, const sockaddr_in& address)
{
    // A 512-slot packet has count 513, start code included, and sends 513 + 125 = 638 bytes; the
    // limit keeps the read inside the array whatever the count field holds.
    std::size_t length = std::min<std::size_t>(GetBigEndian16(packet.bytes + E131_VALUE_COUNT_OFFSET) + E131_CHANNEL_BASE,
                                               E131_PACKET_BYTES);
    return socket.udp_write_to(address, reinterpret_cast<const char*>(packet.bytes), static_cast<int>(length));
}
