#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>

class QDialog;
class RGBController;
class SettingsManagerInterface;

typedef void (*KervaniResourceCallback)(void* arg, unsigned int update_code);

// Start at login for the current user: the desktop's autostart entry, and the
// start type of the lighting service where that service is installed.
class KervaniAutoStartInterface
{
public:
    virtual ~KervaniAutoStartInterface() = default;
    // The current entry's command line, empty when there is no entry.
    virtual std::string EntryText()              = 0;
    // Writes the entry (the program with "--startminimized") or removes it.
    virtual bool        SetEnabled(bool enabled) = 0;
    // The command line an entry written now holds, and the entry's file.
    virtual std::string Command()                = 0;
    virtual std::string EntryFile()              = 0;
    // The lighting service: installed, started with the system, start type.
    virtual bool        ServiceInstalled()                  = 0;
    virtual bool        ServiceAutoStart()                  = 0;
    virtual bool        SetServiceAutoStart(bool automatic) = 0;
};

// What the main window needs of the rest of the program. Every member may be
// left empty: the window then does without (no scan, no store, no service).
struct KervaniWindowServices
{
    // The resource manager's settings store and configuration directory.
    SettingsManagerInterface*                                settings = nullptr;
    std::filesystem::path                                    config_dir;
    int                                                      server_port = 0;

    // Device discovery.
    std::function<void()>                                    request_rescan;
    std::function<std::vector<RGBController*>()>             controllers;
    std::function<bool(RGBController*)>                      is_motherboard;
    std::function<unsigned int()>                            detection_percent;
    std::function<void(KervaniResourceCallback, void*)>      register_callback;
    std::function<void(KervaniResourceCallback, void*)>      unregister_callback;
    // The window reads the device lists as a registered reader: a device that
    // left them stays readable until the window says, with the generation it
    // read before its last copy, that it holds nothing from an older list.
    // `device_reader` keeps the registration while the window keeps it.
    std::function<uint64_t()>                                device_generation;
    std::function<void(uint64_t)>                            devices_released;
    std::shared_ptr<void>                                    device_reader;
    // The exit sequence keeps every device it reads until the program's own
    // clean-up on this thread, so that none goes where another thread frees it.
    std::function<void()>                                    hold_devices_for_exit;
    // Local detection is switched on, and its first pass has completed.
    std::function<bool()>                                    detection_enabled;
    std::function<bool()>                                    initial_detection_done;

    // Runs one timed step of the window (scan end, retries, restores) after
    // delay_ms; empty: a single-shot timer on the window. Tests queue the
    // steps and run them in order on a fake clock.
    std::function<void(int delay_ms, const char* step, std::function<void()> run)> defer;
    // Runs one of the window's modal dialogs (its messages, prompts and the
    // settings and information dialogs) and returns the dialog's result;
    // empty: the dialog's own modal loop. Tests answer or count them here,
    // so none waits on a modal loop.
    std::function<int(QDialog& dialog)>                      run_dialog;
    // Started as with "--startminimized" (at login) whatever the command line says.
    bool                                                     started_minimized = false;

    // The lighting service (system service mode) and its local server.
    std::function<bool()>                                    service_installed;
    std::function<bool()>                                    service_running;
    std::function<bool()>                                    start_service;
    std::function<bool(int)>                                 wait_for_service;
    std::function<bool()>                                    is_local_client;
    // The window mirrors a service whose connection is lost: an empty list
    // then says nothing of the MCU. Empty: never.
    std::function<bool()>                                    service_lost;
    // That service is connected but its device list is not all in yet: an
    // empty or partial list says nothing of the MCU either. Empty: never.
    std::function<bool()>                                    service_list_pending;
    // Ends the server this process runs; false when it runs none. The exit
    // calls it before it shuts the devices down: a shut-down device keeps its
    // data lock for good, and a client's request would wait on it while it
    // holds the server's device list.
    std::function<bool()>                                    stop_server;
    // The exit sequence begins: this copy is on its way out, and a later
    // start waits for it to end instead of asking it for its window.
    std::function<void()>                                    exit_begins;

    // Saves the devices' state as a profile of that name (the profile store's check applies).
    std::function<bool(const std::string&)>                  save_profile;
    // The profile store's names, and a load of one by name.
    std::function<std::vector<std::string>()>                profile_names;
    std::function<bool(const std::string&)>                  load_profile;

    // Whether a system tray can hold the window; empty: ask the platform.
    std::function<bool()>                                    tray_available;

    KervaniAutoStartInterface*                               auto_start = nullptr;

    // Directory of the single-instance lock and socket; empty: the user's runtime directory.
    QString                                                  runtime_dir;
    // The release check 6 s after start; tests switch it off.
    bool                                                     check_for_updates = true;
};
