// One canvas output tick (grid fill and WriteCanvasFrame) for 4 placed
// devices of 300 LEDs, at 100 x 56 and at 512 x 512 cells. Goals: a median
// under 2 ms and under 30 ms. Figures are printed, never asserted.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchBaseline.h"
#include "BenchDevice.h"
#include "BenchWidgetApp.h"
#include "KervaniCanvasWidget.h"
#include "KervaniDashboard.h"

namespace
{

constexpr int DEVICES = 4;

void CanvasOutputTick(benchmark::State& state)
{
    // This has to run before the dashboard is built, because Qt aborts when a widget is created
    // without a QApplication; once an application exists, the call does nothing.
    EnsureWidgetApp();
    const int columns = static_cast<int>(state.range(0));
    const int rows    = static_cast<int>(state.range(1));

    // Holds the devices while the dashboard and canvas work with raw pointers to them. It is
    // declared before the dashboard, so it is destroyed after it.
    std::vector<std::unique_ptr<BenchDevice>> owned;
    std::vector<RGBController*>               devices;
    QStringList                               locations;
    for(int i = 0; i < DEVICES; i++)
    {
        owned.push_back(std::make_unique<BenchDevice>(i));
        // The location is the key for SelectDevicesByLocation below, so each device needs its own,
        // from "Bench 0" to "Bench 3".
        owned.back()->location = "Bench " + std::to_string(i);
        devices.push_back(owned.back().get());
        locations.append(QString::fromStdString(owned.back()->location));
    }

    KervaniDashboard dashboard;
    dashboard.SetDeviceList(devices);
    dashboard.SetEnabledControllers(devices);
    QCoreApplication::processEvents();
    dashboard.SelectDevicesByLocation(locations);
    dashboard.SetCurrentEffect(QStringLiteral("Rainbow"), QColor(255, 0, 255), 100, 60, 1, {});

    KervaniCanvasWidget* canvas = dashboard.CanvasWidget();
    canvas->SetGridSize(columns, rows);
    canvas->SetControllers(devices);
    canvas->SetCanvasEnabled(true);
    // The count of placed records goes into the printed label, so a figure taken with fewer
    // devices on the grid can be told apart.
    int placed = 0;
    for(int i = 0; i < canvas->DeviceCount(); i++)
    {
        placed += canvas->DeviceAt(i).placed ? 1 : 0;
    }

    std::vector<double> ns = bench::TimedCalls(state, [&]() { dashboard.CanvasOutputTick(); });
    const std::string what = "CanvasOutputTick " + std::to_string(columns) + " x " + std::to_string(rows) + ", " +
                             std::to_string(DEVICES) + " devices of 300 LEDs, " + std::to_string(placed) +
                             " records placed";
    bench::ReportMedianP99(state, ns, what.c_str());
}

} // namespace

// The arguments are columns, then rows: 5,600 cells against 262,144, about 47 times as many for
// the same 1,200 LEDs.
BENCHMARK(CanvasOutputTick)->Args({ 100, 56 })->Args({ 512, 512 })->UseManualTime()->Unit(benchmark::kMicrosecond);
