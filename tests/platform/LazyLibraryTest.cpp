#include "platform/LazyLibrary.h"

#include "FakeAccounts.h"
#include "TempConfigDir.h"

#include <dlfcn.h>

#include <cmath>

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
// The status of a descriptor as `by_path` gives it for the path the descriptor has now.
DescriptorStatFunction ByDescriptor(PathStatFunction by_path)
{
    return [by_path](int fd, struct stat* out) {
        std::error_code       error;
        std::filesystem::path path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
        return error ? -1 : by_path(path.string(), out);
    };
}

// Makes the folders `dirs` under `root`, each of mode 0755.
void MakeFolders(const TempConfigDir& root, std::initializer_list<const char*> dirs)
{
    for(const char* dir : dirs)
    {
        std::filesystem::create_directories(root.File(dir));
        std::filesystem::permissions(root.File(dir), std::filesystem::perms(0755));
    }
}

// Puts the stand-in `library` from the test plug-in folder at `file`.
void PlaceLibrary(const char* library, const std::filesystem::path& file)
{
    std::filesystem::copy_file(std::filesystem::path(LUMIVEX_TEST_PLUGIN_DIR) / library, file);
    std::filesystem::permissions(file, std::filesystem::perms(0755));
}

LazyLibrary& Missing()
{
    static LazyLibrary library({"liblumivex-no-such-library.so.0"});
    return library;
}

LazyLibrary& MathAfterMissing()
{
    static LazyLibrary library({"liblumivex-no-such-library.so.0", "libm.so.6"});
    return library;
}

// Forwarders with C++ names, so that the real functions stay untouched.
namespace forward
{
LAZY_LIBRARY_FORWARD(Missing(), -1.0, double, cos, (double x), (x))
LAZY_LIBRARY_FORWARD(MathAfterMissing(), -1.0, double, sqrt, (double x), (x))
LAZY_LIBRARY_FORWARD(MathAfterMissing(), -1.0, double, lumivex_no_such_function, (double x), (x))
}
}

TEST(LazyLibraryTest, FindsSymbolsInTheLibrariesThatLoad)
{
    void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(libm, nullptr);
    EXPECT_EQ(MathAfterMissing().Symbol("cos"), dlsym(libm, "cos"));
    EXPECT_EQ(MathAfterMissing().Symbol("lumivex_no_such_symbol"), nullptr);
    EXPECT_EQ(Missing().Symbol("cos"), nullptr);
    dlclose(libm);
}

TEST(LazyLibraryTest, ForwardersCallTheLibraryOrReturnTheFallback)
{
    EXPECT_DOUBLE_EQ(forward::sqrt(6.25), 2.5);
    EXPECT_DOUBLE_EQ(forward::cos(0.0), -1.0);
    EXPECT_DOUBLE_EQ(forward::lumivex_no_such_function(1.0), -1.0);
    // The looked-up address is kept: a second call gives the same answers.
    EXPECT_DOUBLE_EQ(forward::sqrt(2.25), 1.5);
    EXPECT_DOUBLE_EQ(forward::cos(0.0), -1.0);
}

// The program's own libraries: beside it in the build tree, in ../lib/lumivex
// when installed; a link or a folder of that name is no library.
TEST(LazyLibraryTest, ProgramLibrariesFoundBesideOrInTheInstalledFolder)
{
    struct Case
    {
        const char* name;
        const char* beside;
        const char* installed;
        const char* found;
    } cases[] = {
        {"beside the program", "file", "file", "bin/liblumivex_x.so"},
        {"installed", nullptr, "file", "lib/lumivex/liblumivex_x.so"},
        {"a folder beside it", "dir", "file", "lib/lumivex/liblumivex_x.so"},
        {"a dangling link beside it", "dangling", "file", "lib/lumivex/liblumivex_x.so"},
        {"neither: the first, for its error", nullptr, nullptr, "bin/liblumivex_x.so"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempConfigDir root;
        auto          make = [&](const char* kind, const std::string& path) {
            std::filesystem::create_directories(root.File(path).parent_path());
            if(kind == nullptr)
            {
                return;
            }
            if(std::string(kind) == "dir")
            {
                std::filesystem::create_directories(root.File(path));
            }
            else if(std::string(kind) == "dangling")
            {
                std::filesystem::create_symlink(root.File("missing.so"), root.File(path));
            }
            else
            {
                root.WriteFile(path, "");
            }
        };
        make(c.beside, "bin/liblumivex_x.so");
        make(c.installed, "lib/lumivex/liblumivex_x.so");
        EXPECT_EQ(ProgramLibraryPaths("liblumivex_x.so", root.File("bin")),
                  std::vector<std::string>{root.File(c.found).string()});
    }
    // The running program's own folder when none is given.
    std::vector<std::string> own = ProgramLibraryPaths("liblumivex_x.so");
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(std::filesystem::path(own[0]).parent_path(),
              std::filesystem::read_symlink("/proc/self/exe").parent_path());
}

// A library of the program's own opens only from folders that neither another
// user nor the group can change, and only when it comes from this build.
TEST(LazyLibraryTest, ProgramLibrariesOpenOnlyWhenSafeAndOfThisBuild)
{
    enum Place
    {
        BESIDE,
        INSTALLED,
        NOWHERE
    };
    // Every file and folder is in one group, shared or the owner's own.
    const gid_t        group    = 4321;
    const FakeAccounts shared   = FakeAccounts::Shared(geteuid(), group);
    const FakeAccounts personal = FakeAccounts::Personal(geteuid(), group);
    struct Case
    {
        const char*         name;
        Place               place;
        const char*         library;        // a stand-in from the test plug-in folder
        unsigned            prefix_mode;
        bool                another_owner;  // the file belongs to another user
        const char*         error;          // empty: it opens
        unsigned            bin_mode = 0755;
        const FakeAccounts* accounts = nullptr;   // shared when none
        const char*         linked   = nullptr;   // moved to a name of its own, a link left in its place
    } cases[] = {
        {"beside the program", BESIDE, "ThisBuildLibrary.so", 0755, false, ""},
        {"installed", INSTALLED, "ThisBuildLibrary.so", 0755, false, ""},
        {"installed under a prefix others can write", INSTALLED, "ThisBuildLibrary.so", 0777,
         false, "prefix is writable by group or others"},
        {"installed under a prefix the group can write", INSTALLED, "ThisBuildLibrary.so", 0775,
         false, "prefix is writable by group or others"},
        {"installed under a prefix the owner's own group can write", INSTALLED, "ThisBuildLibrary.so", 0775, false,
         "", 0775, &personal},
        {"beside the program in a folder the owner's own group can write", BESIDE, "ThisBuildLibrary.so", 0775,
         false, "", 0775, &personal},
        {"installed, the program's folder others can write", INSTALLED, "ThisBuildLibrary.so", 0755, false,
         "prefix/bin is writable by group or others", 01777},
        {"installed, the program's folder the group can write", INSTALLED, "ThisBuildLibrary.so", 0755, false,
         "prefix/bin is writable by group or others", 0775},
        {"another user's file", BESIDE, "ThisBuildLibrary.so", 0755, true, "the file belongs to another user"},
        {"another build", BESIDE, "OtherBuildLibrary.so", 0755, false,
         "was not built with this program (0.0.1 another build, the program is "},
        {"no library", NOWHERE, nullptr, 0755, false, "liblumivex_x.so: no such file"},
        {"a link beside the program to a good library", BESIDE, "ThisBuildLibrary.so", 0755, false,
         "the file is a link", 0755, nullptr, "prefix/bin/liblumivex_x.so"},
        {"an installed link to a good library", INSTALLED, "ThisBuildLibrary.so", 0755, false, "the file is a link",
         0755, nullptr, "prefix/lib/lumivex/liblumivex_x.so"},
        {"the installed library's folder a link", INSTALLED, "ThisBuildLibrary.so", 0755, false,
         "prefix/lib/lumivex is not a directory", 0755, nullptr, "prefix/lib/lumivex"},
        {"the program's folder a link: taken where it leads", BESIDE, "ThisBuildLibrary.so", 0755, false, "", 0755,
         nullptr, "prefix/bin"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempConfigDir root;
        MakeFolders(root, {"prefix", "prefix/bin", "prefix/lib", "prefix/lib/lumivex"});
        std::filesystem::path file = root.File(c.place == BESIDE ? "prefix/bin/liblumivex_x.so"
                                                                 : "prefix/lib/lumivex/liblumivex_x.so");
        if(c.library)
        {
            PlaceLibrary(c.library, file);
        }
        std::filesystem::permissions(root.File("prefix"), std::filesystem::perms(c.prefix_mode));
        std::filesystem::permissions(root.File("prefix/bin"), std::filesystem::perms(c.bin_mode));
        if(c.linked)
        {
            const std::filesystem::path moved = root.File(std::string(c.linked) + ".real");
            std::filesystem::rename(root.File(c.linked), moved);
            std::filesystem::create_symlink(moved.filename(), root.File(c.linked));
        }
        PathStatFunction stat_function = [&](const std::string& path, struct stat* out) {
            int result  = ::stat(path.c_str(), out);
            out->st_gid = group;
            if(result == 0 && c.another_owner && path == std::filesystem::canonical(file).string())
            {
                out->st_uid = geteuid() + 1;
            }
            return result;
        };

        std::string error;
        void*       library = OpenProgramLibrary("liblumivex_x.so", error, root.File("prefix/bin"),
                                                ByDescriptor(stat_function), c.accounts ? *c.accounts : shared);
        if(std::string(c.error).empty())
        {
            ASSERT_NE(library, nullptr) << error;
            EXPECT_NE(dlsym(library, "LumivexRunWindow"), nullptr);
            dlclose(library);
            continue;
        }
        EXPECT_EQ(library, nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The folders above the one the library is checked from: one another user may
// change keeps the library out, unless it is root's and sticky, as /tmp is.
TEST(LazyLibraryTest, ProgramLibrariesOpenOnlyBelowFoldersNoOtherUserMayChange)
{
    const gid_t        group    = 4321;
    const FakeAccounts shared   = FakeAccounts::Shared(geteuid(), group);
    const FakeAccounts personal = FakeAccounts::Personal(geteuid(), group);
    const uid_t        other    = geteuid() + 1;
    struct Case
    {
        const char*         name;
        unsigned            mode;    // of the folder above the prefix
        uid_t               owner;   // of that folder
        const FakeAccounts* accounts;
        const char*         error;   // empty: it opens
    } cases[] = {
        {"the user's own", 0755, geteuid(), &shared, ""},
        {"root's", 0755, 0, &shared, ""},
        {"root's and sticky, others may write", 01777, 0, &shared, ""},
        {"the owner's own group may write", 0775, geteuid(), &personal, ""},
        {"others may write", 0777, geteuid(), &shared, "up is writable by group or others"},
        {"a shared group may write", 0775, 0, &shared, "up is writable by group or others"},
        {"sticky but another user's", 01777, other, &shared, "up belongs to another user"},
        {"another user's", 0755, other, &shared, "up belongs to another user"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempConfigDir root;
        MakeFolders(root, {"up", "up/prefix", "up/prefix/bin", "up/prefix/lib", "up/prefix/lib/lumivex"});
        PlaceLibrary("ThisBuildLibrary.so", root.File("up/prefix/lib/lumivex/liblumivex_x.so"));
        std::filesystem::permissions(root.File("up"), std::filesystem::perms(c.mode));
        const std::string up = std::filesystem::canonical(root.File("up")).string();
        PathStatFunction  stat_function = [&](const std::string& path, struct stat* out) {
            int result  = ::stat(path.c_str(), out);
            out->st_gid = group;
            if(path == up)
            {
                out->st_uid = c.owner;
            }
            return result;
        };
        std::string error;
        void*       library = OpenProgramLibrary("liblumivex_x.so", error, root.File("up/prefix/bin"),
                                                ByDescriptor(stat_function), *c.accounts);
        if(std::string(c.error).empty())
        {
            EXPECT_NE(library, nullptr) << error;
            continue;
        }
        EXPECT_EQ(library, nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// A library, its folder or one above swapped for another's while the checks
// run: what loads is what was checked, and the planted library never does.
TEST(LazyLibraryTest, ProgramLibrarySwappedDuringTheChecksIsNeverTheOneLoaded)
{
    struct Case
    {
        const char* name;
        const char* swapped;   // renamed away at its status read, the planted one put in its place
    } cases[] = {
        {"the file", "up/bin/liblumivex_x.so"},
        {"the program's folder", "up/bin"},
        {"a folder above it", "up"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempConfigDir root;
        // The planted tree mirrors the checked one.
        MakeFolders(root, {"up", "up/bin", "planted-up", "planted-up/bin"});
        PlaceLibrary("ThisBuildLibrary.so", root.File("up/bin/liblumivex_x.so"));
        PlaceLibrary("OtherBuildLibrary.so", root.File("planted-up/bin/liblumivex_x.so"));
        const std::string swapped   = std::filesystem::canonical(root.File(c.swapped)).string();
        const std::string planted   = std::filesystem::canonical(root.File(std::string("planted-") + c.swapped)).string();
        bool              swap_done = false;
        PathStatFunction  swap      = [&](const std::string& path, struct stat* out) {
            int result = ::stat(path.c_str(), out);
            if(!swap_done && path == swapped)
            {
                swap_done = true;
                std::filesystem::rename(swapped, swapped + ".checked");
                std::filesystem::rename(planted, swapped);
            }
            return result;
        };
        std::string error;
        void*       library = OpenProgramLibrary("liblumivex_x.so", error, root.File("up/bin"), ByDescriptor(swap),
                                                FakeAccounts::Personal(geteuid(), getegid()));
        ASSERT_TRUE(swap_done);
        EXPECT_NE(library, nullptr) << error;
        // The planted library now has the checked one's name, and is nowhere in the process.
        EXPECT_EQ(dlopen(root.File("up/bin/liblumivex_x.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
        if(library)
        {
            dlclose(library);
        }
    }
}

// The loader knows a library opened through its descriptor by the
// descriptor's name: one that stays loaded (of another build, say) never
// stands in for the next library opened.
TEST(LazyLibraryTest, ALibraryThatStaysLoadedNeverAnswersForTheNextOne)
{
    TempConfigDir root;
    MakeFolders(root, {"first", "second"});
    PlaceLibrary("OtherBuildLibrary.so", root.File("first/liblumivex_x.so"));
    PlaceLibrary("ThisBuildLibrary.so", root.File("second/liblumivex_x.so"));
    const FakeAccounts accounts = FakeAccounts::Personal(geteuid(), getegid());
    std::string        error;
    EXPECT_EQ(OpenProgramLibrary("liblumivex_x.so", error, root.File("first"), SystemDescriptorStat(), accounts),
              nullptr);
    EXPECT_NE(error.find("0.0.1 another build"), std::string::npos) << error;
    error.clear();
    void* library = OpenProgramLibrary("liblumivex_x.so", error, root.File("second"), SystemDescriptorStat(), accounts);
    ASSERT_NE(library, nullptr) << error;
    dlclose(library);
}
