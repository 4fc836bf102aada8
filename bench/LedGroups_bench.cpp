// One LED-group output tick in group-lane mode over 4 member devices, for
// 1,000 and 5,000 LEDs in all, with every member free and with one member
// holding its data lock. Goal: under 0.5 ms per 1,000 LEDs, and no wait on the
// busy member (that one skips the frame). Figures are printed, never asserted.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "BenchBaseline.h"
#include "BenchDevice.h"
#include "BenchWidgetApp.h"
#include "KervaniDashboard.h"

namespace
{

constexpr int MEMBERS  = 4;
constexpr int GROUP_ID = 2;

QJsonObject AppliedRange(int start, int end, const char* mode)
{
    return QJsonObject{ { "start", start }, { "end", end }, { "mode", mode }, { "applied", true } };
}

// A device group holding every member, with a Rainbow group over the first
// half of the chain and a Breathing one over the second.
QString LaneGroupsText(const std::vector<std::unique_ptr<BenchDevice>>& members, int total)
{
    QJsonArray devices;
    for(const auto& member : members)
    {
        devices.append(QJsonObject{ { "name", QString::fromStdString(member->name) },
                                    { "location", QString::fromStdString(member->location) } });
    }
    const QJsonArray led_groups{ AppliedRange(1, total / 2, "Rainbow"), AppliedRange(total / 2 + 1, total, "Breathing") };
    const QJsonArray groups{
        QJsonObject{ { "id", 1 }, { "name", "Default" }, { "default", true }, { "devices", QJsonArray{} } },
        QJsonObject{ { "id", GROUP_ID }, { "name", "Lane" }, { "devices", devices }, { "led_groups", led_groups } },
    };
    return QString::fromUtf8(QJsonDocument(QJsonObject{ { "next_id", 3 }, { "groups", groups } }).toJson());
}

void LedGroupTick(benchmark::State& state)
{
    EnsureWidgetApp();
    const int  total = static_cast<int>(state.range(0));
    const bool busy  = state.range(1) != 0;

    std::vector<std::unique_ptr<BenchDevice>> owned;
    std::vector<RGBController*>               devices;
    for(int i = 0; i < MEMBERS; i++)
    {
        owned.push_back(std::make_unique<BenchDevice>(i, static_cast<uint32_t>(total / MEMBERS)));
        owned.back()->location = "Bench " + std::to_string(i);
        devices.push_back(owned.back().get());
    }

    KervaniDashboard dashboard;
    dashboard.SetSavedDeviceGroups(LaneGroupsText(owned, total));
    dashboard.SetDeviceList(devices);
    dashboard.RestoreDeviceGroups();
    dashboard.SetEnabledControllers(devices);
    QCoreApplication::processEvents();
    dashboard.SelectGroupById(GROUP_ID);
    dashboard.LedGroupOutputTick();

    std::unique_ptr<BusyDeviceLock> lock;
    if(busy)
    {
        lock = std::make_unique<BusyDeviceLock>(*owned[1]);
    }
    std::vector<double> ns   = bench::TimedCalls(state, [&]() { dashboard.LedGroupOutputTick(); });
    const std::string   what = "LedGroupOutputTick group lane, " + std::to_string(MEMBERS) + " members, " +
                             std::to_string(total) + " LEDs" + (busy ? ", one member holding its lock" : "");
    const bench::Spread spread = bench::ReportMedianP99(state, ns, what.c_str());
    state.counters["us_per_1000_leds"] = spread.median / 1000.0 * 1000.0 / total;
}

} // namespace

BENCHMARK(LedGroupTick)
    ->Args({ 1000, 0 })
    ->Args({ 1000, 1 })
    ->Args({ 5000, 0 })
    ->Args({ 5000, 1 })
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
