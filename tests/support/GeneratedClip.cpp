/*
 * Writes short Matroska clips for tests and records what audio playback does with its sinks. Each
 * plain frame is filled with one colour derived from its index, so a test can tell from a decoded
 * colour which frame it sees. WriteClip() sets up the encoders and their streams, writes the
 * header, encodes picture and sound frame by frame, drains the encoders and ends with the trailer;
 * that order is fixed by the muxer. The sound side is separate: a factory handed to AudioPlayback
 * creates sinks that note their calls in a mutex-guarded list shared with the test.
 */
#include "GeneratedClip.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include <QColor>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

std::uint32_t ClipColor(int frame)
{
    // Red counts the index modulo 8 and green the eights, in steps of 32 starting at 16. Frame 10
    // gives red 2 * 32 + 16 = 80 and green 1 * 32 + 16 = 48, so 0x503080. The colours repeat after
    // 64 frames: frame 64 looks like frame 0.
    const std::uint32_t r = static_cast<std::uint32_t>((frame % 8) * 32 + 16);
    const std::uint32_t g = static_cast<std::uint32_t>(((frame / 8) % 8) * 32 + 16);
    return (r << 16) | (g << 8) | 0x80;
}

// Finds the nearest of the 64 clip colours by squared distance, since lossy coding shifts the
// values a little. 0x553380 is 5 and 3 away from frame 10 (distance 34) but 27 and 3 from frame 11
// (738), so it gives 10. A colour far from all of them still yields the closest index, and a tie
// goes to the lower one.
int ClipFrameOf(std::uint32_t rgb)
{
    int  best      = -1;
    long best_dist = 0;
    for(int i = 0; i < 64; i++)
    {
        const std::uint32_t c = ClipColor(i);
        long                d = 0;
        for(int shift : { 16, 8, 0 })
        {
            const long delta = static_cast<long>((c >> shift) & 0xFF) - static_cast<long>((rgb >> shift) & 0xFF);
            d += delta * delta;
        }
        if(best < 0 || d < best_dist)
        {
            best      = i;
            best_dist = d;
        }
    }
    return best;
}

namespace
{
// Owns the FFmpeg objects of one clip, so that WriteClip() can return early at any step. The
// streams belong to the format context and are freed with it.
struct Writer
{
    AVFormatContext* format = nullptr;
    AVCodecContext*  video  = nullptr;
    AVCodecContext*  audio  = nullptr;
    AVStream*        vst    = nullptr;
    AVStream*        ast    = nullptr;
    AVFrame*         frame  = nullptr;
    AVPacket*        packet = nullptr;
    bool             still_time = false;
    int              late_ms    = 0;

    ~Writer()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if(format)
        {
            // The output must be closed while the context that holds its pointer still exists.
            avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Encodes one frame and writes the packets that come out, of which there may be none or
    // several. A null `input` starts the drain: the encoder gives up what it still holds and takes
    // no more frames.
    bool Send(AVCodecContext* codec, AVStream* st, AVFrame* input)
    {
        if(avcodec_send_frame(codec, input) < 0)
        {
            return false;
        }
        while(avcodec_receive_packet(codec, packet) == 0)
        {
            // The encoder counts in its own time base, but writing the header may have given the
            // stream another. At 25 fps, pts 3 becomes 120 in a stream that counts milliseconds.
            av_packet_rescale_ts(packet, codec->time_base, st->time_base);
            // Puts the picture packets all at time 0; the sound keeps its times.
            if(still_time && codec == video)
            {
                packet->pts = packet->dts = 0;
            }
            // The delay is added after the still-time reset and to both streams, so a still clip
            // sits at late_ms and sound and picture stay in step.
            const std::int64_t late = av_rescale_q(late_ms, { 1, 1000 }, st->time_base);
            packet->pts += late;
            packet->dts += late;
            packet->stream_index = st->index;
            if(av_interleaved_write_frame(format, packet) < 0)
            {
                return false;
            }
        }
        return true;
    }
};

struct YCbCr
{
    int y, cb, cr;
};

// Y'CbCr of a colour (BT.601, limited range), as the decoder reads it back.
YCbCr ToYCbCr(std::uint32_t rgb)
{
    const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // Limited range puts luma between 16 and 235: black gives 16, 128, 128 and white gives 235,
    // 128, 128.
    return { static_cast<int>(std::lround(16 + 0.257 * r + 0.504 * g + 0.098 * b)),
             static_cast<int>(std::lround(128 - 0.148 * r - 0.291 * g + 0.439 * b)),
             static_cast<int>(std::lround(128 + 0.439 * r - 0.368 * g - 0.071 * b)) };
}

// A rainbow across the picture, moving with the frame index.
std::uint32_t RainbowColor(int frame, int x, int width)
{
    // The hue spans 300 of 360 degrees, so the right edge does not come round to the colour of the
    // left. Each frame turns it by 6 degrees, a full circle in 60 frames. At width 320, x = 160 in
    // frame 5 has hue 150 + 30 = 180. The mask below removes the alpha byte that rgb() includes.
    const QColor c = QColor::fromHsv((x * 300 / std::max(1, width) + frame * 6) % 360, 200, 255);
    return static_cast<std::uint32_t>(c.rgb()) & 0xFFFFFF;
}

// Every row alike: column x takes column_color(x).
template <class ColumnColor>
void FillPicture(AVFrame* frame, ColumnColor column_color)
{
    for(int x = 0; x < frame->width; x++)
    {
        const YCbCr c = ToYCbCr(column_color(x));
        for(int row = 0; row < frame->height; row++)
        {
            // Rows are linesize bytes apart, which may be more than the width because of padding.
            frame->data[0][row * frame->linesize[0] + x] = static_cast<uint8_t>(c.y);
            // In 4:2:0 one chroma sample covers a 2 by 2 block, here taken from its top left
            // pixel: x = 6, row = 4 fills column 3, row 2 of the chroma planes.
            if(x % 2 == 0 && row % 2 == 0)
            {
                frame->data[1][row / 2 * frame->linesize[1] + x / 2] = static_cast<uint8_t>(c.cb);
                frame->data[2][row / 2 * frame->linesize[2] + x / 2] = static_cast<uint8_t>(c.cr);
            }
        }
    }
}
}

// Opens the picture encoder and adds its stream. On failure it sets `error` and leaves what was
// allocated to the Writer's destructor.
static bool AddVideo(Writer& w, const ClipSpec& spec, std::string& error)
{
    const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    w.video               = vcodec ? avcodec_alloc_context3(vcodec) : nullptr;
    if(!w.video)
    {
        error = "no MPEG-4 encoder";
        return false;
    }
    w.video->width     = spec.width;
    w.video->height    = spec.height;
    w.video->pix_fmt   = AV_PIX_FMT_YUV420P;
    // One tick per frame, so a frame's pts is simply its index.
    w.video->time_base = { 1, spec.fps };
    w.video->framerate = { spec.fps, 1 };
    w.video->gop_size  = spec.gop;
    // Without B-frames the packets leave the encoder in display order.
    w.video->max_b_frames = 0;
    // A fixed, fine quantiser of 2 in place of a bit rate keeps the colours close enough for
    // ClipFrameOf().
    w.video->flags |= AV_CODEC_FLAG_QSCALE;
    w.video->global_quality = FF_QP2LAMBDA * 2;
    // Such a container stores the codec headers once in its own header. The flag must be set
    // before the encoder is opened, as that is when they are produced.
    if(w.format->oformat->flags & AVFMT_GLOBALHEADER)
    {
        w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if(avcodec_open2(w.video, vcodec, nullptr) < 0)
    {
        error = "the MPEG-4 encoder refused the size";
        return false;
    }
    w.vst = avformat_new_stream(w.format, nullptr);
    // Copied after the encoder is opened, so that the codec headers go along.
    avcodec_parameters_from_context(w.vst->codecpar, w.video);
    w.vst->time_base = w.video->time_base;
    return true;
}

// Returns false with `error` set when a step fails. A stream that `spec` leaves out keeps a null
// encoder, which the later steps test for. `spec.fps` must be above zero, as it is a divisor.
bool WriteClip(const std::string& path, const ClipSpec& spec, std::string& error)
{
    Writer w;
    w.still_time = spec.still_time;
    w.late_ms    = spec.late_ms;
    if(avformat_alloc_output_context2(&w.format, nullptr, "matroska", path.c_str()) < 0 || !w.format)
    {
        error = "no Matroska muxer";
        return false;
    }
    if(spec.video && !AddVideo(w, spec, error))
    {
        return false;
    }
    if(spec.sound)
    {
        const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        w.audio               = acodec ? avcodec_alloc_context3(acodec) : nullptr;
        if(!w.audio)
        {
            error = "no PCM encoder";
            return false;
        }
        w.audio->sample_rate = 48000;
        w.audio->sample_fmt  = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&w.audio->ch_layout, 1);
        w.audio->time_base = { 1, 48000 };
        if(avcodec_open2(w.audio, acodec, nullptr) < 0)
        {
            error = "the PCM encoder refused the format";
            return false;
        }
        w.ast = avformat_new_stream(w.format, nullptr);
        avcodec_parameters_from_context(w.ast->codecpar, w.audio);
        w.ast->time_base = w.audio->time_base;
    }
    // The header describes the streams, so it comes after both have been added and before any
    // packet.
    if(avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(w.format, nullptr) < 0)
    {
        error = "cannot write " + path;
        return false;
    }
    w.frame  = av_frame_alloc();
    w.packet = av_packet_alloc();
    AVFrame* sound = av_frame_alloc();
    bool     ok    = w.frame && w.packet && sound;
    // Sound is cut to the length of a picture frame: 1920 samples at 25 fps.
    const int samples_per_frame = 48000 / spec.fps;
    for(int i = 0; ok && i < spec.frames; i++)
    {
        if(w.video)
        {
            // Gives up the last buffer, which the encoder may still reference, and resets the
            // fields, so format and size are set anew for each frame.
            av_frame_unref(w.frame);
            w.frame->format = AV_PIX_FMT_YUV420P;
            w.frame->width  = spec.width;
            w.frame->height = spec.height;
            ok              = av_frame_get_buffer(w.frame, 0) >= 0;
            if(ok)
            {
                if(spec.rainbow)
                {
                    FillPicture(w.frame, [&](int x) { return RainbowColor(i, x, spec.width); });
                }
                else
                {
                    FillPicture(w.frame, [i](int) { return ClipColor(i); });
                }
                w.frame->pts = i;
                ok           = w.Send(w.video, w.vst, w.frame);
            }
        }
        if(ok && w.audio)
        {
            av_frame_unref(sound);
            sound->format      = AV_SAMPLE_FMT_S16;
            sound->nb_samples  = samples_per_frame;
            sound->sample_rate = 48000;
            av_channel_layout_default(&sound->ch_layout, 1);
            ok = av_frame_get_buffer(sound, 0) >= 0;
            if(ok)
            {
                auto* pcm = reinterpret_cast<int16_t*>(sound->data[0]);
                for(int k = 0; k < samples_per_frame; k++)
                {
                    // The sine takes its sample number from the start of the clip, not of this
                    // block, so the 440 Hz tone runs on without a jump between blocks.
                    pcm[k] = static_cast<int16_t>(8000.0 * std::sin(2 * M_PI * 440.0 * (i * samples_per_frame + k) / 48000.0));
                }
                sound->pts = static_cast<int64_t>(i) * samples_per_frame;
                ok         = w.Send(w.audio, w.ast, sound);
            }
        }
    }
    av_frame_free(&sound);
    // Both encoders are drained before the trailer, or the packets they still hold would be
    // missing from the file.
    ok = ok && (!w.video || w.Send(w.video, w.vst, nullptr)) && (!w.audio || w.Send(w.audio, w.ast, nullptr));
    if(!ok || av_write_trailer(w.format) < 0)
    {
        error = "encoding failed";
        return false;
    }
    return true;
}

// Held by shared_ptr from the recorder, the factory and the sinks, so a sink that outlives the
// recorder still has a list to write to.
struct RecordingSoundSinks::Shared
{
    mutable std::mutex  mutex;
    std::vector<Record> records;
};

namespace
{
// Plays nothing and notes each call in its own record. It keeps an index and not a pointer,
// because the vector may move its records when another sink is added.
class RecordingSink : public AudioPlayback::Sink
{
public:
    RecordingSink(std::shared_ptr<RecordingSoundSinks::Shared> shared, std::size_t index) : shared(std::move(shared)), index(index)
    {
    }
    ~RecordingSink() override
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        // The record itself stays, so a test can still read what a destroyed sink received.
        shared->records[index].alive = false;
    }
    bool Open(int rate, int channels, std::string&) override
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->records[index].rate     = rate;
        shared->records[index].channels = channels;
        return true;
    }
    void SetGain(double gain) override
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->records[index].gains.push_back(gain);
    }
    bool Write(const int16_t*, std::size_t frames) override
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        // The samples are dropped and just counted; the call returns at once, without the pacing
        // of a real device.
        shared->records[index].frames += frames;
        return true;
    }
    void Flush() override
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->records[index].flushes++;
    }
    void SetPaused(bool paused) override
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->records[index].paused = paused;
    }
    // Nothing to do, as Write() does not wait for a device.
    void Interrupt() override {}

private:
    std::shared_ptr<RecordingSoundSinks::Shared> shared;
    std::size_t                                  index;
};
}

RecordingSoundSinks::RecordingSoundSinks() : shared(std::make_shared<Shared>())
{
    // Captures the shared list and not `this`. Adding the record and taking its index happen under
    // one lock, so two sinks created at once cannot get the same index.
    AudioPlayback::SetFactory([s = shared]() -> std::unique_ptr<AudioPlayback::Sink> {
        std::lock_guard<std::mutex> lock(s->mutex);
        s->records.emplace_back();
        return std::make_unique<RecordingSink>(s, s->records.size() - 1);
    });
}

RecordingSoundSinks::~RecordingSoundSinks()
{
    AudioPlayback::SetFactory({});
}

std::vector<RecordingSoundSinks::Record> RecordingSoundSinks::Sinks() const
{
    std::lock_guard<std::mutex> lock(shared->mutex);
    // Returns a copy, so the caller can look through it without the lock while sinks go on
    // recording.
    return shared->records;
}

bool RecordingSoundSinks::WaitForFrames(std::size_t frames, int timeout_ms) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while(std::chrono::steady_clock::now() < deadline)
    {
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            // Looks at the newest sink alone; frames written to earlier ones do not count. With no
            // sink yet it goes on waiting.
            if(!shared->records.empty() && shared->records.back().frames >= frames)
            {
                return true;
            }
        }
        // Sleeps with the lock released, so the sinks can record between two looks.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}
