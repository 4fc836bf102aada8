#include "NanoleafPairing.h"

#include <stdexcept>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "LogManager.h"

namespace
{
constexpr std::size_t NANOLEAF_MAX_ANSWER_BYTES = 64 * 1024;

std::string BaseAddress(const std::string& address, int port)
{
    return "http://" + address + ":" + std::to_string(port);
}

httplib::Client MakeClient(const std::string& address, int port)
{
    httplib::Client client(address, port);
    const time_t sec  = NANOLEAF_HTTP_TIMEOUT_MS / 1000;
    const time_t usec = (NANOLEAF_HTTP_TIMEOUT_MS % 1000) * 1000;
    client.set_connection_timeout(sec, usec);
    client.set_read_timeout(sec, usec);
    client.set_write_timeout(sec, usec);
    return client;
}

// The status of a result, 0 when no response arrived; logs a failure. The
// path is left out of the line: it may hold the token.
int Status(const httplib::Result& result, const char* method, const std::string& address, int port)
{
    const int status = result ? result->status : 0;
    if(status < 200 || status > 299)
    {
        LOG_DEBUG("[Nanoleaf] HTTP %i:Could not %s from %s", status, method, BaseAddress(address, port).c_str());
    }
    return status;
}
} // namespace

std::string NanoleafController::Pair(const std::string& address, int port)
{
    httplib::Client  client = MakeClient(address, port);
    httplib::Request request;
    request.method = "POST";
    request.path   = "/api/v1/new";
    // The answer is a short JSON object: a longer one is cut off and refused.
    std::string text;
    bool        too_long     = false;
    request.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
        too_long = too_long || text.size() + length > NANOLEAF_MAX_ANSWER_BYTES;
        if(!too_long)
        {
            text.append(data, length);
        }
        return !too_long;
    };
    httplib::Result result = client.send(request);
    if(Status(result, "POST", address, port) != 200 || too_long)
    {
        throw std::runtime_error("Nanoleaf pairing refused");
    }
    nlohmann::json body = nlohmann::json::parse(text, nullptr, false);
    if(!body.is_object() || !body.contains("auth_token") || !body["auth_token"].is_string())
    {
        throw std::runtime_error("Nanoleaf pairing answer holds no token");
    }
    return body["auth_token"].get<std::string>();
}

void NanoleafController::Unpair(const std::string& address, int port, const std::string& token)
{
    httplib::Client client = MakeClient(address, port);
    Status(client.Delete("/api/v1/" + token), "DELETE", address, port);
}
