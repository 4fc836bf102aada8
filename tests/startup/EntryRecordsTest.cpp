/*
 * Tests the boot and crash records, the file-size limit on a settings save, and the checks on the
 * private directory. The two formatters are called directly with fixed values, while writers and
 * directory checks work on real files in temporary directories. Crashes, resource limits and
 * mounts happen in forked children, so that the test process keeps its own signal actions, limits
 * and view of the file system. The parent waits for the child first and only then judges its
 * status and the files it left.
 */
#include "EntryRecords.h"
#include "ForkedChild.h"
#include "PrivateDirectory.h"

#include "ScopedEnv.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

// A final newline adds no empty entry: "a\nb\n" gives two lines and empty text gives none. The
// tests rely on this when they count records, and a missing file read as "" counts as zero.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream       in(text);
    for(std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

unsigned int FileMode(const std::filesystem::path& path)
{
    // Zeroed so that a path that cannot be examined yields mode 0, which matches none of the modes
    // expected below. lstat reports on a link itself instead of its target.
    struct stat st = {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(EntryRecordsTest, BootRecordFormat)
{
    std::tm t      = {};
    // std::tm counts years from 1900 and months from 0, so 124 and 2 stand for March 2024.
    t.tm_year      = 2024 - 1900;
    t.tm_mon       = 2;
    t.tm_mday      = 5;
    t.tm_hour      = 7;
    t.tm_min       = 8;
    t.tm_sec       = 9;
    const char* argv[] = {"/usr/bin/Lumivex", "--server", "a b", ""};
    EXPECT_EQ(FormatBootRecord(t, 4, argv), "2024-03-05 07:08:09 argc=4\n"
                                            "  argv[0]=/usr/bin/Lumivex\n"
                                            "  argv[1]=--server\n"
                                            "  argv[2]=a b\n"
                                            "  argv[3]=\n");
    // The count alone decides how many arguments are listed: the same array with 0 gives just the
    // heading.
    EXPECT_EQ(FormatBootRecord(t, 0, argv), "2024-03-05 07:08:09 argc=0\n");
}

TEST(EntryRecordsTest, BootRecordAppendsPrivatelyAndRefusesLinks)
{
    TempConfigDir dir;
    const char*   argv[] = {"Lumivex", "--gui"};
    ASSERT_TRUE(WriteBootRecord(dir.Path(), 2, argv));
    ASSERT_TRUE(WriteBootRecord(dir.Path(), 1, argv));
    std::vector<std::string> lines = Lines(dir.ReadFile(BOOT_RECORD_NAME).value_or(""));
    // The first record takes a heading and two arguments, the second a heading and one: 3 + 2 = 5.
    // The second heading is therefore lines[3].
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d argc=2)"))) << lines[0];
    EXPECT_EQ(lines[2], "  argv[1]=--gui");
    EXPECT_TRUE(std::regex_match(lines[3], std::regex(R"(.* argc=1)"))) << lines[3];
    EXPECT_EQ(FileMode(dir.File(BOOT_RECORD_NAME)), 0600u);

    TempConfigDir other;
    other.WriteFile("target", "keep");
    ASSERT_EQ(::symlink(other.File("target").c_str(), other.File(BOOT_RECORD_NAME).c_str()), 0);
    // Both the refusal and the untouched target matter: a write that followed the link would have
    // added to "keep".
    EXPECT_FALSE(WriteBootRecord(other.Path(), 2, argv));
    EXPECT_EQ(other.ReadFile("target"), "keep");
}

TEST(EntryRecordsTest, CrashLineFormat)
{
    char         line[CRASH_LINE_MAX];
    // Time is decimal; the other fields are zero-padded hexadecimal of fixed width, 8 digits for
    // the code and 16 for each address, so code 11 becomes 0000000B. The text is built from the
    // returned length, not from a terminator.
    unsigned int len = FormatCrashLine(line, 1234, 11, 0x401a2bULL, 0x400000ULL);
    EXPECT_EQ(std::string(line, len), "time=1234 code=0x0000000B address=0x0000000000401A2B base=0x0000000000400000\n");
    // The largest 64-bit time has 20 digits, which makes this the longest line to fit in
    // CRASH_LINE_MAX.
    len = FormatCrashLine(line, ~0ULL, 0xFFFFFFFFUL, ~0ULL, 0);
    EXPECT_EQ(std::string(line, len),
              "time=18446744073709551615 code=0xFFFFFFFF address=0xFFFFFFFFFFFFFFFF base=0x0000000000000000\n");
}

// Waits at most ten seconds for a child; false when it did not end.
bool WaitChild(pid_t pid, int& status)
{
    // 1000 polls, 10 ms apart, make up the ten seconds. A child still running after that is killed
    // and then reaped with a blocking wait, so it does not linger as a zombie.
    for(int i = 0; i < 1000; i++)
    {
        if(::waitpid(pid, &status, WNOHANG) == pid)
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return false;
}

TEST(EntryRecordsTest, CrashHandlerRecordsAndEndsTheProcess)
{
    struct Case
    {
        const char* name;
        int         signal;
        void (*crash)();
    };
    const Case cases[] = {
        {"store to a read-only page", SIGSEGV, [] {
             // The page is mapped without write permission, so the store below faults; volatile
             // keeps the compiler from dropping a store whose result is never read.
             void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
             *static_cast<volatile int*>(page) = 1;
         }},
        {"abort", SIGABRT, [] { std::abort(); }},
        {"raised SIGBUS", SIGBUS, [] { ::raise(SIGBUS); }},
    };
    // All cases share this directory, so each child has to append to the record of the ones before
    // it.
    TempConfigDir dir;
    size_t        crashes = 0;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if(pid == 0)
        {
            // The crash is deliberate, so the child asks for no core file.
            struct rlimit no_core = {0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            // Installed after the fork, so the parent's signal actions stay as they were. Exit
            // code 90 means the installation failed and 91 that the crash call returned; both are
            // normal exits and so fail the WIFSIGNALED check. _exit skips the exit handlers and
            // buffered output inherited from the parent.
            if(!InstallCrashHandler(dir.Path()))
            {
                ::_exit(90);
            }
            c.crash();
            ::_exit(91);
        }
        int status = 0;
        ASSERT_TRUE(WaitChild(pid, status));
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal) << "the signal keeps its default action";
        crashes++;

        std::vector<std::string> lines = Lines(dir.ReadFile(CRASH_RECORD_NAME).value_or(""));
        ASSERT_EQ(lines.size(), crashes) << "earlier lines stay";
        char code[16];
        std::snprintf(code, sizeof(code), "0x%08X", static_cast<unsigned int>(c.signal));
        // Time and addresses differ from run to run, so they are matched by shape; only the signal
        // number is compared exactly.
        EXPECT_TRUE(std::regex_match(lines.back(), std::regex(std::string(R"(time=\d+ code=)") + code
                                                              + R"( address=0x[0-9A-F]{16} base=0x[0-9A-F]{16})")))
            << lines.back();
    }
    EXPECT_EQ(FileMode(dir.File(CRASH_RECORD_NAME)), 0600u);
}

// Without a private directory the record goes to the current directory, and
// only a crash makes it: a run that ends without one leaves no file there.
TEST(EntryRecordsTest, WithoutAPrivateDirectoryOnlyACrashLeavesARecord)
{
    for(const bool crash : {false, true})
    {
        SCOPED_TRACE(crash ? "a crash" : "a clean end");
        TempConfigDir dir;
        pid_t         pid = ::fork();
        ASSERT_GE(pid, 0);
        if(pid == 0)
        {
            struct rlimit no_core = {0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            // The child alone changes directory, so a record written to the current directory
            // lands in dir and the parent's relative paths keep their meaning.
            if(::chdir(dir.Path().c_str()) != 0 || !InstallCrashHandler({}))
            {
                ::_exit(90);
            }
            if(std::filesystem::exists(dir.File(CRASH_RECORD_NAME)))
            {
                ::_exit(92);
            }
            if(crash)
            {
                ::raise(SIGSEGV);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_TRUE(WaitChild(pid, status));
        EXPECT_EQ(WIFSIGNALED(status), crash) << "exit status " << WEXITSTATUS(status);
        // WEXITSTATUS has a meaning only after a normal exit; a child ended by a signal counts as
        // 0 here and is judged by the check above.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : 0, 0) << "92: the record was made before any crash";
        std::vector<std::string> lines = Lines(dir.ReadFile(CRASH_RECORD_NAME).value_or(""));
        EXPECT_EQ(lines.size(), crash ? 1u : 0u);
        // An empty file would also give zero lines, so its absence is checked separately.
        EXPECT_EQ(dir.Exists(CRASH_RECORD_NAME), crash);
        if(crash)
        {
            EXPECT_TRUE(std::regex_match(lines.front(), std::regex(R"(time=\d+ code=0x0000000B address=0x[0-9A-F]{16} base=0x[0-9A-F]{16})")))
                << lines.front();
            EXPECT_EQ(FileMode(dir.File(CRASH_RECORD_NAME)), 0600u);
        }
    }
}

// Under a file-size limit a settings save past it fails through its error
// path; the process goes on instead of ending with SIGXFSZ.
TEST(EntryRecordsTest, ASavePastTheFileSizeLimitFailsInsteadOfEndingTheProcess)
{
    TempConfigDir   dir;
    SettingsManager settings;
    settings.LoadSettings(dir.File("Lumivex.json"));
    // The 64 KiB of text alone is sixteen times the 4096 bytes the child may write.
    settings.SetSettings("Big", {{"text", std::string(64 * 1024, 'x')}});
    ForkedChild child;
    ASSERT_TRUE(child.Start([&](ForkedChild&) {
        // Has to come before the save: by default SIGXFSZ ends the process, whereas with the
        // signal ignored the write past the limit returns an error that SaveSettings can report.
        IgnoreFileSizeSignal();
        struct rlimit limit = {4096, 4096};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 && !settings.SaveSettings();
    }));
    EXPECT_EQ(child.ExitCode(), std::optional<int>(0)) << "no exit code: ended by a signal";
    EXPECT_FALSE(dir.Exists("Lumivex.json"));
}

TEST(PrivateDirectoryTest, ChecksOwnerModeAndLinks)
{
    TempConfigDir dir;
    std::string   error;

    EXPECT_TRUE(EnsureOwnPrivateDirectory(dir.File("fresh"), error)) << error;
    EXPECT_EQ(FileMode(dir.File("fresh")), 0700u);

    ASSERT_EQ(::mkdir(dir.File("wide").c_str(), 0755), 0);
    // The umask can remove bits from the mode given to mkdir. Without this chmod the directory
    // might already start at 0700, and the test would not show that the mode gets narrowed.
    ASSERT_EQ(::chmod(dir.File("wide").c_str(), 0755), 0);
    EXPECT_TRUE(EnsureOwnPrivateDirectory(dir.File("wide"), error)) << error;
    EXPECT_EQ(FileMode(dir.File("wide")), 0700u);

    ASSERT_EQ(::symlink(dir.File("fresh").c_str(), dir.File("link").c_str()), 0);
    // The link leads to "fresh", which was accepted above, so the refusal is due to the link
    // itself.
    EXPECT_FALSE(EnsureOwnPrivateDirectory(dir.File("link"), error));
    dir.WriteFile("file", "x");
    EXPECT_FALSE(EnsureOwnPrivateDirectory(dir.File("file"), error));
    EXPECT_FALSE(EnsureOwnPrivateDirectory(dir.File("missing/parent"), error));
}

// Another user's folder at the private folder's name is refused and keeps
// its mode: as root, the lumivex-0 folder another user made in the shared
// temporary folder, which a shell after su (neither runtime variable set)
// would otherwise take. The child sees a /tmp of its own.
TEST(PrivateDirectoryTest, AnotherUsersFolderIsRefusedAndKeepsItsMode)
{
    if(::geteuid() != 0)
    {
        GTEST_SKIP() << "a folder of another user's takes root to make";
    }
    constexpr uid_t OTHER_ID  = 4101;
    constexpr int   NO_MOUNTS = 77;
    const auto      theirs    = [](const std::filesystem::path& path) {
        return ::mkdir(path.c_str(), 0755) == 0 && ::chmod(path.c_str(), 0755) == 0
            && ::chown(path.c_str(), OTHER_ID, OTHER_ID) == 0;
    };
    // Compares owner and mode together, so a folder that was taken over or only narrowed to 0700
    // is noticed either way.
    const auto kept = [](const std::filesystem::path& path) {
        struct stat st = {};
        return ::lstat(path.c_str(), &st) == 0 && st.st_uid == OTHER_ID && (st.st_mode & 07777) == 0755;
    };

    TempConfigDir dir;
    ASSERT_TRUE(theirs(dir.File("theirs")));
    std::string error;
    EXPECT_FALSE(EnsureOwnPrivateDirectory(dir.File("theirs"), error));
    // The text ties the refusal to ownership, as other reasons would also return false.
    EXPECT_NE(error.find("not owned by this user"), std::string::npos) << error;
    EXPECT_TRUE(kept(dir.File("theirs")));

    ForkedChild child;
    ASSERT_TRUE(child.Start([&](ForkedChild&) {
        // The order matters: the child first gets its own mount namespace, then makes every mount
        // in it private, and only then covers /tmp. With shared propagation left on, the new tmpfs
        // could appear in the parent's namespace too.
        if(::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
           || ::mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0)
        {
            ::_exit(NO_MOUNTS);
        }
        const std::filesystem::path shared = "/tmp/lumivex-0";
        ::unsetenv("RUNTIME_DIRECTORY");
        ::unsetenv("XDG_RUNTIME_DIR");
        std::string refused;
        // Evaluated left to right: the folder is made, then refused, and only afterwards checked
        // for changes.
        return theirs(shared) && !PrivateRuntimeDirectory(refused) && kept(shared);
    }));
    std::optional<int> code = child.ExitCode();
    // Being root is not always enough to mount, for instance in a container, so this code skips
    // the test instead of failing it.
    if(code == NO_MOUNTS)
    {
        GTEST_SKIP() << "no mount namespace for a /tmp of the child's own";
    }
    EXPECT_EQ(code.value_or(-1), 0) << "the shared folder was taken or changed";
}

TEST(PrivateDirectoryTest, LocationFromEnvironment)
{
    TempConfigDir dir;
    std::string   service = dir.File("service").string();
    std::string   runtime = dir.File("runtime").string();
    // The session directory is created here, the service directory is not. The mode check at the
    // end covers existence too, since FileMode gives 0 for a missing path.
    std::filesystem::create_directories(runtime);
    struct Case
    {
        const char* name;
        const char* runtime_directory;
        const char* xdg_runtime_dir;
        std::string expected;
    };
    // The rows hold pointers into service and runtime, so those strings must stay alive and
    // unchanged while the table is used. The service path is expected as it stands, the session
    // path with "/lumivex" appended.
    const Case cases[] = {
        {"service runtime directory", service.c_str(), runtime.c_str(), service},
        {"session runtime directory", nullptr, runtime.c_str(), runtime + "/lumivex"},
        {"relative service value ignored", "relative", runtime.c_str(), runtime + "/lumivex"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedEnv env;
        env.Set("RUNTIME_DIRECTORY", c.runtime_directory);
        env.Set("XDG_RUNTIME_DIR", c.xdg_runtime_dir);
        std::string error;
        auto        found = PrivateRuntimeDirectory(error);
        ASSERT_TRUE(found) << error;
        EXPECT_EQ(found->string(), c.expected);
        EXPECT_EQ(FileMode(*found), 0700u);
    }
}

}
