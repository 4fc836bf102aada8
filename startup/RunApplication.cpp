#include "RunApplication.h"

#include "Clock.h"
#include "DetectionManager.h"
#include "DetectionManagerWaits.h"
#include "InstanceGuard.h"
#include "LightingService.h"
#include "LogManager.h"
#include "NetworkServer.h"
#include "ResourceManager.h"
#include "ServiceMode.h"
#include "StopSignalWatcher.h"
#include "startup.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace
{
bool HasArgument(int argc, char* argv[], const char* wanted)
{
    for(int i = 1; i < argc; i++)
    {
        if(argv[i] && std::strcmp(argv[i], wanted) == 0)
        {
            return true;
        }
    }
    return false;
}

// Created once, on the directory chosen before anything reads the settings;
// it lives until the process ends.
ResourceManager* CreateResourceManager(const std::optional<std::filesystem::path>& directory)
{
    ResourceManagerOptions options;
    if(directory)
    {
        options.configuration_directory = *directory;
    }
    return new ResourceManager(std::move(options));
}

// A start just after a close finds the closing copy and waits for it to end;
// a restart after a settings change overlaps with the copy it replaces. A
// stop signal ends either wait at once.
InstanceGuard::Result AcquireInstance(InstanceGuard& guard, bool restarting)
{
    InstanceGuard::Result result = guard.AcquireAfterClosingCopy(CLOSING_COPY_WAIT_MS, RESTART_LOCK_POLL_MS,
                                                                 IsWindowStopPending);
    if(!restarting || (result != InstanceGuard::Result::AlreadyRunning && result != InstanceGuard::Result::StillClosing))
    {
        return result;
    }
    LOG_INFO("[startup] The copy this restart replaces still holds the lock: waiting up to %d ms for it",
             RESTART_LOCK_WAIT_MS);
    InstanceGuard::Result waited = guard.WaitForLock(RESTART_LOCK_WAIT_MS, RESTART_LOCK_POLL_MS, IsWindowStopPending);
    return waited == InstanceGuard::Result::AlreadyRunning ? result : waited;
}

StartupFlags HandOver(StartupFlags flags)
{
    if(IsLightingServiceInstalled() && !IsLightingServiceRunning())
    {
        StartLightingService();
        WaitForLightingServiceRunning(LIGHTING_SERVICE_START_WAIT_MS);
    }
    LightingServiceAnswers answers;
    answers.installed = IsLightingServiceInstalled();
    answers.running   = answers.installed && IsLightingServiceRunning();
    if(answers.installed && !answers.running)
    {
        PrintMessage("KervaniRGBServer is installed but not running; using local detection");
    }
    return HandOverFlags(flags, answers);
}
}

StartupFlags HandOverFlags(StartupFlags flags, const LightingServiceAnswers& service)
{
    if(service.installed && service.running)
    {
        flags &= ~static_cast<StartupFlags>(STARTUP_NO_AUTO_CONNECT);
        flags |= STARTUP_NO_DETECTION;
    }
    return flags;
}

int RunApplication(int argc, char* argv[])
{
    ServiceHost&  host       = Service();
    bool          as_service = host.RunningAsService();
    StartupFlags  flags      = 0;
    std::unique_ptr<InstanceGuard>     instance;
    std::unique_ptr<StopSignalWatcher> stop_signal;

    ResourceManager* resources = nullptr;
    if(as_service)
    {
        std::string                          error;
        std::optional<std::filesystem::path> directory = PrepareServiceConfigurationDirectory(error);
        if(!directory)
        {
            PrintMessage("Cannot prepare the service configuration directory: %s", error.c_str());
            return 1;
        }
        resources = CreateResourceManager(directory);
        flags     = STARTUP_SERVICE_FLAGS;
        SetServiceDetectionPercentQuery([resources] { return resources->GetDetectionPercent(); });
    }
    else
    {
        // Help, version and refused options end here, before any file is created.
        flags = CLIParseStartOptions(argc, argv);
        if(std::optional<int> code = CLIRequestedExit())
        {
            return *code;
        }
        resources = CreateResourceManager(CLIConfigurationDirectory(argc, argv));
        CLIApplyStartOptions(resources);
        if(flags & STARTUP_GUI)
        {
            // Until the window takes them over, a stop signal waits for it
            // instead of ending the process where it stands.
            stop_signal = std::make_unique<StopSignalWatcher>(RequestWindowStop, StopSignalWatcher::AtEnd::Ignore);
            DisplayCheck display = CheckDisplay();
            if(!display.problem.empty())
            {
                std::fprintf(stderr, "%s\n", display.problem.c_str());
                if(display.attempt_running)
                {
                    // Nothing is torn down under the thread that still waits on the display.
                    LogManager::Get()->FlushToFile();
                    std::fflush(nullptr);
                    ::_exit(1);
                }
                return 1;
            }
            instance = std::make_unique<InstanceGuard>();
            InstanceGuard::Result held = AcquireInstance(*instance, HasArgument(argc, argv, "--restart-after-settings"));
            if(held == InstanceGuard::Result::Stopped)
            {
                // No window was built: the closing copy goes on undisturbed.
                return 0;
            }
            if(held == InstanceGuard::Result::StillClosing)
            {
                // Nothing to show: the last copy has not finished closing.
                TellClosingCopy(argc, argv);
                return 1;
            }
            if(held == InstanceGuard::Result::AlreadyRunning)
            {
                // This one says so, the first copy shows its window, this one ends.
                TellSecondCopy(argc, argv, [&instance] { instance->SendShowRequest(); });
                return 0;
            }
            if(held == InstanceGuard::Result::First)
            {
                instance->ListenForShowRequests(RequestWindowShow, IsWindowClosing);
            }
            flags = HandOver(flags);
        }
    }

    bool window_less_server = (flags & STARTUP_SERVER) && !(flags & STARTUP_GUI);
    // On the desktop too, the stop signals end a server in order.
    if(window_less_server && !as_service)
    {
        stop_signal = std::make_unique<StopSignalWatcher>(
            [] { Service().ServiceControlHandler(static_cast<uint32_t>(ServiceControl::Stop)); },
            StopSignalWatcher::AtEnd::Ignore);
    }

    resources->Initialize(!(flags & STARTUP_NO_AUTO_CONNECT), !(flags & STARTUP_NO_DETECTION),
                          (flags & STARTUP_SERVER) != 0, (flags & STARTUP_POST_DETECTION) != 0,
                          (flags & STARTUP_GUI) != 0);
    if(as_service)
    {
        resources->RegisterResourceManagerCallback(ServiceDetectionProgressCallback, nullptr);
    }

    // A listing or a refused action already decided the end.
    std::optional<int> actions_exit = CLIRequestedExit();
    int                result       = actions_exit ? *actions_exit : Startup(argc, argv, flags);

    if(as_service)
    {
        resources->UnregisterResourceManagerCallback(ServiceDetectionProgressCallback, nullptr);
    }

    NetworkServer* server = resources->GetServer();
    if(window_less_server && !actions_exit && result == 0 && server)
    {
        host.WaitWhileServerOnline([server] { return server->GetOnline(); }, [server] { server->StopServer(); });
    }
    // Every way out, a listing's too: no client reaches a device or a static
    // object once they go.
    if(server != nullptr)
    {
        server->StopServer();
    }

    resources->ServiceShutdown();
    if(flags & STARTUP_GUI)
    {
        // The window is gone and its exit backstop runs: a pass on a slow
        // lamp is given up at once, not waited for.
        GiveUpOnDetection(DetectionManager::Get());
    }
    // A client's threads read the managers' adapters, which the exit frees.
    resources->StopClients();
    DetectionManager::Get()->Cleanup();
    // The window's exit shut its devices down on this thread: they go here.
    resources->ReleaseExitHold();
    // Only the process's end is left: from here a further stop signal is
    // ignored, it does not end the exit under way.
    stop_signal.reset();
    LOG_TRACE("Lumivex finishing with exit code %d", result);
    return result;
}

int EndProcess(int code, DetectionManager* detection)
{
    if(!detection || !detection->detection_running)
    {
        return code;
    }
    LOG_INFO("[startup] Detection still runs: ending the process with exit code %d now", code);
    LogManager::Get()->FlushToFile();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::_exit(code);
}
