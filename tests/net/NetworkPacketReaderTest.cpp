#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "NetworkPacketReader.h"

namespace
{
using Bytes_ = std::vector<unsigned char>;

Bytes_ U(const std::string& hex)
{
    std::vector<uint8_t> b = Bytes(hex);
    return Bytes_(b.begin(), b.end());
}

Bytes_ PayloadOf(std::size_t n, unsigned char seed)
{
    Bytes_ p(n);
    for(std::size_t i = 0; i < n; i++)
    {
        p[i] = static_cast<unsigned char>(seed + i * 7);
    }
    return p;
}

// Hands out a byte stream in the given segments, one segment per receive at
// most; after the last, `end_result` (0: orderly end, -1: failure).
struct SegmentSource
{
    std::vector<Bytes_> segments;
    int                 end_result = 0;
    std::size_t         segment    = 0;
    std::size_t         offset     = 0;
    int                 receives   = 0;

    int operator()(char* out, int length)
    {
        receives++;
        if(segment >= segments.size())
        {
            return end_result;
        }
        const Bytes_& s    = segments[segment];
        std::size_t   take = std::min(static_cast<std::size_t>(length), s.size() - offset);
        std::memcpy(out, s.data() + offset, take);
        offset += take;
        if(offset == s.size())
        {
            segment++;
            offset = 0;
        }
        return static_cast<int>(take);
    }
};

std::vector<Bytes_> Split(const Bytes_& stream, std::vector<std::size_t> cuts)
{
    std::vector<Bytes_> out;
    std::size_t         from = 0;
    cuts.push_back(stream.size());
    for(std::size_t cut : cuts)
    {
        if(cut > from)
        {
            out.emplace_back(stream.begin() + static_cast<long>(from), stream.begin() + static_cast<long>(cut));
            from = cut;
        }
    }
    return out;
}

std::vector<Bytes_> Chunks(const Bytes_& stream, std::size_t size)
{
    std::vector<std::size_t> cuts;
    for(std::size_t at = size; at < stream.size(); at += size)
    {
        cuts.push_back(at);
    }
    return Split(stream, cuts);
}

struct Decoded
{
    std::vector<NetPacketHeader> headers;
    std::vector<Bytes_>          payloads;
    NetReadResult                last = NetReadResult::Ok;
};

Decoded DecodeAll(SegmentSource source, NetPayloadBudget* budget = nullptr)
{
    NetPacketReader reader(budget);
    Decoded         d;
    for(int i = 0; i < 16; i++)
    {
        NetPacketHeader header{};
        Bytes_          payload;
        d.last = reader.Read(source, header, payload);
        if(d.last != NetReadResult::Ok)
        {
            break;
        }
        d.headers.push_back(header);
        d.payloads.push_back(payload);
    }
    return d;
}

void ExpectSame(const Decoded& got, const Decoded& want, const std::string& name)
{
    ASSERT_EQ(got.headers.size(), want.headers.size()) << name;
    EXPECT_EQ(got.last, want.last) << name;
    for(std::size_t i = 0; i < want.headers.size(); i++)
    {
        EXPECT_EQ(got.headers[i].device, want.headers[i].device) << name << " packet " << i;
        EXPECT_EQ(got.headers[i].packet_id, want.headers[i].packet_id) << name << " packet " << i;
        EXPECT_EQ(got.headers[i].payload_size, want.headers[i].payload_size) << name << " packet " << i;
        EXPECT_TRUE(got.payloads[i] == want.payloads[i]) << name << " packet " << i;
    }
}

Bytes_ Stream(const std::vector<Bytes_>& packets)
{
    Bytes_ s;
    for(const Bytes_& p : packets)
    {
        s.insert(s.end(), p.begin(), p.end());
    }
    return s;
}
}

TEST(NetworkPacketReader, SplitAndGluedPacketsDecodeTheSame)
{
    const Bytes_ small = Stream({NetPacketBytes(0, NetPacketId::RequestControllerCount, {}),
                                 NetPacketBytes(3, NetPacketId::UpdateLEDs, PayloadOf(18, 1)),
                                 NetPacketBytes(0, NetPacketId::RequestProtocolVersion, U("06 00 00 00"))});
    const Bytes_ large = Stream({NetPacketBytes(1, NetPacketId::SetClientName, PayloadOf(5, 2)),
                                 NetPacketBytes(7, NetPacketId::UploadProfile, PayloadOf(3 * NetPacketReader::BURST_BYTES + 11, 3)),
                                 NetPacketBytes(2, NetPacketId::UpdateSingleLED, PayloadOf(8, 4))});

    for(const Bytes_* stream : {&small, &large})
    {
        const std::string kind = stream == &small ? "small" : "large";
        const Decoded     want = DecodeAll(SegmentSource{{*stream}});
        ASSERT_EQ(want.headers.size(), 3u) << kind;
        ASSERT_EQ(want.last, NetReadResult::Closed) << kind;

        struct Schedule
        {
            const char*         name;
            std::vector<Bytes_> segments;
        };
        const Schedule schedules[] = {
            {"byte by byte", Chunks(*stream, 1)},
            {"7-byte segments", Chunks(*stream, 7)},
            {"4 KiB segments", Chunks(*stream, 4096)},
            {"segments of a burst and one", Chunks(*stream, NetPacketReader::BURST_BYTES + 1)},
        };
        for(const Schedule& s : schedules)
        {
            ExpectSame(DecodeAll(SegmentSource{s.segments}), want, kind + ", " + s.name);
        }
        // Every cut of the small stream; cuts around the headers of the large one.
        std::size_t limit = stream == &small ? stream->size() : 64;
        for(std::size_t cut = 1; cut < limit; cut++)
        {
            ExpectSame(DecodeAll(SegmentSource{Split(*stream, {cut})}), want, kind + ", cut at " + std::to_string(cut));
        }
    }

    // Glued packets cost one receive, then one more to see the end.
    SegmentSource counted{{small}};
    NetPacketReader reader;
    NetPacketHeader header{};
    Bytes_          payload;
    for(int i = 0; i < 3; i++)
    {
        ASSERT_EQ(reader.Read(counted, header, payload), NetReadResult::Ok);
    }
    EXPECT_EQ(counted.receives, 1);
    EXPECT_EQ(reader.Read(counted, header, payload), NetReadResult::Closed);
}

TEST(NetworkPacketReader, FramingErrors)
{
    struct Case
    {
        const char*   name;
        const char*   hex;
        int           end_result;
        NetReadResult result;
    };
    const Case cases[] = {
        {"orderly end between packets", "", 0, NetReadResult::Closed},
        {"failure between packets", "", -1, NetReadResult::MagicReadFailed},
        {"wrong first byte", "58", 0, NetReadResult::BadMagic},
        {"wrong fourth byte, more to come", "4c 4d 56 00 00 00 00 00 00 00 00 00 00 00 00 00", -1, NetReadResult::BadMagic},
        {"wrong fourth byte, nothing after it", "4c 4d 56 00", -1, NetReadResult::BadMagic},
        {"end inside the magic", "4c 4d", 0, NetReadResult::MagicReadFailed},
        {"end inside the header", "4c 4d 56 58 00 00 00 00 28 00", 0, NetReadResult::HeaderReadFailed},
        {"payload above 8 MiB", "4c 4d 56 58 00 00 00 00 00 00 00 00 01 00 80 00", -1, NetReadResult::TooLarge},
        {"end inside the payload", "4c 4d 56 58 00 00 00 00 28 00 00 00 04 00 00 00 06 00", 0, NetReadResult::PayloadReadFailed},
    };
    for(const Case& c : cases)
    {
        Bytes_          bytes = U(c.hex);
        SegmentSource   source{bytes.empty() ? std::vector<Bytes_>{} : std::vector<Bytes_>{bytes}, c.end_result};
        NetPacketReader reader;
        NetPacketHeader header{};
        Bytes_          payload;
        EXPECT_EQ(reader.Read(source, header, payload), c.result) << c.name;
        EXPECT_TRUE(payload.empty()) << c.name;
    }

    // Exactly 8 MiB is a packet.
    Bytes_ max = NetPacketBytes(0, static_cast<NetPacketId>(9999), Bytes_(NET_MAX_PAYLOAD_SIZE, 0));
    Decoded d  = DecodeAll(SegmentSource{{max}});
    ASSERT_EQ(d.headers.size(), 1u);
    EXPECT_EQ(d.payloads[0].size(), NET_MAX_PAYLOAD_SIZE);
}

TEST(NetworkPacketReader, LargePayloadsShareOneBudget)
{
    const std::size_t big = 4 * NetPacketReader::BURST_BYTES;
    NetPayloadBudget  budget(big + big / 2);
    Bytes_            packet = NetPacketBytes(0, NetPacketId::UploadProfile, PayloadOf(big, 5));

    NetPacketReader first(&budget);
    NetPacketHeader header{};
    Bytes_          payload;
    SegmentSource   source{{packet}};
    ASSERT_EQ(first.Read(source, header, payload), NetReadResult::Ok);
    EXPECT_EQ(budget.Held(), big);

    // A second large packet while the first is held would pass the bound.
    NetPacketReader second(&budget);
    Bytes_          other;
    SegmentSource   again{{packet}};
    EXPECT_EQ(second.Read(again, header, other), NetReadResult::OverBudget);
    EXPECT_EQ(budget.Held(), big);

    // Handled: the share goes back, and the next packet fits.
    first.Release();
    EXPECT_EQ(budget.Held(), 0u);
    SegmentSource third{{packet}};
    EXPECT_EQ(second.Read(third, header, other), NetReadResult::Ok);
    EXPECT_TRUE(other == PayloadOf(big, 5));

    // Small payloads are not counted.
    second.Release();
    SegmentSource small{{NetPacketBytes(0, NetPacketId::SetClientName, PayloadOf(100, 6))}};
    EXPECT_EQ(second.Read(small, header, other), NetReadResult::Ok);
    EXPECT_EQ(budget.Held(), 0u);
}
