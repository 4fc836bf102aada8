/*
 * Checks the video reader on generated clips whose colours encode the picture number, so that a
 * frame can be traced back to its place in the file. A test opens a clip, moves the fake play
 * clock, and compares the picture that ReadFrame returns with the one due at that time. Sound goes
 * to recording sinks, which are watched with bounded waits because the playback side updates them
 * in its own time. The cases cover odd sizes, late time stamps, looping, pause and seek, volume,
 * failed opens, a named pipe and damaged files.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Backstop.h"
#include "FakeClock.h"
#include "GeneratedClip.h"
#include "QtTestApp.h"
#include "effects/video/KervaniVideoReader.h"

namespace
{
// A generated clip in a temporary folder, a recording sound sink and a fake
// play clock that only moves when the test moves it.
class VideoReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { QtTestApp(); }

    QString Clip(const ClipSpec& spec, const QString& name = QStringLiteral("clip.mkv"))
    {
        const QString path = dir.filePath(name);
        std::string   error;
        EXPECT_TRUE(WriteClip(path.toStdString(), spec, error)) << error;
        return path;
    }

    // The picture index a frame shows, checked at its four corners.
    static int FrameIndex(const QImage& image)
    {
        // No picture has the index -1, so a null image fails any comparison with an expected
        // index.
        if(image.isNull())
        {
            return -1;
        }
        // pixel() returns the alpha byte as well; the mask leaves the 24 colour bits that
        // ClipFrameOf takes. A wrong row length or a shifted picture would show as a corner of
        // another colour.
        const int index = ClipFrameOf(image.pixel(0, 0) & 0xFFFFFF);
        for(const QPoint p : { QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
                               QPoint(image.width() - 1, image.height() - 1) })
        {
            EXPECT_EQ(ClipFrameOf(image.pixel(p) & 0xFFFFFF), index) << "pixel " << p.x() << "," << p.y();
        }
        return index;
    }

    void Advance(int ms) { clock.Advance(std::chrono::milliseconds(ms)); }

    // The reader is declared last and so destroyed first, while the clock, the sinks and the
    // folder are still there.
    QTemporaryDir       dir;
    FakeClock           clock;
    RecordingSoundSinks sinks;
    KervaniVideoReader  reader;
};

// A default clip lasts 2000 ms at 30 pictures a second, so 100 ms are three pictures: at k = 5 the
// clock is at 500 ms and picture 15 is due. The second size is opened over the first without a
// Close, and must replace it.
TEST_F(VideoReaderTest, ReadEvery100msShowsEveryThirdPictureInTheClipsOwnSize)
{
    // Odd sides: rows of the picture are not a multiple of any alignment.
    for(const QSize size : { QSize(33, 18), QSize(37, 21) })
    {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ClipSpec spec;
        spec.width  = size.width();
        spec.height = size.height();
        ASSERT_TRUE(reader.Open(Clip(spec)));
        EXPECT_EQ(reader.Width(), size.width());
        EXPECT_EQ(reader.Height(), size.height());
        // The tolerance is a little more than one picture of about 33 ms.
        EXPECT_NEAR(reader.DurationMs(), 2000, 40);
        for(int k = 0; k < 6; k++)
        {
            const QImage frame = reader.ReadFrame();
            ASSERT_EQ(frame.size(), size);
            EXPECT_EQ(frame.format(), QImage::Format_RGB32);
            EXPECT_EQ(FrameIndex(frame), 3 * k);
            EXPECT_NEAR(reader.PositionMs(), 100 * k, 1);
            Advance(100);
        }
    }
}

// The time stamps in this file begin an hour in, at 3600000 ms, yet positions and seeks still
// count from zero. Seeking to 1000 ms must land on picture 30, just as in a clip that starts at
// zero.
TEST_F(VideoReaderTest, TimesCountFromTheFilesFirstPicture)
{
    ClipSpec spec;
    spec.late_ms = 3600000;
    spec.sound   = true;
    ASSERT_TRUE(reader.Open(Clip(spec)));
    for(int k = 0; k < 3; k++)
    {
        EXPECT_EQ(FrameIndex(reader.ReadFrame()), 3 * k);
        EXPECT_NEAR(reader.PositionMs(), 100 * k, 1);
        Advance(100);
    }
    ASSERT_TRUE(reader.SeekMs(1000));
    EXPECT_EQ(FrameIndex(reader.ReadFrame()), 30);
    ASSERT_TRUE(sinks.WaitForFrames(1)) << "the sound keeps to the same times";
}

// Nine pictures last 300 ms, so a step of 400 ms passes the end. With looping the reader stays
// open and the next call shows picture 0 again; without it the reader closes, counts as ended, and
// refuses both reads and seeks.
TEST_F(VideoReaderTest, EndOfFileLoopsOrEnds)
{
    struct Case
    {
        bool loop;
        bool sound;
    };
    for(const Case c : { Case{ true, true }, Case{ false, true }, Case{ false, false } })
    {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " sound " << c.sound);
        ClipSpec spec;
        spec.frames = 9;
        spec.sound  = c.sound;
        // The list of sinks keeps growing over the cases, so each case counts from the size it
        // found.
        const std::size_t before = sinks.Sinks().size();
        const std::size_t sounds = c.sound ? 1 : 0;
        ASSERT_TRUE(reader.Open(Clip(spec)));
        reader.SetLoop(c.loop);
        EXPECT_EQ(sinks.Sinks().size() - before, sounds);
        EXPECT_EQ(FrameIndex(reader.ReadFrame()), 0);
        Advance(400);
        EXPECT_TRUE(reader.ReadFrame().isNull()) << "the call that meets the end";
        EXPECT_EQ(reader.IsOpen(), c.loop);
        EXPECT_EQ(reader.IsEnded(), !c.loop);
        if(c.loop)
        {
            EXPECT_EQ(FrameIndex(reader.ReadFrame()), 0) << "the start again";
            // A restart opens a second sink and does not reuse the first, so a looping clip with
            // sound has two by now.
            EXPECT_EQ(sinks.Sinks().size() - before, 2 * sounds) << "the sound starts again";
        }
        else
        {
            EXPECT_TRUE(reader.ReadFrame().isNull());
            EXPECT_FALSE(reader.SeekMs(0));
        }
        if(c.sound)
        {
            EXPECT_FALSE(sinks.Sinks()[before].alive) << "the first sound stopped";
        }
        reader.Close();
    }
}

// Time spent paused does not count: picture 6 at 200 ms is still shown after a pause of 10 s, and
// 100 ms later comes picture 9. The second half seeks to 1000 ms while paused: picture 30 holds
// through 500 ms, and picture 33 follows 100 ms after the pause ends.
TEST_F(VideoReaderTest, PauseFreezesThePictureAndASeekWhilePausedKeepsThePause)
{
    ASSERT_TRUE(reader.Open(Clip({})));
    reader.ReadFrame();
    Advance(200);
    EXPECT_EQ(FrameIndex(reader.ReadFrame()), 6);
    reader.SetPaused(true);
    Advance(10000);
    EXPECT_EQ(FrameIndex(reader.ReadFrame()), 6);
    reader.SetPaused(false);
    Advance(100);
    EXPECT_EQ(FrameIndex(reader.ReadFrame()), 9) << "no jump by the pause";

    reader.SetPaused(true);
    ASSERT_TRUE(reader.SeekMs(1000));
    EXPECT_TRUE(reader.IsPaused());
    EXPECT_EQ(FrameIndex(reader.ReadFrame()), 30);
    Advance(500);
    EXPECT_EQ(FrameIndex(reader.ReadFrame()), 30);
    reader.SetPaused(false);
    Advance(100);
    EXPECT_EQ(FrameIndex(reader.ReadFrame()), 33);
}

// The test waits for the first sound frames, so there is a running sink to pause. The sink's state
// is polled, as it need not have changed by the time SetPaused returns.
TEST_F(VideoReaderTest, PauseHoldsTheQueuedSound)
{
    ClipSpec spec;
    spec.sound = true;
    ASSERT_TRUE(reader.Open(Clip(spec)));
    ASSERT_TRUE(sinks.WaitForFrames(1));
    for(const bool paused : { true, false })
    {
        reader.SetPaused(paused);
        EXPECT_TRUE(SpinUntil([&] { return sinks.Sinks()[0].paused == paused; })) << paused;
    }
}

// Attenuation is in hundredths of a decibel, 2000 * log10(volume / 100) cut towards zero: 50 gives
// -602 and 75 gives -249. Zero has no logarithm, so it and anything below it take the floor of
// -10000.
TEST_F(VideoReaderTest, VolumeIsClampedAndBecomesTheSoundsGain)
{
    for(const auto& [volume, attenuation] : std::vector<std::pair<int, int>>{
            { 100, 0 }, { 75, -249 }, { 50, -602 }, { 25, -1204 }, { 10, -2000 }, { 1, -4000 }, { 0, -10000 }, { -5, -10000 } })
    {
        EXPECT_EQ(KervaniVideoReader::VolumeAttenuation(volume), attenuation) << volume;
    }
    ClipSpec spec;
    spec.sound = true;
    const QString path = Clip(spec);
    reader.SetVolume(50);
    ASSERT_TRUE(reader.Open(path));
    ASSERT_TRUE(sinks.WaitForFrames(1));
    ASSERT_EQ(sinks.Sinks().size(), 1u);
    EXPECT_EQ(sinks.Sinks()[0].rate, 48000);
    ASSERT_FALSE(sinks.Sinks()[0].gains.empty()) << "the volume set before the open";
    // -602 hundredths of a decibel is a factor of about 0.5. The first recorded gain is checked,
    // so the sound must not start at full volume and drop later.
    EXPECT_NEAR(sinks.Sinks()[0].gains.front(), 0.5, 0.01);

    // 150 is stored as 100 and -5 as 0. The two ends must give exactly 1.0 and 0.0, which is why
    // these gains are compared without a tolerance.
    for(const auto& [set, stored, gain] : { std::tuple{ 150, 100, 1.0 }, std::tuple{ -5, 0, 0.0 } })
    {
        reader.SetVolume(set);
        EXPECT_EQ(reader.Volume(), stored);
        ASSERT_TRUE(SpinUntil([&] { return sinks.Sinks()[0].gains.back() == gain; })) << set;
    }
}

// One reader goes through all the cases, so each failure must also leave it fit for the next open.
// Only the start of the message is compared, because an error code that depends on the cause
// follows the "0x".
TEST_F(VideoReaderTest, FailedOpenNamesTheStepAndLeavesTheReaderClosed)
{
    ClipSpec sound_only;
    sound_only.video = false;
    sound_only.sound = true;
    // More pixels than an 8K picture: every frame would be an image that large.
    ClipSpec huge;
    // 8190 x 4400 is 36,036,000 pixels, against 33,177,600 for 7680 x 4320. Both sides are
    // plausible alone; it is the product that is too large.
    huge.width  = 8190;
    huge.height = 4400;
    huge.frames = 1;
    QFile text(dir.filePath(QStringLiteral("notes.mp4")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a video");
    text.close();
    const struct
    {
        QString path;
        QString error_start;
    } cases[] = {
        { dir.filePath(QStringLiteral("missing.mp4")), QStringLiteral("无法打开视频文件 0x") },
        { text.fileName(), QStringLiteral("无法打开视频文件 0x") },
        { Clip(sound_only, QStringLiteral("sound.mkv")), QStringLiteral("无法读取视频分辨率") },
        { Clip(huge, QStringLiteral("huge.mkv")), QStringLiteral("无法读取视频分辨率") },
    };
    for(const auto& c : cases)
    {
        EXPECT_FALSE(reader.Open(c.path)) << c.path.toStdString();
        EXPECT_TRUE(reader.LastError().startsWith(c.error_start)) << reader.LastError().toStdString();
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_TRUE(reader.ReadFrame().isNull());
        EXPECT_EQ(reader.Width(), 0);
    }
}

// Opening a named pipe for reading normally blocks until someone opens it for writing. The reader
// has to refuse the path without ever waiting on it, and the helper thread tells whether it did.
TEST_F(VideoReaderTest, PipeIsRefusedWithoutWaitingForAWriter)
{
    const QString fifo = dir.filePath(QStringLiteral("pipe.mp4"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A writer that shows up only while someone waits to read, and then
    // hangs up, so that a blocked open ends.
    std::atomic<bool> done{ false };
    std::atomic<bool> reader_waited{ false };
    std::thread       writer([&] {
        for(int i = 0; i < BACKSTOP_MS / 10 && !done.load(); i++)
        {
            // With O_NONBLOCK an open for writing fails while nobody has the pipe open for
            // reading. A valid descriptor therefore proves that the reader opened it.
            const int fd = open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if(fd >= 0)
            {
                reader_waited = true;
                close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    EXPECT_FALSE(reader.Open(fifo));
    // Set before the join, as the thread would otherwise keep trying until its backstop runs out.
    done = true;
    writer.join();
    EXPECT_FALSE(reader_waited.load());
    EXPECT_TRUE(reader.LastError().startsWith(QStringLiteral("无法打开视频文件 0x"))) << reader.LastError().toStdString();
}

// The clip is cut to 200 bytes, a fifth and a half of its size. A stub that does not open is an
// accepted result; one that opens must reach its end.
TEST_F(VideoReaderTest, BrokenClipsPlayToTheirEndInBoundedCalls)
{
    ClipSpec whole;
    whole.sound = true;
    const QString source = Clip(whole, QStringLiteral("whole.mkv"));
    const qint64  size   = QFileInfo(source).size();
    for(const qint64 keep : { qint64(200), size / 5, size / 2 })
    {
        SCOPED_TRACE(keep);
        const QString cut = dir.filePath(QStringLiteral("cut%1.mkv").arg(keep));
        ASSERT_TRUE(QFile::copy(source, cut));
        ASSERT_TRUE(QFile::resize(cut, keep));
        if(!reader.Open(cut))
        {
            continue;
        }
        reader.SetLoop(false);
        // 100 calls of 100 ms make 10 s of play time, well over the 2 s of the whole clip, so a
        // reader that never ends fails here and does not hang.
        for(int call = 0; call < 100 && !reader.IsEnded(); call++)
        {
            reader.ReadFrame();
            Advance(100);
        }
        EXPECT_TRUE(reader.IsEnded());
    }

    // Time stamps that never reach the play time: the call still returns a
    // picture instead of decoding the whole file.
    ClipSpec still;
    still.frames     = 400;
    still.still_time = true;
    ASSERT_TRUE(reader.Open(Clip(still, QStringLiteral("still.mkv"))));
    Advance(100);
    EXPECT_FALSE(reader.ReadFrame().isNull());
    EXPECT_TRUE(reader.IsOpen());
}
}
