#pragma once

#include <string>
#include <vector>

#include "KervaniWindow.h"
#include "ModalAnswerer.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"

// What every window test's services start from: the store and the folder,
// the instance lock and socket under "run", no release check, and the
// window's dialogs answered by `prompts` (none runs a modal loop).
inline KervaniWindowServices TestWindowServices(SettingsManagerInterface* store, const TempConfigDir& dir,
                                                WindowPrompts& prompts)
{
    KervaniWindowServices services;
    services.settings          = store;
    services.config_dir        = dir.Path();
    services.runtime_dir       = QString::fromStdString((dir.Path() / "run").string());
    services.check_for_updates = false;
    prompts.Fill(services);
    return services;
}

// What a branded window is built on in a test: a fresh configuration
// directory whose settings file holds `settings_json`, its store, and a
// device list that `scanned` stands for.
struct WindowTestServices
{
    explicit WindowTestServices(const std::string& settings_json)
    {
        dir.WriteFile("Lumivex.json", settings_json);
        store.LoadSettings(dir.File("Lumivex.json"));
        services             = TestWindowServices(&store, dir, prompts);
        services.controllers = [this]() { return scanned; };
    }

    TempConfigDir               dir;
    SettingsManager             store;
    std::vector<RGBController*> scanned;
    WindowPrompts               prompts;
    KervaniWindowServices       services;
};
