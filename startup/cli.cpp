#include "cli.h"

#include "AutoStart/AutoStart.h"
#include "BuildInfo.h"
#include "Clock.h"
#include "LogManager.h"
#include "NetworkClient.h"
#include "ProfileManager.h"
#include "RGBController.h"
#include "ResourceManager.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>


namespace
{
constexpr int HELP_SYNOPSIS_WIDTH    = 41;
constexpr int HELP_CONTINUATION_INDENT = 43;
constexpr int CLIENT_CONNECT_POLLS   = 100;
constexpr int CLIENT_CONNECT_POLL_MS = 10;
// How long the device actions wait for a joined server's whole device list.
constexpr int CLIENT_LIST_WAIT_MS    = 5000;
constexpr int CLIENT_LIST_POLL_MS    = 5;

std::vector<std::string> saved_arguments;
std::optional<int>       requested_exit;
// What the first pass asks of the resource manager, applied once it exists.
std::vector<std::function<void(ResourceManager*)>> start_settings;
// The clients the command line joined servers with (the resource manager owns them).
std::vector<NetworkClient*> command_line_clients;

void Print(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void RequestExit(int code)
{
    if(!requested_exit)
    {
        requested_exit = code;
    }
}

std::string ToLower(std::string text)
{
    for(char& c : text)
    {
        if(c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && ToLower(a) == ToLower(b);
}

enum class Number
{
    Ok,
    NoDigits,
    OutOfRange,   // beyond a 32-bit signed integer
};

// The standard conversion: leading white space and a sign, then digits up to
// the first character that is not one.
Number ParseDecimal(const std::string& text, int& value)
{
    const char* begin = text.c_str();
    char*       end   = nullptr;
    errno             = 0;
    long long parsed  = std::strtoll(begin, &end, 10);
    if(end == begin)
    {
        return Number::NoDigits;
    }
    if(errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
    {
        return Number::OutOfRange;
    }
    value = static_cast<int>(parsed);
    return Number::Ok;
}

// The whole text is one decimal number, an optional sign and digits only:
// "50abc" and "1e9" are not 50 and 1.
bool ParseWholeDecimal(const std::string& text, int& value)
{
    size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if(digits == text.size() || text.find_first_not_of("0123456789", digits) != std::string::npos)
    {
        return false;
    }
    return ParseDecimal(text, value) == Number::Ok;
}

std::string Quoted(const std::string& name)
{
    return name.find(' ') == std::string::npos ? name : "'" + name + "'";
}

// The first option neither pass knows, refused the way the second pass would
// refuse it; a listing ends the search (the second pass stops there too).
bool RefuseUnknownOption(const std::vector<std::string>& args);

/*---------------------------------------------------------*\
| First pass                                                |
\*---------------------------------------------------------*/
struct PrePass
{
    StartupFlags flags            = 0;
    int          consumed         = 0;
    bool         server_requested = false;
};

// False: the start ends (the message is printed, the exit code requested).
using PreHandler = bool (*)(PrePass& pass, const std::string& argument);

struct PreOption
{
    const char*  name;
    const char*  alias;
    bool         takes_argument;
    int          counted;
    StartupFlags flags;
    PreHandler   handler;
};

bool UsageError(const std::string& message)
{
    if(!message.empty())
    {
        Print(message);
    }
    CLIPrintHelp();
    RequestExit(CLI_EXIT_USAGE);
    return false;
}

bool LoggedUsageError()
{
    return UsageError("");
}

// The resource manager was usually created on this directory already; a
// second load would only open a second log file.
void UseConfigurationDirectory(ResourceManager* resources, const std::filesystem::path& directory)
{
    std::error_code ec;
    if(std::filesystem::equivalent(resources->GetConfigurationDirectory(), directory, ec) && !ec)
    {
        return;
    }
    resources->SetConfigurationDirectory(directory);
}

bool ConfigOption(PrePass&, const std::string& path)
{
    if(path.empty())
    {
        LOG_ERROR("[CLI] Missing argument for --config");
        return LoggedUsageError();
    }
    std::error_code ec;
    if(!std::filesystem::is_directory(path, ec) || ec)
    {
        LOG_ERROR("[CLI] '%s' is not a valid directory", path.c_str());
        return LoggedUsageError();
    }
    start_settings.push_back([path](ResourceManager* resources) { UseConfigurationDirectory(resources, path); });
    LOG_INFO("[CLI] Setting config directory to %s", path.c_str());
    return true;
}

bool LocalConfigOption(PrePass&, const std::string&)
{
    start_settings.push_back([](ResourceManager* resources) { UseConfigurationDirectory(resources, "./"); });
    return true;
}

bool ClientOption(PrePass&, const std::string& argument)
{
    if(argument.empty())
    {
        return UsageError("Error: Missing argument for --client");
    }
    std::string::size_type colon = argument.find(':');
    std::string            host  = argument.substr(0, colon);
    uint16_t               port  = CLI_DEFAULT_PORT;
    if(colon != std::string::npos)
    {
        int value = 0;
        if(ParseDecimal(argument.substr(colon + 1), value) != Number::Ok || value < 0 || value > 65535)
        {
            return UsageError("Error: Invalid port in --client argument (expected a number in range 0-65535)");
        }
        port = static_cast<uint16_t>(value);
    }

    start_settings.push_back([host, port](ResourceManager* resources) {
        NetworkClient* client = resources->NewNetworkClient();
        client->SetIP(host);
        client->SetName(std::string(CLI_PROGRAM_NAME) + LUMIVEX_VERSION_STRING);
        client->SetPort(port);
        client->StartClient();
        for(int poll = 0; poll < CLIENT_CONNECT_POLLS && !client->GetConnected(); poll++)
        {
            Clock::SleepMs(CLIENT_CONNECT_POLL_MS);
        }
        // Whether or not it connected: the client keeps trying on its own thread.
        resources->RegisterNetworkClient(client);
        command_line_clients.push_back(client);
    });
    return true;
}

bool ServerOption(PrePass& pass, const std::string&)
{
    pass.server_requested = true;
    return true;
}

bool ServerPortOption(PrePass& pass, const std::string& argument)
{
    if(argument.empty())
    {
        return UsageError("Error: Missing argument for --server-port");
    }
    int    port   = 0;
    Number parsed = ParseDecimal(argument, port);
    if(parsed != Number::Ok)
    {
        return UsageError("Error: Invalid data in --server-port argument (expected a number in range 1024-65535)");
    }
    if(port < 1024 || port > 65535)
    {
        return UsageError("Error: Port out of range: " + std::to_string(port) + " (1024-65535)");
    }
    start_settings.push_back(
        [port](ResourceManager* resources) { resources->SetServerPort(static_cast<uint16_t>(port)); });
    pass.server_requested = true;
    return true;
}

bool ServerHostOption(PrePass& pass, const std::string& host)
{
    if(host.empty())
    {
        return UsageError("Error: Missing argument for --server-host");
    }
    start_settings.push_back([host](ResourceManager* resources) { resources->SetServerHost(host); });
    pass.server_requested = true;
    return true;
}

bool LogLevelOption(PrePass&, const std::string& argument)
{
    if(argument.empty())
    {
        LOG_ERROR("[CLI] Missing argument for --loglevel");
        return LoggedUsageError();
    }
    int    level  = 0;
    Number parsed = ParseDecimal(argument, level);
    if(parsed == Number::OutOfRange || (parsed == Number::Ok && (level < 0 || level > 6)))
    {
        LOG_ERROR("[CLI] LogLevel out of range: %s (0-6)", parsed == Number::Ok ? std::to_string(level).c_str()
                                                                               : argument.c_str());
        return LoggedUsageError();
    }
    if(parsed == Number::NoDigits)
    {
        static const char* const names[] = {"fatal", "error", "warning", "info", "verbose", "debug", "trace"};
        level = -1;
        for(int i = 0; i < 7; i++)
        {
            if(EqualsIgnoreCase(argument, names[i]))
            {
                level = i;
            }
        }
        if(level < 0)
        {
            LOG_ERROR("[CLI] Invalid loglevel");
            return LoggedUsageError();
        }
    }
    // After the resource manager has configured the log from the settings file.
    start_settings.push_back(
        [level](ResourceManager*) { LogManager::Get()->SetLogLevel(static_cast<unsigned int>(level), false); });
    return true;
}

bool AutoStartCheckOption(PrePass&, const std::string&)
{
    AutoStart autostart("Lumivex");
    Print(autostart.IsAutoStartEnabled() ? "Autostart is enabled." : "Autostart is disabled.");
    return true;
}

bool AutoStartDisableOption(PrePass&, const std::string&)
{
    AutoStart autostart("Lumivex");
    Print(autostart.DisableAutoStart() ? "Autostart disabled." : "Autostart failed to disable.");
    return true;
}

bool AutoStartEnableOption(PrePass&, const std::string& arguments)
{
    if(arguments.empty())
    {
        return UsageError("Error: Missing argument for --autostart-enable");
    }
    AutoStart     autostart("Lumivex");
    AutoStartInfo info;
    info.path     = autostart.GetExePath();
    info.args     = arguments;
    info.desc     = std::string(CLI_PROGRAM_NAME) + LUMIVEX_VERSION_STRING + ", for controlling RGB lighting.";
    info.icon     = "Lumivex";
    info.category = "Utility;";
    Print(autostart.EnableAutoStart(info) ? "Autostart enabled." : "Autostart failed to enable.");
    return true;
}

bool HelpOption(PrePass&, const std::string&)
{
    CLIPrintHelp();
    RequestExit(0);
    return false;
}

bool VersionOption(PrePass&, const std::string&)
{
    CLIPrintVersion();
    RequestExit(0);
    return false;
}

bool VerboseOption(PrePass&, const std::string&)
{
    LogManager::Get()->SetVerbosity(LL_VERBOSE);
    return true;
}

bool VeryVerboseOption(PrePass&, const std::string&)
{
    LogManager::Get()->SetVerbosity(LL_TRACE);
    return true;
}

bool PrintSourceOption(PrePass&, const std::string&)
{
    LogManager::Get()->SetPrintSource(true);
    return true;
}

// Both passes read this table: the second skips every option of the first
// (with its argument when it takes one).
const PreOption PRE_OPTIONS[] = {
    {"--localconfig", nullptr, false, 1, 0, LocalConfigOption},
    {"--config", nullptr, true, 2, 0, ConfigOption},
    {"--nodetect", nullptr, false, 1, STARTUP_NO_DETECTION, nullptr},
    {"--noautoconnect", nullptr, false, 1, STARTUP_NO_AUTO_CONNECT, nullptr},
    {"--client", nullptr, true, 1, 0, ClientOption},
    {"--server", nullptr, false, 0, 0, ServerOption},
    {"--server-port", nullptr, true, 1, 0, ServerPortOption},
    {"--server-host", nullptr, true, 1, 0, ServerHostOption},
    {"--loglevel", nullptr, true, 2, 0, LogLevelOption},
    {"--autostart-check", nullptr, false, 0, 0, AutoStartCheckOption},
    {"--autostart-disable", nullptr, false, 0, 0, AutoStartDisableOption},
    {"--autostart-enable", nullptr, true, 1, 0, AutoStartEnableOption},
    {"--gui", nullptr, false, 0, STARTUP_GUI, nullptr},
    {"--i2c-tools", "--yolo", false, 0, STARTUP_GUI | STARTUP_I2C_TOOLS, nullptr},
    {"--startminimized", nullptr, false, 0, STARTUP_GUI | STARTUP_MINIMIZED, nullptr},
    // The window starts itself again with this after a settings change.
    {"--restart-after-settings", nullptr, false, 1, STARTUP_GUI, nullptr},
    {"--help", "-h", false, 0, 0, HelpOption},
    {"--version", "-V", false, 0, 0, VersionOption},
    {"--verbose", "-v", false, 1, 0, VerboseOption},
    {"--very-verbose", "-vv", false, 1, 0, VeryVerboseOption},
    {"--print-source", nullptr, false, 1, 0, PrintSourceOption},
};

const PreOption* FindPreOption(const std::string& option)
{
    for(const PreOption& entry : PRE_OPTIONS)
    {
        if(option == entry.name || (entry.alias && option == entry.alias))
        {
            return &entry;
        }
    }
    return nullptr;
}

std::string ArgumentAfter(const std::vector<std::string>& args, size_t i)
{
    return i + 1 < args.size() ? args[i + 1] : std::string();
}

void AddHelpLine(std::string& text, const std::string& synopsis, const std::string& description,
                 std::initializer_list<const char*> continuation = {})
{
    std::string line = synopsis;
    if(line.size() < static_cast<size_t>(HELP_SYNOPSIS_WIDTH))
    {
        line.resize(HELP_SYNOPSIS_WIDTH, ' ');
    }
    text += line + description + "\n";
    for(const char* more : continuation)
    {
        text += std::string(HELP_CONTINUATION_INDENT, ' ') + more + "\n";
    }
}
}

StartupFlags CLIPreDetection(int argc, char* argv[])
{
    StartupFlags flags = CLIParseStartOptions(argc, argv);
    if(!requested_exit)
    {
        CLIApplyStartOptions(ResourceManager::Get());
    }
    return flags;
}

void CLIApplyStartOptions(ResourceManager* resources)
{
    std::vector<std::function<void(ResourceManager*)>> settings = std::move(start_settings);
    start_settings.clear();
    for(const auto& apply : settings)
    {
        apply(resources);
    }
}

StartupFlags CLIParseStartOptions(int argc, char* argv[])
{
    CLISaveArguments(argc, argv);
    start_settings.clear();
    command_line_clients.clear();
    const std::vector<std::string>& args = saved_arguments;

    PrePass pass;
    for(size_t i = 1; i < args.size(); i++)
    {
        const std::string& option = args[i];
        LOG_DEBUG("[CLI] Parsing CLI option: %s", option.c_str());

        const PreOption* entry = FindPreOption(option);
        if(!entry)
        {
            pass.flags |= STARTUP_POST_DETECTION;
            continue;
        }
        std::string argument = entry->takes_argument ? ArgumentAfter(args, i) : std::string();
        if(entry->handler && !entry->handler(pass, argument))
        {
            return pass.flags;
        }
        pass.consumed += entry->counted;
        pass.flags |= entry->flags;
        if(entry->takes_argument)
        {
            i++;
        }
    }

    if(pass.server_requested)
    {
        pass.flags |= STARTUP_SERVER;
    }
    int left = static_cast<int>(args.size()) - pass.consumed;
    if(left == 0 || left == 1)
    {
        pass.flags |= STARTUP_GUI;
    }
    // An option neither pass knows ends the start before anything is read or created.
    if((pass.flags & STARTUP_POST_DETECTION) && RefuseUnknownOption(args))
    {
        start_settings.clear();
    }
    return pass.flags;
}

std::optional<std::filesystem::path> CLIConfigurationDirectory(int argc, char* argv[])
{
    std::optional<std::filesystem::path> chosen;
    for(int i = 1; i < argc; i++)
    {
        std::string      option = argv[i];
        const PreOption* entry  = FindPreOption(option);
        if(!entry)
        {
            continue;
        }
        if(option == "--localconfig")
        {
            chosen = std::filesystem::path("./");
        }
        if(entry->takes_argument)
        {
            if(option == "--config" && i + 1 < argc)
            {
                std::error_code ec;
                if(!std::filesystem::is_directory(argv[i + 1], ec) || ec)
                {
                    // The first pass refuses it before anything reads the settings.
                    return chosen;
                }
                chosen = std::filesystem::path(argv[i + 1]);
            }
            i++;
        }
    }
    return chosen;
}

std::string CLIHelpText()
{
    std::string text = std::string(CLI_PROGRAM_NAME) + LUMIVEX_VERSION_STRING + ", an open-source RGB control utility\n";
    text += "Usage: Lumivex (--device [--mode] [--color])...\n\nOptions:\n";
    AddHelpLine(text, "--gui", "Shows the GUI. GUI also appears when not passing any parameters");
    AddHelpLine(text, "--startminimized", "Starts the GUI minimized to tray. Implies --gui, even if not specified");
    AddHelpLine(text, "--client [IP]:[Port]", "Starts an SDK client on the given IP:Port (assumes port 6742 if not specified)");
    AddHelpLine(text, "--server", "Starts the SDK's server");
    AddHelpLine(text, "--server-host", "Sets the SDK's server host. Default: 127.0.0.1");
    AddHelpLine(text, "--server-port", "Sets the SDK's server port. Default: 6742 (1024-65535)");
    AddHelpLine(text, "-l,  --list-devices", "Displays a simple list of active devices");
    AddHelpLine(text, "-ld  --list-detailed", "Displays a detailed list of active devices");
    AddHelpLine(text, "-lp  --list-profiles", "Displays a list of available profiles");
    AddHelpLine(text, "-d,  --device [0-9 | \"name\"]",
                "Selects device to apply colors and/or effect to, or applies to all devices if omitted",
                {"Basic string search is implemented 3 characters or more",
                 "Can be specified multiple times with different modes and colors"});
    AddHelpLine(text, "-z,  --zone [0-9]",
                "Selects zone to apply colors and/or sizes to, or applies to all zones in device if omitted",
                {"Must be specified after specifying a device"});
    AddHelpLine(text, "-c,  --color [random | FFFFF,00AAFF ...]",
                "Sets colors on each device directly if no effect is specified, and sets the effect color if an effect "
                "is specified",
                {"If there are more LEDs than colors given, the last color will be applied to the remaining LEDs"});
    AddHelpLine(text, "-m,  --mode [breathing | static | ...]",
                "Sets the mode to be applied, check --list-devices to see which modes are supported on your device");
    AddHelpLine(text, "-b,  --brightness [0-100]", "Sets the brightness as a percentage if the mode supports brightness");
    AddHelpLine(text, "-s,  --speed [0-100]", "Sets the speed as a percentage if the mode supports speed");
    AddHelpLine(text, "-sz, --size [0-N]", "Sets the new size of the specified device zone.",
                {"Must be specified after specifying a zone.",
                 "If the specified size is out of range, or the zone does not offer resizing capability, the size will "
                 "not be changed"});
    AddHelpLine(text, "-V,  --version", "Display version and software build information");
    AddHelpLine(text, "-p,  --profile [name]", "Load the given profile");
    AddHelpLine(text, "-sp, --save-profile [name]", "Save the given profile");
    AddHelpLine(text, "--i2c-tools", "Implies --gui and nothing more: the window the program opens has no I2C/SMBus "
                "Tools page.");
    AddHelpLine(text, "--localconfig", "Use the current working directory instead of the global configuration directory.");
    AddHelpLine(text, "--config path", "Use a custom path instead of the global configuration directory.");
    AddHelpLine(text, "--nodetect", "Do not try to detect hardware at startup.");
    AddHelpLine(text, "--noautoconnect", "Do not try to autoconnect to a local server at startup.");
    AddHelpLine(text, "--loglevel [0-6 | error | warning ...]", "Set the log level (0: fatal to 6: trace).");
    AddHelpLine(text, "--print-source", "Print the source code file and line number for each log entry.");
    AddHelpLine(text, "-v,  --verbose", "Print log messages to stdout.");
    AddHelpLine(text, "-vv, --very-verbose", "Print debug messages and log messages to stdout.");
    AddHelpLine(text, "--autostart-check", "Check if Lumivex starting at login is enabled.");
    AddHelpLine(text, "--autostart-disable", "Disable Lumivex starting at login.");
    AddHelpLine(text, "--autostart-enable arguments",
                "Enable Lumivex to start at login. Requires arguments to give to Lumivex at login.");
    return text;
}

std::string CLIVersionText()
{
    std::string text = std::string(CLI_PROGRAM_NAME) + LUMIVEX_VERSION_STRING + ", for controlling RGB lighting.\n";
    text += std::string("  Version:\t\t ") + LUMIVEX_VERSION_STRING + "\n";
    text += std::string("  Build Date\t\t ") + __DATE__ + " " + __TIME__ + "\n";
    text += std::string("  Git Commit ID\t\t ") + LUMIVEX_GIT_COMMIT + "\n";
    text += std::string("  Git Commit Date\t ") + LUMIVEX_GIT_DATE + "\n";
    text += std::string("  Git Branch\t\t ") + LUMIVEX_GIT_BRANCH + "\n";
    return text;
}

void CLIPrintHelp()
{
    Print(CLIHelpText());
}

void CLIPrintVersion()
{
    Print(CLIVersionText());
}

std::optional<int> CLIRequestedExit()
{
    return requested_exit;
}

void CLIReset()
{
    saved_arguments.clear();
    start_settings.clear();
    command_line_clients.clear();
    requested_exit.reset();
}

void CLISaveArguments(int argc, char* argv[])
{
    saved_arguments.clear();
    for(int i = 0; i < argc && argv && argv[i]; i++)
    {
        saved_arguments.emplace_back(argv[i]);
    }
}

/*---------------------------------------------------------*\
| Second pass                                               |
\*---------------------------------------------------------*/
namespace
{
enum class Step
{
    Next,
    Refused,   // the message is printed
    List,      // a listing was printed: the pass ends with 0
};

struct PostPass
{
    CLIOptions&                        options;
    const std::vector<RGBController*>& devices;
    const std::string&                 argument;
};

// The entries an option acts on: the pending selection, or the options for
// every device while nothing is selected.
template<typename F> void ForEachTarget(CLIOptions& options, F&& apply)
{
    if(options.pending.empty())
    {
        apply(options.all_device_options);
        return;
    }
    for(CLIDeviceOptions& entry : options.pending)
    {
        apply(entry);
    }
}

void MovePendingIntoDevices(CLIOptions& options)
{
    for(auto it = options.pending.rbegin(); it != options.pending.rend(); ++it)
    {
        options.devices.push_back(*it);
    }
    options.pending.clear();
}

void WaitForDetection()
{
    ResourceManager::Get()->WaitForDetection();
}

Step ParseDevice(PostPass& pass)
{
    WaitForDetection();
    const std::string& argument = pass.argument;
    CLIOptions&        options  = pass.options;

    int number = 0;
    if(ParseDecimal(argument, number) == Number::Ok && number >= 0
       && static_cast<size_t>(number) < pass.devices.size())
    {
        LOG_TRACE("[CLI] using device number %d for argument %s", number, argument.c_str());
        CLIDeviceOptions entry;
        entry.device = number;
        options.pending.push_back(entry);
        options.has_device = true;
        return Step::Next;
    }

    if(argument.size() < 2)
    {
        Print("Error: Empty device ID");
        return Step::Refused;
    }
    std::string wanted = ToLower(argument);
    LOG_TRACE("[CLI] Searching for %s", wanted.c_str());
    bool found = false;
    for(size_t i = 0; i < pass.devices.size(); i++)
    {
        std::string name = ToLower(pass.devices[i]->GetDisplayName());
        LOG_TRACE("[CLI] Comparing to %s", name.c_str());
        if(name.find(wanted) != std::string::npos)
        {
            CLIDeviceOptions entry;
            entry.device = static_cast<int>(i);
            options.pending.push_back(entry);
            options.has_device = true;
            found              = true;
        }
    }
    if(!found)
    {
        Print("Error: Cannot find device \"" + argument + "\"");
        return Step::Refused;
    }
    return Step::Next;
}

Step ParseZone(PostPass& pass)
{
    WaitForDetection();
    if(pass.options.pending.empty())
    {
        return Step::Refused;
    }
    int zone = 0;
    bool ok  = ParseDecimal(pass.argument, zone) == Number::Ok;
    for(CLIDeviceOptions& entry : pass.options.pending)
    {
        if(!ok || zone < 0 || static_cast<size_t>(zone) >= pass.devices[entry.device]->GetZoneCount())
        {
            ok = false;
            break;
        }
        entry.zone = zone;
    }
    if(!ok)
    {
        Print("Error: Invalid zone ID: " + pass.argument);
        return Step::Refused;
    }
    return Step::Next;
}

Step ParseColorOption(PostPass& pass)
{
    bool any = false;
    ForEachTarget(pass.options, [&](CLIDeviceOptions& entry) {
        any = CLIParseColors(pass.argument, entry);
        if(any)
        {
            entry.has_option = true;
        }
    });
    if(!any)
    {
        Print("Error: Invalid color value: " + pass.argument);
        return Step::Refused;
    }
    return Step::Next;
}

Step ParseModeOption(PostPass& pass)
{
    if(pass.argument.empty())
    {
        Print("Error: --mode passed with no argument");
        return Step::Refused;
    }
    ForEachTarget(pass.options, [&](CLIDeviceOptions& entry) {
        entry.mode       = pass.argument;
        entry.has_option = true;
    });
    return Step::Next;
}

Step ParsePercent(PostPass& pass, const char* option, uint32_t CLIDeviceOptions::*field)
{
    if(pass.argument.empty())
    {
        Print(std::string("Error: ") + option + " passed with no argument");
        return Step::Refused;
    }
    int value = 0;
    if(!ParseWholeDecimal(pass.argument, value) || value < 0 || value > 100)
    {
        Print(std::string("Error: Invalid ") + (option + 2) + " value: " + pass.argument + " (expected 0-100)");
        return Step::Refused;
    }
    uint32_t percent = static_cast<uint32_t>(value);
    ForEachTarget(pass.options, [&](CLIDeviceOptions& entry) {
        entry.*field     = percent;
        entry.has_option = true;
    });
    return Step::Next;
}

Step ParseBrightness(PostPass& pass)
{
    return ParsePercent(pass, "--brightness", &CLIDeviceOptions::brightness);
}

Step ParseSpeed(PostPass& pass)
{
    return ParsePercent(pass, "--speed", &CLIDeviceOptions::speed);
}

// Checks the new size against the zone now; the zone is resized only once
// every option was accepted.
Step ParseSize(PostPass& pass)
{
    int size = 0;
    if(ParseDecimal(pass.argument, size) != Number::Ok)
    {
        Print("Error: Invalid size \"" + pass.argument + "\"");
        return Step::Refused;
    }
    if(size < 0)
    {
        Print("Error: New size is out of range");
        return Step::Refused;
    }
    WaitForDetection();
    CLIOptions& options = pass.options;
    if(options.pending.empty())
    {
        Print("Error: No devices for size \"" + pass.argument + "\" (specify --device and --zone first)");
        return Step::Refused;
    }
    for(CLIDeviceOptions& entry : options.pending)
    {
        if(entry.device < 0 || static_cast<size_t>(entry.device) >= pass.devices.size())
        {
            Print("Error: Device is out of range");
            return Step::Refused;
        }
        RGBController* device = pass.devices[entry.device];
        if(entry.zone < 0 || static_cast<size_t>(entry.zone) >= device->GetZoneCount())
        {
            Print("Error: Zone is out of range (specify --zone before --size)");
            return Step::Refused;
        }
        uint32_t zone = static_cast<uint32_t>(entry.zone);
        if(static_cast<uint32_t>(size) < device->GetZoneLEDsMin(zone) || static_cast<uint32_t>(size) > device->GetZoneLEDsMax(zone))
        {
            Print("Error: New size is out of range");
            return Step::Refused;
        }
        options.resizes.push_back({entry.device, entry.zone, static_cast<uint32_t>(size)});
        auto mark = [&](CLIDeviceOptions& other) {
            other.has_option = true;
            other.has_size   = true;
            other.size       = static_cast<uint32_t>(size);
        };
        mark(entry);
        for(CLIDeviceOptions& earlier : options.devices)
        {
            if(earlier.device == entry.device && earlier.zone == entry.zone)
            {
                mark(earlier);
            }
        }
    }
    return Step::Next;
}

std::string ProfileName(const std::string& argument)
{
    std::string name = argument;
    for(char& c : name)
    {
        if(c == '\\')
        {
            c = '/';
        }
    }
    return name;
}

Step ParseProfile(PostPass& pass)
{
    std::string name = ProfileName(pass.argument);
    if(!IsValidProfileName(name))
    {
        Print("Profile failed to load");
        return Step::Refused;
    }
    pass.options.profiles_to_load.push_back(name);
    return Step::Next;
}

Step ParseSaveProfile(PostPass& pass)
{
    std::string name = ProfileName(pass.argument);
    if(!IsValidProfileName(name))
    {
        Print("Error: Invalid profile name: " + pass.argument);
        return Step::Refused;
    }
    pass.options.save_profile = name;
    return Step::Next;
}

Step ListDevices(PostPass& pass)
{
    CLIListDevices(pass.devices, false);
    return Step::List;
}

Step ListDetailed(PostPass& pass)
{
    CLIListDevices(pass.devices, true);
    return Step::List;
}

Step ListProfiles(PostPass&)
{
    CLIListProfiles();
    return Step::List;
}

struct PostOption
{
    const char* name;
    const char* alias;
    bool        takes_argument;
    Step (*handler)(PostPass& pass);
};

const PostOption POST_OPTIONS[] = {
    {"--list-devices", "-l", false, ListDevices},
    {"--list-detailed", "-ld", false, ListDetailed},
    {"--list-profiles", "-lp", false, ListProfiles},
    {"--device", "-d", true, ParseDevice},
    {"--zone", "-z", true, ParseZone},
    {"--color", "-c", true, ParseColorOption},
    {"--mode", "-m", true, ParseModeOption},
    {"--brightness", "-b", true, ParseBrightness},
    {"--speed", "-s", true, ParseSpeed},
    {"--size", "-sz", true, ParseSize},
    {"--profile", "-p", true, ParseProfile},
    {"--save-profile", "-sp", true, ParseSaveProfile},
};

const PostOption* FindPostOption(const std::string& option)
{
    for(const PostOption& entry : POST_OPTIONS)
    {
        if(option == entry.name || option == entry.alias)
        {
            return &entry;
        }
    }
    return nullptr;
}

bool RefuseUnknownOption(const std::vector<std::string>& args)
{
    for(size_t i = 1; i < args.size(); i++)
    {
        const PostOption* post = FindPostOption(args[i]);
        if(post && !post->takes_argument)
        {
            return false;
        }
        const PreOption* pre = post ? nullptr : FindPreOption(args[i]);
        if(!post && !pre)
        {
            Print("Error: Invalid option: " + args[i]);
            Print("Run `Lumivex --help` for syntax");
            RequestExit(CLI_EXIT_REFUSED);
            return true;
        }
        if(post ? post->takes_argument : pre->takes_argument)
        {
            i++;
        }
    }
    return false;
}

uint32_t ScalePercent(uint32_t min, uint32_t max, uint32_t percent)
{
    int64_t low  = static_cast<int32_t>(min);
    int64_t high = static_cast<int32_t>(max);
    return static_cast<uint32_t>(low + (high - low) * static_cast<int64_t>(percent) / 100);
}

// The entries the apply step works on, with their device positions set.
std::vector<CLIDeviceOptions> EntriesToApply(const CLIOptions& options, const std::vector<RGBController*>& devices)
{
    if(options.has_device)
    {
        return options.devices;
    }
    std::vector<CLIDeviceOptions> entries;
    if(options.profile_loaded)
    {
        return entries;
    }
    for(size_t i = 0; i < devices.size(); i++)
    {
        if(devices[i]->GetModeCount() == 0)
        {
            continue;
        }
        CLIDeviceOptions entry = options.all_device_options;
        entry.device           = static_cast<int>(i);
        entries.push_back(entry);
    }
    return entries;
}

// Mode colours are replaced only when colours were given or a mode was named;
// re-applying the active mode keeps the colours it has.
bool KeepsModeColors(const CLIDeviceOptions& entry)
{
    return entry.colors.empty() && entry.mode.empty();
}

bool UsesRandomColors(const CLIDeviceOptions& entry, RGBController* device, int mode)
{
    return entry.random_colors && (device->GetModeFlags(mode) & MODE_FLAG_HAS_RANDOM_COLOR);
}

bool ColorCountFits(const CLIDeviceOptions& entry, RGBController* device, int mode, bool report)
{
    if(device->GetModeColorMode(mode) != MODE_COLORS_MODE_SPECIFIC || KeepsModeColors(entry)
       || UsesRandomColors(entry, device, mode))
    {
        return true;
    }
    size_t   count = entry.colors.size();
    uint32_t min   = device->GetModeColorsMin(mode);
    uint32_t max   = device->GetModeColorsMax(mode);
    if(count >= min && count <= max)
    {
        return true;
    }
    if(report)
    {
        Print("Wrong number of colors specified for mode " + device->GetModeName(mode));
        Print("Please provide between " + std::to_string(min) + " and " + std::to_string(max) + " colors");
    }
    return false;
}
}

int CLIProcessOptions(CLIOptions& options, const std::vector<RGBController*>& devices)
{
    options.has_device     = false;
    options.profile_loaded = false;
    const std::vector<std::string>& args = saved_arguments;

    for(size_t i = 1; i < args.size(); i++)
    {
        const std::string& option   = args[i];
        std::string        argument = ArgumentAfter(args, i);

        if(const PostOption* entry = FindPostOption(option))
        {
            if(entry->handler == ParseDevice)
            {
                MovePendingIntoDevices(options);
            }
            PostPass pass{options, devices, argument};
            Step     step = entry->handler(pass);
            if(step == Step::Refused)
            {
                return 1;
            }
            if(step == Step::List)
            {
                RequestExit(0);
                return 0;
            }
            if(entry->takes_argument)
            {
                i++;
            }
            continue;
        }
        if(const PreOption* entry = FindPreOption(option))
        {
            if(entry->takes_argument)
            {
                i++;
            }
            continue;
        }
        Print("Error: Invalid option: " + option);
        return 1;
    }
    MovePendingIntoDevices(options);

    if(options.has_device)
    {
        for(size_t p = 0; p < options.devices.size(); p++)
        {
            if(!options.devices[p].has_option)
            {
                Print("Error: Device " + std::to_string(p) + " specified, but neither mode nor color given");
                return 1;
            }
        }
    }
    return 0;
}

bool CLIValidateOptions(const CLIOptions& options, const std::vector<RGBController*>& devices)
{
    CLIOptions planned     = options;
    planned.profile_loaded = !options.profiles_to_load.empty();
    for(const CLIDeviceOptions& entry : EntriesToApply(planned, devices))
    {
        RGBController* device = devices[entry.device];
        if(device->GetModeCount() == 0)
        {
            Print("Error: Device " + std::to_string(entry.device) + " has no modes");
            return false;
        }
        if(!ColorCountFits(entry, device, CLIFindMode(entry, device), true))
        {
            return false;
        }
    }
    return true;
}

int CLIFindMode(const CLIDeviceOptions& entry, RGBController* device, bool report)
{
    int count = static_cast<int>(device->GetModeCount());
    if(entry.mode.empty())
    {
        int active = device->GetActiveMode();
        return active >= 0 && active < count ? active : 0;
    }
    for(int i = 0; i < count; i++)
    {
        if(EqualsIgnoreCase(device->GetModeName(i), entry.mode))
        {
            return i;
        }
    }
    if(report)
    {
        Print("Error: Mode '" + entry.mode + "' not available for device '" + device->GetDisplayName() + "'");
    }
    return 0;
}

bool CLIApplyOptions(const CLIDeviceOptions& entry, const std::vector<RGBController*>& devices)
{
    if(entry.device < 0 || static_cast<size_t>(entry.device) >= devices.size())
    {
        return false;
    }
    RGBController* device = devices[entry.device];
    if(device->GetModeCount() == 0)
    {
        return false;
    }
    // The mode's name was reported when the options were checked.
    int mode = CLIFindMode(entry, device, false);
    if(!ColorCountFits(entry, device, mode, true))
    {
        return false;
    }

    if(ProfileManager* profiles = ResourceManager::Get()->GetProfileManager())
    {
        profiles->ClearActiveProfile();
    }
    uint32_t flags = device->GetModeFlags(mode);
    if(UsesRandomColors(entry, device, mode))
    {
        device->SetModeColorMode(mode, MODE_COLORS_RANDOM);
    }
    if(flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        device->SetModeBrightness(mode, ScalePercent(device->GetModeBrightnessMin(mode), device->GetModeBrightnessMax(mode),
                                                     entry.brightness));
    }
    if(flags & MODE_FLAG_HAS_SPEED)
    {
        device->SetModeSpeed(mode, ScalePercent(device->GetModeSpeedMin(mode), device->GetModeSpeedMax(mode), entry.speed));
    }

    uint32_t color_mode = device->GetModeColorMode(mode);
    if(color_mode == MODE_COLORS_PER_LED && !entry.colors.empty())
    {
        uint32_t first = 0;
        uint32_t count = static_cast<uint32_t>(device->GetLEDCount());
        if(entry.zone >= 0)
        {
            first = device->GetZoneStartIndex(entry.zone);
            count = device->GetLEDsInZone(entry.zone);
        }
        for(uint32_t k = 0; k < count; k++)
        {
            device->SetColor(first + k, entry.colors[std::min<size_t>(k, entry.colors.size() - 1)]);
        }
    }
    else if(color_mode == MODE_COLORS_MODE_SPECIFIC && !KeepsModeColors(entry))
    {
        device->SetModeColorsCount(mode, entry.colors.size());
        for(size_t k = 0; k < entry.colors.size(); k++)
        {
            device->SetModeColor(mode, static_cast<uint32_t>(k), entry.colors[k]);
        }
    }

    device->SetActiveMode(mode);
    if(color_mode == MODE_COLORS_PER_LED)
    {
        device->UpdateLEDs();
    }
    return true;
}

std::optional<int> CLIRunActions(const std::vector<RGBController*>& devices)
{
    CLIOptions options;
    bool       accepted = CLIProcessOptions(options, devices) == 0;
    if(accepted && requested_exit)
    {
        // A listing: nothing before it is applied.
        return requested_exit;
    }
    if(!accepted || !CLIValidateOptions(options, devices))
    {
        Print("Run `Lumivex --help` for syntax");
        return CLI_EXIT_REFUSED;
    }

    // Every option was accepted: now the devices change.
    int             result   = 0;
    ProfileManager* profiles = ResourceManager::Get()->GetProfileManager();
    for(const std::string& name : options.profiles_to_load)
    {
        WaitForDetection();
        bool loaded = profiles && profiles->LoadProfile(name);
        Print(loaded ? "Profile loaded successfully" : "Profile failed to load");
        options.profile_loaded = loaded;
        if(!loaded)
        {
            result = 1;
            break;
        }
    }
    if(result == 0)
    {
        for(const CLIZoneResize& resize : options.resizes)
        {
            devices[resize.device]->ResizeZone(resize.zone, static_cast<int>(resize.size));
            if(profiles)
            {
                profiles->SaveConfiguration();
            }
        }
        for(const CLIDeviceOptions& entry : EntriesToApply(options, devices))
        {
            if(!CLIApplyOptions(entry, devices))
            {
                result = CLI_EXIT_REFUSED;
            }
        }
        if(!options.save_profile.empty())
        {
            bool saved = profiles && profiles->SaveProfile(options.save_profile);
            if(saved)
            {
                LOG_INFO("[CLI] Profile saved successfully");
            }
            else
            {
                LOG_ERROR("[CLI] Profile saving failed");
                result = 1;
            }
        }
    }

    for(RGBController* device : devices)
    {
        device->WaitForDeviceUpdates();
    }
    if(result != 0)
    {
        return result;
    }
    return std::nullopt;
}

// A joined server sends its devices after the connection: the actions read
// the list once each connected client has them all, or at the deadline with
// what has come. A client that is not connected is not waited for.
void WaitForServerLists(ResourceManager* resources)
{
    if(command_line_clients.empty())
    {
        return;
    }
    Clock::time_point deadline = Clock::Now() + std::chrono::milliseconds(CLIENT_LIST_WAIT_MS);
    while(true)
    {
        bool receiving = false;
        for(NetworkClient* client : command_line_clients)
        {
            resources->WithClient(client, [&](NetworkClient* c) {
                receiving = receiving || (c->GetConnected() && !c->GetFullyInitialized());
            });
        }
        if(!receiving)
        {
            break;
        }
        if(Clock::Now() >= deadline)
        {
            LOG_WARNING("[CLI] A server's device list is not complete after %d ms; using the devices received",
                        CLIENT_LIST_WAIT_MS);
            break;
        }
        Clock::SleepMs(CLIENT_LIST_POLL_MS);
    }
    // Devices that came before the client was registered are in no list yet.
    resources->UpdateDeviceList();
}

int CLIPostDetection()
{
    ResourceManager* resources = ResourceManager::Get();
    resources->WaitForDetection();
    WaitForServerLists(resources);
    // Held to the end of the actions: a peer's rescan frees none of them meanwhile.
    ResourceManager::HeldControllers devices = resources->HoldControllers();

    std::optional<int> code = CLIRunActions(devices.list);
    if(code)
    {
        RequestExit(*code);
        return *code;
    }
    return 0;
}

/*---------------------------------------------------------*\
| Listings                                                  |
\*---------------------------------------------------------*/
void CLIListDevices(const std::vector<RGBController*>& devices, bool detailed)
{
    WaitForDetection();
    for(size_t i = 0; i < devices.size(); i++)
    {
        RGBController* device = devices[i];
        Print(std::to_string(i) + ": " + device->GetDisplayName());
        if(!detailed)
        {
            continue;
        }
        Print("  Type:           " + GetDeviceTypeName(device->GetDeviceType()));
        const std::pair<const char*, std::string> strings[] = {
            {"  Description:    ", device->GetDescription()},
            {"  Version:        ", device->GetVersion()},
            {"  Location:       ", device->GetLocation()},
            {"  Serial:         ", device->GetSerial()},
        };
        for(const auto& [label, value] : strings)
        {
            if(!value.empty())
            {
                Print(label + value);
            }
        }
        if(device->GetModeCount() > 0)
        {
            std::string line   = "  Modes:";
            int         active = device->GetActiveMode();
            for(size_t m = 0; m < device->GetModeCount(); m++)
            {
                std::string name = Quoted(device->GetModeName(static_cast<uint32_t>(m)));
                line += " " + (static_cast<int>(m) == active ? "[" + name + "]" : name);
            }
            Print(line);
        }
        if(device->GetZoneCount() > 0)
        {
            std::string line = "  Zones:";
            for(size_t z = 0; z < device->GetZoneCount(); z++)
            {
                line += " " + Quoted(device->GetZoneDisplayName(static_cast<uint32_t>(z)));
            }
            Print(line);
        }
        if(device->GetLEDCount() > 0)
        {
            std::string line = "  LEDs:";
            for(size_t l = 0; l < device->GetLEDCount(); l++)
            {
                line += " " + Quoted(device->GetLEDName(static_cast<uint32_t>(l)));
            }
            Print(line);
        }
        Print("");
    }
}

void CLIListProfiles()
{
    WaitForDetection();
    ProfileManager* profiles = ResourceManager::Get()->GetProfileManager();
    if(!profiles)
    {
        return;
    }
    std::string              active = profiles->GetActiveProfile();
    std::vector<std::string> names  = profiles->GetProfileList();
    for(size_t i = 0; i < names.size(); i++)
    {
        std::string marker = names[i] == active ? "*" : (active.empty() ? "" : " ");
        Print(marker + std::to_string(i) + ": " + names[i]);
    }
}

/*---------------------------------------------------------*\
| Colours                                                   |
\*---------------------------------------------------------*/
bool CLIParseColors(const std::string& text, CLIDeviceOptions& entry)
{
    const std::vector<CLIColorName>& names = CLIColorNames();
    static std::mt19937              random_engine(static_cast<uint32_t>(std::time(nullptr)));

    size_t start = 0;
    while(start <= text.size())
    {
        size_t      comma = text.find(',', start);
        std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if(piece.empty())
        {
            break;
        }
        std::optional<uint32_t> value;
        if(piece == "random")
        {
            entry.random_colors = true;
            std::uniform_int_distribution<size_t> pick(1, names.size() - 1);
            value = names[pick(random_engine)].value;
        }
        for(size_t n = 0; !value && n < names.size(); n++)
        {
            if(EqualsIgnoreCase(piece, names[n].name))
            {
                value = names[n].value;
            }
        }
        if(!value && piece.size() == 6
           && piece.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
        {
            value = static_cast<uint32_t>(std::strtoul(piece.c_str(), nullptr, 16));
        }
        if(value)
        {
            entry.colors.push_back(ToRGBColor((*value >> 16) & 0xFF, (*value >> 8) & 0xFF, *value & 0xFF));
        }
        else
        {
            Print("Error: Unknown color: '" + piece + "', skipping.");
        }
        if(comma == std::string::npos)
        {
            break;
        }
        start = comma + 1;
    }
    return !entry.colors.empty();
}

const std::vector<CLIColorName>& CLIColorNames()
{
    // The CSS named colours without rebeccapurple, black first, plus one of our own.
    static const std::vector<CLIColorName> names = {
        {0x000000, "black"}, {0xF0F8FF, "aliceblue"}, {0xFAEBD7, "antiquewhite"}, {0x00FFFF, "aqua"},
        {0x7FFFD4, "aquamarine"}, {0xF0FFFF, "azure"}, {0xF5F5DC, "beige"}, {0xFFE4C4, "bisque"},
        {0xFFEBCD, "blanchedalmond"}, {0x0000FF, "blue"}, {0x8A2BE2, "blueviolet"}, {0xA52A2A, "brown"},
        {0xDEB887, "burlywood"}, {0x5F9EA0, "cadetblue"}, {0x7FFF00, "chartreuse"}, {0xD2691E, "chocolate"},
        {0xFF7F50, "coral"}, {0x6495ED, "cornflowerblue"}, {0xFFF8DC, "cornsilk"}, {0xDC143C, "crimson"},
        {0x00FFFF, "cyan"}, {0x00008B, "darkblue"}, {0x008B8B, "darkcyan"}, {0xB8860B, "darkgoldenrod"},
        {0xA9A9A9, "darkgray"}, {0x006400, "darkgreen"}, {0xA9A9A9, "darkgrey"}, {0xBDB76B, "darkkhaki"},
        {0x8B008B, "darkmagenta"}, {0x556B2F, "darkolivegreen"}, {0xFF8C00, "darkorange"}, {0x9932CC, "darkorchid"},
        {0x8B0000, "darkred"}, {0xE9967A, "darksalmon"}, {0x8FBC8F, "darkseagreen"}, {0x483D8B, "darkslateblue"},
        {0x2F4F4F, "darkslategray"}, {0x2F4F4F, "darkslategrey"}, {0x00CED1, "darkturquoise"}, {0x9400D3, "darkviolet"},
        {0xFF1493, "deeppink"}, {0x00BFFF, "deepskyblue"}, {0x696969, "dimgray"}, {0x696969, "dimgrey"},
        {0x1E90FF, "dodgerblue"}, {0x4000FF, "electricultramarine"}, {0xB22222, "firebrick"}, {0xFFFAF0, "floralwhite"},
        {0x228B22, "forestgreen"}, {0xFF00FF, "fuchsia"}, {0xDCDCDC, "gainsboro"}, {0xF8F8FF, "ghostwhite"},
        {0xFFD700, "gold"}, {0xDAA520, "goldenrod"}, {0x808080, "gray"}, {0x008000, "green"},
        {0xADFF2F, "greenyellow"}, {0x808080, "grey"}, {0xF0FFF0, "honeydew"}, {0xFF69B4, "hotpink"},
        {0xCD5C5C, "indianred"}, {0x4B0082, "indigo"}, {0xFFFFF0, "ivory"}, {0xF0E68C, "khaki"},
        {0xE6E6FA, "lavender"}, {0xFFF0F5, "lavenderblush"}, {0x7CFC00, "lawngreen"}, {0xFFFACD, "lemonchiffon"},
        {0xADD8E6, "lightblue"}, {0xF08080, "lightcoral"}, {0xE0FFFF, "lightcyan"}, {0xFAFAD2, "lightgoldenrodyellow"},
        {0xD3D3D3, "lightgray"}, {0x90EE90, "lightgreen"}, {0xD3D3D3, "lightgrey"}, {0xFFB6C1, "lightpink"},
        {0xFFA07A, "lightsalmon"}, {0x20B2AA, "lightseagreen"}, {0x87CEFA, "lightskyblue"}, {0x778899, "lightslategray"},
        {0x778899, "lightslategrey"}, {0xB0C4DE, "lightsteelblue"}, {0xFFFFE0, "lightyellow"}, {0x00FF00, "lime"},
        {0x32CD32, "limegreen"}, {0xFAF0E6, "linen"}, {0xFF00FF, "magenta"}, {0x800000, "maroon"},
        {0x66CDAA, "mediumaquamarine"}, {0x0000CD, "mediumblue"}, {0xBA55D3, "mediumorchid"}, {0x9370DB, "mediumpurple"},
        {0x3CB371, "mediumseagreen"}, {0x7B68EE, "mediumslateblue"}, {0x00FA9A, "mediumspringgreen"},
        {0x48D1CC, "mediumturquoise"}, {0xC71585, "mediumvioletred"}, {0x191970, "midnightblue"}, {0xF5FFFA, "mintcream"},
        {0xFFE4E1, "mistyrose"}, {0xFFE4B5, "moccasin"}, {0xFFDEAD, "navajowhite"}, {0x000080, "navy"},
        {0xFDF5E6, "oldlace"}, {0x808000, "olive"}, {0x6B8E23, "olivedrab"}, {0xFFA500, "orange"},
        {0xFF4500, "orangered"}, {0xDA70D6, "orchid"}, {0xEEE8AA, "palegoldenrod"}, {0x98FB98, "palegreen"},
        {0xAFEEEE, "paleturquoise"}, {0xDB7093, "palevioletred"}, {0xFFEFD5, "papayawhip"}, {0xFFDAB9, "peachpuff"},
        {0xCD853F, "peru"}, {0xFFC0CB, "pink"}, {0xDDA0DD, "plum"}, {0xB0E0E6, "powderblue"},
        {0x800080, "purple"}, {0xFF0000, "red"}, {0xBC8F8F, "rosybrown"}, {0x4169E1, "royalblue"},
        {0x8B4513, "saddlebrown"}, {0xFA8072, "salmon"}, {0xF4A460, "sandybrown"}, {0x2E8B57, "seagreen"},
        {0xFFF5EE, "seashell"}, {0xA0522D, "sienna"}, {0xC0C0C0, "silver"}, {0x87CEEB, "skyblue"},
        {0x6A5ACD, "slateblue"}, {0x708090, "slategray"}, {0x708090, "slategrey"}, {0xFFFAFA, "snow"},
        {0x00FF7F, "springgreen"}, {0x4682B4, "steelblue"}, {0xD2B48C, "tan"}, {0x008080, "teal"},
        {0xD8BFD8, "thistle"}, {0xFF6347, "tomato"}, {0x40E0D0, "turquoise"}, {0xEE82EE, "violet"},
        {0xF5DEB3, "wheat"}, {0xFFFFFF, "white"}, {0xF5F5F5, "whitesmoke"}, {0xFFFF00, "yellow"},
        {0x9ACD32, "yellowgreen"},
    };
    return names;
}
