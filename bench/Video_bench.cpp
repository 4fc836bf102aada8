#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>

#include "BenchBaseline.h"
#include "FakeClock.h"
#include "GeneratedClip.h"
#include "KervaniFrameSource.h"
#include "KervaniVideoRaster.h"
#include "qt/KervaniRGB/effects/video/KervaniVideoReader.h"

namespace
{
// The dashboard's video tick pulls one picture every 100 ms; the play clock
// here is moved by 100 ms per call, so every call decodes three pictures of
// the 30 fps clip and converts one, as it does when playing. Goal: < 20 ms.
void BM_ReadFrameAt10Hz(benchmark::State& state)
{
    QTemporaryDir dir;
    ClipSpec      spec;
    spec.width  = 1280;
    spec.height = 720;
    spec.frames = 90;
    spec.gop    = 30;
    std::string   error;
    const QString path = dir.filePath(QStringLiteral("bench.mkv"));
    if(!WriteClip(path.toStdString(), spec, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    RecordingSoundSinks sinks;
    FakeClock           clock;
    KervaniVideoReader  reader;
    if(!reader.Open(path))
    {
        state.SkipWithError(reader.LastError().toUtf8().constData());
        return;
    }
    std::size_t         pictures = 0;
    std::vector<double> ns       = bench::TimedCalls(state, [&] {
        if(!reader.ReadFrame().isNull())
        {
            pictures++;
        }
        clock.Advance(std::chrono::milliseconds(100));
    });
    state.counters["pictures"] = static_cast<double>(pictures);
    bench::ReportMedianP99(state, ns, "ReadFrame of a 1280x720 30 fps clip at 10 Hz (goal 20000 us)");
}

// The screen effect's picture: a grab of the whole primary screen scaled to
// the 48 x 27 sample the LEDs read. Needs X (xvfb-run -a; pass
// -s "-screen 0 1920x1080x24" for a 1080p screen). Goal: < 15 ms.
void BM_ScreenGrabTo48x27(benchmark::State& state)
{
    if(QCoreApplication::instance() == nullptr)
    {
        if(qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        {
            state.SkipWithError("no X display: run under xvfb-run -a");
            return;
        }
        static int   argc   = 1;
        static char  name[] = "Video_bench";
        static char* argv[] = { name, nullptr };
        new QApplication(argc, argv);
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if(screen == nullptr)
    {
        state.SkipWithError("no primary screen");
        return;
    }
    KervaniScreenFrameSource source;
    bool                     sampled = true;
    std::vector<double>      ns      = bench::TimedCalls(state, [&] {
        const QImage sample = VideoSamplePicture(source.GrabFrame());
        sampled             = sampled && sample.size() == QSize(VIDEO_SAMPLE_WIDTH, VIDEO_SAMPLE_HEIGHT);
    });
    if(!sampled)
    {
        state.SkipWithError("the platform grabbed no picture");
        return;
    }
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    char        what[128];
    std::snprintf(what, sizeof(what), "screen grab of %dx%d scaled to 48x27 (goal 15000 us)", size.width(), size.height());
    bench::ReportMedianP99(state, ns, what);
}
}

BENCHMARK(BM_ReadFrameAt10Hz)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenGrabTo48x27)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);
