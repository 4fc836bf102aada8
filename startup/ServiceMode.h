#pragma once

#include "ServiceState.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>

// Service mode on systemd: the service's status reports go to the service
// manager through sd_notify, SIGTERM, SIGINT and SIGHUP are the stop request and messages without
// a terminal go to syslog.

// Where status reports go.
class ServiceNotifier
{
public:
    virtual ~ServiceNotifier() = default;
    // One sd_notify state text ("READY=1\nSTATUS=..."). True when delivered.
    virtual bool Notify(const std::string& text) = 0;
};

// sd_notify to $NOTIFY_SOCKET; nothing happens when it is not set.
class SystemdNotifier : public ServiceNotifier
{
public:
    bool Notify(const std::string& text) override;
};

enum class ServiceControl : uint32_t
{
    Stop        = 1,
    Interrogate = 4,
    Preshutdown = 15,
};

inline constexpr uint32_t SERVICE_ACCEPTS_STOP_AND_PRESHUTDOWN = 0x101;
inline constexpr uint32_t SERVICE_CONTROL_NOT_IMPLEMENTED      = 120;
inline constexpr uint32_t SERVICE_START_WAIT_HINT_MS           = 30000;
inline constexpr uint32_t SERVICE_STOP_WAIT_HINT_MS            = 10000;
// Detection-progress update code of the resource manager.
inline constexpr unsigned int SERVICE_PROGRESS_UPDATE_CODE     = 1;

struct ServiceStatus
{
    ServiceState state             = ServiceState::StartPending;
    uint32_t     controls_accepted = 0;
    uint32_t     exit_code         = 0;
    uint32_t     check_point       = 0;
    uint32_t     wait_hint_ms      = 0;
};

// The sd_notify text of a reported status: STATUS always; READY=1 when
// running; STOPPING=1 when stopping; EXTEND_TIMEOUT_USEC from the wait hint
// of a pending state; EXIT_STATUS for a failed stop.
std::string ServiceNotifyText(const ServiceStatus& status);

// The body the service runs (RunApplication with the service's flag word).
using ServiceRunBody = std::function<int(int argc, char* argv[])>;

struct ActiveSession
{
    std::string id;
    uid_t       uid = 0;
};
using ActiveSessionQuery = std::function<std::optional<ActiveSession>()>;

enum class GuiLaunch
{
    NotService,           // not running as the service: nothing done
    DisabledInSettings,   // the desktop settings do not ask for it
    NoActiveSession,      // nobody is logged in on the seat
    NotSupported,         // a session is active; starting a program in it is left to its own autostart
};

// The service's process-wide state: status reports, stop request, server wait
// and progress. Service() gives the instance that uses sd_notify; tests build
// their own.
class ServiceHost
{
public:
    explicit ServiceHost(ServiceNotifier& notifier);

    // Marks the process as the service, turns SIGTERM, SIGINT and SIGHUP into the stop request,
    // reports start pending, runs the body and reports stopped. Returns the
    // body's result, so a server that never came up ends the process with a
    // failure status.
    int ServiceMain(int argc, char* argv[], const ServiceRunBody& body);

    // Applies the state rule; true when the status was reported.
    bool          ReportServiceStatus(uint32_t state, uint32_t exit_code, uint32_t wait_hint_ms);
    ServiceStatus Status();

    // 0 for stop, pre-shutdown and interrogate; SERVICE_CONTROL_NOT_IMPLEMENTED otherwise.
    uint32_t ServiceControlHandler(uint32_t control);

    // Turns a detection percentage into a start-pending report; returns the wait hint.
    uint32_t OnDetectionProgress(int percent);

    // The server wait of the run body: while `online` holds, looks at the
    // stop request at least once a second; on a stop request calls
    // `stop_server` and returns. Reports running first when this is the service.
    void WaitWhileServerOnline(const std::function<bool()>& online, const std::function<void()>& stop_server);

    // Reads the desktop settings' "Kervani"/"auto_start" and, when it is on,
    // looks for the active session. Only logs: see GuiLaunch.
    GuiLaunch LaunchGUIInUserSession(const std::filesystem::path& settings_file, const ActiveSessionQuery& session);

    bool RunningAsService() const { return running_as_service.load(); }
    bool StopRequested() const { return stop_requested.load(); }

private:
    ServiceNotifier&            notifier;
    std::mutex                  status_mutex;
    ServiceStatus               status;
    uint32_t                    check_point = 1;

    std::atomic<bool>           running_as_service{false};
    std::atomic<bool>           stop_requested{false};
    std::mutex                  wait_mutex;
    std::condition_variable     wait_condition;

    uint32_t                    detection_pass = 0;
    uint32_t                    last_percent   = 101;
};

ServiceHost& Service();

// True when systemd runs this process as KervaniRGBServer.service.
bool StartedByServiceManager();

// Entry points with the names the rest of the program uses; they act on Service().
int  ServiceMain(int argc, char* argv[], const ServiceRunBody& body);
bool ReportServiceStatus(uint32_t state, uint32_t exit_code, uint32_t wait_hint_ms);
bool IsRunningAsService();
// Resource-manager callback; registered by the run body for the service only.
void ServiceDetectionProgressCallback(void* arg, unsigned int update_code);
// Where the callback reads the detection percentage (ResourceManager::GetDetectionPercent).
void SetServiceDetectionPercentQuery(std::function<int()> query);
// Desktop settings beside the executable ("config/Lumivex.json"), active session from logind.
GuiLaunch LaunchGUIInUserSession();
std::optional<ActiveSession> ActiveSeatSession();

// "auto_start" of the "Kervani" object in the first JSON value of the file;
// false for a missing, oversized or broken file or a value that is not a boolean.
bool ReadDesktopAutoStart(const std::filesystem::path& settings_file);

// The service's configuration directory: $STATE_DIRECTORY (systemd's
// StateDirectory=) or "service_config" beside the executable, created 0700.
std::optional<std::filesystem::path> PrepareServiceConfigurationDirectory(std::string& error);

// The directory that holds the running executable; empty when unknown.
std::filesystem::path ExecutableDirectory();

// A message to the terminal when one is attached, else to syslog as an error
// under "KervaniRGBServer".
void PrintMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// PrintMessage("%s failed with error code %lu \"%s\"", operation, code, strerror(code)).
void PrintSystemError(const char* operation, int error_code);
// Console attach is nothing on Linux: "attached" means standard output is a terminal.
bool AttachParentConsole();
void SetConsoleAttached(bool attached);
bool IsConsoleAttached();
