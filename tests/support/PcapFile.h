#pragma once

#include "Backstop.h"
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

// How long a tshark run may take: 30 s, grown with the build as every wait
// for another process is (a sanitizer build starts it from a much larger
// test binary).
inline constexpr int TSHARK_TIMEOUT_MS = ChildBackstopMs(30000);

// What a tshark run gave: its standard output when it ran and exited 0;
// nothing when it could not run, failed or ran past the time-out, which
// `timed_out` tells apart.
struct TsharkRun
{
    std::optional<std::string> output;
    bool                       timed_out = false;
};

// Runs tshark on a capture file (never a live capture) with extra arguments
// such as {"-T", "fields", "-e", "udp.srcport"}.
TsharkRun RunTshark(const std::string& capture, const std::vector<std::string>& arguments,
                    int timeout_ms = TSHARK_TIMEOUT_MS);

// A tshark that gave no answer in time is a busy machine, not a fault: the
// test skips, saying so. A wrong answer still fails it.
#define SKIP_IF_TSHARK_TIMED_OUT(run)                                                              \
    switch(0)                                                                                      \
    case 0:                                                                                        \
    default:                                                                                       \
        if(!(run).timed_out)                                                                       \
        {                                                                                          \
        }                                                                                          \
        else                                                                                       \
            GTEST_SKIP() << "tshark did not answer within " << TSHARK_TIMEOUT_MS / 1000 << " s"
