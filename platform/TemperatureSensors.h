#pragma once

#include <string>

// Host temperature readings for the temperature effect. Both calls block
// while they read (files, a vendor library), so callers keep them off the GUI
// thread.
namespace TemperatureSensors
{
// CPU temperature in whole degrees Celsius from the hwmon chips below
// `sys_root` (Sysfs::Root() when empty), else from the thermal zones; -1 when
// no plausible sensor exists.
int ReadCpuCelsius(const std::string& sys_root);

// Temperature of the first NVIDIA graphics card through the management
// library, loaded on first use; -1 when it is unavailable. A failed load is
// final for the process and the library is never unloaded.
int ReadGpuCelsius();
}
