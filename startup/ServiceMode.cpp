/*
 * Runs the program as a systemd service and keeps the service manager informed of its state.
 * ServiceMain turns stop signals into ServiceControlHandler calls and runs the body; detection
 * progress and WaitWhileServerOnline report through ReportServiceStatus, which filters each change
 * by MayReport before the notifier sees it. A stop request travels the other way, through
 * stop_requested and wait_condition, to the thread waiting on the server. status_mutex guards the
 * reported status, wait_mutex the wake-up. Code outside the class reaches the shared host through
 * Service().
 */
#include "ServiceMode.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "JsonText.h"
#include "LogManager.h"
#include "StopSignalWatcher.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>
#include <systemd/sd-daemon.h>
#include <systemd/sd-login.h>

namespace
{

// Largest desktop settings file read for the auto-start switch.
constexpr std::uintmax_t MAX_SETTINGS_BYTES = 4 * 1024 * 1024;
constexpr size_t         EXE_PATH_MAX       = 4096;
// Longer control group lists are left to the service manager's library.
constexpr size_t         CGROUP_TEXT_MAX    = 64 * 1024;
// A server going offline does not signal the wait condition, so this slice bounds how late the
// waiter notices.
constexpr auto           SERVER_WAIT_SLICE  = std::chrono::seconds(1);

// Guards percent_query, also while it runs, so replacing the query waits for a call in progress.
std::mutex           percent_mutex;
std::function<int()> percent_query;

unsigned long ThreadId()
{
    return static_cast<unsigned long>(::syscall(SYS_gettid));
}

bool IsPending(ServiceState state)
{
    return state == ServiceState::StartPending || state == ServiceState::StopPending;
}

// The state rule: whether `requested` may follow `current`.
bool MayReport(ServiceState current, uint32_t requested)
{
    // The range is checked before the cast to the enum. Stopped is final: no later report, not
    // even a second Stopped, gets through.
    if(requested < 1 || requested > 4 || current == ServiceState::Stopped)
    {
        return false;
    }
    ServiceState next = static_cast<ServiceState>(requested);
    // Once stopping, late detection progress or a Running report is refused, so a reported stop
    // cannot be taken back.
    if(current == ServiceState::StopPending)
    {
        return next == ServiceState::StopPending || next == ServiceState::Stopped;
    }
    return !(current == ServiceState::Running && next == ServiceState::StartPending);
}

const char* StateText(ServiceState state)
{
    switch(state)
    {
    case ServiceState::Stopped:      return "Stopped";
    case ServiceState::StartPending: return "Starting";
    case ServiceState::StopPending:  return "Stopping";
    case ServiceState::Running:      return "Running";
    }
    return "";
}

// Keeps the first of several colon-separated paths: "/var/lib/a:/var/lib/b" gives "/var/lib/a". An
// unset or relative value gives an empty string.
std::string FirstPathEntry(const char* value)
{
    if(value == nullptr || value[0] != '/')
    {
        return {};
    }
    std::string text = value;
    return text.substr(0, text.find(':'));
}

}

bool SystemdNotifier::Notify(const std::string& text)
{
    // sd_notify returns 0 when no socket is set and a negative value on error, so only a positive
    // result means the message was sent.
    return ::sd_notify(0, text.c_str()) > 0;
}

std::string ServiceNotifyText(const ServiceStatus& status)
{
    std::string text;
    if(status.state == ServiceState::Running)
    {
        text += "READY=1\n";
    }
    if(status.state == ServiceState::StopPending)
    {
        text += "STOPPING=1\n";
    }
    text += "STATUS=" + std::string(StateText(status.state));
    if(status.state == ServiceState::Stopped && status.exit_code != 0)
    {
        text += " (exit code " + std::to_string(status.exit_code) + ")\nEXIT_STATUS=" + std::to_string(status.exit_code);
    }
    if(IsPending(status.state) && status.wait_hint_ms != 0)
    {
        // The hint is in milliseconds, the field in microseconds: 30000 becomes 30000000. The
        // product is formed in 64 bits because hints above 4294967 would overflow 32.
        text += "\nEXTEND_TIMEOUT_USEC=" + std::to_string(static_cast<uint64_t>(status.wait_hint_ms) * 1000);
    }
    return text;
}

ServiceHost::ServiceHost(ServiceNotifier& notifier) : notifier(notifier) {}

ServiceHost& Service()
{
    // Declared before the host, which keeps a reference to it: statics are destroyed in reverse
    // order, so the notifier outlives the host.
    static SystemdNotifier notifier;
    static ServiceHost     host(notifier);
    return host;
}

bool ServiceHost::ReportServiceStatus(uint32_t state, uint32_t exit_code, uint32_t wait_hint_ms)
{
    LOG_TRACE("ReportServiceStatus(%lu, %lu, %lu), PID %lu Thread %lu", static_cast<unsigned long>(state),
              static_cast<unsigned long>(exit_code), static_cast<unsigned long>(wait_hint_ms),
              static_cast<unsigned long>(::getpid()), ThreadId());

    // Held until the notifier returns, so texts go out in the order the states change. A notifier
    // must not call back into ReportServiceStatus or Status.
    std::lock_guard<std::mutex> lock(status_mutex);
    if(!MayReport(status.state, state))
    {
        return false;
    }
    ServiceState next = static_cast<ServiceState>(state);
    if(IsPending(next))
    {
        status.check_point       = check_point++;
        status.controls_accepted = 0;
    }
    else
    {
        status.check_point       = 0;
        status.controls_accepted = SERVICE_ACCEPTS_STOP_AND_PRESHUTDOWN;
    }
    status.state        = next;
    status.exit_code    = exit_code;
    status.wait_hint_ms = wait_hint_ms;
    notifier.Notify(ServiceNotifyText(status));
    return true;
}

ServiceStatus ServiceHost::Status()
{
    std::lock_guard<std::mutex> lock(status_mutex);
    return status;
}

uint32_t ServiceHost::ServiceControlHandler(uint32_t control)
{
    LOG_TRACE("ServiceControlHandler(%lu, %lu, %p, %p) called, PID %lu Thread %lu", static_cast<unsigned long>(control),
              0UL, nullptr, nullptr, static_cast<unsigned long>(::getpid()), ThreadId());

    switch(static_cast<ServiceControl>(control))
    {
    case ServiceControl::Stop:
    case ServiceControl::Preshutdown:
        // Reported before stop_requested is set, so the stopping state goes out before the server
        // wait can act on the request.
        ReportServiceStatus(static_cast<uint32_t>(ServiceState::StopPending), 0, SERVICE_STOP_WAIT_HINT_MS);
        stop_requested.store(true);
        {
            // Taken briefly so the wake-up cannot fall between the waiter's
            // check and its wait.
            std::lock_guard<std::mutex> lock(wait_mutex);
        }
        wait_condition.notify_one();
        return 0;
    case ServiceControl::Interrogate:
        return 0;
    }
    return SERVICE_CONTROL_NOT_IMPLEMENTED;
}

// A drop in the percentage marks a new detection pass; last_percent starts at 101, so the first
// call opens pass 1. Pass 1 covers 0 to 80 overall, pass 2 covers 80 to 100, and later passes stay
// at 100. The pass counters have no lock, so calls must not overlap.
uint32_t ServiceHost::OnDetectionProgress(int percent)
{
    uint32_t p = static_cast<uint32_t>(percent);
    if(p > 100)
    {
        p = 100;
    }
    if(last_percent > p)
    {
        detection_pass++;
    }
    last_percent = p;

    uint32_t overall = 100;
    if(detection_pass == 0)
    {
        overall = 0;
    }
    else if(detection_pass == 1)
    {
        overall = p * 4 / 5;
    }
    else if(detection_pass == 2)
    {
        overall = p / 5 + 80;
    }
    // The more work remains, the longer the hint: 50 percent in pass 1 is 40 overall and gives 60
    // / 5 * 1000 + 10000 = 22000 ms; in pass 2 it is 90 overall and gives 12000 ms.
    uint32_t wait_hint = (100 - overall) / 5 * 1000 + 10000;
    ReportServiceStatus(static_cast<uint32_t>(ServiceState::StartPending), 0, wait_hint);
    return wait_hint;
}

int ServiceHost::ServiceMain(int argc, char* argv[], const ServiceRunBody& body)
{
    // Set before the body runs, because RunApplication chooses its service path by this flag.
    running_as_service.store(true);

    // In place before the first report and alive until this function returns, so a stop signal
    // during start-up or clean-up also becomes a stop request.
    StopSignalWatcher stop_signal([this] { ServiceControlHandler(static_cast<uint32_t>(ServiceControl::Stop)); });
    if(!stop_signal.Active())
    {
        PrintSystemError("StopSignalWatcher", stop_signal.Error());
        return 1;
    }

    ReportServiceStatus(static_cast<uint32_t>(ServiceState::StartPending), 0, SERVICE_START_WAIT_HINT_MS);
    // A missing body counts as a failure with code 1.
    int code = body ? body(argc, argv) : 1;
    if(code != 0)
    {
        PrintMessage("Lumivex finishing with exit code %d", code);
    }
    ReportServiceStatus(static_cast<uint32_t>(ServiceState::Stopped), static_cast<uint32_t>(code), 0);
    return code;
}

void ServiceHost::WaitWhileServerOnline(const std::function<bool()>& online, const std::function<void()>& stop_server)
{
    // A server that never came up is not reported as running; ServiceMain then goes on to report
    // stopped.
    if(!online())
    {
        return;
    }
    if(running_as_service.load())
    {
        ReportServiceStatus(static_cast<uint32_t>(ServiceState::Running), 0, 0);
    }

    std::unique_lock<std::mutex> lock(wait_mutex);
    while(online())
    {
        // Checked before waiting, so a stop that came during start-up takes effect at once.
        // stop_server runs with wait_mutex held and must not call ServiceControlHandler, which
        // locks it too.
        if(stop_requested.load())
        {
            stop_server();
            break;
        }
        Clock::WaitFor(wait_condition, lock, SERVER_WAIT_SLICE, [this] { return stop_requested.load(); });
    }
}

GuiLaunch ServiceHost::LaunchGUIInUserSession(const std::filesystem::path& settings_file, const ActiveSessionQuery& session)
{
    if(!running_as_service.load())
    {
        return GuiLaunch::NotService;
    }
    if(!ReadDesktopAutoStart(settings_file))
    {
        LOG_INFO("[Autostart] disabled in settings; skipping GUI launch");
        return GuiLaunch::DisabledInSettings;
    }
    LOG_INFO("[Autostart] service ready; launching GUI in the logged-in session");

    std::optional<ActiveSession> active = session ? session() : std::nullopt;
    if(!active)
    {
        LOG_WARNING("[Autostart] no active console session");
        return GuiLaunch::NoActiveSession;
    }
    // A system service does not start programs inside a user's session
    // here; the desktop program's own start at login covers that.
    LOG_WARNING("[Autostart] session %s of user %lu is active; the GUI is not started from the service on this "
                "system, enable its start at login in the desktop session instead",
                active->id.c_str(), static_cast<unsigned long>(active->uid));
    return GuiLaunch::NotSupported;
}

bool ReadDesktopAutoStart(const std::filesystem::path& settings_file)
{
    std::string text;
    std::string error;
    if(ReadRegularFile(settings_file, MAX_SETTINGS_BYTES, text, error) != FileRead::Read)
    {
        return false;
    }
    // One value is read; whatever follows it is left alone.
    nlohmann::json value = ParseJsonText(text, nullptr, JsonTrailing::Ignored);
    // The order of the tests matters: operator[] would insert a null for a missing key and throw
    // on a value such as a number.
    if(!value.is_object() || !value.contains("Kervani") || !value["Kervani"].is_object())
    {
        return false;
    }
    const nlohmann::json& section = value["Kervani"];
    auto                  it      = section.find("auto_start");
    return it != section.end() && it->is_boolean() && it->get<bool>();
}

std::optional<ActiveSession> ActiveSeatSession()
{
    char*  session = nullptr;
    uid_t  uid     = 0;
    if(::sd_seat_get_active("seat0", &session, &uid) < 0 || session == nullptr)
    {
        std::free(session);
        return std::nullopt;
    }
    ActiveSession active{session, uid};
    std::free(session);
    return active;
}

std::filesystem::path ExecutableDirectory()
{
    std::vector<char> buffer(EXE_PATH_MAX);
    ssize_t           n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink adds no terminator and cuts silently, so a result that fills the buffer may be
    // incomplete and counts as unknown. The longest accepted path is 4095 bytes.
    if(n <= 0 || static_cast<size_t>(n) >= buffer.size())
    {
        return {};
    }
    return std::filesystem::path(std::string(buffer.data(), static_cast<size_t>(n))).parent_path();
}

std::optional<std::filesystem::path> PrepareServiceConfigurationDirectory(std::string& error)
{
    std::filesystem::path dir = FirstPathEntry(std::getenv("STATE_DIRECTORY"));
    if(dir.empty())
    {
        std::filesystem::path exe_dir = ExecutableDirectory();
        if(exe_dir.empty())
        {
            error = "the executable's directory is unknown";
            return std::nullopt;
        }
        dir = exe_dir / "service_config";
    }
    std::error_code ec;
    bool            created = std::filesystem::create_directories(dir, ec);
    if(ec)
    {
        error = dir.string() + ": " + ec.message();
        return std::nullopt;
    }
    // create_directories returns false for an existing directory, whose mode is therefore left as
    // it is.
    if(created)
    {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    }
    return dir;
}

bool StartedByServiceManager()
{
    // The service manager names the unit in the process's control group path:
    // without that name there is no need to open its client library.
    std::string       cgroup;
    std::vector<char> buffer(CGROUP_TEXT_MAX);
    if(FILE* file = std::fopen("/proc/self/cgroup", "re"))
    {
        cgroup.assign(buffer.data(), std::fread(buffer.data(), 1, buffer.size(), file));
        std::fclose(file);
        // A full buffer may have cut the list, so a missing name proves nothing then and the
        // library decides, as it does when the file cannot be opened.
        if(cgroup.size() < buffer.size() && cgroup.find(LIGHTING_SERVICE_UNIT) == std::string::npos)
        {
            return false;
        }
    }
    char* unit = nullptr;
    // Pid 0 means the calling process. The comparison is exact, since the search above also
    // matches a longer name that contains the unit's.
    bool  ours = ::sd_pid_get_unit(0, &unit) >= 0 && unit != nullptr && std::strcmp(unit, LIGHTING_SERVICE_UNIT) == 0;
    std::free(unit);
    return ours;
}

int ServiceMain(int argc, char* argv[], const ServiceRunBody& body)
{
    return Service().ServiceMain(argc, argv, body);
}

bool ReportServiceStatus(uint32_t state, uint32_t exit_code, uint32_t wait_hint_ms)
{
    return Service().ReportServiceStatus(state, exit_code, wait_hint_ms);
}

bool IsRunningAsService()
{
    return Service().RunningAsService();
}

void SetServiceDetectionPercentQuery(std::function<int()> query)
{
    std::lock_guard<std::mutex> lock(percent_mutex);
    percent_query = std::move(query);
}

void ServiceDetectionProgressCallback(void*, unsigned int update_code)
{
    if(update_code != SERVICE_PROGRESS_UPDATE_CODE)
    {
        return;
    }
    // Without a query the update counts as 100 percent.
    int percent = 100;
    {
        std::lock_guard<std::mutex> lock(percent_mutex);
        if(percent_query)
        {
            percent = percent_query();
        }
    }
    Service().OnDetectionProgress(percent);
}

GuiLaunch LaunchGUIInUserSession()
{
    std::filesystem::path settings = ExecutableDirectory() / "config" / "Lumivex.json";
    return Service().LaunchGUIInUserSession(settings, ActiveSeatSession);
}
