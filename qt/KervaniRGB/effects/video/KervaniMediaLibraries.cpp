// The media libraries of the video effect, opened when a video is first
// opened: a run without one (the command line, the service) never loads them
// and the hundred libraries they depend on.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/LazyLibrary.h"

namespace
{
// Joins a library's base name, which must be a string literal, with the major number from its
// header, since adjacent literals merge at compile time. AV_STRINGIFY expands its argument before
// quoting it, so a header major of 7 turns "libavformat" into "libavformat.so.7" and not into the
// macro's own name. The names follow the headers the program is built with: struct layouts may
// change between majors, so a library of another major must not be picked up.
#define KERVANI_SONAME(name, major) name ".so." AV_STRINGIFY(major)

// The single library set behind the forwarders below. They name this call and not an object, so
// the set is built when it is first asked for; an object at namespace scope would be constructed
// at program start in each run. C++ initializes a function-local static once, even when several
// threads get here together: the later ones wait for the first.
LazyLibrary& Media()
{
    // The list has one entry for each section of forwarders below, in the same order. Each takes
    // its major from its own header, because the FFmpeg libraries count their majors separately:
    // the number of libavcodec must not be reused for libswscale. A forwarder for a function of a
    // further library needs that library's name here, and its header among the includes for the
    // version macro.
    static LazyLibrary libraries({KERVANI_SONAME("libavformat", LIBAVFORMAT_VERSION_MAJOR),
                                  KERVANI_SONAME("libavcodec", LIBAVCODEC_VERSION_MAJOR),
                                  KERVANI_SONAME("libavutil", LIBAVUTIL_VERSION_MAJOR),
                                  KERVANI_SONAME("libswscale", LIBSWSCALE_VERSION_MAJOR),
                                  KERVANI_SONAME("libswresample", LIBSWRESAMPLE_VERSION_MAJOR)});
    // Returned by reference, so that the forwarders share one set; a copy would be a second set of
    // its own.
    return libraries;
}

// Fallback of the forwarders that return an int status. AVERROR negates the errno value, so
// callers that test for a result below 0 take it for an ordinary failure, and it differs from
// AVERROR(EAGAIN) and AVERROR_EOF, which tell that a decoder wants more data or has finished.
// Where ENOSYS is 38, the value is -38. Forwarders that return a pointer use nullptr, and
// sws_isSupportedInput uses 0, which means no. A new forwarder needs a fallback its callers read
// as failure.
const int MISSING = AVERROR(ENOSYS);
}

extern "C" {
// libavformat
LAZY_LIBRARY_FORWARD(Media(), MISSING, int, avformat_open_input,
                     (AVFormatContext * *ps, const char* url, const AVInputFormat* fmt, AVDictionary** options),
                     (ps, url, fmt, options))
LAZY_LIBRARY_FORWARD(Media(), MISSING, int, avformat_find_stream_info, (AVFormatContext * ic, AVDictionary** options),
                     (ic, options))
LAZY_LIBRARY_FORWARD(Media(), , void, avformat_close_input, (AVFormatContext * *s), (s))
LAZY_LIBRARY_FORWARD(Media(), MISSING, int, avformat_seek_file,
                     (AVFormatContext * s, int stream_index, int64_t min_ts, int64_t ts, int64_t max_ts, int flags),
                     (s, stream_index, min_ts, ts, max_ts, flags))
LAZY_LIBRARY_FORWARD(Media(), MISSING, int, av_read_frame, (AVFormatContext * s, AVPacket* pkt), (s, pkt))

// libavcodec
LAZY_LIBRARY_FORWARD(Media(), nullptr, const AVCodec*, avcodec_find_decoder, (enum AVCodecID id), (id))
LAZY_LIBRARY_FORWARD(Media(), nullptr, AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec))
LAZY_LIBRARY_FORWARD(Media(), , void, avcodec_free_context, (AVCodecContext * *avctx), (avctx))
LAZY_LIBRARY_FORWARD(Media(), MISSING, int, avcodec_parameters_to_context,
                     (AVCodecContext * codec, const AVCodecParameters* par), (codec, par))
LAZY_LIBRARY_FORWARD(Media(), MISSING, int, avcodec_open2,
                     (AVCodecContext * avctx, const AVCodec* codec, AVDictionary** options), (avctx, codec, options))
LAZY_LIBRARY_FORWARD(Media(), MISSING, int, avcodec_send_packet, (AVCodecContext * avctx, const AVPacket* avpkt),
                     (avctx, avpkt))
LAZY_LIBRARY_FORWARD(Media(), MISSING, int, avcodec_receive_frame, (AVCodecContext * avctx, AVFrame* frame),
                     (avctx, frame))
LAZY_LIBRARY_FORWARD(Media(), , void, avcodec_flush_buffers, (AVCodecContext * avctx), (avctx))
LAZY_LIBRARY_FORWARD(Media(), nullptr, AVPacket*, av_packet_alloc, (void), ())
LAZY_LIBRARY_FORWARD(Media(), , void, av_packet_free, (AVPacket * *pkt), (pkt))
LAZY_LIBRARY_FORWARD(Media(), , void, av_packet_unref, (AVPacket * pkt), (pkt))

// libavutil
LAZY_LIBRARY_FORWARD(Media(), nullptr, AVFrame*, av_frame_alloc, (void), ())
LAZY_LIBRARY_FORWARD(Media(), , void, av_frame_free, (AVFrame * *frame), (frame))
LAZY_LIBRARY_FORWARD(Media(), , void, av_frame_unref, (AVFrame * frame), (frame))
LAZY_LIBRARY_FORWARD(Media(), MISSING, int, av_dict_set,
                     (AVDictionary * *pm, const char* key, const char* value, int flags), (pm, key, value, flags))
LAZY_LIBRARY_FORWARD(Media(), , void, av_dict_free, (AVDictionary * *m), (m))
LAZY_LIBRARY_FORWARD(Media(), 0, int64_t, av_rescale_q, (int64_t a, AVRational bq, AVRational cq), (a, bq, cq))
LAZY_LIBRARY_FORWARD(Media(), , void, av_log_set_level, (int level), (level))
LAZY_LIBRARY_FORWARD(Media(), , void, av_channel_layout_default, (AVChannelLayout * ch_layout, int nb_channels),
                     (ch_layout, nb_channels))
LAZY_LIBRARY_FORWARD(Media(), , void, av_channel_layout_uninit, (AVChannelLayout * channel_layout), (channel_layout))

// libswscale
LAZY_LIBRARY_FORWARD(Media(), nullptr, struct SwsContext*, sws_getCachedContext,
                     (struct SwsContext * context, int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH,
                      enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter,
                      const double* param),
                     (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
LAZY_LIBRARY_FORWARD(Media(), , void, sws_freeContext, (struct SwsContext * swsContext), (swsContext))
LAZY_LIBRARY_FORWARD(Media(), 0, int, sws_isSupportedInput, (enum AVPixelFormat pix_fmt), (pix_fmt))
LAZY_LIBRARY_FORWARD(Media(), MISSING, int, sws_scale,
                     (struct SwsContext * c, const uint8_t* const srcSlice[], const int srcStride[], int srcSliceY,
                      int srcSliceH, uint8_t* const dst[], const int dstStride[]),
                     (c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride))

// libswresample
LAZY_LIBRARY_FORWARD(Media(), MISSING, int, swr_alloc_set_opts2,
                     (struct SwrContext * *ps, AVChannelLayout* out_ch_layout, enum AVSampleFormat out_sample_fmt,
                      int out_sample_rate, AVChannelLayout* in_ch_layout, enum AVSampleFormat in_sample_fmt,
                      int in_sample_rate, int log_offset, void* log_ctx),
                     (ps, out_ch_layout, out_sample_fmt, out_sample_rate, in_ch_layout, in_sample_fmt, in_sample_rate,
                      log_offset, log_ctx))
LAZY_LIBRARY_FORWARD(Media(), MISSING, int, swr_init, (struct SwrContext * s), (s))
LAZY_LIBRARY_FORWARD(Media(), , void, swr_close, (struct SwrContext * s), (s))
LAZY_LIBRARY_FORWARD(Media(), , void, swr_free, (struct SwrContext * *s), (s))
LAZY_LIBRARY_FORWARD(Media(), MISSING, int, swr_get_out_samples, (struct SwrContext * s, int in_samples), (s, in_samples))
LAZY_LIBRARY_FORWARD(Media(), MISSING, int, swr_convert,
                     (struct SwrContext * s, uint8_t** out, int out_count, const uint8_t** in, int in_count),
                     (s, out, out_count, in, in_count))
}
