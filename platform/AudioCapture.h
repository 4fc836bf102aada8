#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One audio input stream: the sound the system plays (the monitor of the
// output in use) or the default microphone. A source is opened and read on
// one capture thread; Interrupt may be called from any thread.
namespace AudioCapture
{
struct Format
{
    int  rate     = 48000;
    int  channels = 2;
    int  bits     = 32;
    bool is_float = true;
};

// Interleaved frames in the opened format. A silent packet carries `frames`
// frames of silence and no data.
struct Packet
{
    std::vector<uint8_t> data;
    uint32_t             frames = 0;
    bool                 silent = false;
};

class Source
{
public:
    virtual ~Source() = default;

    // Opens the stream: `loopback` true for the system sound, false for the
    // microphone. On failure returns false with `error` empty when there is
    // simply nothing to capture, else the sound server's error text.
    virtual bool Open(bool loopback, Format& format, std::string& error) = 0;

    // Whether the last Open failed because no sound server is there to
    // connect to (none runs, or it refuses): nothing to capture, like a
    // missing endpoint, though `error` says why.
    virtual bool NoServer() const { return false; }

    // Waits (bounded) for the next fragment. False when the stream ended or
    // failed (`error` then says why, empty for an interruption).
    virtual bool Read(Packet& packet, std::string& error) = 0;

    // Wakes a waiting Open or Read, which return false; later calls return
    // false at once. Thread-safe.
    virtual void Interrupt() = 0;
};

using Factory = std::function<std::unique_ptr<Source>()>;

// A new source of the installed factory, by default the platform back end.
std::unique_ptr<Source> MakeSource();
// Installs a factory (an empty one restores the platform back end). Set it
// while no capture thread runs.
void                    SetFactory(Factory factory);
// The platform back end itself.
std::unique_ptr<Source> MakePlatformSource();

// The source to record, from what the sound server reports. The microphone is
// the default source. The system sound is the monitor of the default sink while
// that one plays; while it is idle the monitor of the first sink reported that
// plays, else the default sink's monitor all the same. Empty: nothing to record.
class SourceChoice
{
public:
    void SetDefaults(const std::string& source, const std::string& sink);
    // One sink, in the server's order; `monitor` records what it plays.
    void AddSink(const std::string& name, const std::string& monitor, bool running);
    std::string Result(bool loopback) const;

private:
    std::string default_source;
    std::string default_sink;
    std::string default_monitor;
    bool        default_running = false;
    std::string first_running_monitor;
};

// Sample k of interleaved data in the stream format, as a float of nominal
// range -1..1: 32-bit float, or signed 16, 24 (little-endian), 32-bit or
// unsigned 8-bit integers; 0 for any other width. A float stream of another
// width is read as integers. `size` bounds the read: out of range gives 0.
float ConvertSample(const uint8_t* data, std::size_t size, std::size_t k, int bits, bool is_float);

// The mean over the channels of every frame of a packet into `out` (resized
// to packet.frames); zeros for a silent packet or one without data.
void MixToMono(const Packet& packet, const Format& format, std::vector<float>& out);
}
