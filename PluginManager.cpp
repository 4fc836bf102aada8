#include "PluginManager.h"

// Stand-in bodies; no plug-in is loaded yet.
PluginManager::~PluginManager() = default;

std::vector<RGBController*> PluginManager::GetPluginControllers()
{
    return {};
}
