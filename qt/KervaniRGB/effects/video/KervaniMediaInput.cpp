/*
 * Opens a media file, keeps one of its streams and decodes it frame by frame, with times in
 * milliseconds from the file's start. The calls build on each other: OpenFile, SelectFirst,
 * OpenDecoder, then Next, with FrameMs read after a Frame step. SeekMs may come between steps and
 * resets the decoder they share.
 */
#include "KervaniMediaInput.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

namespace
{
constexpr AVRational MS_BASE = { 1, 1000 };
}

// FFmpeg's free calls accept pointers that are still null, so a stream that failed halfway through
// opening is released the same way.
KervaniMediaStream::~KervaniMediaStream()
{
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
}

int KervaniMediaStream::OpenFile(const std::string& path)
{
    // Failures reach the caller as result codes; the library's own lines
    // would only repeat them on the terminal.
    static const bool quiet = [] {
        // The log level is global to the process; the static initialiser sets it once.
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)quiet;
    // A pipe or a device would block the open or never end.
    struct stat info{};
    if(stat(path.c_str(), &info) != 0)
    {
        return AVERROR(errno);
    }
    if(!S_ISREG(info.st_mode))
    {
        return AVERROR(EINVAL);
    }
    AVDictionary* options = nullptr;
    // Limits the open to local files, so a playlist cannot pull in a network stream. The "file:"
    // prefix below keeps a name containing a colon from being read as a protocol.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int result = avformat_open_input(&format, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if(result >= 0)
    {
        result = avformat_find_stream_info(format, nullptr);
    }
    if(result >= 0 && format->start_time != AV_NOPTS_VALUE && format->start_time > 0)
    {
        // The container's start time is in microseconds: 1400000 becomes 1400 ms, which FrameMs
        // subtracts and SeekMs adds back.
        start_ms = std::min(av_rescale_q(format->start_time, AV_TIME_BASE_Q, MS_BASE), MAX_MS);
    }
    return result < 0 ? result : 0;
}

bool KervaniMediaStream::SelectFirst(AVMediaType type)
{
    index = -1;
    for(unsigned i = 0; i < format->nb_streams; i++)
    {
        AVStream*  st   = format->streams[i];
        // Cover art is stored as a video stream with one picture, so it must not be chosen as the
        // video.
        const bool fits = st->codecpar->codec_type == type &&
                          (type != AVMEDIA_TYPE_VIDEO || (st->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0);
        if(fits && index < 0)
        {
            index     = static_cast<int>(i);
            time_base = st->time_base;
        }
        else
        {
            // The demuxer may then drop the packets of all other streams. Without a match the
            // index stays -1, and OpenDecoder must not be called.
            st->discard = AVDISCARD_ALL;
        }
    }
    return index >= 0;
}

int KervaniMediaStream::OpenDecoder()
{
    const AVCodecParameters* par     = format->streams[index]->codecpar;
    const AVCodec*           decoder = avcodec_find_decoder(par->codec_id);
    codec                            = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if(codec == nullptr)
    {
        return AVERROR_DECODER_NOT_FOUND;
    }
    int result = avcodec_parameters_to_context(codec, par);
    if(result >= 0)
    {
        result = avcodec_open2(codec, decoder, nullptr);
    }
    packet = av_packet_alloc();
    frame  = av_frame_alloc();
    // An earlier decoder error takes precedence over a failed allocation.
    if(result >= 0 && (packet == nullptr || frame == nullptr))
    {
        result = AVERROR(ENOMEM);
    }
    return result < 0 ? result : 0;
}

KervaniMediaStream::Step KervaniMediaStream::Next()
{
    // Each pass reads one packet of a finite file, then the decoder drains.
    while(true)
    {
        const int r = avcodec_receive_frame(codec, frame);
        if(r == 0)
        {
            return Step::Frame;
        }
        // Once draining, no more input can come, so a decoder asking for some counts as finished;
        // otherwise the loop would not end.
        if(r == AVERROR_EOF || (r == AVERROR(EAGAIN) && draining))
        {
            return Step::End;
        }
        if(r != AVERROR(EAGAIN))
        {
            return Step::Failed;
        }
        if(av_read_frame(format, packet) < 0)
        {
            draining = true;
            // A null packet tells the decoder to hand out the frames it still holds. A read error
            // takes this path as well as the end of the file.
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        const bool ours = packet->stream_index == index;
        const int  sent = ours ? avcodec_send_packet(codec, packet) : 0;
        // The packet is reused on each pass, so its data is released whether or not it was sent.
        av_packet_unref(packet);
        if(sent < 0 && sent != AVERROR(EAGAIN))
        {
            return Step::Failed;
        }
    }
}

std::int64_t KervaniMediaStream::FrameMs() const
{
    const std::int64_t ts = frame->best_effort_timestamp;
    if(ts == AV_NOPTS_VALUE || ts < 0)
    {
        return -1;
    }
    // With a time base of 1/90000 and a start of 1400 ms, timestamp 180000 is 2000 ms and gives
    // 600. A frame before the start gives -1, like one without a timestamp.
    const std::int64_t ms = av_rescale_q(ts, time_base, MS_BASE) - start_ms;
    return ms < 0 ? -1 : std::min(ms, MAX_MS);
}

bool KervaniMediaStream::SeekMs(std::int64_t ms)
{
    const std::int64_t ts = av_rescale_q(ms + start_ms, MS_BASE, time_base);
    // The target is also the upper bound, so the seek lands at or before it and the next frames
    // may be earlier than requested.
    if(avformat_seek_file(format, index, INT64_MIN, ts, ts, 0) < 0)
    {
        return false;
    }
    // Drops frames from the old position and lets decoding resume even after the end was reached.
    avcodec_flush_buffers(codec);
    draining = false;
    return true;
}
