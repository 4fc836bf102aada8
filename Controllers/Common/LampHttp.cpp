#include "LampHttp.h"

#include "Controllers/Common/LampDevices.h"
#include "DetachedThread.h"
#include "NetAddress.h"
#include "net_port.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace
{
using steady = std::chrono::steady_clock;

// One receive takes at most this much; the bound of the response caps it further.
constexpr std::size_t READ_CHUNK_BYTES = 16 * 1024;
// A chunk-size line of a chunked body ("1f4a;name=value").
constexpr std::size_t MAX_CHUNK_LINE_BYTES = 1024;
// Interim responses (100 Continue) are skipped; their headers count against the bound.
constexpr int MAX_INTERIM_RESPONSES = 4;

std::atomic<unsigned int> deadline_override_ms{0};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trimmed(const std::string& text)
{
    std::size_t first = text.find_first_not_of(" \t");
    if(first == std::string::npos)
    {
        return "";
    }
    std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool Token(const std::string& text)
{
    return !text.empty() && text.size() <= 16
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool Sendable(const LampHttpRequest& request)
{
    return ValidHostAndPort(request.host, request.port) && Token(request.method) && !request.path.empty()
        && request.path[0] == '/' && FitsInRequestLine(request.path) && FitsInRequestLine(request.content_type);
}

std::string RequestText(const LampHttpRequest& request)
{
    const bool  ipv6 = request.host.find(':') != std::string::npos;
    std::string host = ipv6 ? "[" + request.host + "]" : request.host;
    if(request.port != 80)
    {
        host += ":" + std::to_string(request.port);
    }
    std::string text = request.method + " " + request.path + " HTTP/1.1\r\nHost: " + host
                     + "\r\nAccept: */*\r\nConnection: close\r\n";
    if(!request.body.empty())
    {
        text += "Content-Type: " + request.content_type + "\r\n";
    }
    if(!request.body.empty() || request.method == "POST" || request.method == "PUT")
    {
        text += "Content-Length: " + std::to_string(request.body.size()) + "\r\n";
    }
    return text + "\r\n" + request.body;
}

long long MsLeft(steady::time_point deadline)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
}

// The whole request before the deadline: a lamp that stops reading holds each
// send only for the time left.
LampHttpError SendAll(net_port& port, const std::string& text, steady::time_point deadline)
{
    std::size_t sent = 0;
    while(sent < text.size())
    {
        const long long left = MsLeft(deadline);
        // A send time-out of 0 would wait for ever.
        if(left <= 0 || port.set_send_timeout(left) != 0)
        {
            return LampHttpError::timed_out;
        }
        errno = 0;
        int n = port.tcp_client_write(text.data() + sent, static_cast<int>(std::min<std::size_t>(text.size() - sent, 1 << 20)));
        if(n <= 0)
        {
            return errno == EAGAIN || errno == EWOULDBLOCK ? LampHttpError::timed_out : LampHttpError::send_failed;
        }
        sent += static_cast<std::size_t>(n);
    }
    return LampHttpError::none;
}

std::atomic<void (*)(const std::string&)> resolve_hook{nullptr};

// What the resolving thread and the exchange share; whichever leaves last frees it.
struct Resolution
{
    std::mutex              mutex;
    std::condition_variable done_cv;
    bool                    done = false;
    bool                    ok   = false;
    net_port                port;
};

// Looks the host up on a thread of its own, so that the deadline holds for
// the resolver too: one still at work when the deadline passes is left to
// finish alone and frees what it holds.
std::shared_ptr<Resolution> Resolve(const LampHttpRequest& request, steady::time_point deadline, LampHttpError& error)
{
    auto        resolution = std::make_shared<Resolution>();
    auto        lookup     = [resolution, host = request.host, service = std::to_string(request.port)] {
        if(void (*hook)(const std::string&) = resolve_hook.load())
        {
            hook(host);
        }
        const bool                  ok = resolution->port.tcp_client(host.c_str(), service.c_str());
        std::lock_guard<std::mutex> lock(resolution->mutex);
        resolution->ok   = ok;
        resolution->done = true;
        resolution->done_cv.notify_all();
    };
    try
    {
        StartDetachedThread(lookup);
    }
    catch(const std::system_error&)
    {
        // No thread to spare: the lookup runs here, unbounded as it always was.
        lookup();
    }
    std::unique_lock<std::mutex> lock(resolution->mutex);
    if(!resolution->done_cv.wait_until(lock, deadline, [&] { return resolution->done; }))
    {
        error = LampHttpError::timed_out;
        return nullptr;
    }
    if(!resolution->ok)
    {
        error = LampHttpError::unreachable;
        return nullptr;
    }
    return resolution;
}

// The bytes of one response as they arrive, with its deadline and bound.
class Incoming
{
public:
    Incoming(net_port& port_in, steady::time_point deadline_in, unsigned int read_timeout_ms_in, std::size_t limit_in,
             LampHttpResponse& response_in)
        : port(port_in), deadline(deadline_in), read_timeout_ms(read_timeout_ms_in), limit(limit_in), response(response_in)
    {
    }

    // Bytes taken from the response so far, dropped ones included.
    std::size_t Consumed() const { return dropped + start; }
    bool        Closed() const { return closed; }

    // The next line without its CR LF; nothing (and the error set) when it
    // would pass `max` bytes or the bytes stop first.
    std::optional<std::string> Line(std::size_t max)
    {
        while(true)
        {
            std::size_t end = data.find('\n', start);
            if(end != std::string::npos && end - start < max)
            {
                std::string line = data.substr(start, end - start);
                start            = end + 1;
                if(!line.empty() && line.back() == '\r')
                {
                    line.pop_back();
                }
                return line;
            }
            if(data.size() - start >= max)
            {
                Fail(LampHttpError::too_long);
                return std::nullopt;
            }
            if(!More())
            {
                return std::nullopt;
            }
        }
    }

    // Exactly `count` more bytes appended to `out`.
    bool Take(std::size_t count, std::string& out)
    {
        while(data.size() - start < count)
        {
            if(!More())
            {
                return false;
            }
        }
        out.append(data, start, count);
        start += count;
        return true;
    }

    // Everything up to the close, at most `max` bytes.
    bool Rest(std::size_t max, std::string& out)
    {
        while(!closed)
        {
            if(data.size() - start > max)
            {
                Fail(LampHttpError::too_long);
                return false;
            }
            if(!More() && !closed)
            {
                return false;
            }
        }
        if(data.size() - start > max)
        {
            Fail(LampHttpError::too_long);
            return false;
        }
        out.append(data, start, std::string::npos);
        start = data.size();
        return true;
    }

    void Fail(LampHttpError error)
    {
        if(response.error == LampHttpError::none)
        {
            response.error = error;
        }
    }

private:
    // One receive; false (with the error set, unless the peer closed) when nothing came.
    bool More()
    {
        if(closed)
        {
            Fail(LampHttpError::malformed);
            return false;
        }
        if(response.bytes_read >= limit)
        {
            Fail(LampHttpError::too_long);
            return false;
        }
        long long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
        long long wait = std::min<long long>(left, read_timeout_ms);
        if(wait <= 0)
        {
            Fail(LampHttpError::timed_out);
            return false;
        }
        // A receive time-out of 0 would wait for ever; wait is at least 1 ms here.
        port.set_receive_timeout(static_cast<int>(wait / 1000), static_cast<int>((wait % 1000) * 1000));
        char      buffer[READ_CHUNK_BYTES];
        const int room = static_cast<int>(std::min<std::size_t>(sizeof(buffer), limit - response.bytes_read));
        errno          = 0;
        const int n    = port.tcp_listen(buffer, room);
        if(n == 0)
        {
            closed = true;
            return false;
        }
        if(n < 0)
        {
            Fail(errno == EAGAIN || errno == EWOULDBLOCK ? LampHttpError::timed_out : LampHttpError::malformed);
            return false;
        }
        const std::size_t count = static_cast<std::size_t>(std::min(n, room));
        response.bytes_read += count;
        // What was consumed is dropped once it is most of the buffer.
        if(start > READ_CHUNK_BYTES && start * 2 > data.size())
        {
            data.erase(0, start);
            dropped += start;
            start = 0;
        }
        data.append(buffer, count);
        return true;
    }

    net_port&          port;
    steady::time_point deadline;
    unsigned int       read_timeout_ms;
    std::size_t        limit;
    LampHttpResponse&  response;
    std::string        data;
    std::size_t        start   = 0;
    std::size_t        dropped = 0;
    bool               closed  = false;
};

struct Head
{
    int                        status = 0;
    std::optional<std::size_t> content_length;
    bool                       chunked = false;
};

std::optional<int> StatusOf(const std::string& line)
{
    // "HTTP/1.1 200 OK"
    if(line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || line[8] != ' ')
    {
        return std::nullopt;
    }
    for(std::size_t i = 9; i < 12; i++)
    {
        if(!std::isdigit(static_cast<unsigned char>(line[i])))
        {
            return std::nullopt;
        }
    }
    if(line.size() > 12 && line[12] != ' ')
    {
        return std::nullopt;
    }
    return std::stoi(line.substr(9, 3));
}

std::optional<std::size_t> DecimalSize(const std::string& text)
{
    if(text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    {
        return std::nullopt;
    }
    return static_cast<std::size_t>(std::stoull(text));
}

// The status line and headers of one response; the header bytes of all of
// them together stay within LAMP_HTTP_MAX_HEADER_BYTES.
std::optional<Head> ReadHead(Incoming& in)
{
    std::optional<std::string> line = in.Line(LAMP_HTTP_MAX_HEADER_BYTES - in.Consumed());
    if(!line)
    {
        return std::nullopt;
    }
    Head head;
    std::optional<int> status = StatusOf(*line);
    if(!status)
    {
        in.Fail(LampHttpError::malformed);
        return std::nullopt;
    }
    head.status = *status;
    while(true)
    {
        if(in.Consumed() >= LAMP_HTTP_MAX_HEADER_BYTES)
        {
            in.Fail(LampHttpError::too_long);
            return std::nullopt;
        }
        line = in.Line(LAMP_HTTP_MAX_HEADER_BYTES - in.Consumed());
        if(!line)
        {
            return std::nullopt;
        }
        if(line->empty())
        {
            return head;
        }
        std::size_t colon = line->find(':');
        if(colon == std::string::npos)
        {
            in.Fail(LampHttpError::malformed);
            return std::nullopt;
        }
        std::string name  = Lower(Trimmed(line->substr(0, colon)));
        std::string value = Trimmed(line->substr(colon + 1));
        if(name == "content-length")
        {
            std::optional<std::size_t> length = DecimalSize(value);
            if(!length || (head.content_length && *head.content_length != *length))
            {
                in.Fail(LampHttpError::malformed);
                return std::nullopt;
            }
            head.content_length = length;
        }
        else if(name == "transfer-encoding")
        {
            head.chunked = Lower(value).find("chunked") != std::string::npos;
        }
    }
}

bool ReadChunked(Incoming& in, std::size_t max, std::string& body)
{
    while(true)
    {
        std::optional<std::string> line = in.Line(MAX_CHUNK_LINE_BYTES);
        if(!line)
        {
            return false;
        }
        std::string digits = Trimmed(line->substr(0, line->find(';')));
        if(digits.empty() || digits.size() > 8
           || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        {
            in.Fail(LampHttpError::malformed);
            return false;
        }
        std::size_t size = std::stoul(digits, nullptr, 16);
        if(size == 0)
        {
            break;
        }
        if(size > max - body.size())
        {
            in.Fail(LampHttpError::too_long);
            return false;
        }
        std::string end;
        if(!in.Take(size, body) || !in.Take(2, end))
        {
            return false;
        }
        if(end != "\r\n")
        {
            in.Fail(LampHttpError::malformed);
            return false;
        }
    }
    // Trailers up to the empty line; the response bound holds them too.
    while(true)
    {
        std::optional<std::string> line = in.Line(MAX_CHUNK_LINE_BYTES);
        if(!line)
        {
            return false;
        }
        if(line->empty())
        {
            return true;
        }
    }
}

bool ReadBody(Incoming& in, const LampHttpRequest& request, const Head& head, std::string& body)
{
    if(request.method == "HEAD" || head.status == 204 || head.status == 304)
    {
        return true;
    }
    if(head.chunked)
    {
        return ReadChunked(in, request.max_body_bytes, body);
    }
    if(head.content_length)
    {
        if(*head.content_length > request.max_body_bytes)
        {
            in.Fail(LampHttpError::too_long);
            return false;
        }
        return in.Take(*head.content_length, body);
    }
    return in.Rest(request.max_body_bytes, body);
}
}

unsigned int LampExchangeDeadlineMs()
{
    unsigned int ms = deadline_override_ms.load();
    return ms != 0 ? ms : LAMP_EXCHANGE_DEADLINE_MS;
}

void SetLampExchangeDeadlineMs(unsigned int ms)
{
    deadline_override_ms.store(ms);
}

void SetLampResolveHook(void (*hook)(const std::string& host))
{
    resolve_hook.store(hook);
}

const char* LampHttpErrorText(LampHttpError error)
{
    switch(error)
    {
    case LampHttpError::none:
        return "no error";
    case LampHttpError::bad_request:
        return "the address or request is not fit to send";
    case LampHttpError::unreachable:
        return "could not connect";
    case LampHttpError::send_failed:
        return "the request could not be sent";
    case LampHttpError::timed_out:
        return "no complete answer in time";
    case LampHttpError::too_long:
        return "the answer is too long";
    case LampHttpError::malformed:
        return "the answer is no HTTP response";
    }
    return "unknown error";
}

LampHttpResponse LampHttpExchange(const LampHttpRequest& request)
{
    LampHttpResponse response;
    if(!Sendable(request))
    {
        response.error = LampHttpError::bad_request;
        return response;
    }
    // Resolution, each connect, the request and the reply all end by one deadline.
    const steady::time_point deadline = steady::now() + std::chrono::milliseconds(LampExchangeDeadlineMs());
    const steady::time_point connect_by =
        std::min(deadline, steady::now() + std::chrono::milliseconds(request.connect_timeout_ms));

    LampHttpError               failed     = LampHttpError::none;
    std::shared_ptr<Resolution> resolution = Resolve(request, deadline, failed);
    if(!resolution)
    {
        response.error = failed;
        return response;
    }
    net_port& port = resolution->port;
    if(!port.tcp_client_connect_until(connect_by))
    {
        response.error = LampHttpError::unreachable;
        return response;
    }
    failed = SendAll(port, RequestText(request), deadline);
    if(failed != LampHttpError::none)
    {
        response.error = failed;
        return response;
    }

    Incoming            in(port, deadline, request.read_timeout_ms, request.max_body_bytes + LAMP_HTTP_MAX_HEADER_BYTES, response);
    std::optional<Head> head = ReadHead(in);
    for(int interim = 0; head && head->status >= 100 && head->status < 200; interim++)
    {
        head = interim < MAX_INTERIM_RESPONSES ? ReadHead(in) : std::nullopt;
        if(interim >= MAX_INTERIM_RESPONSES)
        {
            in.Fail(LampHttpError::malformed);
        }
    }
    std::string body;
    if(!head || !ReadBody(in, request, *head, body))
    {
        in.Fail(LampHttpError::malformed);
        response.status = 0;
        return response;
    }
    response.status = head->status;
    response.body   = std::move(body);
    port.tcp_close();
    return response;
}
