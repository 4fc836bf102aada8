/*
 * Builds capture files in memory and has tshark read them back. WritePcap appends a file header
 * and then one record per datagram, with Ipv4Packet making the headers, and it opens the file only
 * after every payload has passed the size check. Two byte orders meet here: the capture's own
 * fields go through PutHost, packet fields through PutBig16 and PutBig32. PcapOf turns what a peer
 * received into input for WritePcap. RunTshark looks the program up through TsharkPath on each
 * call and folds every outcome into a TsharkRun.
 */
#include "PcapFile.h"

#include "CommandRunner.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <arpa/inet.h>
#include <unistd.h>

namespace
{
constexpr uint32_t PCAP_MAGIC          = 0xa1b2c3d4;    // microsecond timestamps
constexpr uint16_t PCAP_VERSION_MAJOR  = 2;
constexpr uint16_t PCAP_VERSION_MINOR  = 4;
constexpr uint32_t PCAP_SNAPLEN        = 65535;
constexpr uint32_t LINKTYPE_RAW        = 101;
constexpr size_t   IPV4_HEADER_BYTES   = 20;
constexpr size_t   UDP_HEADER_BYTES    = 8;
constexpr size_t   IPV4_PACKET_MAX     = 65535;
constexpr uint8_t  IPV4_TTL            = 64;
constexpr uint8_t  IPPROTO_UDP_NUMBER  = 17;
constexpr uint8_t  IPPROTO_TCP_NUMBER  = 6;
constexpr size_t   TCP_HEADER_BYTES    = 20;
constexpr uint8_t  TCP_PUSH_ACK        = 0x18;
constexpr uint32_t RECORD_SPACING_US   = 1000;

// File fields in the writer's byte order: the magic number tells readers which.
template <class T>
void PutHost(std::string& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

void PutBig16(std::string& out, uint16_t value)
{
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xff));
}

uint32_t Ipv4Of(const std::string& text)
{
    in_addr address{};
    inet_pton(AF_INET, text.c_str(), &address);
    return ntohl(address.s_addr);
}

void PutBig32(std::string& out, uint32_t value)
{
    PutBig16(out, static_cast<uint16_t>(value >> 16));
    PutBig16(out, static_cast<uint16_t>(value & 0xffff));
}

// Complement of the ones' complement sum over big-endian 16-bit words. The checksum field must
// still be zero in `header`, and the length even, since an odd last byte would not be counted.
uint16_t HeaderChecksum(const std::string& header)
{
    uint32_t sum = 0;
    for(size_t i = 0; i + 1 < header.size(); i += 2)
    {
        sum += (static_cast<uint8_t>(header[i]) << 8) | static_cast<uint8_t>(header[i + 1]);
    }
    // Folding can carry again, hence a loop: 0x2fffe becomes 0xfffe + 2 = 0x10000, and then
    // 0x0001.
    while(sum >> 16)
    {
        sum = (sum & 0xffff) + (sum >> 16);
    }
    return static_cast<uint16_t>(~sum);
}

// The IPv4 packet carrying one datagram; UDP checksum 0 (none), as IPv4
// allows; a TCP segment's checksum is left 0 too (readers do not check it).
std::string Ipv4Packet(const PcapDatagram& datagram, uint16_t id, uint32_t sequence)
{
    size_t      transport = datagram.tcp ? TCP_HEADER_BYTES : UDP_HEADER_BYTES;
    // Cast to 16 bits below, so the caller must have bounded the payload; WritePcap does so before
    // each call.
    size_t      total     = IPV4_HEADER_BYTES + transport + datagram.payload.size();
    std::string header;
    header.push_back(0x45);    // version 4, five header words
    header.push_back(0);
    PutBig16(header, static_cast<uint16_t>(total));
    PutBig16(header, id);
    PutBig16(header, 0x4000);    // don't fragment
    header.push_back(static_cast<char>(IPV4_TTL));
    header.push_back(static_cast<char>(datagram.tcp ? IPPROTO_TCP_NUMBER : IPPROTO_UDP_NUMBER));
    // Holds the place of the checksum, bytes 10 and 11, which are filled in once the addresses are
    // there to be summed.
    PutBig16(header, 0);
    PutBig32(header, Ipv4Of(datagram.from.address));
    PutBig32(header, Ipv4Of(datagram.to.address));
    uint16_t checksum = HeaderChecksum(header);
    header[10]        = static_cast<char>(checksum >> 8);
    header[11]        = static_cast<char>(checksum & 0xff);

    std::string packet = header;
    PutBig16(packet, datagram.from.port);
    PutBig16(packet, datagram.to.port);
    if(datagram.tcp)
    {
        PutBig32(packet, sequence);
        PutBig32(packet, 1);    // acknowledgement
        // The upper four bits give the header length in 32-bit words: 20 / 4 = 5, so the byte is
        // 0x50.
        packet.push_back(static_cast<char>((TCP_HEADER_BYTES / 4) << 4));
        packet.push_back(static_cast<char>(TCP_PUSH_ACK));
        PutBig16(packet, 0xffff);    // window
        PutBig16(packet, 0);         // checksum
        PutBig16(packet, 0);         // urgent pointer
        return packet + datagram.payload;
    }
    // The UDP length counts its own header: a payload of 100 bytes gives 108.
    PutBig16(packet, static_cast<uint16_t>(UDP_HEADER_BYTES + datagram.payload.size()));
    PutBig16(packet, 0);
    return packet + datagram.payload;
}
}

bool WritePcap(const std::string& path, const std::vector<PcapDatagram>& datagrams)
{
    std::string file;
    PutHost<uint32_t>(file, PCAP_MAGIC);
    PutHost<uint16_t>(file, PCAP_VERSION_MAJOR);
    PutHost<uint16_t>(file, PCAP_VERSION_MINOR);
    PutHost<int32_t>(file, 0);     // time zone
    PutHost<uint32_t>(file, 0);    // timestamp accuracy
    PutHost<uint32_t>(file, PCAP_SNAPLEN);
    PutHost<uint32_t>(file, LINKTYPE_RAW);

    uint32_t micros   = 0;
    uint32_t sequence = 1;
    for(size_t i = 0; i < datagrams.size(); i++)
    {
        size_t transport = datagrams[i].tcp ? TCP_HEADER_BYTES : UDP_HEADER_BYTES;
        // The largest payload is 65535 - 20 - 8 = 65507 bytes for UDP and 65495 for TCP. Returning
        // here leaves a file already at `path` untouched, as nothing has been opened yet.
        if(datagrams[i].payload.size() > IPV4_PACKET_MAX - IPV4_HEADER_BYTES - transport)
        {
            return false;
        }
        // Identifiers count from 1 and wrap to 0 at the 65536th record.
        std::string packet = Ipv4Packet(datagrams[i], static_cast<uint16_t>(i + 1), sequence);
        // One counter runs through all records, whatever their endpoints: a 5-byte payload sent at
        // 1 puts the next record at 6.
        sequence += static_cast<uint32_t>(datagrams[i].payload.size());
        // Advanced before use, so the first record is stamped 0 s 1000 us and the thousandth 1 s 0
        // us.
        micros += RECORD_SPACING_US;
        PutHost<uint32_t>(file, micros / 1000000);
        PutHost<uint32_t>(file, micros % 1000000);
        // Captured length, then original length: equal, because no packet is cut short.
        PutHost<uint32_t>(file, static_cast<uint32_t>(packet.size()));
        PutHost<uint32_t>(file, static_cast<uint32_t>(packet.size()));
        file += packet;
    }

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    // A failed open or write leaves the stream in a failed state, and flushing brings out errors
    // still held back by buffering, so one test covers all three.
    return static_cast<bool>(out.flush());
}

std::vector<PcapDatagram> PcapOf(const UdpPeer& peer)
{
    std::vector<PcapDatagram> result;
    for(const UdpPeer::Datagram& datagram : peer.Received())
    {
        // `tcp` is left at its default, so each record is written as UDP.
        result.push_back({datagram.from, {peer.Address(), peer.Port()}, datagram.bytes});
    }
    return result;
}

std::optional<std::string> TsharkPath()
{
    const char*       path = std::getenv("PATH");
    std::stringstream dirs(path && *path ? path : "/usr/bin:/bin");
    std::string       dir;
    while(std::getline(dirs, dir, ':'))
    {
        std::string candidate = dir + "/tshark";
        // Empty and relative PATH entries are passed over, which keeps the result absolute.
        if(!dir.empty() && dir[0] == '/' && access(candidate.c_str(), X_OK) == 0)
        {
            return candidate;
        }
    }
    return std::nullopt;
}

TsharkRun RunTshark(const std::string& capture, const std::vector<std::string>& arguments, int timeout_ms)
{
    std::optional<std::string> tshark = TsharkPath();
    if(!tshark)
    {
        return {};
    }
    std::vector<std::string> argv = {*tshark, "-n", "-r", capture};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    CommandRunner::Result result = SpawnCommandRunner().Run(argv, timeout_ms);
    // Tested before the exit code, so that a run cut off by the time-out is not reported as an
    // ordinary failure.
    if(result.timed_out)
    {
        return {std::nullopt, true};
    }
    if(!result.started || result.exit_code != 0)
    {
        return {};
    }
    return {result.output, false};
}
