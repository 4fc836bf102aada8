#include "NanoleafPairing.h"

#include <stdexcept>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "LogManager.h"

namespace
{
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
    httplib::Client client = MakeClient(address, port);
    httplib::Result result = client.Post("/api/v1/new");
    if(Status(result, "POST", address, port) != 200)
    {
        throw std::runtime_error("Nanoleaf pairing refused");
    }
    nlohmann::json body = nlohmann::json::parse(result->body, nullptr, false);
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
