/*
 * Drives the shared LogManager through settings, Append and the LOG_ macros, then checks what
 * reaches the console, the log file, the callbacks, the console list and the remote hooks. One
 * object serves all the tests, so the fixture resets it around each of them, and many loops reset
 * it again between cases. A typical case prepares a temporary folder, calls Configure, logs some
 * lines and reads the file back; the folder must be ready first, because Configure rotates older
 * logs and opens the new one. ForkedChild supplies a second running copy or another user, and
 * ScopedLockRule replaces the lock call for file systems that lock differently.
 */
#include "LogManager.h"
#include "LogPlainText.h"

#include "BuildInfo.h"
#include "FileLockRules.h"
#include "ForkedChild.h"
#include "ImmutableDir.h"
#include "LogDialogs.h"
#include "ManualClock.h"
#include "TempConfigDir.h"
#include "i2c_smbus_warning.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <set>
#include <thread>
#include <utility>

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using json   = nlohmann::json;
namespace fs = std::filesystem;

namespace
{

// A file that cannot be opened reads as an empty string, so a check that some text is absent
// proves nothing by itself; tests pair it with a check on the path or on text that must be there.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Marks a last piece that lacks its line end, so a missing CR LF shows up in a comparison:
// "a\r\nb" gives "a" and "b <no CR LF>". Text that ends in CR LF adds no empty last element, while
// a blank line in the middle is kept as "".
std::vector<std::string> SplitCrLf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t              start = 0;
    for(std::size_t pos; (pos = text.find("\r\n", start)) != std::string::npos; start = pos + 2)
    {
        lines.push_back(text.substr(start, pos - start));
    }
    if(start < text.size())
    {
        lines.push_back(text.substr(start) + " <no CR LF>");
    }
    return lines;
}

// Counts matches that do not overlap, since the search goes on behind the last match. `part` must
// not be empty, or the position would never move.
std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for(std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    {
        count++;
    }
    return count;
}

// A lock rule to run a test under, with its name for the trace.
struct LockRule
{
    const char*  name;
    FileLockCall call;
};
// The rules under which another process's lock is seen.
const LockRule HOLDER_SEEN[] = {
    {"flock", ::flock},
    {"NFS: an exclusive lock needs writing, a shared one reading", FileLockRules::Nfs},
    {"fcntl: a lock held by another answers EACCES", FileLockRules::ConflictAsEacces},
};

// A sorted set, so comparisons do not depend on the order in which the file system lists the
// folder, and the last element is the highest name. Subfolders would be listed too.
std::set<std::string> FileNames(const fs::path& dir)
{
    std::set<std::string> names;
    for(const auto& entry : fs::directory_iterator(dir))
    {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The log went to the first name beside `name`: it holds this start's `line`
// and says once why `name` was not used.
void ExpectLogBeside(const fs::path& name, const std::string& refusal, const std::string& line)
{
    // For logs/live.log this gives logs/live-1.log: the number goes between the stem and the
    // extension.
    const fs::path beside = name.parent_path() / (name.stem().string() + "-1" + name.extension().string());
    // A failed ASSERT here leaves this helper but not the test that called it, so the caller goes
    // on to its next statement.
    ASSERT_EQ(LogManager::Get()->GetLogFilePath(), beside.string());
    const std::string text = ReadAll(beside);
    // The whole sentence is matched, from the level to the new path, so the wording in LogManager
    // and the `refusal` texts in the tables below have to change together.
    EXPECT_EQ(Occurrences(text, "[Warning][LogManager] Log file [" + name.string() + "] not used: " + refusal
                                    + "; logging to [" + beside.string() + "]"),
              1u)
        << text;
    EXPECT_NE(text.find(line), std::string::npos) << text;
}

// `arg` must point to a vector that lives until the callback is unregistered or the log is reset.
// The shared pointers are kept, so a test can look at the messages after delivery. The dialog flag
// is not stored; tests look at the message's level instead.
void Collect(void* arg, bool is_dialog, PLogMessage message)
{
    static_cast<std::vector<PLogMessage>*>(arg)->push_back(message);
}

class LogManagerTest : public ::testing::Test
{
protected:
    // The LogManager outlives each test, so levels, files and callbacks of one test would
    // otherwise show up in the next. The reset on the way in also covers anything logged before
    // the first test.
    void SetUp() override { log->ResetForTests(); }
    void TearDown() override { log->ResetForTests(); }

    // Configures with a file in dir/logs and returns its path.
    fs::path ConfigureFile(json section = json::object())
    {
        if(!section.contains("logfile"))
        {
            section["logfile"] = "test_#.log";
        }
        log->Configure(section, dir.Path().string());
        return log->GetLogFilePath();
    }

    std::string FileText() { return ReadAll(log->GetLogFilePath()); }

    LogManager*   log = LogManager::Get();
    TempConfigDir dir;
};

TEST_F(LogManagerTest, LineLayout)
{
    struct Case
    {
        bool         print_source;
        unsigned int level;
        unsigned int time_ms;
        const char*  expected;
    };
    // The time is left-aligned in ten characters, which the largest 32-bit value fills exactly,
    // and the level name in seven. With the source switched on, a space and "[file:line]" come
    // between the level and the text.
    const Case cases[] = {
        {false, LL_INFO, 1234, "[1234      ][Info   ][Test] text"},
        {false, LL_VERBOSE, 4294967295u, "[4294967295][Verbose][Test] text"},
        {false, LL_DIALOG, 0, "[0         ][Dialog ][Test] text"},
        {true, LL_ERROR, 7, "[7         ][Error  ] [src/a.cpp:42][Test] text"},
        // A level only a server can send has no name of its own.
        {false, 9, 5, "[5         ][Unknown][Test] text"},
        {false, 4294967295u, 5, "[5         ][Unknown][Test] text"},
    };
    for(const Case& c : cases)
    {
        log->ResetForTests();
        log->SetPrintSource(c.print_source);
        // Filled by position: level, source line, time in milliseconds, source file, text.
        LogMessage msg{c.level, 42, c.time_ms, "src/a.cpp", "[Test] text"};
        EXPECT_EQ(log->FormatLine(msg), c.expected) << "level " << c.level;
    }
}

TEST_F(LogManagerTest, PrintSourceAppliesToConsoleAndFile)
{
    ConfigureFile();
    log->SetPrintSource(true);
    testing::internal::CaptureStdout();
    log->Append("dir/file.cpp", 17, LL_ERROR, "[Test] %s %d", "value", 5);
    std::string out = testing::internal::GetCapturedStdout();

    // Begins behind the time, which differs from run to run. The same tail must end in a bare LF
    // on the console and in CR LF in the file.
    std::string tail = "][Error  ] [dir/file.cpp:17][Test] value 5";
    EXPECT_NE(out.find(tail + "\n"), std::string::npos) << out;
    EXPECT_NE(FileText().find(tail + "\r\n"), std::string::npos) << FileText();
}

TEST_F(LogManagerTest, LineBreaksRemovedExceptForDialog)
{
    struct Case
    {
        unsigned int level;
        const char*  text;
        const char*  stored;
    };
    // In the second text all four break characters go, wherever they stand, and nothing takes
    // their place: "ab". The Dialog text keeps even its last line break.
    const Case cases[] = {
        {LL_INFO, "one\r\ntwo", "onetwo"},
        {LL_ERROR, "\na\rb\n\r", "ab"},
        {LL_DIALOG, "one\r\ntwo\n", "one\r\ntwo\n"},
    };
    std::vector<PLogMessage> got;
    log->RegisterLogManagerCallback(Collect, &got);
    testing::internal::CaptureStdout();
    for(const Case& c : cases)
    {
        // Drops what the registration or the previous case delivered, so the size check below sees
        // this one Append.
        got.clear();
        // The text is an argument and not the format, so the case table may hold percent signs
        // without harm.
        log->Append("f.cpp", 1, c.level, "%s", c.text);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0]->buffer, c.stored);
        EXPECT_EQ(got[0]->level, c.level);
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(LogManagerTest, LevelFilteringForConsoleAndFile)
{
    struct Case
    {
        unsigned int verbosity;
        unsigned int file_level;
        unsigned int level;
        bool         on_console;
        bool         in_file;
    };
    // The two thresholds work independently. With verbosity 2 and file level 3 an Info line goes
    // to the file alone, a Warning to both and a Debug line to neither. Fatal and Dialog lines get
    // through even with both set to 0.
    const Case cases[] = {
        {2, 3, LL_INFO, false, true},
        {2, 3, LL_WARNING, true, true},
        {2, 3, LL_DEBUG, false, false},
        {2, 3, LL_DIALOG, true, true},
        {6, 0, LL_TRACE, true, false},
        {0, 0, LL_FATAL, true, true},
        {0, 0, LL_DIALOG, true, true},
    };
    for(const Case& c : cases)
    {
        log->ResetForTests();
        // The file level comes from the settings section and the console's from SetVerbosity,
        // which is called after Configure so that nothing in the section can replace it.
        ConfigureFile({{"loglevel", c.file_level}});
        log->SetVerbosity(c.verbosity);
        testing::internal::CaptureStdout();
        log->Append("f.cpp", 1, c.level, "[Test] marker");
        std::string out = testing::internal::GetCapturedStdout();
        SCOPED_TRACE("verbosity " + std::to_string(c.verbosity) + " file " + std::to_string(c.file_level) +
                     " level " + std::to_string(c.level));
        EXPECT_EQ(out.find("[Test] marker") != std::string::npos, c.on_console) << out;
        EXPECT_EQ(FileText().find("[Test] marker") != std::string::npos, c.in_file);
    }
}

// A line below every level in force is dropped before it is formatted, but
// only when nobody takes it: a callback, the console page or a file still to
// be configured each take it.
TEST_F(LogManagerTest, DebugLineReachesWhoeverTakesIt)
{
    struct Case
    {
        const char* what;
        bool        callback;
        bool        console;
        bool        configure_first;
        bool        taken;
    };
    // The last row logs before Configure: the level of the coming file is not known yet, so the
    // line has to be kept. In the other rows the file is already open at its default level, which
    // leaves Debug lines out.
    const Case cases[] = {
        {"nobody", false, false, true, false},
        {"a callback", true, false, true, true},
        {"the console page", false, true, true, true},
        {"a file still to be configured", false, false, false, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        log->ResetForTests();
        std::vector<PLogMessage> got;
        if(c.callback)
        {
            log->RegisterLogManagerCallback(Collect, &got);
        }
        if(c.configure_first)
        {
            ConfigureFile({{"log_console", c.console}});
        }
        // Logged before or after Configure depending on the case; this order is what the fourth
        // row tests.
        log->Append("f.cpp", 1, LL_DEBUG, "[Test] %s", "marker");
        if(!c.configure_first)
        {
            ConfigureFile({{"loglevel", LL_DEBUG}});
        }
        const auto has = [](const std::vector<PLogMessage>& list) {
            return std::any_of(list.begin(), list.end(), [](const PLogMessage& m) { return m->buffer == "[Test] marker"; });
        };
        // Any one of the three places is enough, since the cases differ in who takes the line. In
        // the first row all three must be without it.
        const bool taken = has(got) || has(log->GetMessages()) || FileText().find("[Test] marker") != std::string::npos;
        EXPECT_EQ(taken, c.taken);
        // Also reached by the rows that registered nothing, so removing an unknown callback has to
        // be harmless. It must run before `got` goes out of scope, because the callback holds its
        // address.
        log->UnregisterLogManagerCallback(Collect, &got);
    }
}

TEST_F(LogManagerTest, DialogMarkupBecomesPlainText)
{
    struct Case
    {
        const char* markup;
        const char* plain;
    };
    // Ends of blocks and <br> in any spelling become line breaks, list items get "- ", and known
    // entities are decoded, with &nbsp; turning into a plain space. Blanks around a line and empty
    // lines at the end are dropped, so the padded paragraph followed by an empty one gives just
    // "padded".
    const Case cases[] = {
        {"<h2>Warning:</h2><p>First.</p><p>Second <code>cmd</code>.</p>", "Warning:\nFirst.\nSecond cmd."},
        {"a<br>b<BR/>c<br />d", "a\nb\nc\nd"},
        {"<ul><li>one</li><li>two</li></ul>", "- one\n- two"},
        {"<p class=\"x\">1 &lt; 2 &amp;&amp; 3 &gt; 2 &quot;q&quot; &#39;s&#39;&nbsp;!</p>", "1 < 2 && 3 > 2 \"q\" 's' !"},
        {"plain text, no markup", "plain text, no markup"},
        // An unclosed bracket or an unknown entity is text.
        {"x < y &unknown; <b", "x < y &unknown; <b"},
        {"<p>  padded  </p>\n\n<p></p>", "padded"},
        {"", ""},
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(DialogPlainText(c.markup), c.plain) << c.markup;
    }
}

TEST_F(LogManagerTest, DialogMessagePrintsAndWritesPlainButKeepsItsMarkupForTheWindow)
{
    ConfigureFile();
    std::vector<PLogMessage> got;
    log->RegisterLogManagerCallback(Collect, &got);
    testing::internal::CaptureStdout();
    LOG_DIALOG("%s", SMBUS_WARNING_TEXT);
    const std::string out = testing::internal::GetCapturedStdout();
    log->UnregisterLogManagerCallback(Collect, &got);

    const std::string file = FileText();
    // Console and file are held to the same text. The line break after "Warning:" survives in
    // both, because a Dialog line keeps its breaks, and no "<" may be left from the markup.
    for(const std::string& text : {out, file})
    {
        EXPECT_NE(text.find("][Dialog ]Warning:\nOne or more I2C/SMBus interfaces failed to initialize.\nDepending"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("sudo modprobe i2c-dev"), std::string::npos) << text;
        EXPECT_EQ(text.find('<'), std::string::npos) << text;
    }
    // The window shows the markup as rich text.
    const auto dialog = std::find_if(got.begin(), got.end(), [](const PLogMessage& m) { return m->level == LL_DIALOG; });
    // The callback can get other lines as well, so the Dialog message is searched for by level;
    // without this check a missing one would be dereferenced below.
    ASSERT_NE(dialog, got.end());
    EXPECT_EQ((*dialog)->buffer, SMBUS_WARNING_TEXT);
}

// A dialog that comes again and again (a rescan loop brings the same one
// each pass) is logged once; then a Warning at most once an interval tells
// how many more came. The window still gets each one; another dialog is logged.
TEST_F(LogManagerTest, ADialogLoggedThisStartIsCountedNotLoggedAgain)
{
    // Created before the first line is logged, so that the repeat interval is measured in the time
    // this test moves and the test needs no real waiting.
    ManualClock clock;
    ConfigureFile();
    std::vector<PLogMessage> got;
    log->RegisterLogManagerCallback(Collect, &got);
    testing::internal::CaptureStdout();
    constexpr int every_ms = 20;
    // The number of repeats that fit in one interval at one every 20 ms; an interval of 10 s, for
    // instance, would give 500.
    constexpr int per_interval = LOG_DIALOG_REPEAT_SUMMARY.count() * 1000 / every_ms;
    LOG_DIALOG("%s", SMBUS_WARNING_TEXT);
    // Two and a half intervals: two counts fall due, and the repeats of the last half interval are
    // still waiting for theirs when the loop ends.
    for(int i = 0; i < 2 * per_interval + per_interval / 2; i++)
    {
        // The clock moves before the dialog comes, so repeat number n arrives n times 20 ms after
        // the first. The repeat that completes an interval therefore belongs to its count, which
        // is what makes the number exactly per_interval.
        clock.Advance(std::chrono::milliseconds(every_ms));
        LOG_DIALOG("%s", SMBUS_WARNING_TEXT);
    }
    LOG_DIALOG("[Test] another dialog");
    const std::string out = testing::internal::GetCapturedStdout();
    log->UnregisterLogManagerCallback(Collect, &got);

    // The count quotes the dialog as one line of plain text, with a space where the dialog itself
    // has a line break after "Warning:".
    const std::string count = "[Warning][LogManager] " + std::to_string(per_interval)
                            + " more of the dialog \"Warning: One or more I2C/SMBus interfaces failed to initialize.";
    auto has = [](const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for(std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        {
            n++;
        }
        return n;
    };
    for(const std::string& text : {out, FileText()})
    {
        // Once in full and in each of the two counts.
        EXPECT_EQ(has(text, "One or more I2C/SMBus interfaces failed to initialize."), 3u) << text.substr(0, 2000);
        EXPECT_EQ(has(text, count), 2u) << text.substr(0, 2000);
        EXPECT_EQ(has(text, "another dialog"), 1u);
    }
    // The callback gets the first dialog, all the repeats and the other dialog, hence the 2 added
    // to the loop's count.
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const PLogMessage& m) { return m->level == LL_DIALOG; }),
              2 * per_interval + per_interval / 2 + 2);

    // A new file gets it once again.
    ConfigureFile({{"logfile", "second.log"}});
    // Sent twice into the new file: the first is written in full again, the second is held back as
    // a repeat, so the text is found once.
    LOG_DIALOG("%s", SMBUS_WARNING_TEXT);
    LOG_DIALOG("%s", SMBUS_WARNING_TEXT);
    EXPECT_EQ(has(FileText(), "One or more I2C/SMBus interfaces failed to initialize."), 1u);
}

TEST_F(LogManagerTest, FatalSwitchesOnSourceAndDebugLevels)
{
    // Captured just to keep the Fatal line out of the test's own output; its text is not looked
    // at.
    testing::internal::CaptureStdout();
    LOG_FATAL("[Test] fatal");
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(log->GetPrintSource());
    EXPECT_EQ(log->GetLogLevel(), LL_DEBUG);
    EXPECT_EQ(log->GetVerbosity(), LL_DEBUG);
}

TEST_F(LogManagerTest, FileHeaderAndCrLf)
{
    fs::path    path  = ConfigureFile();
    LOG_INFO("[Test] first");
    auto        lines = SplitCrLf(FileText());
    std::string name  = path.filename().string();
    // "test_" takes five characters and the stamp fifteen, eight digits, an underscore and six
    // digits.
    std::string stamp = name.substr(5, 15);   // test_<stamp>.log

    // Four header lines, one blank line and the logged line. A line that Configure itself wrote at
    // Info level or above would raise the count and fail here.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], std::string("    Lumivex v") + LUMIVEX_VERSION_STRING);
    EXPECT_EQ(lines[1], std::string("    Commit: ") + LUMIVEX_GIT_COMMIT + " from " + LUMIVEX_GIT_DATE);
    // The header has to show the same stamp as the file name, so both must come from one reading
    // of the time.
    EXPECT_EQ(lines[2], "    Launched: " + stamp);
    EXPECT_EQ(lines[3], std::string(100, '='));
    EXPECT_EQ(lines[4], "");
    EXPECT_NE(lines[5].find("[Info   ][Test] first"), std::string::npos);
    // Compares lengths only, since the stamp depends on when the test runs.
    EXPECT_EQ(name.size(), std::string("test_20260103_091502.log").size()) << name;
    EXPECT_EQ(path.parent_path(), dir.Path() / "logs");
}

TEST_F(LogManagerTest, MessagesBeforeConfigureFilteredByLevelInForce)
{
    struct Case
    {
        unsigned int loglevel;
        bool         written;
    };
    // The early line is a Debug line, so levels 5 and 6 let it through and 3 does not.
    const Case cases[] = {{5, true}, {6, true}, {3, false}};
    for(const Case& c : cases)
    {
        log->ResetForTests();
        // No file is configured after the reset, so the line waits in the pending list. It is
        // judged by the level the next Configure brings, not by the one in force now.
        LOG_DEBUG("[Test] early");
        ConfigureFile({{"loglevel", c.loglevel}});
        EXPECT_EQ(FileText().find("[Test] early") != std::string::npos, c.written) << "loglevel " << c.loglevel;
        // Dropped from the pending list once written or filtered out.
        ConfigureFile({{"loglevel", 6}, {"logfile", "again.log"}});
        // At level 6 the line would pass the filter, so its absence from the second file shows
        // that it has left the list.
        EXPECT_EQ(FileText().find("[Test] early"), std::string::npos);
    }
}

TEST_F(LogManagerTest, RotationByFileCount)
{
    const std::vector<std::string> dated = {"Lumivex_20260101_000000.log", "Lumivex_20260102_000000.log",
                                            "Lumivex_20260103_000000.log", "Lumivex_20260104_000000.log",
                                            "Lumivex_20260105_000000.log"};
    struct Case
    {
        const char*              name;
        const char*              pattern;
        int                      limit;
        std::vector<std::string> existing;
        std::vector<std::string> removed;
        // Held open by another running copy (its shared lock).
        std::vector<std::string> held;
    };
    // The limit includes the log about to be opened: five old logs and a limit of 3 leave the two
    // newest and the new one, and 0 means no limit. A held log still counts, so with a limit of 2
    // the four oldest are due, the held one stays and three go. A name with "-1" behind the stamp
    // matches the pattern, one with "-x" does not. Characters such as "+", "(" and "." in a
    // pattern stand for themselves.
    const Case cases[] = {
        {"three of five kept", "Lumivex_#.log", 3, dated,
         {"Lumivex_20260101_000000.log", "Lumivex_20260102_000000.log", "Lumivex_20260103_000000.log"}},
        {"no limit", "Lumivex_#.log", 0, dated, {}},
        {"non-matching names kept", "Lumivex_#.log", 1,
         {"Lumivex_1.log", "Lumivex_20260101_000000.log", "Lumivex_20260101_000000.log.bak", "other.txt"},
         {"Lumivex_20260101_000000.log"}},
        {"limit above count", "Lumivex_#.log", 10, dated, {}},
        {"regex characters in pattern", "a+b(#).log", 1, {"a+b(20260101_000000).log", "aab(20260101_000000)xlog"},
         {"a+b(20260101_000000).log"}},
        {"characters legal only on Linux", "x?|#.log", 1, {"x?|20260101_000000.log", "20260101_000000.log"},
         {"x?|20260101_000000.log"}},
        {"a log another copy holds stays, and is no failure", "Lumivex_#.log", 2, dated,
         {"Lumivex_20260102_000000.log", "Lumivex_20260103_000000.log", "Lumivex_20260104_000000.log"},
         {"Lumivex_20260101_000000.log"}},
        {"a log beside a stamped name counts with it", "Lumivex_#.log", 2,
         {"Lumivex_20260101_000000.log", "Lumivex_20260101_000000-1.log", "Lumivex_20260102_000000.log",
          "Lumivex_20260102_000000-x.log"},
         {"Lumivex_20260101_000000-1.log", "Lumivex_20260101_000000.log"}},
    };
    for(const LockRule& rule : HOLDER_SEEN)
    {
        // Installed for the whole round, so the rotation and the opening of the new log both run
        // under the rule being tested.
        ScopedLockRule installed(rule.call);
        for(const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + ", " + rule.name);
            log->ResetForTests();
            TempConfigDir config;
            for(const std::string& f : c.existing)
            {
                config.WriteFile("logs/" + f, "old");
            }
            std::vector<int> holders;
            for(const std::string& f : c.held)
            {
                // A flock belongs to the open file description and not to the process, so this
                // second descriptor conflicts with LogManager's own attempt just as one in another
                // process would.
                holders.push_back(::open(config.File("logs/" + f).c_str(), O_RDONLY | O_CLOEXEC));
                ASSERT_EQ(::flock(holders.back(), LOCK_SH | LOCK_NB), 0);
            }
            log->Configure({{"logfile", c.pattern}, {"file_count_limit", c.limit}}, config.Path().string());
            // The holders are let go only after Configure has returned: closing a descriptor drops
            // its lock, and the rotation runs inside Configure.
            for(int fd : holders)
            {
                ::close(fd);
            }
            fs::path opened = log->GetLogFilePath();
            ASSERT_FALSE(opened.empty());

            // The expected folder is built from what was there, less what the case lists as
            // removed, plus the new log. Comparing the full set also catches a file removed or
            // created that the case does not mention.
            std::set<std::string> expected(c.existing.begin(), c.existing.end());
            for(const std::string& f : c.removed)
            {
                expected.erase(f);
            }
            expected.insert(opened.filename().string());
            EXPECT_EQ(FileNames(config.Path() / "logs"), expected);
            // A log that stays because another copy holds it must not be reported as a failed
            // removal.
            EXPECT_EQ(FileText().find("Failed to remove"), std::string::npos) << FileText();
        }
    }
}

// A user's own older log made read-only (0400) is locked through a read-only
// descriptor and goes in the rotation. Root never meets EACCES: the start runs
// in a child under another uid, in a folder of that uid.
TEST_F(LogManagerTest, ARotationRemovesAnOwnLogItMayOnlyRead)
{
    if(::geteuid() != 0)
    {
        GTEST_SKIP() << "needs root to run a start as another user";
    }
    constexpr uid_t                USER  = 4101;
    const std::vector<std::string> older = {"old_20200101_000000.log", "old_20200102_000000.log",
                                            "old_20200103_000000.log"};
    TempConfigDir                  config;
    for(const std::string& name : older)
    {
        config.WriteFile("logs/" + name, "    Lumivex v3.0.2\r\n");
        // Only the oldest log is 0400. With a limit of 2 it is one of the two that have to go, so
        // the rotation must deal with it.
        fs::permissions(config.File("logs/" + name), static_cast<fs::perms>(name == older[0] ? 0400 : 0600));
    }
    // The folders change owner along with the files, because creating and removing names needs
    // write permission on the folder and not on the file. This must be finished before the child
    // gives up root.
    for(const fs::path& path : {config.Path(), config.File("logs"), config.File("logs/" + older[0]),
                                config.File("logs/" + older[1]), config.File("logs/" + older[2])})
    {
        ASSERT_EQ(::chown(path.c_str(), USER, USER), 0) << path;
    }
    ForkedChild start;
    ASSERT_TRUE(start.Start([&](ForkedChild&) {
        // Group first: once the user id is no longer root, the process may not change its group
        // any more.
        if(::setresgid(USER, USER, USER) != 0 || ::setresuid(USER, USER, USER) != 0)
        {
            return false;
        }
        LogManager::Get()->Configure({{"logfile", "old_#.log"}, {"file_count_limit", 2}}, config.Path().string());
        return !LogManager::Get()->GetLogFilePath().empty();
    }));
    ASSERT_TRUE(start.ExitedCleanly()) << "the start as uid " << USER << " opened no log";

    const std::set<std::string> names = FileNames(config.File("logs"));
    EXPECT_EQ(names.count(older[0]), 0u);
    EXPECT_EQ(names.count(older[1]), 0u);
    EXPECT_EQ(names.count(older[2]), 1u);
    // The newest old log and the one this start opened.
    ASSERT_EQ(names.size(), 2u);
    // The new log carries today's stamp, which sorts behind those of 2020, so it is the last name
    // in the set.
    const std::string text = ReadAll(config.File("logs") / *names.rbegin());
    EXPECT_EQ(text.find("Failed to remove"), std::string::npos) << text;
}

TEST_F(LogManagerTest, PatternWithoutHashReusesOneFile)
{
    // A limit of 1 must behave like no limit here: with no "#" in the pattern there are no older
    // stamped logs to rotate, and the one file is emptied and used again. The old contents are
    // written afresh in each round.
    for(int limit : {0, 1})
    {
        log->ResetForTests();
        dir.WriteFile("logs/fixed.log", "old contents\r\n");
        ConfigureFile({{"logfile", "fixed.log"}, {"file_count_limit", limit}});
        EXPECT_EQ(log->GetLogFilePath(), (dir.Path() / "logs" / "fixed.log").string());
        EXPECT_EQ(FileText().find("old contents"), std::string::npos) << "limit " << limit;
        EXPECT_EQ(FileNames(dir.Path() / "logs"), std::set<std::string>{"fixed.log"});
    }
}

TEST_F(LogManagerTest, LogPathResolution)
{
    struct Case
    {
        const char* name;
        std::string expected;
    };
    const std::string logs  = (dir.Path() / "logs").string();
    // Backslashes become slashes first. A name counts as absolute when it starts with a slash or
    // with a drive and a slash, and then stays where it points; "C:x.log" has no slash behind the
    // colon, so it goes under logs/ like any relative name. The "#" is left for a later step.
    const Case        cases[] = {
        {"x_#.log", logs + "/x_#.log"},
        {"sub/x.log", logs + "/sub/x.log"},
        {"sub\\x.log", logs + "/sub/x.log"},
        {"C:x.log", logs + "/C:x.log"},
        {"/var/log/x_#.log", "/var/log/x_#.log"},
        {"C:/tmp/x_#.log", "C:/tmp/x_#.log"},
        {"C:\\tmp\\x_#.log", "C:/tmp/x_#.log"},
        {"\\\\server\\share\\x.log", "//server/share/x.log"},
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(LogManager::ResolveLogPath(c.name, dir.Path().string()), c.expected) << c.name;
    }
}

TEST_F(LogManagerTest, RelativePatternCreatesLogsDirAbsoluteIsUnchanged)
{
    // Makes sure the folder is not there yet, so that finding the log in it below shows that
    // Configure created it.
    ASSERT_FALSE(fs::exists(dir.Path() / "logs"));
    ConfigureFile({{"logfile", "x_#.log"}});
    EXPECT_EQ(fs::path(log->GetLogFilePath()).parent_path(), dir.Path() / "logs");

    TempConfigDir other;
    other.WriteFile("x_20260101_000000.log", "old");
    std::string pattern = (other.Path() / "x_#.log").string();
    // The rotation works in the folder the absolute pattern names. With a limit of 1 the older log
    // there is removed, although the base folder passed along is a different one.
    log->Configure({{"logfile", pattern}, {"file_count_limit", 1}}, dir.Path().string());
    fs::path opened = log->GetLogFilePath();
    EXPECT_EQ(opened.parent_path(), other.Path());
    EXPECT_EQ(FileNames(other.Path()), std::set<std::string>{opened.filename().string()});
}

TEST_F(LogManagerTest, SettersClampAndForwardThroughHooks)
{
    std::vector<unsigned int> sent_levels;
    int                       clears    = 0;
    bool                      forwarded = true;
    // Given by position: whether to forward, send a level, send a clear, pass a message on. The
    // last is left null, and lines are logged all the same. The lambdas read the locals by
    // reference, so a later change of `forwarded` takes effect at once.
    log->SetRemoteHooks({[&] { return forwarded; }, [&](unsigned int l) { sent_levels.push_back(l); },
                         [&] { clears++; }, nullptr});
    std::vector<PLogMessage> got;
    log->RegisterLogManagerCallback(Collect, &got);
    // Throws away what the registration may have delivered, so the count of 1 below stands for the
    // line SetLogLevel logs.
    got.clear();

    // 9 is cut to 6 before it is stored, reported and sent, so all three carry the same value.
    log->SetLogLevel(9);
    EXPECT_EQ(log->GetLogLevel(), 6u);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->buffer, "[LogManager] LogLevel set to 6");
    EXPECT_EQ(got[0]->level, LL_DEBUG);
    EXPECT_EQ(sent_levels, std::vector<unsigned int>{6});

    log->SetLogLevel(2, true);   // adopting the server's level is not sent back
    EXPECT_EQ(log->GetLogLevel(), 2u);
    EXPECT_EQ(sent_levels.size(), 1u);

    // Verbosity is cut to 6 as well but concerns this program's console alone: the count of sent
    // levels stays at 1 to the end of the test.
    log->SetVerbosity(100);
    EXPECT_EQ(log->GetVerbosity(), 6u);
    EXPECT_EQ(got.back()->buffer, "[LogManager] Verbosity set to 6");

    log->ClearMessages();
    // From here the level and the clear stay local. The first ClearMessages reached its hook, the
    // second must not, so `clears` ends at 1.
    forwarded = false;
    log->SetLogLevel(4);
    log->ClearMessages();
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(sent_levels.size(), 1u);
}

TEST_F(LogManagerTest, SettingsValuesFallBackOnWrongTypes)
{
    // A string for a number, a number for a flag, a negative limit and an empty name: a bad value
    // is replaced on its own and the rest of the section is still read. The level falls back to 3,
    // the console list to off and the name to the stamped default.
    ConfigureFile({{"loglevel", "5"}, {"log_console", 1}, {"file_count_limit", -4}, {"logfile", ""}});
    EXPECT_EQ(log->GetLogLevel(), 3u);
    EXPECT_FALSE(log->GetLogConsole());
    // rfind with position 0 tests for a prefix, since it looks at no later position.
    EXPECT_EQ(fs::path(log->GetLogFilePath()).filename().string().rfind("Lumivex_", 0), 0u);

    ConfigureFile({{"loglevel", 9}, {"log_console", true}});
    EXPECT_EQ(log->GetLogLevel(), 9u) << "the settings level is not clamped";
    EXPECT_TRUE(log->GetLogConsole());
}

TEST_F(LogManagerTest, CallbackRegistration)
{
    std::vector<PLogMessage> got;
    log->RegisterLogManagerCallback(Collect, &got);
    // The same function with the same argument counts as one registration; if it were kept twice,
    // the line below would arrive twice.
    log->RegisterLogManagerCallback(Collect, &got);
    got.clear();
    LOG_INFO("[Test] once");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0]->buffer.empty());

    testing::internal::CaptureStdout();
    LOG_DIALOG("[Test] dialog");
    testing::internal::GetCapturedStdout();
    // Dialogs come through the same callback as other lines, so the count goes from 1 to 2.
    EXPECT_EQ(got.size(), 2u);

    // Removing a callback logs a line of its own, which must no longer reach the callback being
    // removed; the count is still 2 at the end.
    log->UnregisterLogManagerCallback(Collect, &got);
    LOG_INFO("[Test] none");
    EXPECT_EQ(got.size(), 2u);
}

// State for UnregisterOther: the messages it has received, and the vector whose Collect
// registration it is to remove on its next call. A null `other` means there is nothing to remove.
struct Pair
{
    std::vector<PLogMessage> got;
    std::vector<PLogMessage>* other = nullptr;
};

// Records the message as Collect does, then once removes another callback while the delivery is
// still running. This calls back into LogManager from inside a callback, so delivery must not hold
// a lock that the removal needs.
void UnregisterOther(void* arg, bool, PLogMessage message)
{
    auto* pair = static_cast<Pair*>(arg);
    pair->got.push_back(message);
    // The removal logs too, which comes back here: clear the target first.
    std::vector<PLogMessage>* other = std::exchange(pair->other, nullptr);
    if(other != nullptr)
    {
        LogManager::Get()->UnregisterLogManagerCallback(Collect, other);
    }
}

TEST_F(LogManagerTest, CallbackRemovedDuringDeliveryIsNotCalled)
{
    std::vector<PLogMessage> second;
    Pair                     first;
    // Registered ahead of Collect so that it is called first for a message, while Collect's turn
    // for the same message is still to come.
    log->RegisterLogManagerCallback(UnregisterOther, &first);
    log->RegisterLogManagerCallback(Collect, &second);
    first.got.clear();
    second.clear();
    // Set after both registrations and the clearing; set earlier, a line logged by registering
    // would trigger the removal before the message under test.
    first.other = &second;
    LOG_INFO("[Test] deliver");
    EXPECT_FALSE(first.got.empty());
    // Even the message already on its way must not reach a callback that has been removed.
    EXPECT_TRUE(second.empty());
}

// Atomic, because the logging thread and the registering thread can both be delivering lines at
// the same moment.
void Count(void* arg, bool, PLogMessage)
{
    static_cast<std::atomic<int>*>(arg)->fetch_add(1);
}

TEST_F(LogManagerTest, RegistrationWhileOtherThreadLogs)
{
    constexpr int    ROUNDS = 2000;
    // Declared ahead of the thread, which may call Count with these addresses, and joined before
    // they go away. The numbers are not checked, since how many lines fall between a registration
    // and its removal depends on timing; the test is that both loops finish without a crash, a
    // deadlock or a data race.
    std::atomic<int> counts[4] = {};
    std::thread      logger([] {
        for(int i = 0; i < ROUNDS; i++)
        {
            LOG_VERBOSE("[Test] %d", i);
        }
    });
    for(int i = 0; i < ROUNDS; i++)
    {
        // Four arguments in turn, so that consecutive rounds add and remove different
        // registrations.
        std::atomic<int>* arg = &counts[i % 4];
        log->RegisterLogManagerCallback(Count, arg);
        log->UnregisterLogManagerCallback(Count, arg);
    }
    logger.join();
    SUCCEED();
}

TEST_F(LogManagerTest, ConsoleListIsABoundedRing)
{
    log->Configure({{"log_file", false}, {"log_console", true}}, dir.Path().string());
    // Five more than the list holds, so messages 0 to 4 are pushed out and number 5 becomes the
    // oldest one left.
    const std::size_t total = LogManager::MAX_CONSOLE_MESSAGES + 5;
    for(std::size_t i = 0; i < total; i++)
    {
        LOG_INFO("[Test] %zu", i);
    }
    auto messages = log->GetMessages();
    ASSERT_EQ(messages.size(), LogManager::MAX_CONSOLE_MESSAGES);
    EXPECT_EQ(messages.front()->buffer, "[Test] 5");
    EXPECT_EQ(messages.back()->buffer, "[Test] " + std::to_string(total - 1));

    log->ClearMessages();
    EXPECT_TRUE(log->GetMessages().empty());
}

TEST_F(LogManagerTest, PendingListCappedBeforeFirstConfigure)
{
    const std::size_t total = LogManager::MAX_PENDING_MESSAGES + 5;
    for(std::size_t i = 0; i < total; i++)
    {
        // The full stop ends the number: without it, a search for "early 4" would also find "early
        // 40".
        LOG_INFO("[Test] early %zu.", i);
    }
    // The first file receives the kept lines on opening. As in the console list it is the oldest
    // that give way, so 4 is gone and 5 is there.
    ConfigureFile();
    std::string text = FileText();
    EXPECT_EQ(text.find("[Test] early 4."), std::string::npos);
    EXPECT_NE(text.find("[Test] early 5."), std::string::npos);
    EXPECT_NE(text.find("[Test] early " + std::to_string(total - 1) + "."), std::string::npos);
}

TEST_F(LogManagerTest, PendingDroppedWhenNoFileWillOpen)
{
    struct Case
    {
        const char* name;
        json        section;
    };
    // A file where the log's folder should be: no file can be opened.
    dir.WriteFile("logs/blocked", "not a folder");
    // One case asks for no file, the other for one that cannot be opened, because a plain file
    // stands where its folder should be. Both must end with an empty path and an empty pending
    // list.
    const Case cases[] = {
        {"log_file false", {{"log_file", false}}},
        {"file cannot be opened", {{"logfile", "blocked/x.log"}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log->ResetForTests();
        LOG_INFO("[Test] before");
        log->Configure(c.section, dir.Path().string());
        EXPECT_TRUE(log->GetLogFilePath().empty());
        // Logged after a Configure that gave no file. From then on nothing is kept for a later
        // file, so neither this line nor the one before it may appear in the file opened next.
        LOG_INFO("[Test] while without file");
        ConfigureFile();
        EXPECT_EQ(FileText().find("[Test] before"), std::string::npos);
        EXPECT_EQ(FileText().find("[Test] while without file"), std::string::npos);
    }
}

// Info lines stop at seven eighths of the cap with one line saying so; the
// rest is kept for Warnings, Errors and dialogs, which stop at the cap.
TEST_F(LogManagerTest, FileStopsGrowingAtItsCap)
{
    const std::string chunk(64 * 1024, 'x');
    auto fill = [&](unsigned int level) {
        // Offers four chunks more than the whole file may hold, so the limit for the level is
        // passed whatever is in the file already. With 32 MiB and chunks of 64 KiB that makes 512
        // + 4 = 516 lines.
        for(std::uint64_t written = 0; written < LogManager::MAX_FILE_BYTES + 4 * chunk.size(); written += chunk.size())
        {
            log->Append(__FILE__, __LINE__, level, "[Test] %s", chunk.c_str());
        }
    };
    auto count = [](const std::vector<std::string>& lines, const char* text) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    // A Dialog line is refused too once the file is full; the next open starts afresh.
    for(int start = 0; start < 2; start++)
    {
        SCOPED_TRACE(start);
        fs::path path = ConfigureFile({{"logfile", "capped.log"}});
        fill(LL_INFO);
        // The 4096 bytes leave room for the notice that follows the last Info line. The lower
        // bound allows two chunks, as a line slightly longer than a chunk is refused whole and
        // leaves a gap.
        EXPECT_LE(fs::file_size(path), LogManager::MAX_FINE_FILE_BYTES + 4096);
        EXPECT_GT(fs::file_size(path), LogManager::MAX_FINE_FILE_BYTES - 2 * chunk.size());
        // Short lines, to show that Info is refused because of its level and not for want of room,
        // while the Error and the Dialog still go in.
        LOG_INFO("[Test] Info after the Info part is full");
        LOG_ERROR("[Test] Error after the Info part is full");
        LOG_DIALOG("[Test] Dialog after the Info part is full");
        fill(LL_WARNING);
        LOG_DIALOG("[Test] after the cap");
        // No allowance this time: the closing notice has to fit under the cap too, so room must be
        // held back for it.
        EXPECT_LE(fs::file_size(path), LogManager::MAX_FILE_BYTES);
        EXPECT_GT(fs::file_size(path), LogManager::MAX_FILE_BYTES - 2 * chunk.size());
        std::vector<std::string> lines = SplitCrLf(FileText());
        // Guards lines.back() below and makes sure there is more than the header.
        ASSERT_GT(lines.size(), 6u);
        // The notice is the last line of the file, so the Dialog logged after the cap was not
        // written behind it.
        EXPECT_NE(lines.back().find("[Warning][LogManager] Log file reached its size limit of 32 MiB; nothing more is "
                                    "written to it until the next start"),
                  std::string::npos)
            << lines.back().substr(0, 200);
        EXPECT_EQ(count(lines, "size limit"), 1);
        EXPECT_EQ(count(lines, "[Warning][LogManager] Log file reached 28 MiB; only Warnings, Errors and dialogs are "
                               "written to it until the next start"),
                  1);
        EXPECT_EQ(count(lines, "Info after the Info part is full"), 0);
        EXPECT_EQ(count(lines, "Error after the Info part is full"), 1);
        EXPECT_EQ(count(lines, "Dialog after the Info part is full"), 1);
        EXPECT_EQ(count(lines, "after the cap"), 0);
    }
}

// Another program starts on the same folder while this one logs: its rotation
// (limit 1 would take every older file) or its file of the same name (started
// in the same second) leaves this one's open log whole.
TEST_F(LogManagerTest, AnotherStartLeavesALiveLogWhole)
{
    struct Case
    {
        const char* name;
        json        section;
    };
    // With a limit of 1 the child's rotation would remove this process's log if no lock were
    // respected. In the second case there is no rotation, and the danger is that the child opens
    // the same name and empties it.
    const Case cases[] = {
        {"rotation down to one file", {{"logfile", "live_#.log"}, {"file_count_limit", 1}}},
        {"same file name", {{"logfile", "live.log"}, {"file_count_limit", 0}}},
    };
    for(const LockRule& rule : HOLDER_SEEN)
    {
        for(const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + ", " + rule.name);
            ScopedLockRule installed(rule.call);
            log->ResetForTests();
            TempConfigDir config;
            log->Configure(c.section, config.Path().string());
            fs::path path = log->GetLogFilePath();
            ASSERT_FALSE(path.empty());
            // Written before the child starts, so an emptied file would lose it.
            LOG_WARNING("[Test] running before the other start");

            ForkedChild other;
            ASSERT_TRUE(other.Start([&](ForkedChild&) {
                LogManager::Get()->Configure(c.section, config.Path().string());
                LOG_WARNING("[Test] the other start");
                return !LogManager::Get()->GetLogFilePath().empty();
            }));
            ASSERT_TRUE(other.ExitedCleanly());
            // Written once the child is done. If the name had been removed or replaced, this line
            // would go to a file no longer found at `path`, and the search below would fail.
            LOG_WARNING("[Test] running after the other start");

            ASSERT_TRUE(fs::exists(path));
            const std::string text = ReadAll(path);
            EXPECT_NE(text.find("running before the other start"), std::string::npos) << text;
            EXPECT_NE(text.find("running after the other start"), std::string::npos) << text;
        }
    }
}

// A copy runs with its log while another starts on the same name, in a
// folder only we write, one our group writes too (as a umask of 002 makes it)
// and a sticky one, with a rotation that would take every older log or none:
// the running copy's lines are all in its file, the new start logs beside it.
TEST_F(LogManagerTest, ARunningCopyKeepsItsLogWhateverTheFolder)
{
    const unsigned modes[]  = {0755, 0775, 01777};
    const int      limits[] = {0, 1};
    for(const LockRule& rule : HOLDER_SEEN)
    {
        for(const unsigned mode : modes)
        {
            for(const int limit : limits)
            {
                // The mode appears in decimal in the trace: 0755 shows as 493, 0775 as 509 and
                // 01777 as 1023.
                SCOPED_TRACE(std::string(rule.name) + ", folder " + std::to_string(mode) + ", limit "
                             + std::to_string(limit));
                ScopedLockRule installed(rule.call);
                log->ResetForTests();
                TempConfigDir config;
                fs::create_directories(config.File("logs"));
                // Set explicitly, because the mode given on creation is narrowed by the umask.
                fs::permissions(config.File("logs"), static_cast<fs::perms>(mode));
                const fs::path name = config.File("logs/live.log");
                const json     section{{"logfile", "live.log"}, {"file_count_limit", limit}};

                ForkedChild running;
                // The two processes take turns. The child opens the log, writes a line and says
                // so; the parent then starts on the same name, writes its own line and answers;
                // only then does the child write its second line and end. BACKSTOP_MS limits the
                // waits, so a side that fails does not leave the other hanging.
                ASSERT_TRUE(running.Start([&](ForkedChild& self) {
                    LogManager::Get()->Configure(section, config.Path().string());
                    LOG_WARNING("[Test] the running copy before the start");
                    if(!self.Say() || !self.Hear(BACKSTOP_MS))
                    {
                        return false;
                    }
                    LOG_WARNING("[Test] the running copy after the start");
                    return LogManager::Get()->GetLogFilePath() == name.string();
                }));
                ASSERT_TRUE(running.Hear(BACKSTOP_MS));
                log->Configure(section, config.Path().string());
                LOG_WARNING("[Test] the other start");
                ASSERT_TRUE(running.Say());
                ASSERT_TRUE(running.ExitedCleanly());

                const std::string text = ReadAll(name);
                // A header at the very start and just one of them: the second start has neither
                // emptied the file nor added its own header to it.
                EXPECT_EQ(text.rfind("    Lumivex v", 0), 0u) << text;
                EXPECT_EQ(Occurrences(text, "    Lumivex v"), 1u) << text;
                EXPECT_NE(text.find("[Test] the running copy before the start"), std::string::npos) << text;
                EXPECT_NE(text.find("[Test] the running copy after the start"), std::string::npos) << text;
                ExpectLogBeside(name, "it is in use by another running copy", "[Test] the other start");
            }
        }
    }
}

// Whatever lock the folder's file system gives, the start's log holds its
// header and its lines; one written without a lock says so once.
TEST_F(LogManagerTest, ALogHoldsItsLinesUnderEveryLockRule)
{
    // `notes` is how often the log must say it is written without a lock: not at all where the
    // rule grants one, once where it gives none or no shared one. Two lines are logged, so a note
    // repeated with each line would show.
    const struct
    {
        LockRule    rule;
        std::size_t notes;
    } rows[] = {
        {HOLDER_SEEN[0], 0},
        {HOLDER_SEEN[1], 0},
        {{"no lock at all", FileLockRules::None}, 1},
        {{"no shared lock", FileLockRules::NoShared}, 1},
    };
    for(const auto& row : rows)
    {
        SCOPED_TRACE(row.rule.name);
        ScopedLockRule installed(row.rule.call);
        log->ResetForTests();
        TempConfigDir config;
        log->Configure({{"logfile", "locks_#.log"}}, config.Path().string());
        LOG_WARNING("[Test] a line of this start");
        LOG_WARNING("[Test] and another");
        ASSERT_FALSE(log->GetLogFilePath().empty());
        const std::string text = FileText();
        EXPECT_EQ(text.rfind("    Lumivex v", 0), 0u) << text;
        EXPECT_NE(text.find("[Test] a line of this start"), std::string::npos) << text;
        EXPECT_NE(text.find("[Test] and another"), std::string::npos) << text;
        EXPECT_EQ(Occurrences(text, "is written without a lock"), row.notes) << text;
    }
}

// A new log, an older build's left readable by its group or by others, and
// the older stamped logs a start keeps are their owner's alone, in a folder
// our group writes too; a file that has another name elsewhere keeps its
// mode, and so does one that is no log where others can add names.
TEST_F(LogManagerTest, ALogIsReadableByItsOwnerAlone)
{
    // `mode` is what the older file has before the start and `after` what it must have afterwards.
    // For the fixed.log rows the older file is itself the log of this start; in the others it is a
    // separate file, and `limit` is high enough or 0, so it is kept.
    const struct
    {
        const char* what;
        const char* older; // in logs/, there before the start
        unsigned    mode;
        const char* pattern;
        int         limit;
        bool        linked; // the older name is a second name of a file outside logs/
        unsigned    after;
        unsigned    folder = 0755;
        // The default begins like a log's header. The last row replaces it with text that does
        // not, and that file keeps its 0644.
        const char* text   = "    Lumivex v3.0.2\r\nan older start\r\n";
    } cases[] = {
        {"a new log", nullptr, 0, "fixed.log", 0, false, 0600},
        {"an older build's log of mode 0644", "fixed.log", 0644, "fixed.log", 0, false, 0600},
        {"an older build's log of mode 0640", "fixed.log", 0640, "fixed.log", 0, false, 0600},
        {"an older build's log of mode 0604", "fixed.log", 0604, "fixed.log", 0, false, 0600},
        {"an older build's stamped log of mode 0644", "old_20200101_000000.log", 0644, "old_#.log", 0, false, 0600},
        {"a hard link at an older stamped name", "old_20200101_000000.log", 0644, "old_#.log", 10, true, 0644},
        {"an older stamped log, in a folder our group writes", "old_20200101_000000.log", 0644, "old_#.log", 10,
         false, 0600, 0775},
        {"a file that is no log at an older stamped name, in a folder our group writes", "old_20200101_000000.log",
         0644, "old_#.log", 10, false, 0644, 0775, "the user's notes"},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        log->ResetForTests();
        TempConfigDir config;
        const fs::path older = config.File(std::string("logs/") + (c.older ? c.older : "none"));
        // For a linked row the data lives outside logs/ and `older` is a second name for the same
        // inode, so a mode changed through either name would show on both.
        const fs::path file  = c.linked ? config.File("outside.txt") : older;
        fs::create_directories(config.File("logs"));
        fs::permissions(config.File("logs"), static_cast<fs::perms>(c.folder));
        if(c.older)
        {
            // WriteFile takes a path relative to the temporary folder, hence the conversion.
            config.WriteFile(file.lexically_relative(config.Path()).string(), c.text);
            fs::permissions(file, static_cast<fs::perms>(c.mode));
            if(c.linked)
            {
                fs::create_directories(older.parent_path());
                fs::create_hard_link(file, older);
            }
        }
        // With this mask an ordinary creation would give 0644, so the 0600 found below has to come
        // from LogManager itself. The old mask is put back right after Configure, as it holds for
        // the whole process.
        const mode_t old_mask = ::umask(022);
        log->Configure({{"logfile", c.pattern}, {"file_count_limit", c.limit}}, config.Path().string());
        ::umask(old_mask);
        const std::string path = log->GetLogFilePath();
        ASSERT_FALSE(path.empty());
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "the log of this start";
        if(c.older)
        {
            ASSERT_EQ(::stat(file.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, c.after);
        }
        if(c.linked)
        {
            EXPECT_EQ(ReadAll(file), c.text);
        }
    }
}

// Older stamped logs that refuse every change (immutable, for root too): the
// rotation names each one it could not remove, and says once how many it
// could not make private.
TEST_F(LogManagerTest, ARotationSaysOnceHowManyLogsItCouldNotMakePrivate)
{
    constexpr int OLDER = 12;
    // Twelve old logs and the new one make thirteen, so a limit of 10 sends three to be removed.
    // Those three are reported one by one as not removed and are left out of the count of logs
    // that could not be made private, which is then 9.
    const struct
    {
        const char* what;
        int         limit;
        std::size_t not_removed;
        std::size_t not_private;
    } cases[] = {
        {"every older log kept", 0, 0, OLDER},
        {"the three oldest to go", 10, 3, OLDER - 3},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        log->ResetForTests();
        TempConfigDir                                config;
        // Declared after `config` and so destroyed before it: an immutable file cannot be deleted,
        // so the folder can be cleared only once these have gone.
        std::vector<std::unique_ptr<InodeAttribute>> unchangeable;
        for(int day = 1; day <= OLDER; day++)
        {
            // The day is padded to two digits so that the order of the names is the order of the
            // dates.
            const std::string name = "logs/old_202001" + std::string(day < 10 ? "0" : "") + std::to_string(day)
                                     + "_000000.log";
            config.WriteFile(name, "    Lumivex v3.0.2\r\n");
            fs::permissions(config.File(name), static_cast<fs::perms>(0644));
            // Text and mode must be in place first, as an immutable file refuses both a write and
            // a chmod.
            unchangeable.push_back(std::make_unique<InodeAttribute>(config.File(name), FS_IMMUTABLE_FL));
            if(!unchangeable.back()->Set())
            {
                GTEST_SKIP() << "this file system or process cannot make a file immutable";
            }
        }
        log->Configure({{"logfile", "old_#.log"}, {"file_count_limit", c.limit}}, config.Path().string());
        ASSERT_FALSE(log->GetLogFilePath().empty());
        const std::string text = FileText();
        EXPECT_EQ(Occurrences(text, "[Warning][LogManager] Failed to remove log file ["), c.not_removed) << text;
        EXPECT_EQ(Occurrences(text, "[Warning][LogManager] Failed to make " + std::to_string(c.not_private)
                                        + " older log files in [" + config.File("logs").string()
                                        + "] private during rotation: " + std::strerror(EPERM)),
                  1u)
            << text;
        // One line for each log not removed and one summary; any further message from LogManager
        // fails here.
        EXPECT_EQ(Occurrences(text, "[LogManager]"), c.not_removed + 1) << text;
        for(const auto& entry : fs::directory_iterator(config.File("logs")))
        {
            struct stat st;
            ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
            // The new log is private as usual, while the old ones still have the mode that could
            // not be changed.
            EXPECT_EQ(st.st_mode & 0777, entry.path() == log->GetLogFilePath() ? 0600u : 0644u) << entry.path();
        }
    }
}

// A log name that is a link, symbolic (to a file or to none yet) or hard:
// nothing is emptied or written through it; the log goes to a new file
// beside it, which says why.
TEST_F(LogManagerTest, ALinkAsLogNameIsNeverWrittenThrough)
{
    const struct
    {
        const char* what;
        bool        hard;
        bool        target;
        int         limit;
        const char* refusal;
    } cases[] = {
        {"a link to a file", false, true, 0, "it is a symbolic link"},
        {"a link to a file, rotation down to one", false, true, 1, "it is a symbolic link"},
        {"a link to no file yet", false, false, 0, "it is a symbolic link"},
        {"a hard link to a file", true, true, 0, "it is a hard link to another file"},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        log->ResetForTests();
        TempConfigDir config;
        fs::create_directories(config.File("logs"));
        if(c.target)
        {
            config.WriteFile("target.txt", "the user's own text");
        }
        const fs::path link = config.File("logs/fixed.log");
        if(c.hard)
        {
            fs::create_hard_link(config.File("target.txt"), link);
        }
        else
        {
            fs::create_symlink(config.File("target.txt"), link);
        }
        log->Configure({{"logfile", "fixed.log"}, {"file_count_limit", c.limit}}, config.Path().string());
        LOG_WARNING("[Test] logged beside the link");

        // The name must still be the same kind of thing as before: refusing a link does not mean
        // removing or replacing it.
        EXPECT_EQ(fs::is_symlink(link), !c.hard);
        // With no target at the start there must be none afterwards either, which is what nullopt
        // stands for.
        EXPECT_EQ(config.ReadFile("target.txt"), c.target ? std::optional<std::string>("the user's own text") : std::nullopt);
        ExpectLogBeside(link, c.refusal, "logged beside the link");
    }
}

// In a folder everyone can write, a thread links a file of its own at the
// log's name and takes the link away again, over and over, while starts
// configure the log there: through that name the file is never emptied,
// locked or made private. Without the thread, a start takes the name of the
// last start's log.
TEST_F(LogManagerTest, ALinkRacedAtTheLogsNameLeavesItsFileWhole)
{
    constexpr int  STARTS    = 150;
    // An upper bound, so that the thread ends by itself even if `stop` is never set.
    constexpr long MAX_LINKS = 100'000'000;
    const char     TEXT[]    = "a file of its own elsewhere";
    dir.WriteFile("elsewhere.txt", TEXT);
    const fs::path target = dir.File("elsewhere.txt");
    // Mode 0666 makes a change visible: had a start taken the file for its own log, it would have
    // become 0600.
    fs::permissions(target, static_cast<fs::perms>(0666));
    fs::create_directories(dir.File("shared"));
    fs::permissions(dir.File("shared"), fs::perms::all);
    const fs::path name = dir.File("shared/fixed.log");
    const json     section{{"logfile", name.string()}, {"file_count_limit", 0}};

    std::atomic<bool> stop{false};
    std::thread       linker([&] {
        for(long i = 0; i < MAX_LINKS && !stop; i++)
        {
            // link fails while something stands at the name, so the thread gets its turn only in
            // the gaps between one start's log and the next.
            if(::link(target.c_str(), name.c_str()) == 0)
            {
                ::unlink(name.c_str());
            }
        }
    });
    testing::internal::CaptureStdout();
    for(int start = 0; start < STARTS; start++)
    {
        log->Configure(section, dir.Path().string());
        // Ends this round's log without opening another, so that the next round is a new start.
        log->Configure({{"log_file", false}}, dir.Path().string());
        // This start's log, or the thread's link: either way the name is free again.
        ::unlink(name.c_str());
    }
    testing::internal::GetCapturedStdout();
    // Set before the join, or the main thread would wait for the loop to use up its whole bound.
    stop = true;
    linker.join();

    // Checked after the thread has ended, when nothing touches the file any more: its text and its
    // mode are both as they were.
    EXPECT_EQ(ReadAll(target), TEXT);
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);

    // Twice on purpose: the second start finds the log of the first at the name and must take it
    // over, not move beside it as it would for a link.
    log->Configure(section, dir.Path().string());
    log->Configure(section, dir.Path().string());
    EXPECT_EQ(log->GetLogFilePath(), name.string());
}

// A FIFO, a folder or a socket at the log's name: the log goes to the name
// beside it, which says why, and the thing at the name stays as it was.
TEST_F(LogManagerTest, ANameThatIsNoFileMovesTheLogBeside)
{
    const struct
    {
        const char*   what;
        fs::file_type type;
    } cases[] = {
        {"a FIFO", fs::file_type::fifo},
        {"a folder", fs::file_type::directory},
        {"a socket", fs::file_type::socket},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        log->ResetForTests();
        TempConfigDir config;
        fs::create_directories(config.File("logs"));
        const fs::path name = config.File("logs/fixed.log");
        if(c.type == fs::file_type::fifo)
        {
            // A blocking open of a FIFO for writing waits until there is a reader. There is none
            // here, so Configure has to get past the name without such an open.
            ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0);
        }
        else if(c.type == fs::file_type::directory)
        {
            fs::create_directory(name);
        }
        else
        {
            const int   listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // sun_path is a short fixed array, so the temporary path has to fit, terminator
            // included, before it is copied in. A very long temporary folder makes this check
            // fail.
            ASSERT_LT(name.string().size(), sizeof(address.sun_path));
            std::strcpy(address.sun_path, name.c_str());
            // bind creates the socket's name in the folder, and closing the descriptor does not
            // remove it. The result is stored first so that the descriptor is closed even when the
            // ASSERT fails.
            const bool bound = ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
            ::close(listener);
            ASSERT_TRUE(bound);
        }
        log->Configure({{"logfile", "fixed.log"}, {"file_count_limit", 0}}, config.Path().string());
        LOG_WARNING("[Test] logged beside it");

        // symlink_status does not follow links, so a link put in place of the original would be
        // noticed.
        EXPECT_EQ(fs::symlink_status(name).type(), c.type);
        ExpectLogBeside(name, "it is not a regular file", "[Test] logged beside it");
    }
}

// The log's folder is a link: followed only when no other user can have put
// it there or changed it; else the folder it names is left as it is, its file
// of the log's name and its older stamped logs keep their text and mode.
TEST_F(LogManagerTest, AFolderLinkIsFollowedOnlyWhenNoOtherUserCanChangeIt)
{
    constexpr uid_t OTHER_ID = 4101;
    // Our own link is refused as well when its folder is open to everyone without the sticky bit,
    // since another user could replace it. A sticky folder does not help when the link itself is
    // another user's. The stamped row adds a limit of 1, so a rotation that followed the link
    // would remove the old log.
    const struct
    {
        const char* what;
        unsigned    holder; // mode of the folder that holds the link
        bool        theirs; // the link belongs to another user
        const char* file;   // in the folder the link names
        const char* pattern;
        int         limit;
        bool        followed;
        bool        second_name = false; // the link has another name, as another user can give it
    } cases[] = {
        {"our link in a folder only we write", 0755, false, "fixed.log", "fixed.log", 0, true},
        {"our link in a folder everyone writes", 0777, false, "fixed.log", "fixed.log", 0, false},
        {"another user's link in a folder everyone writes", 0777, true, "fixed.log", "fixed.log", 0, false},
        {"another user's link in a sticky folder", 01777, true, "fixed.log", "fixed.log", 0, false},
        {"another user's link, stamped logs in the folder it names", 0777, true, "old_20200101_000000.log",
         "old_#.log", 1, false},
        {"our link with a second name, in a folder only we write", 0755, false, "fixed.log", "fixed.log", 0, false,
         true},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if(c.theirs && ::geteuid() != 0)
        {
            continue; // a link of another user's takes root to make
        }
        log->ResetForTests();
        TempConfigDir config;
        const char TEXT[] = "a file of the folder the link names";
        config.WriteFile(std::string("elsewhere/") + c.file, TEXT);
        const fs::path file = config.File(std::string("elsewhere/") + c.file);
        fs::permissions(file, static_cast<fs::perms>(0644));
        fs::create_directories(config.File("holder"));
        const fs::path link = config.File("holder/logs");
        fs::create_directory_symlink(config.File("elsewhere"), link);
        // lchown changes the owner of the link itself; chown would follow it to the folder it
        // names.
        ASSERT_TRUE(!c.theirs || ::lchown(link.c_str(), OTHER_ID, OTHER_ID) == 0);
        if(c.second_name)
        {
            // link(2) makes a second name of the link itself.
            fs::create_hard_link(link, config.File("second-name"));
            ASSERT_TRUE(fs::is_symlink(config.File("second-name")));
        }
        // Done last, when the link is already in place, and set explicitly so that the umask has
        // no say in it.
        fs::permissions(config.File("holder"), static_cast<fs::perms>(c.holder));

        // A refused folder leaves the log without a file, so the console is the one place where
        // the reason can be read.
        testing::internal::CaptureStdout();
        log->Configure({{"logfile", (link / c.pattern).string()}, {"file_count_limit", c.limit}}, config.Path().string());
        const std::string out = testing::internal::GetCapturedStdout();

        struct stat st;
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        if(c.followed)
        {
            // The reported path goes through the link and is not resolved. The file behind it was
            // emptied, given a header and made private, as any log found at its name would be.
            EXPECT_EQ(log->GetLogFilePath(), (link / c.file).string());
            EXPECT_EQ(ReadAll(file).rfind("    Lumivex v", 0), 0u);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            continue;
        }
        EXPECT_TRUE(log->GetLogFilePath().empty());
        EXPECT_EQ(ReadAll(file), TEXT);
        EXPECT_EQ(st.st_mode & 0777, 0644u);
        // The message names a folder twice, first the one the log was meant for and then the link
        // at fault; here they are the same.
        EXPECT_NE(out.find("[Warning][LogManager] Log directory [" + link.string() + "] not used: [" + link.string()
                           + "] is a symbolic link another user could change; the log has no file"),
                  std::string::npos)
            << out;
    }
}

// A file system that takes no more (here: a file size limit) fails the
// header's write or a later line's: said once on the console, while the
// console goes on. The next file's failure is said too.
TEST_F(LogManagerTest, AFailedWriteIsSaidOnceOnTheConsole)
{
    constexpr int LINES = 50;
    // The header has a rule of 100 characters, so 64 bytes cannot hold it. 1024 bytes hold the
    // header and some lines, but not fifty lines of more than 40 characters each.
    const struct
    {
        const char* what;
        rlim_t      bytes;
    } cases[] = {
        {"the header", 64},
        {"a line after the header", 1024},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempConfigDir config;
        int           console[2];
        ASSERT_EQ(::pipe(console), 0);
        // Output still in the buffer would be copied by the fork and written a second time by the
        // child, into the pipe.
        std::fflush(stdout);
        ForkedChild child;
        const bool  started = child.Start([&](ForkedChild&) {
            // Soft and hard limit are both lowered, which an ordinary process cannot undo; it
            // happens in the child, so the test process keeps its own.
            const rlimit limit{c.bytes, c.bytes};
            // A write beyond the limit raises SIGXFSZ, which ends the process by default. Ignored,
            // it makes the write fail with EFBIG, the error named in the expected message. The
            // limit is for files, so lines going to the pipe still get through.
            if(::dup2(console[1], STDOUT_FILENO) < 0 || ::signal(SIGXFSZ, SIG_IGN) == SIG_ERR
               || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            {
                return false;
            }
            // A new file starts with no write error of the one before.
            bool opened = true;
            for(const char* file : {"full.log", "second.log"})
            {
                LogManager::Get()->Configure({{"logfile", file}}, config.Path().string());
                opened = opened && !LogManager::Get()->GetLogFilePath().empty();
                for(int i = 0; i < LINES; i++)
                {
                    LOG_WARNING("[Test] %s line %d", file, i);
                }
            }
            // A pipe is buffered in blocks, so the last lines might otherwise not be sent when the
            // child ends.
            std::fflush(stdout);
            return opened;
        });
        ::close(console[1]);
        // The pipe is read after this, so the child's output has to fit in the pipe's buffer, or
        // the child would block in its write. About a hundred short lines are far below the usual
        // 64 KiB on Linux; many more would call for reading first.
        const bool exited = started && child.ExitedCleanly();
        std::string out;
        char        chunk[4096];
        // The read ends with 0 once no writing end is left open, which is why the parent closes
        // its own copy above.
        for(ssize_t n; (n = ::read(console[0], chunk, sizeof(chunk))) > 0;)
        {
            out.append(chunk, static_cast<std::size_t>(n));
        }
        ::close(console[0]);
        ASSERT_TRUE(exited) << out;
        for(const char* file : {"full.log", "second.log"})
        {
            EXPECT_EQ(Occurrences(out, "[Warning][LogManager] Log file [" + config.File(std::string("logs/") + file).string()
                                           + "] could not be written (" + std::strerror(EFBIG)
                                           + "); lines are missing from it"),
                      1u)
                << file << "\n" << out;
            // The last line of each file's round is on the console, so a failed file did not stop
            // the console's output.
            EXPECT_NE(out.find("[Test] " + std::string(file) + " line " + std::to_string(LINES - 1)), std::string::npos)
                << out;
        }
        // Two in all, one for each file: the first failure must not silence the second.
        EXPECT_EQ(Occurrences(out, "could not be written"), 2u) << out;
    }
}

// The failed write's line, from the header or a later line, reaches the
// clients with the log's lock let go: another thread takes the log meanwhile.
// (In this process: a forked child of a sanitizer build starts no thread.)
TEST_F(LogManagerTest, AFailedWritesLineIsSentWithTheLogLetGo)
{
    const rlim_t sizes[] = {64, 1024};
    rlimit       before{};
    // Kept so that the limit can be put back; the test runs in this process, and later tests need
    // to write files too.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_NE(old_handler, SIG_ERR);
    for(const rlim_t bytes : sizes)
    {
        SCOPED_TRACE(bytes);
        log->ResetForTests();
        TempConfigDir config;
        int           sent = 0;
        int           sent_under_lock = 0;
        // Called for each message passed on, and for each one it checks that another thread can
        // use the LogManager meanwhile. The call made there is a plain getter, which is enough to
        // need the log's lock.
        log->SetRemoteHooks({nullptr, nullptr, nullptr, [&](PLogMessage message) {
            sent += message->buffer.find("could not be written") != std::string::npos;
            // Not joined: a thread kept out would wait for the hook to end.
            auto              took = std::make_shared<std::promise<void>>();
            // The promise is shared with the thread because the thread can outlive this call: if
            // it is kept out, the hook gives up waiting and returns while the thread is still
            // blocked.
            std::future<void> done = took->get_future();
            std::thread([took] {
                LogManager::Get()->GetLogFilePath();
                took->set_value();
            }).detach();
            // Adds 1 when the thread did not get through within ten seconds, which means the lock
            // was held while the message was sent. When all is well the wait ends almost at once.
            sent_under_lock += done.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
        }});
        // Only the soft limit is lowered. The hard one stays, so the old value can be restored
        // without special rights.
        const rlimit limit{bytes, before.rlim_max};
        // The limit applies to the files this process writes, not just to the log, so it is set
        // right before Configure and lifted right after the last line.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        testing::internal::CaptureStdout();
        log->Configure({{"logfile", "full.log"}, {"log_console", true}}, config.Path().string());
        for(int i = 0; i < 50; i++)
        {
            LOG_WARNING("[Test] line %d", i);
        }
        ::setrlimit(RLIMIT_FSIZE, &before);
        testing::internal::GetCapturedStdout();
        log->ResetForTests();
        // One failed write message per size, although many of the fifty lines cannot be written.
        EXPECT_EQ(sent, 1);
        EXPECT_EQ(sent_under_lock, 0);
    }
    ::signal(SIGXFSZ, old_handler);
}

// In a folder every user can write, another user's files at the log's name
// and beside it are never written: the log takes the first name left, and
// with none left it goes on without a file and says so on the console.
TEST_F(LogManagerTest, AnotherUsersFileInASharedFolderIsNeverWritten)
{
    if(::geteuid() != 0)
    {
        GTEST_SKIP() << "needs root to make a file as another user";
    }
    constexpr uid_t OTHER_ID = 65534;
    // `theirs` counts the plain name too, so 2 means fixed.log and fixed-1.log, and 9 takes
    // everything up to fixed-8.log, which leaves no name to use.
    const struct
    {
        const char* what;
        int         theirs; // the name and this many minus one beside it
        const char* used;
    } cases[] = {
        {"at the name", 1, "fixed-1.log"},
        {"at the name and the first beside it", 2, "fixed-2.log"},
        {"at the name and every name beside it", 9, nullptr},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        log->ResetForTests();
        TempConfigDir config;
        const fs::path shared = config.File("shared");
        fs::create_directories(shared);
        // Mode 0711: the other user can pass through to `shared` without being able to list or
        // change the folder above it.
        fs::permissions(config.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::permissions(shared, fs::perms::all);
        std::vector<std::string> names;
        for(int n = 0; n < c.theirs; n++)
        {
            names.push_back((shared / (n == 0 ? std::string("fixed.log") : "fixed-" + std::to_string(n) + ".log")).string());
        }
        const char THEIR_TEXT[] = "another user's text";
        ForkedChild other;
        // Made by a process that really is the other user, so the files have that owner from the
        // moment they exist.
        ASSERT_TRUE(other.Start([&](ForkedChild&) {
            if(::setresgid(OTHER_ID, OTHER_ID, OTHER_ID) != 0 || ::setresuid(OTHER_ID, OTHER_ID, OTHER_ID) != 0)
            {
                return false;
            }
            for(const std::string& name : names)
            {
                // O_EXCL makes the open fail if the name is already taken, so a file found later
                // is certain to be the one made here.
                const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                const bool written = fd >= 0 && ::write(fd, THEIR_TEXT, sizeof(THEIR_TEXT) - 1) == sizeof(THEIR_TEXT) - 1;
                if(fd >= 0)
                {
                    ::close(fd);
                }
                if(!written)
                {
                    return false;
                }
            }
            return true;
        }));
        ASSERT_TRUE(other.ExitedCleanly()) << "the other user's files could not be made";

        // Needed for the row without a file, where the refusal and the logged line can be seen on
        // the console alone.
        testing::internal::CaptureStdout();
        log->Configure({{"logfile", names[0]}, {"file_count_limit", 0}}, config.Path().string());
        LOG_WARNING("[Test] a line of this start");
        const std::string out = testing::internal::GetCapturedStdout();

        for(const std::string& name : names)
        {
            // The test runs as root, whom the mode 0644 would not stop from writing, so the
            // refusal has to come from looking at the owner.
            EXPECT_EQ(ReadAll(name), THEIR_TEXT) << name;
        }
        if(c.used == nullptr)
        {
            EXPECT_TRUE(log->GetLogFilePath().empty());
            // With every name taken, the reason given is the one for the first name, followed by
            // the remark that none beside it could be used.
            EXPECT_NE(out.find("[Warning][LogManager] Log file [" + names[0]
                               + "] not used: it belongs to another user, and no name beside it could be used; the log has no file"),
                      std::string::npos)
                << out;
            EXPECT_NE(out.find("[Test] a line of this start"), std::string::npos) << out;
            continue;
        }
        const fs::path used = shared / c.used;
        ASSERT_EQ(log->GetLogFilePath(), used.string());
        const std::string text = FileText();
        // The reason is again about the first name, and the path is the one finally used; a second
        // name that was refused on the way is not reported separately.
        EXPECT_EQ(Occurrences(text, "[Warning][LogManager] Log file [" + names[0]
                                        + "] not used: it belongs to another user; logging to [" + used.string() + "]"),
                  1u)
            << text;
        EXPECT_NE(text.find("[Test] a line of this start"), std::string::npos) << text;
    }
}

// A log that takes only appends: an empty one is used as it is, never emptied
// first; after an older start's lines this start's follow, which says so.
TEST_F(LogManagerTest, ALogThatCannotBeEmptiedIsAddedTo)
{
    const struct
    {
        const char* what;
        std::string old_text;
        std::size_t notes;
    } cases[] = {
        {"empty", "", 0},
        {"with an older start's lines", "an older start\r\n", 1},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        log->ResetForTests();
        TempConfigDir config;
        config.WriteFile("logs/fixed.log", c.old_text);
        // Set after the old text is written, because from then on the file can grow but neither be
        // emptied nor overwritten.
        AppendOnlyFile append_only(config.File("logs/fixed.log"));
        if(!append_only.Set())
        {
            GTEST_SKIP() << "this file system or process cannot make a file append-only";
        }
        log->Configure({{"logfile", "fixed.log"}, {"file_count_limit", 0}}, config.Path().string());
        LOG_WARNING("[Test] this start");
        ASSERT_EQ(log->GetLogFilePath(), config.File("logs/fixed.log").string());
        // Read before the reset, because FileText asks the LogManager where the file is.
        const std::string text = FileText();
        log->ResetForTests();
        // What was in the file must come first, with this start's header directly behind it:
        // nothing lost and nothing put in between.
        EXPECT_EQ(text.rfind(c.old_text + "    Lumivex v", 0), 0u) << text;
        EXPECT_NE(text.find("[Test] this start"), std::string::npos) << text;
        EXPECT_EQ(Occurrences(text, "could not be emptied"), c.notes) << text;
    }
}

TEST_F(LogManagerTest, UnusableLogDirectoryLeavesLogWithoutFile)
{
    // Passed below as the base folder, so creating its logs/ subfolder has to fail for root as
    // well, since a plain file can have nothing beneath it.
    dir.WriteFile("plainfile", "not a directory");
    testing::internal::CaptureStdout();
    log->Configure({{"loglevel", 4}}, (dir.Path() / "plainfile").string());
    // Called directly on a folder that does not exist: the rotation must report that and return,
    // and must not throw.
    log->RotateLogFiles((dir.Path() / "missing").string(), "x_#.log", 2);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(log->GetLogFilePath().empty());
    EXPECT_EQ(log->GetLogLevel(), 4u) << "the rest of the section still applies";
    EXPECT_NE(out.find("[LogManager] Failed to create log directory"), std::string::npos) << out;
    EXPECT_NE(out.find("[LogManager] Failed to list log directory"), std::string::npos) << out;
}

TEST_F(LogManagerTest, RemoteMessagesAndServerPush)
{
    std::vector<PLogMessage> pushed;
    log->SetRemoteHooks({nullptr, nullptr, nullptr, [&](PLogMessage m) { pushed.push_back(m); }});
    // The level from the settings is taken as it is, so 100 lets the message of level 42 through
    // to the file. A value cut to 6 would hold it back.
    ConfigureFile({{"log_console", true}, {"loglevel", 100}});
    // A finished message, as one from a server, with its own time and source. It goes past Append
    // but takes the same way out to the hook, the console list and the file.
    log->AddMessage(std::make_shared<LogMessage>(LogMessage{42, 1, 10, "remote.cpp", "[Remote] odd level"}));
    // A null message is ignored, so the counts below stay at 1.
    log->AddMessage(nullptr);
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0]->buffer, "[Remote] odd level");
    EXPECT_EQ(log->GetMessages().size(), 1u);
    // The time in the line is the 10 the message brought and not the local one, and its level,
    // which has no name, is written as Unknown.
    EXPECT_NE(FileText().find("[10        ][Unknown][Remote] odd level\r\n"), std::string::npos);
}

}
