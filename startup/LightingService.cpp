/*
 * Queries and controls the lighting service by running systemctl and reading its exit status and
 * output. Each call goes through one helper that adds the common options and picks the runner, so
 * a substitute set beforehand sees every command. Nothing is cached between queries: installed,
 * running and the wait all ask systemd afresh. Starting only queues the job, so a caller that
 * needs the service up has to wait for it separately.
 */
#include "LightingService.h"

#include "Clock.h"
#include "ServiceState.h"

#include <atomic>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace
{

// Not owned: a runner set here must outlive its use. Null selects the real one.
std::atomic<CommandRunner*> runner_override{nullptr};

CommandRunner& Runner()
{
    static SpawnCommandRunner real;
    CommandRunner*            runner = runner_override.load();
    return runner ? *runner : real;
}

CommandRunner::Result Systemctl(std::vector<std::string> verb)
{
    std::vector<std::string> argv = {SystemctlPath(), "--system", "--no-pager", "--no-ask-password"};
    // The verb and its arguments follow the common options, each as an argument of its own, so no
    // quoting is needed.
    argv.insert(argv.end(), verb.begin(), verb.end());
    return Runner().Run(argv, SYSTEMCTL_TIMEOUT_MS);
}

bool Succeeded(const CommandRunner::Result& result)
{
    return result.started && !result.timed_out && result.exit_code == 0;
}

// The value of "key=value" in systemctl show's output; empty when absent.
std::string ShowValue(const std::string& output, std::string_view key)
{
    size_t pos = 0;
    while(pos < output.size())
    {
        size_t           end  = output.find('\n', pos);
        std::string_view line = std::string_view(output).substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // The "=" has to follow the key directly, so "LoadState" does not match a line
        // "LoadStateX=1". An empty value looks the same as an absent key.
        if(line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=')
        {
            return std::string(line.substr(key.size() + 1));
        }
        if(end == std::string::npos)
        {
            break;
        }
        pos = end + 1;
    }
    return {};
}

ServiceState StateFromActiveState(const std::string& active)
{
    if(active == "active" || active == "reloading")
    {
        return ServiceState::Running;
    }
    if(active == "activating")
    {
        return ServiceState::StartPending;
    }
    if(active == "deactivating")
    {
        return ServiceState::StopPending;
    }
    // Covers "inactive" and "failed" as well as an empty or unfamiliar value.
    return ServiceState::Stopped;
}

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

}

const char* SystemctlPath()
{
    // Looked up on the first call and kept for the life of the process.
    static const char* path = ::access("/usr/bin/systemctl", X_OK) == 0 ? "/usr/bin/systemctl" : "/bin/systemctl";
    return path;
}

void SetLightingServiceRunner(CommandRunner* runner)
{
    runner_override.store(runner);
}

// On false, `state` is left untouched. A null `state` asks only whether the unit exists.
bool QueryLightingServiceState(uint32_t* state)
{
    CommandRunner::Result result =
        Systemctl({"show", "--property=LoadState", "--property=ActiveState", LIGHTING_SERVICE_UNIT});
    if(!Succeeded(result))
    {
        return false;
    }
    // systemctl show answers for any name; an unknown unit is "not-found".
    std::string load = ShowValue(result.output, "LoadState");
    if(load.empty() || load == "not-found")
    {
        return false;
    }
    if(state != nullptr)
    {
        *state = static_cast<uint32_t>(StateFromActiveState(ShowValue(result.output, "ActiveState")));
    }
    return true;
}

bool IsLightingServiceInstalled()
{
    return QueryLightingServiceState(nullptr);
}

bool IsLightingServiceRunning()
{
    uint32_t state = 0;
    return QueryLightingServiceState(&state) && state == static_cast<uint32_t>(ServiceState::Running);
}

bool IsLightingServiceAutoStart()
{
    CommandRunner::Result result = Systemctl({"is-enabled", LIGHTING_SERVICE_UNIT});
    // The text is compared too, because is-enabled also exits with 0 for states such as "static".
    return Succeeded(result) && FirstLine(result.output) == "enabled";
}

bool SetLightingServiceAutoStart(bool automatic)
{
    return Succeeded(Systemctl({automatic ? "enable" : "disable", LIGHTING_SERVICE_UNIT}));
}

bool StartLightingService()
{
    // systemctl start succeeds for a unit that already runs.
    return Succeeded(Systemctl({"start", "--no-block", LIGHTING_SERVICE_UNIT}));
}

bool WaitForLightingServiceRunning(int timeout_ms)
{
    Clock::time_point deadline = Clock::Now() + std::chrono::milliseconds(timeout_ms);
    while(Clock::Now() < deadline)
    {
        if(IsLightingServiceRunning())
        {
            return true;
        }
        Clock::SleepMs(SERVICE_POLL_MS);
    }
    // One last look after the deadline catches a start during the final sleep; with a time-out of
    // 0 it is the only look.
    return IsLightingServiceRunning();
}
