/*
 * Decodes one video file into images by a play clock and starts its sound from the same clock.
 * Open builds the decoder, restarts the clock and then starts the sound, in that order, because
 * the sound takes its start time from the clock. ReadFrame decodes towards the play time; at the
 * end of the file it either opens the same path again or marks playback as ended. Seeking and
 * pausing change the clock first and then tell the sound.
 */
#include "KervaniVideoReader.h"

#include <algorithm>
#include <cmath>

#include <QFile>

extern "C" {
#include <libswscale/swscale.h>
}

#include "KervaniLanguage.h"
#include "KervaniMediaInput.h"
#include "KervaniVideoSound.h"

namespace
{
constexpr AVRational MS_BASE = { 1, 1000 };
// Pictures larger than this on either side, or in all, are refused as
// unreadable: each one read becomes an image of that size.
constexpr int       MAX_SIDE   = 16384;
// 35 389 440 pixels, about 142 MB as a 32-bit image. Both limits are needed: 16384 x 2160 just
// fits, while 16384 x 16384 passes the side limit and fails here.
constexpr long long MAX_PIXELS = 8192LL * 4320;
// One call decodes at most this many pictures: time stamps that never reach
// the play time must not hold the caller up for the whole file.
constexpr int MAX_PICTURES_PER_READ = 300;
// In hundredths of a decibel, so -100 dB; both volume functions treat it as silence.
constexpr int MUTE_ATTENUATION = -10000;
constexpr int SCALE_FLAGS      = SWS_BILINEAR | SWS_ACCURATE_RND;

bool SizeFits(int width, int height)
{
    return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE &&
           static_cast<long long>(width) * height <= MAX_PIXELS;
}

QString ResultCode(int code)
{
    // FFmpeg errors are negative, and the cast shows them as 32-bit two's complement: -2 becomes
    // fffffffe.
    return QStringLiteral("%1").arg(static_cast<quint32>(code), 8, 16, QLatin1Char('0'));
}
}

struct KervaniVideoReader::Decoder : KervaniMediaStream
{
    // Kept between pictures: sws_getCachedContext returns it again while sizes and formats stay
    // the same and replaces it when they change, so its result must be stored back.
    SwsContext* scaler = nullptr;

    ~Decoder() { sws_freeContext(scaler); }

    // The frame converted into an image of `width` x `height`, row by row in
    // the image's own stride; black when it cannot be converted.
    QImage Convert(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        if(image.isNull())
        {
            return image;
        }
        bool converted = false;
        if(SizeFits(frame->width, frame->height))
        {
            // Accurate rounding keeps to the general scaler: the fast converter
            // leaves the last column of an odd width wrong.
            scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                          width, height, AV_PIX_FMT_RGB32, SCALE_FLAGS, nullptr, nullptr, nullptr);
            // Format_RGB32 and AV_PIX_FMT_RGB32 both mean a 32-bit pixel in native byte order, so
            // the scaler can write straight into the image.
            uint8_t* planes[4] = { image.bits(), nullptr, nullptr, nullptr };
            int      lines[4]  = { static_cast<int>(image.bytesPerLine()), 0, 0, 0 };
            converted = scaler != nullptr &&
                        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, lines) == height;
        }
        if(!converted)
        {
            image.fill(Qt::black);
        }
        return image;
    }
};

KervaniVideoReader::KervaniVideoReader() = default;

KervaniVideoReader::~KervaniVideoReader()
{
    Close();
}

int KervaniVideoReader::VolumeAttenuation(int volume)
{
    if(volume <= 0)
    {
        return MUTE_ATTENUATION;
    }
    // log10 of the percentage less 2: exact at 1, 10 and 100.
    const double db = 2000.0 * (std::log10(static_cast<double>(volume)) - 2.0);
    // Volume 50 gives 2000 * (1.69897 - 2) = -602.06, cut to -602, which AttenuationGain turns
    // back into about 0.5. A volume over 100 would come out positive and is held at 0.
    return std::clamp(static_cast<int>(std::trunc(db)), MUTE_ATTENUATION, 0);
}

double KervaniVideoReader::AttenuationGain(int attenuation)
{
    if(attenuation <= MUTE_ATTENUATION)
    {
        return 0.0;
    }
    return std::pow(10.0, std::min(attenuation, 0) / 2000.0);
}

bool KervaniVideoReader::IsOpen() const
{
    return decoder != nullptr;
}

bool KervaniVideoReader::Open(const QString& file)
{
    path = file;
    last_error.clear();
    Close();
    if(!OpenDecoder())
    {
        Close();
        return false;
    }
    RestartClock(0);
    paused     = false;
    ended      = false;
    last_frame = QImage();
    StartSound();
    return true;
}

void KervaniVideoReader::Close()
{
    StopSound();
    CloseDecoder();
    width  = 0;
    height = 0;
}

bool KervaniVideoReader::OpenDecoder()
{
    // Built apart and moved into `decoder` only when everything worked, so a failure leaves no
    // half-opened stream behind.
    auto      next = std::make_unique<Decoder>();
    const int open = next->OpenFile(QFile::encodeName(path).toStdString());
    if(open < 0)
    {
        last_error = TranslateUiText(QStringLiteral("无法打开视频文件 0x%1")).arg(ResultCode(open));
        return false;
    }
    const AVCodecParameters* par = next->SelectFirst(AVMEDIA_TYPE_VIDEO) ? next->format->streams[next->index]->codecpar
                                                                          : nullptr;
    if(par == nullptr || !SizeFits(par->width, par->height))
    {
        last_error = TranslateUiText(QStringLiteral("无法读取视频分辨率"));
        return false;
    }
    int                 result = next->OpenDecoder();
    const AVPixelFormat pixels = static_cast<AVPixelFormat>(par->format);
    // A format still unknown here is let through, as a decoder may report it only with its first
    // frame; Convert gives black if that one cannot be scaled.
    if(result >= 0 && pixels != AV_PIX_FMT_NONE && sws_isSupportedInput(pixels) <= 0)
    {
        result = AVERROR(ENOSYS);
    }
    if(result < 0)
    {
        last_error = TranslateUiText(QStringLiteral("视频解码器不支持 RGB32 输出 0x%1")).arg(ResultCode(result));
        return false;
    }
    const AVStream* st = next->format->streams[next->index];
    width              = par->width;
    height             = par->height;
    // The container's duration counts microseconds, so 2 500 000 becomes 2500 ms. The stream's
    // own, in its time base, serves when the container has none.
    if(next->format->duration != AV_NOPTS_VALUE && next->format->duration > 0)
    {
        duration_ms = std::clamp<std::int64_t>(av_rescale_q(next->format->duration, AV_TIME_BASE_Q, MS_BASE), 0,
                                               KervaniMediaStream::MAX_MS);
    }
    else if(st->duration != AV_NOPTS_VALUE && st->duration > 0)
    {
        duration_ms = std::clamp<std::int64_t>(av_rescale_q(st->duration, st->time_base, MS_BASE), 0,
                                               KervaniMediaStream::MAX_MS);
    }
    position_ms = 0;
    decoder     = std::move(next);
    return true;
}

void KervaniVideoReader::CloseDecoder()
{
    decoder.reset();
}

void KervaniVideoReader::RestartClock(std::int64_t base_ms)
{
    clock_base   = base_ms;
    clock_start  = Clock::Now();
    clock_valid  = true;
    paused_total = 0;
    pause_start  = 0;
}

std::int64_t KervaniVideoReader::ClockElapsedMs() const
{
    return clock_valid ? std::chrono::duration_cast<std::chrono::milliseconds>(Clock::Now() - clock_start).count() : 0;
}

std::int64_t KervaniVideoReader::PlayTimeMs() const
{
    if(!clock_valid)
    {
        return clock_base;
    }
    // While paused the play time stands where the pause began.
    const std::int64_t elapsed = paused ? pause_start : ClockElapsedMs();
    // Paused at 4000 ms and resumed at 6000, paused_total is 2000, so at 7000 the play time is
    // 5000 past the base.
    return clock_base + (elapsed - paused_total);
}

QImage KervaniVideoReader::ReadFrame()
{
    if(!decoder)
    {
        return QImage();
    }
    // The test of last_frame lets a paused reader decode one picture after a seek, which has
    // cleared it.
    if(paused && !last_frame.isNull())
    {
        return last_frame;
    }
    const std::int64_t target = PlayTimeMs();
    for(int pictures = 1;; pictures++)
    {
        const KervaniMediaStream::Step step = decoder->Next();
        if(step == KervaniMediaStream::Step::Failed)
        {
            return QImage();
        }
        if(step == KervaniMediaStream::Step::End)
        {
            // A loop opens the file anew instead of seeking back. This call returns a null image
            // either way; after a loop the next call reads the first picture.
            CloseDecoder();
            if(loop && OpenDecoder())
            {
                RestartClock(0);
                last_frame = QImage();
                StartSound();
            }
            else
            {
                StopSound();
                ended = true;
            }
            return QImage();
        }
        const std::int64_t ts = decoder->FrameMs();
        if(ts >= 0)
        {
            position_ms = ts;
        }
        // At a play time of 1000, pictures at 920 and 960 are dropped and the one at 1000 is
        // shown. One without a time stamp counts with the last known position.
        if(position_ms >= target || pictures >= MAX_PICTURES_PER_READ)
        {
            break;
        }
        // Late pictures are dropped; the first one at or after the play time is shown.
        av_frame_unref(decoder->frame);
    }
    QImage image = decoder->Convert(width, height);
    av_frame_unref(decoder->frame);
    last_frame = image;
    return image;
}

bool KervaniVideoReader::SeekMs(std::int64_t ms)
{
    if(!decoder)
    {
        return false;
    }
    ms = std::clamp<std::int64_t>(ms, 0, KervaniMediaStream::MAX_MS);
    if(!decoder->SeekMs(ms))
    {
        return false;
    }
    position_ms       = ms;
    // The decoder now stands at a key frame at or before ms, so ReadFrame drops pictures up to the
    // new play time. The pause values are zeroed but `paused` stays: resuming 3000 ms after a
    // paused seek adds 3000 to paused_total, and play goes on from exactly ms.
    RestartClock(ms);
    ended      = false;
    last_frame = QImage();
    if(sound)
    {
        sound->Seek(ms, paused);
    }
    return true;
}

void KervaniVideoReader::SetPaused(bool pause)
{
    // A repeated pause must not get through: it would move pause_start forward and make the play
    // time jump.
    if(pause == paused)
    {
        return;
    }
    if(pause)
    {
        pause_start = ClockElapsedMs();
        paused      = true;
    }
    else
    {
        paused_total += ClockElapsedMs() - pause_start;
        paused = false;
    }
    // Comes after the pause values are updated, since PlayTimeMs depends on them.
    SyncSound();
}

void KervaniVideoReader::SetVolume(int value)
{
    volume = std::clamp(value, 0, 100);
    if(sound)
    {
        sound->SetGain(AttenuationGain(VolumeAttenuation(volume)));
    }
}

void KervaniVideoReader::StartSound()
{
    // An earlier sound is stopped first, so that a loop does not leave the old one playing beside
    // the new.
    StopSound();
    if(path.isEmpty())
    {
        return;
    }
    sound = KervaniVideoSound::Start(QFile::encodeName(path).toStdString(), PlayTimeMs(), paused,
                                     AttenuationGain(VolumeAttenuation(volume)));
}

void KervaniVideoReader::StopSound()
{
    if(sound)
    {
        sound->Stop();
        sound.reset();
    }
}

void KervaniVideoReader::SyncSound()
{
    if(sound)
    {
        sound->Sync(PlayTimeMs(), paused);
    }
}
