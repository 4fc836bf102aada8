#pragma once

#include <vector>

// Version of the interface that plug-ins are built against.
constexpr int LUMIVEX_PLUGIN_API_VERSION = 5;

class RGBController;

// Stand-in for the plug-in manager: only what the resource manager calls.
// The plug-ins work replaces this file with the real manager.
class PluginManager
{
public:
    virtual ~PluginManager();

    // Every device registered by the loaded plug-ins, in plug-in order; the plug-ins own them.
    virtual std::vector<RGBController*> GetPluginControllers();
};
