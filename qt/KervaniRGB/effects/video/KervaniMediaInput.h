#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// One stream of a local media file with its decoder: the demuxer, the codec
// and the packet and frame they share. Opening runs step by step, so that a
// caller can tell which step failed.
struct KervaniMediaStream
{
    // Times a file gives beyond this (some 30 000 years) are taken as this,
    // so that callers may scale any time by 1000.
    static constexpr std::int64_t MAX_MS = 1'000'000'000'000'000;

    enum class Step
    {
        Frame,
        End,
        Failed,
    };

    AVFormatContext* format = nullptr;
    AVCodecContext*  codec  = nullptr;
    AVPacket*        packet = nullptr;
    AVFrame*         frame  = nullptr;
    int              index  = -1;
    AVRational       time_base{ 1, 1000 };
    // The file's first time stamp: times count from it.
    std::int64_t     start_ms = 0;
    bool             draining = false;

    KervaniMediaStream() = default;
    ~KervaniMediaStream();
    KervaniMediaStream(const KervaniMediaStream&)            = delete;
    KervaniMediaStream& operator=(const KervaniMediaStream&) = delete;

    // Opens a regular local file (no other protocol is reached) and reads its
    // stream information: 0 or the failing call's error code.
    int  OpenFile(const std::string& path);
    // Takes the first stream of `type` (cover pictures do not count as video)
    // and discards every other one; false when there is none.
    bool SelectFirst(AVMediaType type);
    // Opens the decoder of the selected stream: 0 or the error code.
    int  OpenDecoder();

    // The next decoded frame of the stream into `frame`.
    Step Next();
    // The time of `frame` in milliseconds from the start of the file, or -1
    // when it has none.
    std::int64_t FrameMs() const;
    // Moves to the key frame at or before `ms` and drops what the decoder holds.
    bool SeekMs(std::int64_t ms);
};
