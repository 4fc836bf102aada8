// CPU share of the branded window, offscreen on the demo devices, over 10 s:
// every device on Static, then Rainbow running on every device; beside a
// plain Qt window repainting the same 302 LEDs every 50 ms. Goals: under 1 %
// of a core on Static, at most twice the plain window with Rainbow. Figures
// are printed, never asserted.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "BenchWidgetApp.h"
#include "DemoDevices.h"
#include "KervaniDashboard.h"
#include "KervaniEffectRouter.h"
#include "KervaniWindow.h"
#include "QtTestApp.h"
#include "WindowFixture.h"

namespace
{

constexpr int MEASURE_MS = 10000;
constexpr int PLAIN_LEDS = 302;

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Percent of one core the process uses while its event loop runs for MEASURE_MS.
double CpuShareOfEventLoop()
{
    QEventLoop    loop;
    QElapsedTimer wall;
    const double  cpu = ProcessCpuSeconds();
    wall.start();
    QTimer::singleShot(MEASURE_MS, &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (ProcessCpuSeconds() - cpu) / (static_cast<double>(wall.elapsed()) / 1000.0);
}

// The baseline: a plain window of 302 LED squares in moving colours, repainted every 50 ms.
class PlainLedWindow : public QWidget
{
public:
    PlainLedWindow()
    {
        connect(&timer, &QTimer::timeout, this, [this]() {
            phase++;
            update();
        });
        timer.start(50);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(18, 11, 29));
        for(int i = 0; i < PLAIN_LEDS; i++)
        {
            painter.fillRect(QRect(4 + (i % 30) * 14, 4 + (i / 30) * 14, 10, 10),
                             QColor::fromHsv((i * 7 + phase * 5) % 360, 220, 255));
        }
    }

private:
    QTimer timer;
    int    phase = 0;
};

void WindowCpuShare(benchmark::State& state)
{
    EnsureWidgetApp();
    double plain = 0.0, still = 0.0, rainbow = 0.0;
    for(auto _ : state)
    {
        {
            PlainLedWindow window;
            window.resize(440, 160);
            window.show();
            plain = CpuShareOfEventLoop();
        }

        std::vector<std::unique_ptr<RGBController>> demo = DemoDevices();
        WindowTestServices                          services(R"({"Kervani": {"layout": "kervani"}})");
        QStringList                                 locations;
        for(const auto& device : demo)
        {
            services.scanned.push_back(device.get());
            locations << QString::fromStdString(device->GetLocation());
        }
        KervaniEffectRouter::SetAuditDirectory(QString::fromStdString(services.dir.File("logs").string()));
        {
            KervaniWindow window(nullptr, services.services);
            window.OnResourceUpdated(2);
            window.OnMcuSettleFinished();
            SpinUntil([&window]() { return window.IsRestoreDone(); }, 10000);
            window.resize(1340, 820);
            window.show();
            KervaniDashboard* dashboard = window.Dashboard();
            const auto        apply     = [&](const QString& effect, const std::vector<QColor>& colors) {
                dashboard->SelectDevicesByLocation(locations);
                dashboard->SetCurrentEffect(effect, colors[0], 100, 50, 1, colors);
                window.ApplyEffect(false);
                SpinUntil([]() { return false; }, 1000);
            };
            apply(QStringLiteral("Static"), { QColor(255, 0, 0) });
            still = CpuShareOfEventLoop();
            apply(QStringLiteral("Rainbow"), { QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255) });
            rainbow = CpuShareOfEventLoop();
        }
        KervaniEffectRouter::Instance()->StopAll();
    }
    state.counters["plain_pct"]   = plain;
    state.counters["static_pct"]  = still;
    state.counters["rainbow_pct"] = rainbow;
    std::printf("window on Static: %.2f %% of a core (goal < 1 %%)\n", still);
    std::printf("window with Rainbow: %.2f %%, plain window %.2f %%, ratio %.2f (goal <= 2)\n", rainbow, plain,
                plain > 0.0 ? rainbow / plain : 0.0);
}

BENCHMARK(WindowCpuShare)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
