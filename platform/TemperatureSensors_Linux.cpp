/*
 * Finds one believable temperature for the processor and one for the graphics card, with -1
 * standing for no reading. The processor path ranks hwmon chips by name and turns to the thermal
 * zones only when no listed chip gives a value; it scans afresh on each call. The graphics path
 * loads a vendor library once and keeps the resulting device and function pointer for the life of
 * the process. One mutex covers both that load and every reading made through it.
 */
#include "platform/TemperatureSensors.h"

#include "platform/Sysfs.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Readings outside this range (degrees Celsius) are a broken sensor.
constexpr int PLAUSIBLE_MIN_C      = 1;
constexpr int PLAUSIBLE_MAX_C      = 150;
// Highest input number tried on a chip, which bounds the scan where numbers are missing.
constexpr int HWMON_TEMP_INPUT_MAX = 32;

std::optional<std::string> ReadSmallFile(const fs::path& path)
{
    return Sysfs::ReadAttribute(path.string());
}

// A temperature attribute holds millidegrees Celsius.
int ReadMilliCelsius(const fs::path& path)
{
    std::optional<std::string> text = ReadSmallFile(path);
    if(!text || text->empty())
    {
        return -1;
    }
    char*     end   = nullptr;
    long long milli = std::strtoll(text->c_str(), &end, 10);
    // The whole text must be a number: no digits at all, or anything left after them, is refused.
    // ReadAttribute has already removed the final newline.
    if(end == text->c_str() || *end != '\0')
    {
        return -1;
    }
    // The division drops the fraction, so 45500 gives 45, 999 gives 0 and is refused, and 150999
    // still passes as 150. Negative results are refused too, which keeps -1 free to mean failure.
    long long celsius = milli / 1000;
    if(celsius < PLAUSIBLE_MIN_C || celsius > PLAUSIBLE_MAX_C)
    {
        return -1;
    }
    return static_cast<int>(celsius);
}

// Full paths of the entries whose names start with `prefix`. They keep the byte-wise order of
// ListDirectory, so "hwmon10" comes before "hwmon2".
std::vector<fs::path> ListEntries(const fs::path& dir, std::string_view prefix)
{
    std::vector<fs::path> out;
    for(const std::string& name : Sysfs::ListDirectory(dir.string()))
    {
        if(name.rfind(prefix, 0) == 0)
        {
            out.push_back(dir / name);
        }
    }
    return out;
}

// Position of `name` in a preference list, or the list's size when absent.
template <std::size_t N>
std::size_t Rank(const std::array<std::string_view, N>& preferred, const std::string& name)
{
    auto it = std::find(preferred.begin(), preferred.end(), name);
    return static_cast<std::size_t>(it - preferred.begin());
}

// CPU package sensors of the common hwmon drivers, best first.
constexpr std::array<std::string_view, 5> HWMON_CPU_CHIPS = { "coretemp", "k10temp", "zenpower", "cpu_thermal", "cpu-thermal" };
// Labels of the package-wide input on those chips.
constexpr std::array<std::string_view, 4> HWMON_PACKAGE_LABELS = { "Package id 0", "Tctl", "Tdie", "CPU" };
// Thermal zone types that describe the CPU, best first.
constexpr std::array<std::string_view, 5> THERMAL_CPU_ZONES = { "x86_pkg_temp", "cpu-thermal", "cpu_thermal", "soc_thermal", "acpitz" };

// The first readable input with a package label wins at once; otherwise the first readable input
// is used. With temp2 "Core 0" at 50 and temp3 "Package id 0" at 55 the result is 55, and without
// temp3 it is 50. The order of the labels in their list plays no part.
int ReadHwmonChip(const fs::path& chip)
{
    int first = -1;
    for(int i = 1; i <= HWMON_TEMP_INPUT_MAX; i++)
    {
        std::string base  = "temp" + std::to_string(i);
        int         value = ReadMilliCelsius(chip / (base + "_input"));
        if(value < 0)
        {
            // Input numbers may have gaps, so a missing or implausible one doesn't end the scan.
            continue;
        }
        std::optional<std::string> label = ReadSmallFile(chip / (base + "_label"));
        if(label && Rank(HWMON_PACKAGE_LABELS, *label) < HWMON_PACKAGE_LABELS.size())
        {
            return value;
        }
        if(first < 0)
        {
            first = value;
        }
    }
    return first;
}

int ReadHwmon(const fs::path& root)
{
    int         best_value = -1;
    std::size_t best_rank  = HWMON_CPU_CHIPS.size();
    for(const fs::path& chip : ListEntries(root / "class" / "hwmon", "hwmon"))
    {
        std::optional<std::string> name = ReadSmallFile(chip / "name");
        std::size_t                rank = name ? Rank(HWMON_CPU_CHIPS, *name) : HWMON_CPU_CHIPS.size();
        // The best rank starts at the list's size, so unlisted or unnamed chips are skipped here.
        // An equal rank is skipped too: of two chips with the same name, the first that gave a
        // value stays.
        if(rank >= best_rank)
        {
            continue;
        }
        int value = ReadHwmonChip(chip);
        if(value >= 0)
        {
            // The rank is taken only together with a value, so a preferred chip without a usable
            // reading doesn't shut out a lesser one. A k10temp (rank 1) found first is still
            // replaced by a later coretemp (rank 0) that reads.
            best_value = value;
            best_rank  = rank;
        }
    }
    return best_value;
}

// Chooses as ReadHwmon does, by zone type, with a single reading per zone. The last type in the
// list counts only when no better one gives a value.
int ReadThermalZones(const fs::path& root)
{
    int         best_value = -1;
    std::size_t best_rank  = THERMAL_CPU_ZONES.size();
    for(const fs::path& zone : ListEntries(root / "class" / "thermal", "thermal_zone"))
    {
        std::optional<std::string> type = ReadSmallFile(zone / "type");
        std::size_t                rank = type ? Rank(THERMAL_CPU_ZONES, *type) : THERMAL_CPU_ZONES.size();
        if(rank >= best_rank)
        {
            continue;
        }
        int value = ReadMilliCelsius(zone / "temp");
        if(value >= 0)
        {
            best_value = value;
            best_rank  = rank;
        }
    }
    return best_value;
}

// The few management-library entry points the reading needs.
using NvmlInitFn      = int (*)();
using NvmlHandleFn    = int (*)(unsigned int index, void** device);
using NvmlTempFn      = int (*)(void* device, int sensor, unsigned int* temp);
constexpr int NVML_SUCCESS         = 0;
constexpr int NVML_TEMPERATURE_GPU = 0;

// The struct doesn't take its own lock: the caller holds it across Load and the reading that
// follows.
struct NvmlLibrary
{
    std::mutex lock;
    bool       tried  = false;
    void*      device = nullptr;
    NvmlTempFn read_temperature = nullptr;

    bool Load()
    {
        if(tried)
        {
            return read_temperature != nullptr;
        }
        // Set before the attempt, so each failing return below is remembered and later calls don't
        // try again.
        tried = true;
        // The handle is not kept because the library stays loaded: the function and device
        // pointers depend on it.
        void* lib = dlopen("libnvidia-ml.so.1", RTLD_NOW | RTLD_LOCAL);
        if(!lib)
        {
            return false;
        }
        auto init   = reinterpret_cast<NvmlInitFn>(dlsym(lib, "nvmlInit_v2"));
        auto handle = reinterpret_cast<NvmlHandleFn>(dlsym(lib, "nvmlDeviceGetHandleByIndex_v2"));
        auto temp   = reinterpret_cast<NvmlTempFn>(dlsym(lib, "nvmlDeviceGetTemperature"));
        // The order matters: the symbols are checked before any is called, and the library is
        // initialised before it is asked for device 0.
        if(!init || !handle || !temp || init() != NVML_SUCCESS || handle(0, &device) != NVML_SUCCESS)
        {
            return false;
        }
        // Set last, as this pointer is also the sign of success: once it is non-null, the device
        // handle has been filled in.
        read_temperature = temp;
        return true;
    }
};
}

namespace TemperatureSensors
{
int ReadCpuCelsius(const std::string& sys_root)
{
    // The root is looked up on each call, so a moved Sysfs root takes effect at the next reading.
    fs::path root(sys_root.empty() ? Sysfs::Root() : sys_root);
    int      value = ReadHwmon(root);
    return value >= 0 ? value : ReadThermalZones(root);
}

int ReadGpuCelsius()
{
    // Built on the first call, which C++ makes safe even when several threads arrive together.
    static NvmlLibrary          nvml;
    std::lock_guard<std::mutex> guard(nvml.lock);
    if(!nvml.Load())
    {
        return -1;
    }
    unsigned int temp = 0;
    // Only the upper limit is checked, so 0 counts as a reading here, unlike on the processor
    // path. The limit also ensures the value fits the int returned.
    if(nvml.read_temperature(nvml.device, NVML_TEMPERATURE_GPU, &temp) != NVML_SUCCESS || temp > static_cast<unsigned int>(PLAUSIBLE_MAX_C))
    {
        return -1;
    }
    return static_cast<int>(temp);
}
}
