#pragma once

#include "LoopbackPeer.h"
#include "net_port.h"

#include <optional>
#include <string>
#include <vector>

// One IPv4 UDP datagram for a capture file, or with `tcp` one TCP segment
// (push and acknowledge, sequence numbers counted per record).
struct PcapDatagram
{
    net_endpoint from;
    net_endpoint to;
    std::string  payload;
    bool         tcp = false;
};

// Writes a classic pcap file (LINKTYPE_RAW: each record an IPv4 packet) with
// IPv4 and UDP headers made up around each payload, one record per
// datagram, a millisecond apart. False when the file cannot be written or a
// payload does not fit in one IPv4 packet.
bool WritePcap(const std::string& path, const std::vector<PcapDatagram>& datagrams);

// The datagrams a peer received, as sent to its address and port.
std::vector<PcapDatagram> PcapOf(const UdpPeer& peer);

// The absolute path of tshark, or nothing when it is not installed.
std::optional<std::string> TsharkPath();

// Runs tshark on a capture file (never a live capture) with extra arguments
// such as {"-T", "fields", "-e", "udp.srcport"}; its standard output, or
// nothing when it could not run, failed or ran past the time-out.
std::optional<std::string> RunTshark(const std::string& capture, const std::vector<std::string>& arguments,
                                     int timeout_ms = 30000);
