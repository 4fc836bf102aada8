#pragma once

#include <memory>
#include <optional>

#include <unistd.h>

#include "FakeNetworkClient.h"
#include "ResourceManager.h"
#include "TempConfigDir.h"

// A resource manager in local client mode: the local server is trusted and its
// connection is a connected, privileged fake (handed out through `local`).
inline std::unique_ptr<ResourceManager> MakeLocalClientResources(const TempConfigDir& config, FakeNetworkClient** local)
{
    ResourceManagerOptions options;
    options.configuration_directory = config.Path();
    options.loopback_listener_uid   = [](uint16_t) { return std::optional<uid_t>(geteuid()); };
    options.make_local_client       = [local] {
        auto* made       = new FakeNetworkClient();
        made->connected  = true;
        made->privileged = true;
        if(local != nullptr)
        {
            *local = made;
        }
        return made;
    };
    auto resources = std::make_unique<ResourceManager>(std::move(options));
    resources->Initialize(true, false, false, false, false);
    return resources;
}
