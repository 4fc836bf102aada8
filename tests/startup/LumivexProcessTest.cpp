// The built program run as a child process: exit codes and printed texts of
// the command line. Every run that gets as far as the resource manager has
// --nodetect, so no run touches hardware (the demo run detects with every
// detector but the demo's switched off); all files go to temporary
// directories (configuration, XDG directories, HOME).
#include "Backstop.h"
#include "BuildInfo.h"
#include "NetworkServer.h"
#include "FamilyDetection.h"
#include "HttpFake.h"
#include "InstanceGuard.h"
#include "JsonText.h"
#include "LoopbackAddress.h"
#include "NetnsChild.h"
#include "RunApplication.h"
#include "TempConfigDir.h"
#include "cli.h"
#include "startup.h"

#include <QLibraryInfo>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
constexpr int RUN_TIMEOUT_MS = ChildBackstopMs(30000);

struct ChildResult
{
    bool        exited = false;   // false: killed at the time-out
    int         code   = -1;
    std::string output;           // standard output and standard error
};

// One run of the program with a clean environment of its own.
class LumivexChild
{
public:
    // Two children of the same `dirs` share the runtime directory; each needs an output file of its own.
    // `extra_env` entries replace the inherited ones and the defaults below; a
    // `working_dir` is the program's current directory. A `stdout_fd` takes the
    // standard output in place of the output file, which keeps standard error.
    LumivexChild(const TempConfigDir& dirs, const std::vector<std::string>& args, const std::string& exe = LUMIVEX_EXE,
                 const std::vector<std::string>& extra_env = {}, const std::string& output_name = "output.txt",
                 const std::string& working_dir = "", int stdout_fd = -1)
    {
        std::filesystem::create_directories(dirs.File("cfg"));
        std::filesystem::create_directories(dirs.File("run"));
        ::chmod(dirs.File("run").c_str(), 0700);
        output_path = dirs.File(output_name).string();

        std::vector<std::string> argv = {exe};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env;
        for(char** e = environ; *e; e++)
        {
            std::string entry = *e;
            std::string key   = entry.substr(0, entry.find('='));
            static const char* const dropped[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "NOTIFY_SOCKET",
                                                  "HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "QT_SCALE_FACTOR"};
            bool replaced = std::any_of(extra_env.begin(), extra_env.end(),
                                        [&](const std::string& extra) { return extra.rfind(key + "=", 0) == 0; });
            if(!replaced && std::find(std::begin(dropped), std::end(dropped), key) == std::end(dropped))
            {
                env.push_back(entry);
            }
        }
        const std::string defaults[] = {"HOME=" + dirs.File("home").string(), "XDG_CONFIG_HOME=" + dirs.File("xdg").string(),
                                        "XDG_RUNTIME_DIR=" + dirs.File("run").string()};
        for(const std::string& entry : defaults)
        {
            const std::string key = entry.substr(0, entry.find('=') + 1);
            if(std::none_of(extra_env.begin(), extra_env.end(), [&](const std::string& e) { return e.rfind(key, 0) == 0; }))
            {
                env.push_back(entry);
            }
        }
        env.insert(env.end(), extra_env.begin(), extra_env.end());

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if(stdout_fd >= 0)
        {
            posix_spawn_file_actions_addopen(&actions, 2, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
        }
        else
        {
            posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
        if(!working_dir.empty())
        {
            posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());
        }
        std::vector<char*> c_argv = Pointers(argv);
        std::vector<char*> c_env  = Pointers(env);
        if(::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, c_argv.data(), c_env.data()) != 0)
        {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }

    ~LumivexChild()
    {
        if(pid > 0)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    bool Started() const { return pid > 0; }
    void Signal(int signal) { ::kill(pid, signal); }

    // Whether the program has ended; a zombie counts, it is reaped in Wait.
    bool Ended()
    {
        siginfo_t info = {};
        return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
    }

    ChildResult Wait(int timeout_ms = RUN_TIMEOUT_MS)
    {
        ChildResult result;
        auto        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        int         status   = 0;
        while(pid > 0)
        {
            pid_t done = ::waitpid(pid, &status, WNOHANG);
            if(done == pid)
            {
                pid           = -1;
                result.exited = WIFEXITED(status);
                result.code   = result.exited ? WEXITSTATUS(status) : -1;
                break;
            }
            if(std::chrono::steady_clock::now() >= deadline)
            {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(output_path, std::ios::binary);
        result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return result;
    }

private:
    static std::vector<char*> Pointers(std::vector<std::string>& strings)
    {
        std::vector<char*> pointers;
        for(std::string& s : strings)
        {
            pointers.push_back(s.data());
        }
        pointers.push_back(nullptr);
        return pointers;
    }

    pid_t       pid = -1;
    std::string output_path;
};

ChildResult RunLumivex(const TempConfigDir& dirs, std::vector<std::string> args)
{
    // A program running beside the tests serves the default port: these
    // starts stay local.
    std::vector<std::string> full = {"--config", dirs.File("cfg").string(), "--noautoconnect"};
    full.insert(full.end(), args.begin(), args.end());
    LumivexChild child(dirs, full);
    EXPECT_TRUE(child.Started());
    return child.Wait();
}

std::string Joined(const std::vector<std::string>& args)
{
    std::string text;
    for(const std::string& a : args)
    {
        text += a + " ";
    }
    return text;
}

struct CommandCase
{
    std::vector<std::string> args;
    int                      exit_code;
    std::vector<std::string> printed;       // each must appear
    bool                     help_printed;
};

const std::string HELP_FIRST_LINE   = "Lumivex 3.0.3, an open-source RGB control utility";
const std::string SYNTAX_HINT       = "Run `Lumivex --help` for syntax";
constexpr int     REFUSED_EXIT_CODE = 255;   // exit(-1)
}

TEST(LumivexProcessTest, CommandLineTable)
{
    TempConfigDir dirs;
    dirs.WriteFile("a-file", "x");
    std::string file = dirs.File("a-file").string();

    const CommandCase cases[] = {
        // Help and version end the start at once.
        {{"-h"}, 0, {"Usage: Lumivex (--device [--mode] [--color])..."}, true},
        {{"--version"}, 0, {"Lumivex 3.0.3, for controlling RGB lighting.\n", std::string("  Git Commit ID\t\t ") + LUMIVEX_GIT_COMMIT}, false},
        {{"-V"}, 0, {"  Version:\t\t 3.0.3\n"}, false},
        // Usage errors of the first pass: message, help, a failure status.
        {{"--server-port", "80"}, 1, {"Error: Port out of range: 80 (1024-65535)"}, true},
        {{"--server-port", "none"}, 1, {"Error: Invalid data in --server-port argument (expected a number in range 1024-65535)"}, true},
        {{"--server-port", "99999999999"}, 1, {"Error: Invalid data in --server-port argument"}, true},
        {{"--server-port"}, 1, {"Error: Missing argument for --server-port"}, true},
        {{"--server-host"}, 1, {"Error: Missing argument for --server-host"}, true},
        {{"--loglevel", "7"}, 1, {"[CLI] LogLevel out of range: 7 (0-6)"}, true},
        {{"--loglevel", "loud"}, 1, {"[CLI] Invalid loglevel"}, true},
        {{"--loglevel"}, 1, {"[CLI] Missing argument for --loglevel"}, true},
        {{"--config", file}, 1, {"[CLI] '" + file + "' is not a valid directory"}, true},
        {{"--config"}, 1, {"[CLI] Missing argument for --config"}, true},
        {{"--client", "127.0.0.1:port"}, 1, {"Error: Invalid port in --client argument"}, true},
        {{"--autostart-enable"}, 1, {"Error: Missing argument for --autostart-enable"}, true},
        // Start at login goes on with the start; nothing is enabled in the fresh XDG directory.
        {{"--autostart-check", "--nodetect"}, 0, {"Autostart is disabled."}, false},
        // The second pass without devices.
        {{"--nodetect", "-l"}, 0, {}, false},
        {{"--nodetect", "-lp"}, 0, {}, false},
        {{"--nodetect", "-d", "0", "-c", "red"}, REFUSED_EXIT_CODE, {"Error: Empty device ID", SYNTAX_HINT}, false},
        {{"--nodetect", "-d", "keyboard", "-c", "red"}, REFUSED_EXIT_CODE, {"Error: Cannot find device \"keyboard\"", SYNTAX_HINT}, false},
        {{"--nodetect", "-c", ",red"}, REFUSED_EXIT_CODE, {"Error: Invalid color value: ,red"}, false},
        {{"--nodetect", "-c", "red,nocolor"}, 0, {"Error: Unknown color: 'nocolor', skipping."}, false},
        {{"--nodetect", "-m"}, REFUSED_EXIT_CODE, {"Error: --mode passed with no argument"}, false},
        {{"--nodetect", "-b"}, REFUSED_EXIT_CODE, {"Error: --brightness passed with no argument"}, false},
        {{"--nodetect", "-s", "fast"}, REFUSED_EXIT_CODE, {"Error: Invalid speed value: fast"}, false},
        {{"--nodetect", "-sz", "4"}, REFUSED_EXIT_CODE, {"Error: No devices for size \"4\" (specify --device and --zone first)"}, false},
        {{"--nodetect", "-sz", "four"}, REFUSED_EXIT_CODE, {"Error: Invalid size \"four\""}, false},
        {{"--nodetect", "-sz", "-2"}, REFUSED_EXIT_CODE, {"Error: New size is out of range"}, false},
        {{"--nodetect", "--bogus"}, REFUSED_EXIT_CODE, {"Error: Invalid option: --bogus"}, false},
        {{"--nodetect", "-sp", "../outside"}, REFUSED_EXIT_CODE, {"Error: Invalid profile name: ../outside"}, false},
        {{"--nodetect", "-p", "missing"}, 1, {"Profile failed to load"}, false},
        // Options of the first pass are skipped by the second, with their arguments.
        {{"--nodetect", "--loglevel", "warning", "--print-source", "-c", "red"}, 0, {}, false},
        // A window start without a display says so and fails.
        {{"--nodetect"}, 1, {NO_DISPLAY_MESSAGE}, false},
        {{"--startminimized", "--nodetect", "-c", "red"}, 1, {NO_DISPLAY_MESSAGE}, false},
        {{"--restart-after-settings"}, 1, {NO_DISPLAY_MESSAGE}, false},
    };

    for(const CommandCase& c : cases)
    {
        SCOPED_TRACE(Joined(c.args));
        ChildResult result = RunLumivex(dirs, c.args);
        ASSERT_TRUE(result.exited) << result.output;
        EXPECT_EQ(result.code, c.exit_code) << result.output;
        for(const std::string& text : c.printed)
        {
            EXPECT_NE(result.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << result.output;
        }
        EXPECT_EQ(result.output.find(HELP_FIRST_LINE) != std::string::npos, c.help_printed) << result.output;
        if(c.args.back() != "--bogus")
        {
            EXPECT_EQ(result.output.find("Error: Invalid option"), std::string::npos) << result.output;
        }
    }
}

// Every file and directory below a root, as paths relative to it.
std::set<std::string> TreeBelow(const std::filesystem::path& root)
{
    std::set<std::string> entries;
    std::error_code       ec;
    for(std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    {
        entries.insert(std::filesystem::relative(it->path(), root).string());
    }
    return entries;
}

TEST(LumivexProcessTest, StartsThatEndInTheFirstPassTouchNoFile)
{
    struct Case
    {
        std::vector<std::string> args;
        int                      exit_code;
        std::string              printed;
    } cases[] = {
        {{"--help"}, 0, HELP_FIRST_LINE},
        {{"-V"}, 0, "Lumivex 3.0.3, for controlling RGB lighting."},
        {{"--bogus"}, REFUSED_EXIT_CODE, "Error: Invalid option: --bogus\n" + SYNTAX_HINT},
        {{"-c", "red", "--nodetect", "--bogus", "-l"}, REFUSED_EXIT_CODE, "Error: Invalid option: --bogus"},
        {{"--server-port", "80"}, 1, "Error: Port out of range: 80"},
    };
    // A copy of the program in a directory of its own: "config" would appear beside it.
    TempConfigDir   program;
    std::error_code linked;
    std::filesystem::create_hard_link(LUMIVEX_EXE, program.File("Lumivex"), linked);
    if(linked)
    {
        std::filesystem::copy_file(LUMIVEX_EXE, program.File("Lumivex"));
    }
    for(const Case& c : cases)
    {
        SCOPED_TRACE(Joined(c.args));
        TempConfigDir dirs;
        for(const char* dir : {"home", "xdg"})
        {
            std::filesystem::create_directories(dirs.File(dir));
        }
        LumivexChild child(dirs, c.args, program.File("Lumivex").string());
        ASSERT_TRUE(child.Started());
        ChildResult result = child.Wait();
        ASSERT_TRUE(result.exited) << result.output;
        EXPECT_EQ(result.code, c.exit_code) << result.output;
        EXPECT_NE(result.output.find(c.printed), std::string::npos) << result.output;
        EXPECT_EQ(TreeBelow(program.Path()), std::set<std::string>{"Lumivex"});
        EXPECT_EQ(TreeBelow(dirs.File("home")), std::set<std::string>{});
        EXPECT_EQ(TreeBelow(dirs.File("xdg")), std::set<std::string>{});
        EXPECT_EQ(TreeBelow(dirs.File("cfg")), std::set<std::string>{});
    }
}

// A runtime folder that does not exist leaves the program without a private
// directory; its start still puts no record in the current folder.
TEST(LumivexProcessTest, AStartWithoutItsRuntimeFolderLeavesNoFileInTheCurrentFolder)
{
    TempConfigDir dirs;
    std::filesystem::create_directories(dirs.File("cwd"));
    LumivexChild child(dirs, {"--help"}, LUMIVEX_EXE, {"XDG_RUNTIME_DIR=" + dirs.File("missing/run").string()}, "output.txt",
                       dirs.File("cwd").string());
    ASSERT_TRUE(child.Started());
    ChildResult result = child.Wait();
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.code, 0) << result.output;
    EXPECT_EQ(TreeBelow(dirs.File("cwd")), std::set<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(dirs.File("missing")));
}

TEST(LumivexProcessTest, HelpTextIsPrintedWhole)
{
    TempConfigDir dirs;
    ChildResult   result = RunLumivex(dirs, {"--help"});
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.output, CLIHelpText() + "\n");
    EXPECT_NE(CLIHelpText().find("-c,  --color [random | FFFFF,00AAFF ...] Sets colors on each device directly"),
              std::string::npos);
    EXPECT_NE(CLIHelpText().find("\n" + std::string(43, ' ') + "Must be specified after specifying a device\n"),
              std::string::npos);
}

TEST(LumivexProcessTest, ProfilesSavedListedAndLoaded)
{
    TempConfigDir dirs;
    ChildResult   saved = RunLumivex(dirs, {"--nodetect", "-sp", "Evening"});
    ASSERT_TRUE(saved.exited);
    EXPECT_EQ(saved.code, 0) << saved.output;
    EXPECT_TRUE(dirs.Exists("cfg/profiles/Evening.json"));

    ChildResult listed = RunLumivex(dirs, {"--nodetect", "-lp"});
    EXPECT_EQ(listed.code, 0);
    EXPECT_NE(listed.output.find("0: Evening\n"), std::string::npos) << listed.output;

    ChildResult loaded = RunLumivex(dirs, {"--nodetect", "-p", "Evening"});
    EXPECT_EQ(loaded.code, 0);
    EXPECT_NE(loaded.output.find("Profile loaded successfully"), std::string::npos) << loaded.output;
}

TEST(LumivexProcessTest, OddEntriesOfTheConfigurationDirectoryDoNotStopTheStart)
{
    TempConfigDir dirs;
    dirs.WriteFile("cfg/profiles/Evening.json", R"({"profile_name": "Evening"})");
    dirs.WriteFile("cfg/profiles/x.json/inner", "x");
    dirs.WriteFile("cfg/profiles/Evening.json.a1B2c3", R"({"profile_name": "Evening"})");
    dirs.WriteFile("cfg/profiles/.lumivex-save-a1B2c3", R"({"profile_name": "Evening")");
    dirs.WriteFile("cfg/.lumivex-save-Zz9Yy8", "{");
    ASSERT_EQ(::mkfifo(dirs.File("cfg/Configuration.json").c_str(), 0600), 0);

    ChildResult listed = RunLumivex(dirs, {"--nodetect", "-lp"});
    ASSERT_TRUE(listed.exited) << listed.output;
    EXPECT_EQ(listed.code, 0) << listed.output;
    EXPECT_NE(listed.output.find("0: Evening\n"), std::string::npos) << listed.output;
    EXPECT_EQ(listed.output.find("1: "), std::string::npos) << listed.output;
    EXPECT_FALSE(dirs.Exists("cfg/profiles/.lumivex-save-a1B2c3"));
    EXPECT_FALSE(dirs.Exists("cfg/.lumivex-save-Zz9Yy8"));

    // A name whose file holds another profile is refused, not overwritten.
    ChildResult clash = RunLumivex(dirs, {"--nodetect", "-sp", "Evening?"});
    ASSERT_TRUE(clash.exited) << clash.output;
    EXPECT_EQ(clash.code, 1) << clash.output;
    EXPECT_EQ(dirs.ReadFile("cfg/profiles/Evening.json"), R"({"profile_name": "Evening"})");
}

namespace
{
bool Accepts(uint16_t port)
{
    int         fd   = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family      = AF_INET;
    addr.sin_port        = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return ok;
}

// Whether this build's network server can listen at all.
bool ServerCanListen(uint16_t port)
{
    NetworkServer server;
    server.SetHost("127.0.0.1");
    server.SetPort(port);
    server.StartServer();
    bool online = server.GetOnline();
    server.StopServer();
    return online;
}
}

// SIGTERM, Ctrl-C (SIGINT) and the terminal going away (SIGHUP) all end the
// server through its own stop.
TEST(LumivexProcessTest, ServerRunsUntilAStopSignalOrFailsWhenItNeverCameUp)
{
    for(int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        SCOPED_TRACE(signal);
        uint16_t port = FreeTcpPort();
        ASSERT_GE(port, 1024);
        bool          listens = ServerCanListen(port);
        TempConfigDir dirs;
        LumivexChild  child(dirs, {"--config", dirs.File("cfg").string(), "--nodetect", "--server", "--server-host",
                                  "127.0.0.1", "--server-port", std::to_string(port)});
        ASSERT_TRUE(child.Started());

        if(!listens)
        {
            ChildResult result = child.Wait();
            ASSERT_TRUE(result.exited) << result.output;
            EXPECT_EQ(result.code, 1) << "a server that never came up is a failure\n" << result.output;
            return;
        }

        bool serving = false;
        WaitUntil([&] { return (serving = Accepts(port)) || child.Ended(); }, ChildBackstopMs(),
                  std::chrono::milliseconds(50));
        ASSERT_TRUE(serving) << child.Wait(1000).output;
        child.Signal(signal);
        ChildResult result = child.Wait(ChildBackstopMs());
        ASSERT_TRUE(result.exited) << result.output;
        EXPECT_EQ(result.code, 0) << result.output;
    }
}

namespace
{
int RunDemoConfigScript(const std::filesystem::path& dir)
{
    std::string command = "bash '" LUMIVEX_SOURCE_DIR "/scripts/demo-config.sh' '" + dir.string() + "' >/dev/null 2>&1";
    int         status  = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the demo settings with only the demo's detector on: nothing else may
// talk to anything. The bus detectors have no switch: they still open the
// /dev/i2c-* adapters, but with every device detector off nothing is sent on them.
bool OnlyDemoDetector(const TempConfigDir& dirs, const std::string& file, const std::string& demo_text)
{
    nlohmann::json settings;
    if(!TryParseJson(demo_text, settings))
    {
        return false;
    }
    nlohmann::json switches = nlohmann::json::object();
    for(const std::string& name : RegisteredDetectorNames())
    {
        if(name != "Debug Controllers")
        {
            switches[name] = false;
        }
    }
    settings["Detectors"] = {{"detectors", switches}};
    dirs.WriteFile(file, settings.dump(4));
    return !switches.empty();
}

// The text of every log file the program wrote under `dir`.
std::string LogText(const std::filesystem::path& dir)
{
    std::string text;
    std::error_code error;
    for(const auto& entry : std::filesystem::recursive_directory_iterator(dir, error))
    {
        if(entry.is_regular_file() && entry.path().extension() == ".log")
        {
            text += FileText(entry.path());
        }
    }
    return text;
}

// Every entry of a directory tree with its contents.
std::map<std::string, std::string> TreeContents(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> entries;
    for(const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    {
        entries[entry.path().string()] = entry.is_regular_file() ? FileText(entry.path()) : "";
    }
    return entries;
}
}

// A new demo run takes the demo devices afresh and keeps the interface
// settings of the last one: its "UserInterface" section and the window's language.
TEST(LumivexProcessTest, DemoConfigurationKeepsTheInterfaceSettings)
{
    const std::filesystem::path demo_file = std::filesystem::path(LUMIVEX_SOURCE_DIR) / "demo" / "Lumivex.json";
    nlohmann::json              demo;
    ASSERT_TRUE(TryParseJson(FileText(demo_file), demo));
    TempConfigDir               dirs;
    const std::filesystem::path copy = dirs.File("demo-config");
    const struct
    {
        const char*    what;
        nlohmann::json last_run;
        nlohmann::json kept;
    } cases[] = {
        { "language and interface kept, the rest dropped",
          { { "DebugDevices", { { "devices", nlohmann::json::array() } } },
            { "Kervani", { { "language", "en" }, { "disabled_devices", { "Demo Mouse Location String" } } } },
            { "UserInterface", { { "compact_tabs", true } } },
            { "Detectors", { { "detectors", { { "Debug Controllers", false } } } } } },
          { { "Kervani", { { "language", "en" } } }, { "UserInterface", { { "compact_tabs", true } } } } },
        { "wrong types keep nothing", { { "Kervani", { { "language", 3 } } }, { "UserInterface", "x" } },
          nlohmann::json::object() },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(RunDemoConfigScript(copy), 0);
        dirs.WriteFile("demo-config/Lumivex.json", c.last_run.dump(4));
        ASSERT_EQ(RunDemoConfigScript(copy), 0);
        nlohmann::json now;
        ASSERT_TRUE(TryParseJson(FileText(copy / "Lumivex.json"), now));
        nlohmann::json expected = demo;
        expected.update(c.kept);
        EXPECT_EQ(now, expected);
    }
    // A settings file that does not parse keeps nothing.
    dirs.WriteFile("demo-config/Lumivex.json", "{not json");
    ASSERT_EQ(RunDemoConfigScript(copy), 0);
    EXPECT_EQ(FileText(copy / "Lumivex.json"), FileText(demo_file));
}

TEST(LumivexProcessTest, DemoConfigurationListsTheDemoDevices)
{
    const std::filesystem::path demo_file  = std::filesystem::path(LUMIVEX_SOURCE_DIR) / "demo" / "Lumivex.json";
    const std::string           demo_text  = FileText(demo_file);
    const auto                  demo_tree  = TreeContents(demo_file.parent_path());
    TempConfigDir               dirs;
    const std::filesystem::path demo_copy = dirs.File("demo-config");

    // The copy script refuses a directory it did not make, and replaces its own.
    std::filesystem::create_directories(dirs.File("foreign"));
    dirs.WriteFile("foreign/keep.txt", "x");
    EXPECT_NE(RunDemoConfigScript(dirs.File("foreign")), 0);
    EXPECT_TRUE(dirs.Exists("foreign/keep.txt"));
    ASSERT_EQ(RunDemoConfigScript(demo_copy), 0);
    dirs.WriteFile("demo-config/stale.txt", "x");
    ASSERT_EQ(RunDemoConfigScript(demo_copy), 0);
    EXPECT_FALSE(dirs.Exists("demo-config/stale.txt"));
    ASSERT_EQ(FileText(demo_copy / "Lumivex.json"), demo_text);

    ASSERT_TRUE(OnlyDemoDetector(dirs, "demo-config/Lumivex.json", demo_text));

    // No connection to a server that may run on this machine: its devices
    // would be listed in place of the demo's.
    LumivexChild child(dirs, {"--config", demo_copy.string(), "--noautoconnect", "-l"});
    ASSERT_TRUE(child.Started());
    ChildResult result = child.Wait();
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.code, 0) << result.output;
    const char* const names[] = {"Demo Keyboard",        "Demo Motherboard", "Demo Graphics Card", "Demo Mouse",
                                 "Demo ARGB Controller", "Demo LED Strip",   "Demo Matrix Panel"};
    for(size_t i = 0; i < std::size(names); i++)
    {
        EXPECT_NE(result.output.find(std::to_string(i) + ": " + names[i] + "\n"), std::string::npos)
            << names[i] << "\n" << result.output;
    }
    EXPECT_EQ(TreeContents(demo_file.parent_path()), demo_tree);
}

// Each signal that ends the session ends the window as its tray's quit does:
// the exit sequence runs once, no page reads a device it shut down, the
// settings are on disk, the instance lock is gone and the exit code is 0. The
// run is in a network namespace of its own, so the window's update check
// reaches nothing outside it.
namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SANITIZED_BUILD = true;
#else
constexpr bool SANITIZED_BUILD = false;
#endif
// The window's last backstop (800 ms after the close) ends it with this code.
constexpr int WINDOW_WATCHDOG_EXIT_CODE = 3;

// An address-sanitized window spends its last 800 ms on the leak scan of a
// whole Qt heap and may meet the backstop under load: the exit code is checked in the
// normal build, the saved state and the exit sequence in both.
std::vector<std::string> WindowChildEnvironment()
{
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen"};
    if(SANITIZED_BUILD)
    {
        env.push_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
    }
    return env;
}

constexpr const char* INSTANCE_LOCK = "run/KervaniRGB/KervaniRGB.instance.lock";

// Waits until the window of `dirs` holds the instance lock, looking often: a
// test that stops it before its window is made acts on the lock.
bool WaitForInstanceLock(const TempConfigDir& dirs, LumivexChild& child)
{
    bool locked = false;
    WaitUntil([&] { return (locked = dirs.Exists(INSTANCE_LOCK)) || child.Ended(); }, ChildBackstopMs(),
              std::chrono::microseconds(500));
    return locked;
}

// Waits until the log in `config` holds `text`.
bool WaitForLogLine(const TempConfigDir& dirs, const std::string& config, const std::string& text, LumivexChild& child)
{
    const auto found = [&] { return LogText(dirs.File(config)).find(text) != std::string::npos; };
    WaitUntil([&] { return found() || child.Ended(); }, ChildBackstopMs(), std::chrono::milliseconds(10));
    return found();
}

// Sends `signal` to the window and waits for its end: the program exits (the
// signal does not kill it) with 0 (a sanitized build may meet the backstop)
// and leaves no instance lock. Returns the log.
std::string SignalWindowAndExpectCleanEnd(const TempConfigDir& dirs, LumivexChild& child, int signal)
{
    child.Signal(signal);
    ChildResult result = child.Wait(ChildBackstopMs());
    std::string log    = LogText(dirs.File("demo"));
    EXPECT_TRUE(result.exited) << "ended by the signal itself\n" << result.output << log;
    if(result.exited && (!SANITIZED_BUILD || result.code != WINDOW_WATCHDOG_EXIT_CODE))
    {
        EXPECT_EQ(result.code, 0) << result.output << log;
    }
    EXPECT_FALSE(dirs.Exists(INSTANCE_LOCK));
    return log;
}
} // namespace

TEST(LumivexProcessTest, WindowEndsCleanlyOnEachTerminationSignal)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the window runs the uninstrumented Qt GUI code, whose hand-overs the thread sanitizer cannot see";
#endif
    const std::string demo_text = FileText(std::filesystem::path(LUMIVEX_SOURCE_DIR) / "demo" / "Lumivex.json");
    for(int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        RunInNetworkNamespace(
            [&] {
                SCOPED_TRACE(signal);
                TempConfigDir dirs;
                std::filesystem::create_directories(dirs.File("demo"));
                ASSERT_TRUE(OnlyDemoDetector(dirs, "demo/Lumivex.json", demo_text));
                LumivexChild child(dirs, {"--gui", "--config", dirs.File("demo").string(), "--noautoconnect"},
                                   LUMIVEX_EXE, WindowChildEnvironment());
                ASSERT_TRUE(child.Started());
                // The first scan has handed the demo's devices to the pages.
                ASSERT_TRUE(WaitForLogLine(dirs, "demo", "device scan finished: devices=7", child))
                    << child.Wait(1000).output;
                std::string log = SignalWindowAndExpectCleanEnd(dirs, child, signal);
                EXPECT_NE(log.find("exit complete: 7 controller(s)"), std::string::npos) << log;
                nlohmann::json saved;
                ASSERT_TRUE(TryParseJson(FileText(dirs.File("demo/Lumivex.json")), saved));
                EXPECT_TRUE(saved.contains("Kervani") && saved["Kervani"].contains("layout")) << saved.dump(2);
            },
            ChildBackstopMs(60000));
    }
}

// The window's end on a stop signal that came before the window existed, or
// while detection waited on a bridge whose link button is not pressed: the
// signal waits for the window, the pass is not waited for, and the window ends
// with 0 before its exit backstop (not by the signal, not with 3).
TEST(LumivexProcessTest, WindowEndsCleanlyOnAnEarlyStopOrDuringASlowLampProbe)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the window runs the uninstrumented Qt GUI code, whose hand-overs the thread sanitizer cannot see";
#endif
    const std::string demo_text = FileText(std::filesystem::path(LUMIVEX_SOURCE_DIR) / "demo" / "Lumivex.json");
    const struct
    {
        const char* what;
        bool        pairing_bridge;
        const char* logged;
    } cases[] = {
        {"a stop before the window exists", false, "exit complete:"},
        {"a stop while a bridge is paired", true, "Gave up waiting for detection: the program ends"},
    };
    for(const auto& c : cases)
    {
        RunInNetworkNamespace(
            [&] {
                SCOPED_TRACE(c.what);
                TempConfigDir dirs;
                std::filesystem::create_directories(dirs.File("demo"));
                ASSERT_TRUE(OnlyDemoDetector(dirs, "demo/Lumivex.json", demo_text));
                // The bridge answers each pairing request at once that its link
                // button is not pressed: the pass pairs for its full 30 s, past
                // every wait of this test, so the window always ends first.
                std::optional<HttpFake> bridge;
                if(c.pairing_bridge)
                {
                    bridge.emplace(80, "127.0.0.1");
                    ASSERT_TRUE(bridge->Running());
                    bridge->Route("POST", "/api",
                                  {200, R"([{"error":{"type":101,"address":"","description":"link button not pressed"}}])"});
                    nlohmann::json settings;
                    ASSERT_TRUE(TryParseJson(FileText(dirs.File("demo/Lumivex.json")), settings));
                    settings["Detectors"]["detectors"]["Philips Hue"] = true;
                    nlohmann::json entry = {{"ip", "127.0.0.1"}, {"mac", "00:17:88:01:02:03"}};
                    settings["PhilipsHueDevices"]["bridges"] = nlohmann::json::array({entry});
                    dirs.WriteFile("demo/Lumivex.json", settings.dump(4));
                }
                LumivexChild child(dirs, {"--gui", "--config", dirs.File("demo").string(), "--noautoconnect"},
                                   LUMIVEX_EXE, WindowChildEnvironment());
                ASSERT_TRUE(child.Started());
                bool ready = false;
                if(c.pairing_bridge)
                {
                    // Pairing has begun.
                    ready = bridge->WaitForRequests(1, ChildBackstopMs());
                }
                else
                {
                    // The instance lock is taken well before the window is made.
                    ready = WaitForInstanceLock(dirs, child);
                }
                ASSERT_TRUE(ready) << child.Wait(1000).output;
                std::string log = SignalWindowAndExpectCleanEnd(dirs, child, SIGTERM);
                EXPECT_NE(log.find(c.logged), std::string::npos) << log;
            },
            ChildBackstopMs(60000));
    }
}

// A second window start while one runs, with a configuration directory of its
// own, says on the terminal and in a message box that the program is already
// open; a stop signal closes the box and it ends with 0. Started minimised it
// ends with 0 without a word. The first copy is not disturbed by either.
TEST(LumivexProcessTest, SecondWindowCopySaysTheProgramIsOpenUnlessStartedMinimised)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the window runs the uninstrumented Qt GUI code, whose hand-overs the thread sanitizer cannot see";
#endif
    const std::string demo_text = FileText(std::filesystem::path(LUMIVEX_SOURCE_DIR) / "demo" / "Lumivex.json");
    const std::string box_shown = "The second-copy message box is shown";
    RunInNetworkNamespace(
        [&] {
            TempConfigDir dirs;
            std::filesystem::create_directories(dirs.File("demo"));
            ASSERT_TRUE(OnlyDemoDetector(dirs, "demo/Lumivex.json", demo_text));
            LumivexChild first(dirs, {"--gui", "--config", dirs.File("demo").string(), "--noautoconnect"}, LUMIVEX_EXE,
                               WindowChildEnvironment());
            ASSERT_TRUE(first.Started());
            ASSERT_TRUE(WaitForInstanceLock(dirs, first)) << first.Wait(1000).output;

            for(bool minimised : {true, false})
            {
                SCOPED_TRACE(minimised ? "--startminimized" : "a plain start");
                const std::string        config = minimised ? "second-minimised" : "second";
                std::vector<std::string> args   = {"--config", dirs.File(config).string(), "--nodetect", "--noautoconnect"};
                if(minimised)
                {
                    args.push_back("--startminimized");
                }
                std::filesystem::create_directories(dirs.File(config));
                LumivexChild second(dirs, args, LUMIVEX_EXE, WindowChildEnvironment(), config + ".txt");
                ASSERT_TRUE(second.Started());
                if(!minimised)
                {
                    ASSERT_TRUE(WaitForLogLine(dirs, config, box_shown, second))
                        << second.Wait(1000).output << LogText(dirs.File(config));
                    second.Signal(SIGTERM);
                }
                ChildResult result = second.Wait(ChildBackstopMs());
                ASSERT_TRUE(result.exited) << result.output;
                EXPECT_EQ(result.code, 0) << result.output;
                EXPECT_EQ(result.output.find(SECOND_COPY_MESSAGE) != std::string::npos, !minimised) << result.output;
                EXPECT_EQ(LogText(dirs.File(config)).find(box_shown) != std::string::npos, !minimised);
                EXPECT_FALSE(first.Ended());
            }
            SignalWindowAndExpectCleanEnd(dirs, first, SIGTERM);
        },
        ChildBackstopMs(60000));
}

namespace
{
// A child's standard output through a pipe of one page. While the test reads
// it the child runs; once the test fills it and stops reading, the child's
// next line of output waits, and it stands where it was until the test reads again.
class OutputPipe
{
public:
    OutputPipe()
    {
        int fds[2] = {-1, -1};
        if(::pipe2(fds, O_CLOEXEC) == 0)
        {
            read_fd  = fds[0];
            write_fd = fds[1];
            ::fcntl(write_fd, F_SETPIPE_SZ, PAGE_BYTES);
        }
    }
    ~OutputPipe()
    {
        for(int fd : {read_fd, write_fd})
        {
            if(fd >= 0)
            {
                ::close(fd);
            }
        }
    }
    OutputPipe(const OutputPipe&)            = delete;
    OutputPipe& operator=(const OutputPipe&) = delete;

    bool Open() const { return read_fd >= 0; }
    int  WriteEnd() const { return write_fd; }

    // Fills what room is left, through a description of its own: the child's
    // stays blocking, so its next write waits rather than fails.
    bool Fill()
    {
        held = true;
        const int fd = ::open(("/proc/self/fd/" + std::to_string(write_fd)).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if(fd < 0)
        {
            return false;
        }
        while(::write(fd, "-", 1) == 1)
        {
        }
        const bool full = errno == EAGAIN;
        ::close(fd);
        return full;
    }
    void Release() { held = false; }

    // Reads what is there now; the text the child printed, the filler left in.
    void ReadSome()
    {
        char    buffer[PAGE_BYTES];
        ssize_t n = ::read(read_fd, buffer, sizeof(buffer));
        if(n > 0)
        {
            text.append(buffer, static_cast<size_t>(n));
        }
    }

    static constexpr int PAGE_BYTES = 4096;
    int                  read_fd    = -1;
    int                  write_fd   = -1;
    bool                 held       = false;
    std::string          text;
};

// Reads every pipe not held until `done` holds; false at the time-out.
bool PumpUntil(std::initializer_list<OutputPipe*> pipes, const std::function<bool()>& done,
               int timeout_ms = ChildBackstopMs())
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while(!done())
    {
        if(std::chrono::steady_clock::now() >= deadline)
        {
            return false;
        }
        std::vector<pollfd>      polled;
        std::vector<OutputPipe*> owners;
        for(OutputPipe* pipe : pipes)
        {
            if(!pipe->held)
            {
                polled.push_back({pipe->read_fd, POLLIN, 0});
                owners.push_back(pipe);
            }
        }
        if(::poll(polled.data(), polled.size(), 20) <= 0)
        {
            continue;
        }
        for(size_t i = 0; i < polled.size(); i++)
        {
            if(polled[i].revents & POLLIN)
            {
                owners[i]->ReadSome();
            }
        }
    }
    return true;
}

// Where the copy holding the instance lock answers: the folder of its socket.
std::optional<std::filesystem::path> InstanceSocketFolder(const TempConfigDir& dirs)
{
    std::error_code error;
    for(const auto& entry : std::filesystem::recursive_directory_iterator(dirs.File("run"), error))
    {
        if(entry.path().filename() == std::string(INSTANCE_GUARD_NAME) + ".sock")
        {
            return entry.path().parent_path();
        }
    }
    return std::nullopt;
}
} // namespace

// A start while the window's exit runs finds the instance socket saying
// "closing" and waits for the closing copy to end, then opens its window; a
// stop signal during that wait ends it at once with 0 and no window, and the
// closing copy goes on undisturbed. A restart after a settings change waits
// for the running copy it replaces, and a stop signal ends that wait the
// same way. The closing copy is held inside its exit by its own output (-v):
// the test stops reading it just after the exit's first line. The later
// start is held before it looks for the lock the same way (-vv prints before
// that), until the first copy is held.
TEST(LumivexProcessTest, AStartWhileTheWindowClosesWaitsForIt)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the window runs the uninstrumented Qt GUI code, whose hand-overs the thread sanitizer cannot see";
#endif
    const std::string demo_text = FileText(std::filesystem::path(LUMIVEX_SOURCE_DIR) / "demo" / "Lumivex.json");
    const struct
    {
        const char* what;
        bool        restart;   // started with --restart-after-settings while the first copy runs on
        bool        stop;      // a stop signal during the wait
        const char* waits;     // the later start's line as its wait begins
    } cases[] = {
        {"the copy ends", false, false, "[InstanceGuard] The running copy is closing"},
        {"a stop during the wait", false, true, "[InstanceGuard] The running copy is closing"},
        {"a stop during the settings restart's wait", true, true, "[startup] The copy this restart replaces still holds"},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RunInNetworkNamespace(
            [&] {
                TempConfigDir dirs;
                std::filesystem::create_directories(dirs.File("demo"));
                std::filesystem::create_directories(dirs.File("second"));
                ASSERT_TRUE(OnlyDemoDetector(dirs, "demo/Lumivex.json", demo_text));
                OutputPipe first_out, second_out;
                ASSERT_TRUE(first_out.Open() && second_out.Open());
                LumivexChild first(dirs, {"--gui", "--config", dirs.File("demo").string(), "--noautoconnect", "-v"},
                                   LUMIVEX_EXE, WindowChildEnvironment(), "first.txt", "", first_out.WriteEnd());
                ASSERT_TRUE(first.Started());
                const auto printed = [](const OutputPipe& out, const char* line) {
                    return [&out, line] { return out.text.find(line) != std::string::npos; };
                };
                ASSERT_TRUE(PumpUntil({&first_out}, printed(first_out, "[Kervani] device scan finished: devices=7"),
                                      ChildBackstopMs(30000)))
                    << first_out.text << first.Wait(1000).output;

                // Held at its first line, before it looks for the lock.
                ASSERT_TRUE(second_out.Fill());
                std::vector<std::string> second_args = {"--config", dirs.File("second").string(), "--nodetect",
                                                        "--noautoconnect", "-vv"};
                if(c.restart)
                {
                    second_args.push_back("--restart-after-settings");
                }
                LumivexChild second(dirs, second_args, LUMIVEX_EXE, WindowChildEnvironment(), "second.txt", "",
                                    second_out.WriteEnd());
                ASSERT_TRUE(second.Started());

                if(!c.restart)
                {
                    // The exit saves the settings once it has begun; then the copy is held.
                    first.Signal(SIGTERM);
                    ASSERT_TRUE(PumpUntil({&first_out}, printed(first_out, "[Settings] exit auto_start=")))
                        << first_out.text << first.Wait(1000).output;
                    ASSERT_TRUE(first_out.Fill());
                    std::optional<std::filesystem::path> folder = InstanceSocketFolder(dirs);
                    ASSERT_TRUE(folder.has_value());
                    InstanceGuard probe(INSTANCE_GUARD_NAME, *folder);
                    EXPECT_TRUE(probe.AskState() == InstanceGuard::State::Closing) << "the copy says it runs, or nothing";
                }

                second_out.Release();
                EXPECT_TRUE(PumpUntil({&first_out, &second_out}, printed(second_out, c.waits)))
                    << second_out.text << second.Wait(1000).output;
                EXPECT_FALSE(first.Ended()) << "held until the later start waits";

                if(c.stop)
                {
                    const auto signalled = std::chrono::steady_clock::now();
                    second.Signal(SIGTERM);
                    EXPECT_TRUE(PumpUntil({&first_out, &second_out}, [&] { return second.Ended(); }));
                    const auto took = std::chrono::steady_clock::now() - signalled;
                    ChildResult stopped = second.Wait(1000);
                    ASSERT_TRUE(stopped.exited) << stopped.output;
                    EXPECT_EQ(stopped.code, 0) << stopped.output;
                    EXPECT_LT(took, std::chrono::milliseconds(500)) << "ended only after the wait";
                    EXPECT_EQ(second_out.text.find("[Detection] initial refresh:"), std::string::npos)
                        << "a window was built: " << second_out.text;
                    EXPECT_EQ(stopped.output.find(SECOND_COPY_MESSAGE), std::string::npos) << stopped.output;
                    EXPECT_FALSE(first.Ended()) << "the first copy was disturbed";
                    if(c.restart)
                    {
                        first.Signal(SIGTERM);
                    }
                    first_out.Release();
                    EXPECT_TRUE(PumpUntil({&first_out}, [&] { return first.Ended(); }));
                    ChildResult closed = first.Wait(1000);
                    EXPECT_TRUE(closed.exited) << closed.output;
                    return;
                }

                first_out.Release();
                ASSERT_TRUE(PumpUntil({&first_out, &second_out}, [&] {
                    return first.Ended() && second_out.text.find("[Detection] initial refresh:") != std::string::npos;
                })) << second_out.text << second.Wait(1000).output;
                ChildResult ended = first.Wait(1000);
                EXPECT_TRUE(ended.exited) << ended.output;
                EXPECT_EQ(second_out.text.find("[startup] Another copy is running"), std::string::npos);

                second.Signal(SIGTERM);
                EXPECT_TRUE(PumpUntil({&second_out}, [&] { return second.Ended(); }));
                ChildResult result = second.Wait(1000);
                ASSERT_TRUE(result.exited) << result.output;
                if(!SANITIZED_BUILD || result.code != WINDOW_WATCHDOG_EXIT_CODE)
                {
                    EXPECT_EQ(result.code, 0) << result.output;
                }
                EXPECT_EQ(result.output.find(SECOND_COPY_MESSAGE), std::string::npos) << result.output;
                EXPECT_FALSE(dirs.Exists(INSTANCE_LOCK));
            },
            ChildBackstopMs(90000));
    }
}

// A start whose wait for a closing copy runs out with that copy still
// closing says so on the terminal and in its box, not that the program is
// open, asks the closing copy for nothing and ends with 1; a stop signal
// closes the box. Started minimised it ends with 1 by itself without a word.
// A restart after a settings change says the same after its own wait for the
// lock runs out too. The closing copy is this test, holding the instance lock
// and answering "closing" to every request.
TEST(LumivexProcessTest, AStartWhoseWaitForAClosingCopyRunsOutSaysSo)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the box runs the uninstrumented Qt GUI code, whose hand-overs the thread sanitizer cannot see";
#endif
    const std::string box_shown = "The second-copy message box is shown";
    const struct
    {
        const char* what;
        const char* option;   // added to the start
        bool        told;     // terminal line and box
        bool        restart;  // a second wait, for the copy the restart replaces
    } cases[] = {
        {"a plain start", nullptr, true, false},
        {"started minimised", "--startminimized", false, false},
        {"a settings restart", "--restart-after-settings", true, true},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RunInNetworkNamespace(
            [&] {
                TempConfigDir dirs;
                std::filesystem::create_directories(dirs.File("run/lumivex"));
                ::chmod(dirs.File("run").c_str(), 0700);
                ::chmod(dirs.File("run/lumivex").c_str(), 0700);
                InstanceGuard    closing(INSTANCE_GUARD_NAME, dirs.File("run/lumivex"));
                std::atomic<int> shown{0};
                ASSERT_EQ(closing.Acquire(), InstanceGuard::Result::First);
                ASSERT_TRUE(closing.ListenForShowRequests([&] { shown++; }, [] { return true; }));

                std::filesystem::create_directories(dirs.File("second"));
                OutputPipe out;
                ASSERT_TRUE(out.Open());
                std::vector<std::string> args = {"--config", dirs.File("second").string(), "--nodetect",
                                                 "--noautoconnect", "-vv"};
                if(c.option)
                {
                    args.push_back(c.option);
                }
                LumivexChild later(dirs, args, LUMIVEX_EXE, WindowChildEnvironment(), "second.txt", "", out.WriteEnd());
                ASSERT_TRUE(later.Started());
                // Past the start's whole waits for the lock.
                const int waits = CLOSING_COPY_WAIT_MS + (c.restart ? RESTART_LOCK_WAIT_MS : 0) + ChildBackstopMs();
                if(c.told)
                {
                    ASSERT_TRUE(PumpUntil({&out}, [&] { return out.text.find(box_shown) != std::string::npos; }, waits))
                        << out.text << later.Wait(1000).output;
                    later.Signal(SIGTERM);
                }
                EXPECT_TRUE(PumpUntil({&out}, [&] { return later.Ended(); }, c.told ? ChildBackstopMs() : waits))
                    << out.text;
                ChildResult result = later.Wait(1000);
                ASSERT_TRUE(result.exited) << result.output;
                EXPECT_EQ(result.code, 1) << result.output;
                EXPECT_EQ(result.output.find(STILL_CLOSING_MESSAGE) != std::string::npos, c.told) << result.output;
                EXPECT_EQ(out.text.find(box_shown) != std::string::npos, c.told) << out.text;
                EXPECT_EQ(result.output.find(SECOND_COPY_MESSAGE), std::string::npos) << result.output;
                EXPECT_EQ(out.text.find("[startup] Another copy is running"), std::string::npos) << out.text;
                const std::string restart_wait = "[startup] The copy this restart replaces still holds the lock";
                EXPECT_EQ(out.text.find(restart_wait) != std::string::npos, c.restart) << out.text;
                EXPECT_EQ(shown.load(), 0);
            },
            ChildBackstopMs(60000));
    }
}

// A stop signal that comes after the window's last log line, while the
// process ends after a first one, is ignored: the window still ends with 0,
// not by the signal. The test signals as soon as it reads that line.
TEST(LumivexProcessTest, ASecondStopSignalAfterTheLastLogLineIsIgnored)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the window runs the uninstrumented Qt GUI code, whose hand-overs the thread sanitizer cannot see";
#endif
    const std::string demo_text = FileText(std::filesystem::path(LUMIVEX_SOURCE_DIR) / "demo" / "Lumivex.json");
    RunInNetworkNamespace(
        [&] {
            TempConfigDir dirs;
            std::filesystem::create_directories(dirs.File("demo"));
            ASSERT_TRUE(OnlyDemoDetector(dirs, "demo/Lumivex.json", demo_text));
            OutputPipe out;
            ASSERT_TRUE(out.Open());
            LumivexChild child(dirs, {"--gui", "--config", dirs.File("demo").string(), "--noautoconnect", "-vv"},
                               LUMIVEX_EXE, WindowChildEnvironment(), "output.txt", "", out.WriteEnd());
            ASSERT_TRUE(child.Started());
            const auto printed = [&out](const char* line) {
                return [&out, line] { return out.text.find(line) != std::string::npos; };
            };
            ASSERT_TRUE(PumpUntil({&out}, printed("[Kervani] device scan finished: devices=7"), ChildBackstopMs(30000)))
                << out.text << child.Wait(1000).output;
            child.Signal(SIGTERM);
            ASSERT_TRUE(PumpUntil({&out}, printed("Lumivex finishing with exit code 0"))) << out.text;
            child.Signal(SIGHUP);
            EXPECT_TRUE(PumpUntil({&out}, [&] { return child.Ended(); }));
            ChildResult result = child.Wait(1000);
            ASSERT_TRUE(result.exited) << "ended by the second signal\n" << out.text << result.output;
            EXPECT_EQ(result.code, 0) << result.output;
        },
        ChildBackstopMs(60000));
}

// A copy of the program whose window library is missing, lies where others
// could have put it, or comes from another build names the library and ends
// with 1 instead of running it; the command line still works.
TEST(LumivexProcessTest, WindowWithoutASafeLibraryOfItsBuildFailsClearly)
{
    TempConfigDir root;
    for(const char* dir : {"prefix", "prefix/bin", "prefix/lib", "prefix/lib/lumivex"})
    {
        std::filesystem::create_directories(root.File(dir));
        std::filesystem::permissions(root.File(dir), std::filesystem::perms(0755));
    }
    const std::filesystem::path program = root.File("prefix/bin/Lumivex");
    std::error_code             linked;
    std::filesystem::create_hard_link(LUMIVEX_EXE, program, linked);
    if(linked)
    {
        std::filesystem::copy_file(LUMIVEX_EXE, program);
    }
    const struct
    {
        const char* what;
        const char* library;      // a stand-in from the test plug-in folder
        const char* place;
        unsigned    prefix_mode;
        std::string reason;
        unsigned    above_mode = 0700;   // of the folder that holds the prefix
    } cases[] = {
        {"missing", nullptr, nullptr, 0755, "no such file"},
        {"installed under a prefix others can write", "ThisBuildLibrary.so", "prefix/lib/lumivex", 0777,
         "is writable by group or others"},
        {"beside it from another build", "OtherBuildLibrary.so", "prefix/bin", 0755, "was not built with this program"},
        {"installed below a folder others can write", "ThisBuildLibrary.so", "prefix/lib/lumivex", 0755,
         root.Path().string() + " is writable by group or others", 0777},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(root.File("prefix/bin/liblumivex_window.so"));
        std::filesystem::remove(root.File("prefix/lib/lumivex/liblumivex_window.so"));
        if(c.library)
        {
            const std::filesystem::path file = root.File(std::string(c.place) + "/liblumivex_window.so");
            std::filesystem::copy_file(std::filesystem::path(LUMIVEX_TEST_PLUGIN_DIR) / c.library, file);
            std::filesystem::permissions(file, std::filesystem::perms(0755));
        }
        std::filesystem::permissions(root.File("prefix"), std::filesystem::perms(c.prefix_mode));
        std::filesystem::permissions(root.Path(), std::filesystem::perms(c.above_mode));
        TempConfigDir dirs;
        LumivexChild  window(dirs, {"--nodetect", "--noautoconnect", "--config", dirs.File("cfg").string()},
                             program.string(), {"QT_QPA_PLATFORM=offscreen"});
        ASSERT_TRUE(window.Started());
        ChildResult result = window.Wait(RUN_TIMEOUT_MS);
        ASSERT_TRUE(result.exited) << result.output;
        EXPECT_EQ(result.code, 1) << result.output;
        EXPECT_NE(result.output.find("Lumivex: cannot open the window library liblumivex_window.so"), std::string::npos)
            << result.output;
        EXPECT_NE(result.output.find(c.reason), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("stand-in window library ran"), std::string::npos) << result.output;
    }

    TempConfigDir dirs;
    LumivexChild  listing(dirs, {"--nodetect", "--config", dirs.File("cfg").string(), "-l"}, program.string());
    ASSERT_TRUE(listing.Started());
    ChildResult listed = listing.Wait(RUN_TIMEOUT_MS);
    ASSERT_TRUE(listed.exited) << listed.output;
    EXPECT_EQ(listed.code, 0) << listed.output;
}

// A DISPLAY that names an X display nobody serves is found before Qt tries
// it (Qt aborts the process there): the start says so and ends with 1. A
// platform other than X is not held up by it.
TEST(LumivexProcessTest, UnreachableXDisplayEndsTheWindowStartWithOne)
{
    const std::string unserved = ":987";
    if(std::filesystem::exists("/tmp/.X11-unix/X987"))
    {
        GTEST_SKIP() << "display " << unserved << " is served here";
    }
    // Without its window library beside it, a start that passes the check names the library.
    TempConfigDir   program;
    std::error_code linked;
    std::filesystem::create_hard_link(LUMIVEX_EXE, program.File("Lumivex"), linked);
    if(linked)
    {
        std::filesystem::copy_file(LUMIVEX_EXE, program.File("Lumivex"));
    }
    const std::string refused = std::string(UNREACHABLE_DISPLAY_MESSAGE) + " \"" + unserved + "\".\n" +
                                "Start it from a desktop session, set QT_QPA_PLATFORM";
    const std::string no_library = "Lumivex: cannot open the window library liblumivex_window.so";
    struct Case
    {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string              exe;
        std::string              printed;
    } cases[] = {
        {{"--nodetect"}, {"DISPLAY=" + unserved}, LUMIVEX_EXE, refused},
        {{"--nodetect", "--startminimized"}, {"DISPLAY=" + unserved + ".0"}, LUMIVEX_EXE,
         std::string(UNREACHABLE_DISPLAY_MESSAGE) + " \"" + unserved + ".0\"."},
        {{"--nodetect"}, {"DISPLAY=" + unserved, "QT_QPA_PLATFORM=xcb"}, LUMIVEX_EXE, refused},
        {{"--nodetect"}, {"DISPLAY=" + unserved, "QT_QPA_PLATFORM=offscreen"}, program.File("Lumivex").string(),
         no_library},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(Joined(c.args) + Joined(c.env));
        TempConfigDir dirs;
        std::vector<std::string> args = {"--noautoconnect", "--config", dirs.File("cfg").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        LumivexChild child(dirs, args, c.exe, c.env);
        ASSERT_TRUE(child.Started());
        ChildResult result = child.Wait(RUN_TIMEOUT_MS);
        ASSERT_TRUE(result.exited) << result.output;
        EXPECT_EQ(result.code, 1) << result.output;
        EXPECT_NE(result.output.find(c.printed), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("could not connect to display"), std::string::npos) << result.output;
    }
}

namespace
{
// An X server on an abstract local socket (in no directory) that lets its
// first client in, the start's own display check, and refuses every later
// one as a server at its client limit does. Served on a thread of its own.
class RefusingXServer
{
public:
    RefusingXServer()
    {
        for(int number = FIRST_DISPLAY; number < FIRST_DISPLAY + DISPLAYS_TRIED && fd < 0; number++)
        {
            int         candidate = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un addr      = {};
            addr.sun_family       = AF_UNIX;
            // Abstract: the name starts with a zero byte.
            std::string name = std::string(1, '\0') + "/tmp/.X11-unix/X" + std::to_string(number);
            std::memcpy(addr.sun_path, name.data(), name.size());
            socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
            if(::bind(candidate, reinterpret_cast<sockaddr*>(&addr), length) == 0 && ::listen(candidate, 4) == 0)
            {
                fd      = candidate;
                display = ":" + std::to_string(number);
            }
            else
            {
                ::close(candidate);
            }
        }
        if(fd >= 0)
        {
            server = std::thread([this] { Serve(); });
        }
    }

    ~RefusingXServer()
    {
        quit = true;
        if(server.joinable())
        {
            server.join();
        }
        if(fd >= 0)
        {
            ::close(fd);
        }
    }

    bool        Listening() const { return fd >= 0; }
    std::string Display() const { return display; }
    int         Clients() const { return clients.load(); }

private:
    static constexpr int FIRST_DISPLAY  = 900;
    static constexpr int DISPLAYS_TRIED = 100;
    static constexpr int SLICE_MS       = 50;

    void Serve()
    {
        while(!quit)
        {
            struct pollfd pfd = {fd, POLLIN, 0};
            if(::poll(&pfd, 1, SLICE_MS) <= 0)
            {
                continue;
            }
            int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if(client < 0)
            {
                continue;
            }
            // The set-up request: byte order, pad, version, name and data lengths, pad; then both, padded to 4.
            uint8_t request[12] = {};
            if(ReadAll(client, request, sizeof(request)))
            {
                size_t name_length = request[6] | (request[7] << 8);
                size_t data_length = request[8] | (request[9] << 8);
                std::vector<uint8_t> rest(((name_length + 3) & ~size_t(3)) + ((data_length + 3) & ~size_t(3)));
                if(ReadAll(client, rest.data(), rest.size()))
                {
                    Answer(client, clients++ == 0);
                }
            }
            ::close(client);
        }
    }

    static bool ReadAll(int client, uint8_t* data, size_t size)
    {
        for(size_t done = 0; done < size;)
        {
            struct pollfd pfd = {client, POLLIN, 0};
            if(::poll(&pfd, 1, ChildBackstopMs()) <= 0)
            {
                return false;
            }
            ssize_t n = ::read(client, data + done, size - done);
            if(n <= 0)
            {
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // Little-endian, as the client asked on this machine. Accepted: status 1, version 11.0, 8 words of a set-up
    // with no vendor, screen or format (resource id mask 0x1FFFFF). Refused: status 0 with the reason.
    static void Answer(int client, bool accept)
    {
        std::vector<uint8_t> reply;
        if(accept)
        {
            reply = {1, 0, 11, 0, 0, 0, 8, 0};
            const uint8_t setup[32] = {0, 0, 0, 0, 0, 0, 0x20, 0, 0xFF, 0xFF, 0x1F, 0, 0, 0, 0, 0,
                                       0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 8, 8, 8, 255, 0, 0, 0, 0};
            reply.insert(reply.end(), std::begin(setup), std::end(setup));
        }
        else
        {
            const std::string reason = "Maximum number of clients reached";
            std::vector<uint8_t> text(reason.begin(), reason.end());
            text.resize((text.size() + 3) & ~size_t(3), 0);
            reply = {0, static_cast<uint8_t>(reason.size()), 11, 0, 0, 0, static_cast<uint8_t>(text.size() / 4), 0};
            reply.insert(reply.end(), text.begin(), text.end());
        }
        (void)!::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    int               fd = -1;
    std::string       display;
    std::atomic<bool> quit{false};
    std::atomic<int>  clients{0};
    std::thread       server;
};
}

// An X server that lets the start's display check in and refuses Qt's own
// connection a moment later: the start ends as for an unreachable display,
// with the program's message and 1, not with Qt's abort.
TEST(LumivexProcessTest, DisplayThatRefusesTheWindowAfterTheCheckEndsTheStartWithOne)
{
    RefusingXServer x_server;
    ASSERT_TRUE(x_server.Listening());
    TempConfigDir dirs;
    LumivexChild  child(dirs, {"--noautoconnect", "--nodetect", "--config", dirs.File("cfg").string()}, LUMIVEX_EXE,
                        {"DISPLAY=" + x_server.Display(), "QT_QPA_PLATFORM=xcb"});
    ASSERT_TRUE(child.Started());
    ChildResult result = child.Wait(RUN_TIMEOUT_MS);
    ASSERT_TRUE(result.exited) << "ended by a signal\n" << result.output;
    EXPECT_EQ(result.code, 1) << result.output;
    EXPECT_NE(result.output.find(std::string(UNREACHABLE_DISPLAY_MESSAGE) + " \"" + x_server.Display() + "\".\n" +
                                 "Start it from a desktop session, set QT_QPA_PLATFORM"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("Reinstalling the application"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("could not connect to display"), std::string::npos) << result.output;
    // The check and Qt both came.
    EXPECT_GE(x_server.Clients(), 2);
}

namespace
{
// Starts the demo window of `dirs` and waits until it holds the instance lock.
bool StartFirstWindow(const TempConfigDir& dirs, std::optional<LumivexChild>& first,
                      const std::vector<std::string>& extra_env = {})
{
    const std::string demo_text = FileText(std::filesystem::path(LUMIVEX_SOURCE_DIR) / "demo" / "Lumivex.json");
    std::filesystem::create_directories(dirs.File("demo"));
    if(!OnlyDemoDetector(dirs, "demo/Lumivex.json", demo_text))
    {
        return false;
    }
    std::vector<std::string> env = WindowChildEnvironment();
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    first.emplace(dirs, std::vector<std::string>{"--gui", "--config", dirs.File("demo").string(), "--noautoconnect"},
                  LUMIVEX_EXE, env);
    return first->Started() && WaitForInstanceLock(dirs, *first);
}

}

// A second copy whose message box X refuses still hands over: it prints both
// lines, the first copy is asked for its window, and it ends with 0.
TEST(LumivexProcessTest, SecondCopyRefusedByXStillAsksTheFirstForItsWindow)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the window runs the uninstrumented Qt GUI code, whose hand-overs the thread sanitizer cannot see";
#endif
    RunInNetworkNamespace(
        [&] {
            // Abstract sockets belong to the namespace: the server is made in it.
            RefusingXServer x_server;
            ASSERT_TRUE(x_server.Listening());
            TempConfigDir               dirs;
            std::optional<LumivexChild> first;
            ASSERT_TRUE(StartFirstWindow(dirs, first)) << first->Wait(1000).output;

            std::filesystem::create_directories(dirs.File("second"));
            LumivexChild second(dirs, {"--config", dirs.File("second").string(), "--nodetect", "--noautoconnect"},
                                LUMIVEX_EXE, {"DISPLAY=" + x_server.Display(), "QT_QPA_PLATFORM=xcb"}, "second.txt");
            ASSERT_TRUE(second.Started());
            ChildResult result = second.Wait(RUN_TIMEOUT_MS);
            ASSERT_TRUE(result.exited) << "ended by a signal\n" << result.output;
            EXPECT_EQ(result.code, 0) << result.output;
            EXPECT_NE(result.output.find(SECOND_COPY_MESSAGE), std::string::npos) << result.output;
            EXPECT_NE(result.output.find(std::string(UNREACHABLE_DISPLAY_MESSAGE) + " \"" + x_server.Display() + "\"."),
                      std::string::npos)
                << result.output;
            EXPECT_EQ(result.output.find("Reinstalling the application"), std::string::npos) << result.output;
            EXPECT_TRUE(WaitForLogLine(dirs, "demo", "A later copy asks for the window", *first))
                << LogText(dirs.File("demo"));
            EXPECT_GE(x_server.Clients(), 2);
            SignalWindowAndExpectCleanEnd(dirs, *first, SIGTERM);
        },
        ChildBackstopMs(60000));
}

// Qt, in the running window and in the second copy's box, looks for its
// plug-ins in its own folder only, from the platform on: never in the
// program's folder, nor in one the environment names.
TEST(LumivexProcessTest, WindowsTakeQtPlugInsOnlyFromQtsOwnFolder)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the window runs the uninstrumented Qt GUI code, whose hand-overs the thread sanitizer cannot see";
#endif
    const std::string qt_plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/";
    const std::string searched   = "checking directory path \"";
    // Every folder Qt searched, and whether the platforms were among them.
    auto check_searches = [&](const std::string& output) {
        bool platforms = false;
        for(std::size_t at = output.find(searched); at != std::string::npos; at = output.find(searched, at + 1))
        {
            std::size_t       start = at + searched.size();
            const std::string dir   = output.substr(start, output.find('"', start) - start);
            EXPECT_EQ(dir.rfind(qt_plugins, 0), 0u) << dir;
            platforms = platforms || dir == qt_plugins + "platforms";
        }
        EXPECT_TRUE(platforms) << output;
    };
    RunInNetworkNamespace(
        [&] {
            TempConfigDir dirs;
            std::filesystem::create_directories(dirs.File("planted/platforms"));
            const std::vector<std::string> debug = {"QT_DEBUG_PLUGINS=1",
                                                    "QT_PLUGIN_PATH=" + dirs.File("planted").string()};
            std::optional<LumivexChild> first;
            ASSERT_TRUE(StartFirstWindow(dirs, first, debug)) << first->Wait(1000).output;
            ASSERT_TRUE(WaitForLogLine(dirs, "demo", "device scan finished: devices=7", *first))
                << first->Wait(1000).output;

            std::filesystem::create_directories(dirs.File("second"));
            std::vector<std::string> env = WindowChildEnvironment();
            env.insert(env.end(), debug.begin(), debug.end());
            LumivexChild second(dirs, {"--config", dirs.File("second").string(), "--nodetect", "--noautoconnect"},
                                LUMIVEX_EXE, env, "second.txt");
            ASSERT_TRUE(WaitForLogLine(dirs, "second", "The second-copy message box is shown", second))
                << second.Wait(1000).output;
            second.Signal(SIGTERM);
            ChildResult boxed = second.Wait(ChildBackstopMs());
            EXPECT_EQ(boxed.code, 0) << boxed.output;
            {
                SCOPED_TRACE("the second copy's box");
                check_searches(boxed.output);
            }
            SignalWindowAndExpectCleanEnd(dirs, *first, SIGTERM);
            SCOPED_TRACE("the window");
            check_searches(first->Wait(1000).output);
        },
        ChildBackstopMs(60000));
}
