/*
 * Tests saving by temporary file and rename, sweeping away temporaries left by a crash, and
 * size-limited reading of regular files, all on real files in a fresh directory. Some tests pass
 * SetAtomicFileCalls a table that replaces the flush and rename calls, to record them, confine
 * them or act in the middle of a save. Such a table stays in force until nullptr is passed, so
 * that is done straight after the save, before an ASSERT can leave the test. Counting directory
 * entries is how leftover temporaries are found.
 */
#include "AtomicFile.h"

#include "FileLockRules.h"
#include "TempConfigDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// Counts one level without descending. Hidden names count too, so a leftover temporary file can't
// be missed. A directory that doesn't exist makes the iterator throw.
size_t EntryCount(const std::filesystem::path& dir)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(AtomicFileTest, ReplacesTheFileAndKeepsItsMode)
{
    TempConfigDir dir;
    std::string   error;
    ASSERT_TRUE(WriteFileAtomically(dir.File("a.json"), "first", error)) << error;
    // A rename puts a new file in the old one's place, so these bits last only if the save copies
    // them to the new file.
    ASSERT_EQ(::chmod(dir.File("a.json").c_str(), 0640), 0);

    ASSERT_TRUE(WriteFileAtomically(dir.File("a.json"), "second", error)) << error;
    struct stat st;
    ASSERT_EQ(::stat(dir.File("a.json").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.ReadFile("a.json"), "second");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(AtomicFileTest, ForcedModeReplacesTheOldBits)
{
    TempConfigDir dir;
    std::string   error;
    ASSERT_TRUE(WriteFileAtomically(dir.File("a.json"), "first", error)) << error;
    ASSERT_EQ(::chmod(dir.File("a.json").c_str(), 0644), 0);

    // The fourth argument overrides the 0644 of the existing file, where the save without it, in
    // the test above, keeps the old mode.
    ASSERT_TRUE(WriteFileAtomically(dir.File("a.json"), "second", error, 0600)) << error;
    struct stat st;
    ASSERT_EQ(::stat(dir.File("a.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(dir.ReadFile("a.json"), "second");
}

TEST(AtomicFileTest, FailureLeavesNothingBehind)
{
    TempConfigDir dir;
    dir.WriteFile("plain", "keep");
    // Makes "taken" a directory with something in it, so the top level holds two entries, "plain"
    // and "taken", before and after every case.
    dir.WriteFile("taken/inside", "keep");

    struct Case
    {
        const char* name;
        const char* target;
    };
    const Case cases[] = {
        {"parent is a file", "plain/a.json"},
        {"target is a directory", "taken"},
        {"no file name", ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string error;
        // An empty target stands for an empty path, with neither directory nor file name.
        EXPECT_FALSE(WriteFileAtomically(*c.target ? dir.File(c.target) : std::filesystem::path(), "x", error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(EntryCount(dir.Path()), 2u);
        EXPECT_EQ(EntryCount(dir.File("taken")), 1u);
    }
    EXPECT_EQ(dir.ReadFile("plain"), "keep");
}


TEST(AtomicFileTest, ReplacesByRenameAfterTheDataIsOnDisk)
{
    // The lambdas below capture nothing, so what they record has to be static. It is cleared at
    // the start because it would outlive a repeated run of the test.
    static std::vector<std::string> calls;
    calls.clear();
    static const AtomicFileCalls recording = {
        [](int fd) { calls.push_back("fsync"); return ::fsync(fd); },
        [](const char* from, const char* to) {
            // Keeps just the file name of the source, since the directory differs from run to run.
            // The real rename still takes place, so the result can be checked on disk.
            calls.push_back(std::string("rename ") + std::filesystem::path(from).filename().string());
            return ::rename(from, to);
        },
    };

    TempConfigDir dir;
    dir.WriteFile("a.json", "old text");
    // Gives the old file a second name. Writing in place would change the text under both names; a
    // rename leaves "old" on the former contents.
    ASSERT_EQ(::link(dir.File("a.json").c_str(), dir.File("old").c_str()), 0);

    SetAtomicFileCalls(&recording);
    std::string error;
    bool        written = WriteFileAtomically(dir.File("a.json"), "new text", error);
    SetAtomicFileCalls(nullptr);

    ASSERT_TRUE(written) << error;
    EXPECT_EQ(dir.ReadFile("a.json"), "new text");
    // The old file was never written in place: its other name still reads it.
    EXPECT_EQ(dir.ReadFile("old"), "old text");
    // The data is flushed, then renamed, then the directory entry is flushed.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "fsync");
    // rfind with position 0 matches only at the start, so this tests for the prefix without
    // searching the rest of the name.
    EXPECT_EQ(calls[1].rfind(std::string("rename ") + ATOMIC_TEMP_PREFIX, 0), 0u) << calls[1];
    // Without ".json" in its name, an unfinished temporary isn't picked up by a search for JSON
    // files.
    EXPECT_EQ(calls[1].find(".json"), std::string::npos) << calls[1];
    EXPECT_EQ(calls[2], "fsync");
}

TEST(AtomicFileTest, SymbolicLinkStaysAndItsTargetIsReplaced)
{
    TempConfigDir dir;
    dir.WriteFile("real/a.json", "old");
    std::filesystem::create_directories(dir.File("cfg"));
    std::filesystem::create_symlink("../real/a.json", dir.File("cfg/a.json"));
    // Two links in a row: cfg/chain.json leads to cfg/a.json and that to real/a.json. A relative
    // target is resolved from the directory of the link, not from the working directory.
    std::filesystem::create_symlink("a.json", dir.File("cfg/chain.json"));

    std::string error;
    ASSERT_TRUE(WriteFileAtomically(dir.File("cfg/chain.json"), "new", error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("cfg/a.json")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("cfg/chain.json")));
    EXPECT_EQ(dir.ReadFile("real/a.json"), "new");
    EXPECT_EQ(EntryCount(dir.File("real")), 1u);
    EXPECT_EQ(EntryCount(dir.File("cfg")), 2u);

    // A link to itself never reaches a file, so the save has to give up with an error.
    std::filesystem::create_symlink("loop.json", dir.File("cfg/loop.json"));
    EXPECT_FALSE(WriteFileAtomically(dir.File("cfg/loop.json"), "x", error));
    EXPECT_NE(error.find("symbolic links"), std::string::npos) << error;
}

// Renames only inside one test directory, so a save that goes wrong can
// never replace a node under /dev; counts what it is asked.
struct RenameGuard
{
    // Set this before the table is installed: with an empty root the prefix test matches every
    // path and nothing is held back.
    static inline std::string root;
    static inline int         renames = 0;
    static int                Rename(const char* from, const char* to)
    {
        // Counted before the check, so a refused attempt shows up as well.
        renames++;
        if(std::string(to).rfind(root, 0) != 0)
        {
            errno = EPERM;
            return -1;
        }
        return ::rename(from, to);
    }
};

TEST(AtomicFileTest, LinksAreFollowedOnlyToARegularFileOrANewOneBesideThem)
{
    struct Case
    {
        const char* name;
        const char* target;    // nullptr: the path itself is a FIFO
        const char* written;   // the file that receives the text, nullptr when blocked
        const char* error;
    };
    // A link may lead to an existing regular file anywhere, but a missing target is created only
    // in the link's own directory. So "new.json" becomes cfg/new.json, while "../real/new.json" is
    // refused although real exists. The loop row makes x.json point to itself.
    const Case cases[] = {
        {"regular file elsewhere", "../real/a.json", "real/a.json", ""},
        {"missing file beside the link", "new.json", "cfg/new.json", ""},
        {"missing file elsewhere", "../real/new.json", nullptr, "does not exist outside the link's directory"},
        {"character device", "/dev/null", nullptr, "a character device, not a regular file"},
        {"FIFO", "../fifo", nullptr, "a FIFO, not a regular file"},
        {"directory", "../real", nullptr, "a directory, not a regular file"},
        {"loop", "x.json", nullptr, "too many levels of symbolic links"},
        {"the path is a FIFO", nullptr, nullptr, "x.json is a FIFO, not a regular file"},
    };
    static const AtomicFileCalls guarded = {::fsync, RenameGuard::Rename};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempConfigDir dir;
        dir.WriteFile("real/a.json", "old");
        std::filesystem::create_directories(dir.File("cfg"));
        ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
        if(c.target)
        {
            std::filesystem::create_symlink(c.target, dir.File("cfg/x.json"));
        }
        else
        {
            ASSERT_EQ(::mkfifo(dir.File("cfg/x.json").c_str(), 0600), 0);
        }

        // The closing slash keeps a sibling directory whose name merely begins with the same
        // characters from passing as inside.
        RenameGuard::root    = dir.Path().string() + "/";
        RenameGuard::renames = 0;
        SetAtomicFileCalls(&guarded);
        std::string error;
        bool        saved = WriteFileAtomically(dir.File("cfg/x.json"), "new", error);
        SetAtomicFileCalls(nullptr);

        EXPECT_EQ(saved, c.written != nullptr) << error;
        // symlink_status looks at the entry itself, so a save that replaced the link with a plain
        // file would be caught even though the text reads correctly.
        EXPECT_EQ(std::filesystem::symlink_status(dir.File("cfg/x.json")).type(),
                  c.target ? std::filesystem::file_type::symlink : std::filesystem::file_type::fifo);
        EXPECT_EQ(std::filesystem::status(dir.File("fifo")).type(), std::filesystem::file_type::fifo);
        EXPECT_EQ(std::filesystem::status("/dev/null").type(), std::filesystem::file_type::character);
        if(c.written)
        {
            EXPECT_EQ(dir.ReadFile(c.written), "new");
            // The checks that follow expect an untouched tree, which doesn't hold for a case that
            // wrote its file.
            continue;
        }
        // Blocked before a temporary file is made: nothing was written anywhere.
        EXPECT_EQ(RenameGuard::renames, 0);
        EXPECT_NE(error.find("cfg/x.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(dir.ReadFile("real/a.json"), "old");
        EXPECT_EQ(EntryCount(dir.File("real")), 1u);
        EXPECT_EQ(EntryCount(dir.File("cfg")), 1u);
        // The three entries are real, cfg and fifo.
        EXPECT_EQ(EntryCount(dir.Path()), 3u);
    }
}

TEST(AtomicFileTest, StaleTemporaryFilesAreRemoved)
{
    TempConfigDir dir;
    // A name counts as a temporary when exactly six characters follow the prefix, as mkstemp makes
    // them. "longer-name" has eleven and stays.
    const std::string stale = std::string(ATOMIC_TEMP_PREFIX) + "a1B2c3";
    dir.WriteFile(stale, "partial");
    dir.WriteFile("keep.json", "{}");
    dir.WriteFile(std::string(ATOMIC_TEMP_PREFIX) + "longer-name", "mine");
    dir.WriteFile("sub/" + stale, "partial");

    // One is removed: the sweep doesn't go down into sub, where a file of the same name remains. A
    // missing directory, tried below, gives 0 and no exception.
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.Path()), 1u);
    EXPECT_FALSE(dir.Exists(stale));
    EXPECT_TRUE(dir.Exists("keep.json"));
    EXPECT_TRUE(dir.Exists(std::string(ATOMIC_TEMP_PREFIX) + "longer-name"));
    EXPECT_TRUE(dir.Exists("sub/" + stale));
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.File("missing")), 0u);
}

// Another program starting on the same folder sweeps while a save is written,
// where flock is flock and where it is NFS's whole-file lock (an exclusive
// lock needs the file open for writing).
TEST(AtomicFileTest, SweepLeavesALiveSaveAndRemovesACrashLeftFile)
{
    static std::filesystem::path swept_dir;
    static std::size_t           removed_mid_save;
    static int                   sweeps;
    static const AtomicFileCalls sweeping = {
        [](int fd) {
            // The first flush comes when the temporary is written but not yet renamed, the moment
            // at which a sweep could destroy it. The later directory flush must not sweep again,
            // or it would overwrite the count.
            if(sweeps++ == 0)
            {
                // A flock lock belongs to the open file and not to the process, so a sweep from
                // this same thread meets the save's lock as another program's would.
                removed_mid_save = RemoveStaleTemporaryFiles(swept_dir);
            }
            return ::fsync(fd);
        },
        ::rename,
    };
    const struct
    {
        const char*  name;
        FileLockCall rule;
    } rules[] = {
        { "flock", ::flock },
        { "NFS", FileLockRules::Nfs },
    };
    for(const auto& rule : rules)
    {
        SCOPED_TRACE(rule.name);
        ScopedLockRule    installed(rule.rule);
        TempConfigDir     dir;
        const std::string crashed = std::string(ATOMIC_TEMP_PREFIX) + "Zz9Yy8";
        dir.WriteFile(crashed, "left by a crash");
        dir.WriteFile("Lumivex.json", "old text");
        swept_dir        = dir.Path();
        removed_mid_save = 0;
        sweeps           = 0;

        SetAtomicFileCalls(&sweeping);
        std::string error;
        bool        written = WriteFileAtomically(dir.File("Lumivex.json"), "new text", error);
        SetAtomicFileCalls(nullptr);

        // Without a flush the sweep never ran, and the checks below would say nothing about
        // locking.
        ASSERT_GT(sweeps, 0);
        EXPECT_TRUE(written) << error;
        EXPECT_EQ(dir.ReadFile("Lumivex.json"), "new text");
        // Just the crashed file was removed. A count of 2 would mean that the save's own temporary
        // went too.
        EXPECT_EQ(removed_mid_save, 1u);
        EXPECT_FALSE(dir.Exists(crashed));
        EXPECT_EQ(EntryCount(dir.Path()), 1u);
    }
}

TEST(AtomicFileTest, ReadRegularFileOpensNothingElse)
{
    TempConfigDir dir;
    dir.WriteFile("plain", "text");
    dir.WriteFile("big", std::string(100, 'x'));
    dir.WriteFile("dir/inner", "x");
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("plain", dir.File("link"));

    struct Case
    {
        const char* name;
        FileRead    result;
        const char* text;
    };
    // "big" has 100 bytes against the limit of 50 passed below. "plain/below" treats a file as a
    // directory, which is reported as a failure and not as a missing file.
    const Case cases[] = {
        {"plain", FileRead::Read, "text"},
        {"link", FileRead::Read, "text"},
        {"missing", FileRead::Missing, ""},
        {"dir", FileRead::NotRegular, ""},
        {"fifo", FileRead::NotRegular, ""},   // would block a plain open for ever
        {"big", FileRead::TooLarge, ""},
        {"plain/below", FileRead::Failed, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts with old text to show that it is emptied for every result other than Read.
        std::string text  = "stale";
        std::string error;
        EXPECT_EQ(ReadRegularFile(dir.File(c.name), 50, text, error), c.result) << error;
        EXPECT_EQ(text, c.text);
        // A missing file leaves the error empty, so callers have to tell it from a successful read
        // by the result.
        EXPECT_EQ(error.empty(), c.result == FileRead::Read || c.result == FileRead::Missing) << error;
    }
}

}
