#pragma once

#include "Backstop.h"
#include "LoopbackAddress.h"

#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// An HTTP device: a cpp-httplib server bound to a loopback address, serving
// on its own thread until the destructor stops it. Records every request and
// answers from a route table; a request with no route gets 404.
class HttpFake
{
public:
    struct Request
    {
        std::string      method;
        std::string      path;
        httplib::Headers headers;
        std::string      body;
    };

    struct Response
    {
        int         status = 200;
        std::string body;
        std::string content_type = "application/json";
    };

    explicit HttpFake(uint16_t port = 0, std::string address = LoopbackAddress());
    ~HttpFake();

    HttpFake(const HttpFake&)            = delete;
    HttpFake& operator=(const HttpFake&) = delete;

    // False when the address could not be bound or the server did not start.
    bool               Running() const { return running; }
    const std::string& Address() const { return address; }
    uint16_t           Port() const { return port; }

    // Replaces the answer to `method` on `path` (exact match, query excluded).
    void                 Route(const std::string& method, const std::string& path, Response response);
    // Answers `method` on `path` with these responses in turn, the last one
    // again once they are used up.
    void                 RouteSequence(const std::string& method, const std::string& path, std::vector<Response> responses);
    std::vector<Request> Requests() const;
    // Waits (real time, bounded) until `count` requests have arrived.
    bool                 WaitForRequests(size_t count, int timeout_ms = BACKSTOP_MS);

private:
    void Handle(const httplib::Request& request, httplib::Response& response);

    httplib::Server                                        server;
    std::string                                            address;
    uint16_t                                               port    = 0;
    bool                                                   running = false;
    mutable std::mutex                                     mutex;
    std::condition_variable                                answered;
    std::map<std::pair<std::string, std::string>, std::vector<Response>> routes;
    std::vector<Request>                                   requests;
    std::thread                                            worker;
};
