#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include <QTemporaryDir>

#include "BenchBaseline.h"
#include "FakeClock.h"
#include "GeneratedClip.h"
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
}

BENCHMARK(BM_ReadFrameAt10Hz)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);
