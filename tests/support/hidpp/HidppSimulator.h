#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// A scripted HID++ 2.0 device on the fake hidapi's responder: it decodes every
// report written to its node (standard 0x11 reports, or Centurion frames with
// an optional address byte and an optional bridge relay) and queues answers.
namespace HidppSim
{
struct Request
{
    uint8_t              feature_index = 0;
    uint8_t              function      = 0; // as written, software id included
    std::vector<uint8_t> params;
};

class Device
{
public:
    // own_node false: a device behind a Receiver, which answers for it.
    explicit Device(std::string path, uint8_t device_index = 0xFF, bool own_node = true);
    ~Device();
    Device(const Device&)            = delete;
    Device& operator=(const Device&) = delete;

    // Feature table: IRoot (index 0, function 0) answers from it; an unknown
    // id answers index 0.
    void AddFeature(uint16_t id, uint8_t index, uint8_t version = 0);
    // Data bytes answered for a feature index and function number (0..15).
    void SetAnswer(uint8_t index, uint8_t function, std::vector<uint8_t> data);
    // Data bytes answered for (index, function) when the request's parameters
    // start with `params`; takes precedence over SetAnswer. A later call with
    // the same parameters replaces the earlier one.
    void SetAnswerFor(uint8_t index, uint8_t function, std::vector<uint8_t> params, std::vector<uint8_t> data);
    // Requests for (index, function) whose parameters start with `params` get
    // this error code (in place of an answer set for the same parameters).
    void ErrorFor(uint8_t index, uint8_t function, std::vector<uint8_t> params, uint8_t code);
    // Data bytes answered for (index, function) computed from the request's
    // parameters (a per-key echo, say); scripted answers and errors win.
    void SetEcho(uint8_t index, uint8_t function, std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> fn);
    // The next n requests for (index, function) get a BUSY error reply.
    void Busy(uint8_t index, uint8_t function, int n);
    // Every request for (index, function) gets this error code.
    void Error(uint8_t index, uint8_t function, uint8_t code);
    // The next n requests for (index, function) are answered by nothing.
    void Lose(uint8_t index, uint8_t function, int n);
    // The next n requests for (index, function) are answered late: each
    // answer arrives just before the answer to the following request.
    void Late(uint8_t index, uint8_t function, int n);
    // Every answer for (index, function) comes twice.
    void Duplicate(uint8_t index, uint8_t function);
    // After the next request for (index, function) the node's next read fails.
    void ReadError(uint8_t index, uint8_t function);
    // Reports queued before every answer (another slot's traffic, say).
    void SetNoise(std::vector<std::vector<uint8_t>> reports);

    // Centurion framing: report id 0x51 direct, or 0x50 with an address byte
    // (frames for another address are not answered).
    //
    // The feature set (the index of 0x0001, unless scripted) answers its
    // count (function 0) and entries from a start position (function 1) from
    // the feature table: position 0 is IRoot, then the features by index (so
    // a table meant for enumeration uses the indexes 1, 2, 3 ...).
    void SetCenturion(uint8_t report_id, bool addressed, uint8_t address = 0);
    // Bridged sub-device: requests wrapped in the bridge's function 1 are
    // acknowledged, then answered in a MessageEvent.
    void SetBridge(uint8_t bridge_index);

    std::vector<Request> Requests();

    // Answers reach every handle open on the node as input copies, as hidraw
    // gives them, so a second reader of the node does not take them away.
    void AnswerAsInput(bool on = true) { as_input = on; }

private:
    friend class Receiver;

    struct Script
    {
        std::vector<uint8_t> data;
        bool                 has_data  = false;
        int                  busy      = 0;
        uint8_t              error     = 0;
        int                  lose      = 0;
        int                  late      = 0;
        bool                 duplicate  = false;
        bool                 read_error = false;
        std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> echo;
        struct ByParams
        {
            std::vector<uint8_t> params;
            std::vector<uint8_t> data;
            uint8_t              error = 0;
        };
        std::vector<ByParams> by_params;
    };
    bool                 FeatureSetAnswer(const Request& req, std::vector<uint8_t>& data);

    std::vector<std::vector<uint8_t>> Respond(const std::vector<uint8_t>& written);
    std::vector<uint8_t>              Frame(uint8_t feature_index, uint8_t function, const std::vector<uint8_t>& data,
                                            bool relayed);
    std::vector<uint8_t>              Answer(const Request& req, bool relayed, bool& silent, bool& late);

    std::string                                         path;
    uint8_t                                             device_index;
    std::mutex                                          mtx;
    std::map<uint16_t, std::pair<uint8_t, uint8_t>>     features;
    std::map<std::pair<uint8_t, uint8_t>, Script>       scripts;
    std::vector<std::vector<uint8_t>>                   noise;
    std::deque<std::vector<uint8_t>>                    held;
    std::vector<Request>                                requests;
    bool                                                centurion   = false;
    uint8_t                                             report_id   = 0x11;
    bool                                                addressed   = false;
    uint8_t                                             address     = 0;
    uint8_t                                             bridge      = 0;
    bool                                                own_node    = true;
    std::atomic<bool>                                   as_input{false};
};
}
