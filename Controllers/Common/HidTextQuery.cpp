#include "HidTextQuery.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr std::size_t TEXT_FROM       = 2;
constexpr uint8_t     TEXT_FIRST_LOW  = 0x21;
constexpr uint8_t     TEXT_FIRST_HIGH = 0x7F;
}

std::optional<std::string> ReplyText(std::span<const uint8_t> reply)
{
    if(reply.size() <= TEXT_FROM)
    {
        return std::nullopt;
    }
    auto start = std::find_if(reply.begin() + TEXT_FROM, reply.end(),
                              [](uint8_t b) { return b >= TEXT_FIRST_LOW && b <= TEXT_FIRST_HIGH; });
    if(start == reply.end())
    {
        return std::nullopt;
    }
    auto end = std::find(start, reply.end(), uint8_t{0});
    return std::string(start, end);
}

std::optional<std::string> QueryReplyText(HidReportDevice& dev, const HidTextQuery& query)
{
    dev.Send(HidReportKind::Output, query.request, query.report_size);
    // One spare zero byte past the reply, so a text always ends.
    std::vector<uint8_t> buffer(query.report_size + 1);
    for(int attempt = 0; attempt < query.attempts; attempt++)
    {
        std::fill(buffer.begin(), buffer.end(), uint8_t{0});
        const int result = dev.Read(buffer.data(), query.report_size, query.timeout_ms);
        const std::span<const uint8_t> reply(buffer.data(), query.report_size);
        if(!query.accept(result, reply))
        {
            continue;
        }
        std::optional<std::string> text = ReplyText(reply);
        if(text)
        {
            return text;
        }
    }
    return std::nullopt;
}
