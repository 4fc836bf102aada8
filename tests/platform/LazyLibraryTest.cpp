#include "platform/LazyLibrary.h"

#include "TempConfigDir.h"

#include <dlfcn.h>

#include <cmath>

#include <gtest/gtest.h>

namespace
{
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
