#include "AtomicFile.h"

#include "TempConfigDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

size_t EntryCount(const std::filesystem::path& dir)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(AtomicFileTest, ReplacesTheFileAndKeepsItsMode)
{
    TempConfigDir dir;
    std::string   error;
    ASSERT_TRUE(WriteFileAtomically(dir.File("a.json"), "first", error)) << error;
    ASSERT_EQ(::chmod(dir.File("a.json").c_str(), 0640), 0);

    ASSERT_TRUE(WriteFileAtomically(dir.File("a.json"), "second", error)) << error;
    struct stat st;
    ASSERT_EQ(::stat(dir.File("a.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.ReadFile("a.json"), "second");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(AtomicFileTest, FailureLeavesNothingBehind)
{
    TempConfigDir dir;
    dir.WriteFile("plain", "keep");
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
        EXPECT_FALSE(WriteFileAtomically(*c.target ? dir.File(c.target) : std::filesystem::path(), "x", error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(EntryCount(dir.Path()), 2u);
        EXPECT_EQ(EntryCount(dir.File("taken")), 1u);
    }
    EXPECT_EQ(dir.ReadFile("plain"), "keep");
}

}
