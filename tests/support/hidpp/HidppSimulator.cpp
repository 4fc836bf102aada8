/*
 * Plays a HID++ 2.0 device from scripts kept per feature index and function number. A test fills
 * the feature table and the scripts; each report written to the node then reaches Respond, which
 * decodes it into a Request, records it, and collects the reports to send back. Answer picks the
 * content or the fault to play, and Frame wraps it in the framing in use. One mutex guards this
 * state and is held for the whole of Respond, so an echo function must not call back into the
 * device.
 */
#include "HidppSimulator.h"

#include "FakeHidapi.h"

#include <algorithm>

namespace HidppSim
{
Device::Device(std::string path_in, uint8_t device_index, bool own_node_in)
    : path(std::move(path_in)), device_index(device_index), own_node(own_node_in)
{
    // Behind a receiver the node's responder belongs to the receiver, which calls Respond itself;
    // hooking it here would cut the receiver off.
    if(!own_node)
    {
        return;
    }
    FakeHid::SetResponder(path, [this](const std::vector<uint8_t>& written) {
        std::vector<std::vector<uint8_t>> out = Respond(written);
        // Respond has released the mutex by now, which is why this flag is atomic. Queued reports
        // must not also be returned, or the reader would get them twice.
        if(!as_input)
        {
            return out;
        }
        for(std::vector<uint8_t>& r : out)
        {
            FakeHid::QueueInput(path, std::move(r));
        }
        return std::vector<std::vector<uint8_t>>();
    });
}

Device::~Device()
{
    if(own_node)
    {
        FakeHid::SetResponder(path, FakeHid::Responder());
    }
}

void Device::AddFeature(uint16_t id, uint8_t index, uint8_t version)
{
    std::lock_guard<std::mutex> lock(mtx);
    features[id] = {index, version};
}

void Device::SetAnswer(uint8_t index, uint8_t function, std::vector<uint8_t> data)
{
    std::lock_guard<std::mutex> lock(mtx);
    Script& s  = scripts[{index, function}];
    s.data     = std::move(data);
    // Kept apart from the data so that an empty answer still counts as scripted and wins over an
    // echo or the feature table.
    s.has_data = true;
}

void Device::SetAnswerFor(uint8_t index, uint8_t function, std::vector<uint8_t> params, std::vector<uint8_t> data)
{
    std::lock_guard<std::mutex> lock(mtx);
    auto& rows = scripts[{index, function}].by_params;
    for(auto& row : rows)
    {
        // Only an identical prefix is replaced; others are appended. Answer takes the first row
        // that matches, so a row for {01} added before one for {01 02} hides it.
        if(row.params == params)
        {
            row.data  = std::move(data);
            // Clears a code left by ErrorFor, which would otherwise still win over the new data.
            row.error = 0;
            return;
        }
    }
    rows.push_back({std::move(params), std::move(data), 0});
}

void Device::ErrorFor(uint8_t index, uint8_t function, std::vector<uint8_t> params, uint8_t code)
{
    std::lock_guard<std::mutex> lock(mtx);
    auto& rows = scripts[{index, function}].by_params;
    for(auto& row : rows)
    {
        if(row.params == params)
        {
            row.error = code;
            return;
        }
    }
    rows.push_back({std::move(params), {}, code});
}

void Device::ReadError(uint8_t index, uint8_t function)
{
    std::lock_guard<std::mutex> lock(mtx);
    scripts[{index, function}].read_error = true;
}

bool Device::FeatureSetAnswer(const Request& req, std::vector<uint8_t>& data)
{
    auto fs = features.find(0x0001);
    if(fs == features.end() || req.feature_index != fs->second.first)
    {
        return false;
    }
    // Position 0 is IRoot, then the table by index.
    std::vector<std::pair<uint8_t, std::pair<uint16_t, uint8_t>>> table = {{0, {0x0000, 0}}};
    for(const auto& [id, iv] : features)
    {
        table.push_back({iv.first, {id, iv.second}});
    }
    // Sorting by index makes the position in the table the feature's place in the enumeration;
    // IRoot, with index 0 and id 0, stays first.
    std::sort(table.begin(), table.end());
    const uint8_t fn = static_cast<uint8_t>(req.function >> 4);
    if(fn == 0)
    {
        // IRoot is counted, so three added features give 4.
        data = {static_cast<uint8_t>(table.size())};
        return true;
    }
    if(fn != 1)
    {
        return false;
    }
    const size_t start = req.params.empty() ? 0 : req.params[0];
    // With 5 entries and start 2 this gives 3; a start past the end gives a count of 0 and no
    // entries. Thirteen entries of 4 bytes plus the count make 53 bytes, which just fill a 64-byte
    // report after the 11 header bytes of an addressed relay.
    const size_t n     = start < table.size() ? std::min<size_t>(13, table.size() - start) : 0;
    data               = {static_cast<uint8_t>(n)};
    for(size_t k = 0; k < n; k++)
    {
        const auto& e = table[start + k].second;
        data.insert(data.end(), {static_cast<uint8_t>(e.first >> 8), static_cast<uint8_t>(e.first & 0xFF), 0x00,
                                 e.second});
    }
    return true;
}

void Device::SetEcho(uint8_t index, uint8_t function,
                     std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> fn)
{
    std::lock_guard<std::mutex> lock(mtx);
    scripts[{index, function}].echo = std::move(fn);
}

void Device::Busy(uint8_t index, uint8_t function, int n)
{
    std::lock_guard<std::mutex> lock(mtx);
    // Sets the countdown and does not add to it; 0 ends the busy replies. Lose and Late work the
    // same way.
    scripts[{index, function}].busy = n;
}

void Device::Error(uint8_t index, uint8_t function, uint8_t code)
{
    std::lock_guard<std::mutex> lock(mtx);
    scripts[{index, function}].error = code;
}

void Device::Lose(uint8_t index, uint8_t function, int n)
{
    std::lock_guard<std::mutex> lock(mtx);
    scripts[{index, function}].lose = n;
}

void Device::Late(uint8_t index, uint8_t function, int n)
{
    std::lock_guard<std::mutex> lock(mtx);
    scripts[{index, function}].late = n;
}

void Device::Duplicate(uint8_t index, uint8_t function)
{
    std::lock_guard<std::mutex> lock(mtx);
    scripts[{index, function}].duplicate = true;
}

void Device::SetNoise(std::vector<std::vector<uint8_t>> reports)
{
    std::lock_guard<std::mutex> lock(mtx);
    noise = std::move(reports);
}

void Device::SetCenturion(uint8_t id, bool addr, uint8_t address_in)
{
    std::lock_guard<std::mutex> lock(mtx);
    centurion = true;
    report_id = id;
    addressed = addr;
    address   = address_in;
}

void Device::SetBridge(uint8_t bridge_index)
{
    std::lock_guard<std::mutex> lock(mtx);
    // Index 0 means no bridge, and the value has no effect until SetCenturion has switched the
    // framing.
    bridge = bridge_index;
}

std::vector<Request> Device::Requests()
{
    std::lock_guard<std::mutex> lock(mtx);
    return requests;
}

std::vector<uint8_t> Device::Frame(uint8_t feature_index, uint8_t function, const std::vector<uint8_t>& data,
                                   bool relayed)
{
    if(!centurion)
    {
        std::vector<uint8_t> r = {0x11, device_index, feature_index, function};
        r.insert(r.end(), data.begin(), data.end());
        // Four header bytes leave 16 for data; shorter data is padded with zeros and longer data
        // is cut.
        r.resize(20, 0);
        return r;
    }
    std::vector<uint8_t> r = {report_id};
    if(addressed)
    {
        r.push_back(address);
    }
    if(relayed)
    {
        const size_t inner = data.size() + 3;
        // The inner message is three header bytes plus the data, and the outer length adds five
        // bytes for the bridge header and the inner length. Four data bytes give 7 inside and 12
        // outside.
        r.push_back(static_cast<uint8_t>((data.size() + 8) & 0xFF));
        r.insert(r.end(), {0x00, bridge, 0x10, static_cast<uint8_t>((inner >> 8) & 0x0F),
                           static_cast<uint8_t>(inner & 0xFF), 0x00, feature_index, function});
    }
    else
    {
        r.push_back(static_cast<uint8_t>(data.size() + 3));
        r.insert(r.end(), {0x00, feature_index, function});
    }
    r.insert(r.end(), data.begin(), data.end());
    r.resize(64, 0);
    return r;
}

// Faults are tried in a fixed order: lost, busy, error. Content follows: matching parameters, the
// fixed answer, the echo, the feature set, then the IRoot lookup. A lost request uses up no busy
// or late count.
std::vector<uint8_t> Device::Answer(const Request& req, bool relayed, bool& silent, bool& late)
{
    const uint8_t fn = static_cast<uint8_t>(req.function >> 4);
    Script&       s  = scripts[{req.feature_index, fn}];
    silent           = false;
    late             = false;
    if(s.lose > 0)
    {
        s.lose--;
        silent = true;
        return {};
    }
    if(s.busy > 0 || s.error)
    {
        const uint8_t code = s.busy > 0 ? 0x08 : s.error;
        if(s.busy > 0)
        {
            s.busy--;
        }
        // An error reply carries 0xFF as its feature index, then the failed index, the function
        // byte and the code. A busy reply to index 5, function byte 1A, from device FF is 11 FF FF
        // 05 1A 08.
        return Frame(0xFF, req.feature_index, {req.function, code}, relayed);
    }
    std::vector<uint8_t> data      = s.data;
    bool                 by_params = false;
    for(const auto& row : s.by_params)
    {
        // A prefix match is needed because the request's parameters include the padding of the
        // written report. An empty prefix matches any request.
        if(req.params.size() >= row.params.size()
           && std::equal(row.params.begin(), row.params.end(), req.params.begin()))
        {
            if(row.error)
            {
                return Frame(0xFF, req.feature_index, {req.function, row.error}, relayed);
            }
            data      = row.data;
            by_params = true;
            break;
        }
    }
    if(!by_params && !s.has_data && s.echo)
    {
        data = s.echo(req.params);
    }
    // The feature table is asked only when nothing is scripted. A request that nothing covers
    // still gets a reply, with its data all zeros.
    const bool scripted = by_params || s.has_data || s.echo || FeatureSetAnswer(req, data);
    if(!scripted && req.feature_index == 0 && fn == 0 && req.params.size() >= 2)
    {
        // The id comes high byte first, so parameters 00 01 ask for feature 0x0001.
        const uint16_t id = static_cast<uint16_t>((req.params[0] << 8) | req.params[1]);
        auto           it = features.find(id);
        data              = it == features.end() ? std::vector<uint8_t>{0, 0, 0}
                                                 : std::vector<uint8_t>{it->second.first, 0, it->second.second};
    }
    if(s.late > 0)
    {
        s.late--;
        late = true;
    }
    return Frame(req.feature_index, req.function, data, relayed);
}

std::vector<std::vector<uint8_t>> Device::Respond(const std::vector<uint8_t>& w)
{
    std::lock_guard<std::mutex> lock(mtx);
    Request                     req;
    bool                        relayed = false;
    std::vector<std::vector<uint8_t>> out;
    if(!centurion)
    {
        // 0x12: a very long report on the node's second handle.
        if(w.size() < 4 || (w[0] != 0x11 && w[0] != 0x12) || w[1] != device_index)
        {
            return out;
        }
        req.feature_index = w[2];
        req.function      = w[3];
        req.params.assign(w.begin() + 4, w.end());
    }
    else
    {
        // The optional address byte shifts the later fields by one. The frame's length byte is not
        // used, so the parameters run to the end of the report.
        const size_t a = addressed ? 1 : 0;
        if(w.size() < 5 + a || w[0] != report_id || (addressed && w[1] != address))
        {
            return out;
        }
        // The relay is recognised by the exact function byte 0x17; with another low nibble the
        // frame counts as a plain request to the bridge's own feature.
        if(bridge && w[3 + a] == bridge && w[4 + a] == 0x17 && w.size() >= 10 + a)
        {
            relayed           = true;
            req.feature_index = w[8 + a];
            req.function      = w[9 + a];
            req.params.assign(w.begin() + static_cast<long>(10 + a), w.end());
            // The bridge acknowledges the relay first.
            std::vector<uint8_t> ack = {report_id};
            if(addressed)
            {
                ack.push_back(address);
            }
            ack.insert(ack.end(), {0x03, 0x00, bridge, 0x17});
            ack.resize(64, 0);
            out.push_back(ack);
        }
        else
        {
            req.feature_index = w[3 + a];
            req.function      = w[4 + a];
            req.params.assign(w.begin() + static_cast<long>(5 + a), w.end());
        }
    }
    // Recorded before any fault is played, so lost requests are listed too.
    requests.push_back(req);
    Script& script = scripts[{req.feature_index, static_cast<uint8_t>(req.function >> 4)}];
    if(script.read_error)
    {
        // Works once: the flag is cleared as the failure is armed.
        script.read_error = false;
        FakeHid::FailNext(path, FakeHid::Report::Read, -1);
    }
    out.insert(out.end(), noise.begin(), noise.end());
    // Emptied before this request is answered, so an answer held now waits for the next request.
    // With two late answers, request A gets nothing, B brings A's answer, and C brings B's and
    // then its own.
    while(!held.empty())
    {
        out.push_back(held.front());
        held.pop_front();
    }
    bool                 silent = false;
    bool                 late   = false;
    std::vector<uint8_t> answer = Answer(req, relayed, silent, late);
    if(silent)
    {
        // What was collected so far still goes out: the relay acknowledgement, the noise and
        // earlier late answers.
        return out;
    }
    if(late)
    {
        held.push_back(answer);
        return out;
    }
    out.push_back(answer);
    // Error replies are doubled as well, but a late answer is not, since it has already returned
    // above.
    if(scripts[{req.feature_index, static_cast<uint8_t>(req.function >> 4)}].duplicate)
    {
        out.push_back(answer);
    }
    return out;
}
}
