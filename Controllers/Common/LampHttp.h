#pragma once

// The HTTP/1.1 client every lamp family with an HTTP API goes through: one
// request on a fresh connection ("Connection: close"), plain HTTP only. The
// whole exchange (name resolution, each connect, the request, status line,
// headers and body) ends by one total deadline, and one bound holds for every
// byte of the response, so a lamp that drips a byte every few seconds or
// sends headers without end costs a few seconds and a few megabytes, never
// days or gigabytes.
//
// Waits run in real time: the peer is real, and a test's fake clock would
// cut a live exchange short.

#include <cstddef>
#include <cstdint>
#include <string>

// The total deadline of one exchange with a lamp, HTTP or plain TCP: the
// per-read time-outs of the families alone let a slow peer go on for ever.
inline constexpr unsigned int LAMP_EXCHANGE_DEADLINE_MS = 6000;

// The deadline in force: LAMP_EXCHANGE_DEADLINE_MS unless a test set a
// shorter one (0 puts the default back).
unsigned int LampExchangeDeadlineMs();
void         SetLampExchangeDeadlineMs(unsigned int ms);

// Called on the resolving thread before a host is looked up; a test holds a
// lookup there to stand for a slow resolver. Null (the default) adds nothing.
void SetLampResolveHook(void (*hook)(const std::string& host));

// What the status line and headers of any lamp's reply may take; with the
// request's body bound it is the bound of the whole response.
inline constexpr std::size_t LAMP_HTTP_MAX_HEADER_BYTES = 64 * 1024;

struct LampHttpRequest
{
    std::string  method = "GET";
    std::string  host;
    uint16_t     port = 80;
    std::string  path = "/";
    std::string  body;                           // sent with content_type when not empty
    std::string  content_type = "application/json";
    unsigned int connect_timeout_ms = 2000;      // cut to the total deadline
    unsigned int read_timeout_ms    = 5000;      // one wait for more bytes, also cut
    std::size_t  max_body_bytes     = 4 * 1024 * 1024;
};

enum class LampHttpError
{
    none,
    bad_request,     // a host, port, method or path not fit to send: nothing went out
    unreachable,     // no connection
    send_failed,
    timed_out,       // a read time-out or the total deadline
    too_long,        // the headers or the body passed their bound
    malformed,       // no HTTP response, or the connection closed mid-response
};

struct LampHttpResponse
{
    LampHttpError error  = LampHttpError::none;
    int           status = 0;
    std::string   body;
    std::size_t   bytes_read = 0;    // every byte taken from the connection

    bool Ok() const { return error == LampHttpError::none; }
};

// A short English text for a log line or an exception.
const char* LampHttpErrorText(LampHttpError error);

LampHttpResponse LampHttpExchange(const LampHttpRequest& request);
