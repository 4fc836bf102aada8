#include "HueEntertainmentStream.h"

#include "Clock.h"
#include "net_port.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/error.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>

namespace
{
constexpr char     FRAME_MAGIC[]         = "HueStream";
constexpr size_t   FRAME_MAGIC_BYTES     = sizeof(FRAME_MAGIC) - 1;
constexpr uint8_t  FRAME_VERSION_MAJOR   = 1;
constexpr uint8_t  FRAME_VERSION_MINOR   = 0;
constexpr uint8_t  FRAME_COLOR_SPACE_RGB = 0;
constexpr uint8_t  FRAME_DEVICE_LIGHT    = 0;
constexpr size_t   FRAME_HEADER_BYTES    = 16;
constexpr size_t   FRAME_LIGHT_BYTES     = 9;
// Retransmission starts after 400 ms and doubles up to 3.2 s: a bridge that
// does not answer ends the handshake within about 6 s.
constexpr uint32_t HANDSHAKE_MIN_MS      = 400;
constexpr uint32_t HANDSHAKE_MAX_MS      = 3200;
constexpr int      HANDSHAKE_MAX_STEPS   = 64;
// A peer that keeps answering (new cookies, replayed flights) restarts those
// timers: the whole handshake still ends after this.
constexpr auto     HANDSHAKE_LIMIT       = std::chrono::seconds(10);
// A receive with no time-out of its own still gives up after this.
constexpr int      RECEIVE_CAP_MS        = 1000;
constexpr char     DRBG_PERSONAL[]       = "Lumivex Hue stream";

const int CIPHERSUITES[] = {MBEDTLS_TLS_PSK_WITH_AES_128_GCM_SHA256, 0};

std::string MbedError(int code)
{
    char text[128] = {};
    mbedtls_strerror(code, text, sizeof(text));
    return text;
}

int HexDigit(char c)
{
    if(c >= '0' && c <= '9') return c - '0';
    if(c >= 'a' && c <= 'f') return c - 'a' + 10;
    if(c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The key bytes of the client key's hex text; empty when it is not hex or too long.
std::vector<unsigned char> KeyBytes(const std::string& hex)
{
    std::vector<unsigned char> key;
    if(hex.empty() || hex.size() % 2 != 0 || hex.size() / 2 > MBEDTLS_PSK_MAX_LEN)
    {
        return key;
    }
    for(size_t i = 0; i < hex.size(); i += 2)
    {
        int high = HexDigit(hex[i]);
        int low  = HexDigit(hex[i + 1]);
        if(high < 0 || low < 0)
        {
            return {};
        }
        key.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return key;
}

uint16_t LightNumber(const std::string& id)
{
    unsigned value = 0;
    if(id.empty() || id.size() > 5)
    {
        return 0;
    }
    for(char c : id)
    {
        if(c < '0' || c > '9')
        {
            return 0;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value > 0xFFFF ? 0 : static_cast<uint16_t>(value);
}

void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}
}

// One DTLS session on a socket connected to the bridge's stream port.
struct HueEntertainmentStream::Session
{
    net_port                 socket;
    mbedtls_ssl_context      ssl;
    mbedtls_ssl_config       conf;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_entropy_context  entropy;
    // Handshake timers on the clock helper.
    bool                     timer_set = false;
    Clock::time_point        timer_start;
    uint32_t                 intermediate_ms = 0;
    uint32_t                 final_ms        = 0;
    // Set while the handshake runs; past it a receive fails.
    std::optional<Clock::time_point> handshake_deadline;
    bool                             expired = false;

    Session()
    {
        mbedtls_ssl_init(&ssl);
        mbedtls_ssl_config_init(&conf);
        mbedtls_ctr_drbg_init(&drbg);
        mbedtls_entropy_init(&entropy);
    }
    ~Session()
    {
        mbedtls_ssl_free(&ssl);
        mbedtls_ssl_config_free(&conf);
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
    }

    static int Send(void* context, const unsigned char* data, size_t length)
    {
        Session* self = static_cast<Session*>(context);
        int      sent = self->socket.udp_write(reinterpret_cast<const char*>(data), static_cast<int>(length));
        if(sent < 0)
        {
            return errno == EAGAIN || errno == EWOULDBLOCK ? MBEDTLS_ERR_SSL_WANT_WRITE : MBEDTLS_ERR_NET_SEND_FAILED;
        }
        return sent;
    }

    static int Receive(void* context, unsigned char* data, size_t length, uint32_t timeout_ms)
    {
        Session* self = static_cast<Session*>(context);
        if(self->handshake_deadline && Clock::Now() >= *self->handshake_deadline)
        {
            self->expired = true;
            return MBEDTLS_ERR_NET_RECV_FAILED;
        }
        int      wait = timeout_ms == 0 || timeout_ms > RECEIVE_CAP_MS ? RECEIVE_CAP_MS : static_cast<int>(timeout_ms);
        self->socket.set_receive_timeout(wait / 1000, (wait % 1000) * 1000);
        int received = self->socket.udp_listen(reinterpret_cast<char*>(data), static_cast<int>(length));
        if(received < 0)
        {
            return errno == EAGAIN || errno == EWOULDBLOCK ? MBEDTLS_ERR_SSL_TIMEOUT : MBEDTLS_ERR_NET_RECV_FAILED;
        }
        return received;
    }

    static void SetDelay(void* context, uint32_t intermediate, uint32_t final_delay)
    {
        Session* self         = static_cast<Session*>(context);
        self->timer_set       = final_delay != 0;
        self->intermediate_ms = intermediate;
        self->final_ms        = final_delay;
        self->timer_start     = Clock::Now();
    }

    static int GetDelay(void* context)
    {
        Session* self = static_cast<Session*>(context);
        if(!self->timer_set)
        {
            return -1;
        }
        long long elapsed = Clock::ElapsedMs(self->timer_start);
        if(elapsed >= self->final_ms)
        {
            return 2;
        }
        return elapsed >= self->intermediate_ms ? 1 : 0;
    }

    // Empty on success, else what failed.
    std::string Open(const std::string& address, const std::string& identity, const std::vector<unsigned char>& key)
    {
        if(!socket.udp_connect(address.c_str(), std::to_string(STREAM_PORT).c_str()))
        {
            return "no socket to the bridge";
        }
        int ret = mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy,
                                        reinterpret_cast<const unsigned char*>(DRBG_PERSONAL), sizeof(DRBG_PERSONAL) - 1);
        if(ret == 0)
        {
            ret = mbedtls_ssl_config_defaults(&conf, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_DATAGRAM,
                                              MBEDTLS_SSL_PRESET_DEFAULT);
        }
        if(ret != 0)
        {
            return MbedError(ret);
        }
        mbedtls_ssl_conf_rng(&conf, mbedtls_ctr_drbg_random, &drbg);
        mbedtls_ssl_conf_min_version(&conf, MBEDTLS_SSL_MAJOR_VERSION_3, MBEDTLS_SSL_MINOR_VERSION_3);
        mbedtls_ssl_conf_max_version(&conf, MBEDTLS_SSL_MAJOR_VERSION_3, MBEDTLS_SSL_MINOR_VERSION_3);
        mbedtls_ssl_conf_ciphersuites(&conf, CIPHERSUITES);
        mbedtls_ssl_conf_handshake_timeout(&conf, HANDSHAKE_MIN_MS, HANDSHAKE_MAX_MS);
        ret = mbedtls_ssl_conf_psk(&conf, key.data(), key.size(), reinterpret_cast<const unsigned char*>(identity.data()),
                                   identity.size());
        if(ret == 0)
        {
            ret = mbedtls_ssl_setup(&ssl, &conf);
        }
        if(ret != 0)
        {
            return MbedError(ret);
        }
        mbedtls_ssl_set_bio(&ssl, this, Send, nullptr, Receive);
        mbedtls_ssl_set_timer_cb(&ssl, this, SetDelay, GetDelay);

        handshake_deadline = Clock::Now() + HANDSHAKE_LIMIT;
        for(int step = 0; step < HANDSHAKE_MAX_STEPS && !expired; step++)
        {
            ret = mbedtls_ssl_handshake(&ssl);
            if(ret == 0)
            {
                handshake_deadline.reset();
                return "";
            }
            if(expired)
            {
                break;
            }
            if(ret != MBEDTLS_ERR_SSL_WANT_READ && ret != MBEDTLS_ERR_SSL_WANT_WRITE)
            {
                return "handshake failed: " + MbedError(ret);
            }
        }
        return "handshake did not finish";
    }
};

HueEntertainmentStream::HueEntertainmentStream(std::shared_ptr<const HueBridge> bridge_in, HueGroup group_in)
    : bridge(std::move(bridge_in)), group(std::move(group_in))
{
    for(const std::string& id : group.lights)
    {
        ids.push_back(LightNumber(id));
    }
    rgb.assign(ids.size() * 3, 0);
}

HueEntertainmentStream::~HueEntertainmentStream()
{
    Disconnect();
}

bool HueEntertainmentStream::Connect()
{
    if(session)
    {
        return true;
    }
    error.clear();
    std::vector<unsigned char> key = KeyBytes(bridge->ClientKey());
    if(key.empty())
    {
        error = "the bridge's client key is no key";
        return false;
    }
    try
    {
        bridge->SetStreamActive(group.id, true);
    }
    catch(const HueError& e)
    {
        error = bridge->Scrub(e.what());
        return false;
    }
    auto        opened = std::make_unique<Session>();
    std::string failed = opened->Open(bridge->Address(), bridge->Username(), key);
    if(!failed.empty())
    {
        error = bridge->Scrub(failed);
        opened.reset();
        try
        {
            bridge->SetStreamActive(group.id, false);
        }
        catch(const HueError&)
        {
            // The bridge ends a stream that never came by itself.
        }
        return false;
    }
    session = std::move(opened);
    return true;
}

void HueEntertainmentStream::Disconnect()
{
    if(!session)
    {
        return;
    }
    mbedtls_ssl_close_notify(&session->ssl);
    session.reset();
    try
    {
        bridge->SetStreamActive(group.id, false);
    }
    catch(const HueError& e)
    {
        error = bridge->Scrub(e.what());
    }
}

void HueEntertainmentStream::SetColor(uint8_t index, uint8_t red, uint8_t green, uint8_t blue)
{
    size_t at = size_t(index) * 3;
    if(at + 2 < rgb.size())
    {
        rgb[at]     = red;
        rgb[at + 1] = green;
        rgb[at + 2] = blue;
    }
}

std::vector<uint8_t> HueEntertainmentStream::Frame(uint8_t sequence, const std::vector<uint16_t>& ids,
                                                   const std::vector<uint8_t>& rgb)
{
    std::vector<uint8_t> frame(FRAME_MAGIC, FRAME_MAGIC + FRAME_MAGIC_BYTES);
    frame.reserve(FRAME_HEADER_BYTES + ids.size() * FRAME_LIGHT_BYTES);
    frame.insert(frame.end(), {FRAME_VERSION_MAJOR, FRAME_VERSION_MINOR, sequence, 0x00, 0x00, FRAME_COLOR_SPACE_RGB, 0x00});
    for(size_t i = 0; i < ids.size() && i * 3 + 2 < rgb.size(); i++)
    {
        frame.push_back(FRAME_DEVICE_LIGHT);
        PutU16(frame, ids[i]);
        for(size_t c = 0; c < 3; c++)
        {
            // 8-bit channels spread over the full 16 bits.
            PutU16(frame, static_cast<uint16_t>(rgb[i * 3 + c] * 257));
        }
    }
    return frame;
}

bool HueEntertainmentStream::Update()
{
    if(!session)
    {
        return false;
    }
    std::vector<uint8_t> frame = Frame(sequence++, ids, rgb);
    int written = mbedtls_ssl_write(&session->ssl, frame.data(), frame.size());
    return written == static_cast<int>(frame.size());
}
