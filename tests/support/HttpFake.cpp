/*
 * Runs an HTTP server on a worker thread, answers from a table of canned responses and logs what
 * it handled. One catch-all handler serves the registered methods from the server's own threads,
 * so table and log share a mutex with the test's calls. The destructor ends the loop before
 * joining the worker.
 */
#include "HttpFake.h"

#include "LoopbackPacketClient.h"

#include <chrono>
#include <cstdio>
#include <exception>

namespace
{
constexpr int START_WAIT_MS = 5000;
constexpr int STOP_TRIES    = 500;
constexpr int STOP_SLICE_MS = 20;
}

HttpFake::HttpFake(uint16_t bind_port, std::string bind_address) : address(std::move(bind_address))
{
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { Handle(request, response); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);

    // Port 0 takes a free port picked by the system; a failed fixed bind becomes -1, so one check
    // covers both ways.
    int bound = bind_port == 0 ? server.bind_to_any_port(address) : (server.bind_to_port(address, bind_port) ? bind_port : -1);
    if(bound <= 0)
    {
        return;
    }
    port   = static_cast<uint16_t>(bound);
    worker = std::thread([this] { server.listen_after_bind(); });
    // stop() before the loop runs would be lost, so the loop must be up first.
    running = WaitUntil([this] { return server.is_running(); }, START_WAIT_MS);
}

HttpFake::~HttpFake()
{
    if(!worker.joinable())
    {
        return;
    }
    bool stopped = false;
    // Up to 500 tries of 20 ms each, about 10 s, since a single stop() may come too early to
    // count.
    for(int i = 0; i < STOP_TRIES && !stopped; i++)
    {
        server.stop();
        stopped = WaitUntil([this] { return !server.is_running(); }, STOP_SLICE_MS);
    }
    if(!stopped)
    {
        std::fprintf(stderr, "HttpFake: the server did not stop\n");
        // Joining a loop that still runs would hang here with no message.
        std::terminate();
    }
    worker.join();
}

void HttpFake::Route(const std::string& method, const std::string& path, Response response)
{
    std::lock_guard<std::mutex> lock(mutex);
    routes[{method, path}] = {std::move(response)};
}

void HttpFake::RouteSequence(const std::string& method, const std::string& path, std::vector<Response> responses)
{
    std::lock_guard<std::mutex> lock(mutex);
    routes[{method, path}] = std::move(responses);
}

std::vector<HttpFake::Request> HttpFake::Requests() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
}

bool HttpFake::WaitForRequests(size_t count, int timeout_ms)
{
    std::unique_lock<std::mutex> lock(mutex);
    // Counts from construction, 404s included, so earlier requests count too.
    return answered.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return requests.size() >= count; });
}

void HttpFake::Handle(const httplib::Request& request, httplib::Response& response)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto route = routes.find({request.method, request.path});
        if(route == routes.end() || route->second.empty())
        {
            response.status = 404;
        }
        else
        {
            // A copy, because the erase below would destroy a referenced element.
            const Response answer = route->second.front();
            // The last response stays and repeats: A, B answers A, B, B.
            if(route->second.size() > 1)
            {
                route->second.erase(route->second.begin());
            }
            response.status = answer.status;
            response.set_content(answer.body, answer.content_type.c_str());
        }
        requests.push_back({request.method, request.path, request.headers, request.body});
    }
    answered.notify_all();
}
