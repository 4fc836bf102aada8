/*
 * Builds a small tree with one empty library file for each table row, gives the file and its
 * folder the row's modes, and asks UnsafeCodeFileReason whether code may load from there. An empty
 * answer means it may; otherwise the answer has to contain the row's reason. The status function
 * reports a made-up group and the users and groups come from a FakeAccounts, so the table, not the
 * machine, decides who belongs to the group.
 */
#include "platform/CodeFileCheck.h"

#include "FakeAccounts.h"
#include "TempConfigDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;

// A build made under umask 002 by a user with a group of their own leaves
// every file and folder writable by that group: code there still loads, while
// a group anyone else is in, or a tree others can write, keeps it out.
TEST(CodeFileCheckTest, GroupWriteIsAcceptedOnlyForTheOwnersPersonalGroup)
{
    const uid_t self  = geteuid();
    // Needs only to differ from the caller's id, since it appears nowhere but in the fake
    // accounts; no file is given to this user.
    const uid_t other = self + 1;
    const gid_t group = 4321;
    const gid_t elsewhere = 4322;
    using U = FakeAccounts::Entry;
    using G = FakeAccounts::GroupEntry;
    struct Case
    {
        const char*  name;
        // 0775 lets the group write but not others, so the rows using it turn on who is in the
        // group. 0777 adds write for others and is refused even with a personal group.
        unsigned     file_mode;
        unsigned     dir_mode;
        FakeAccounts accounts;
        // A fragment of the expected answer. The longer ones, with "the file" in front, pin the
        // complaint to the file itself; the shorter ones would match a complaint about a folder
        // too.
        const char*  reason;   // empty: it loads
    } cases[] = {
        {"personal group alone", 0775, 0775, FakeAccounts::Personal(self, group), ""},
        {"personal group listing only its owner", 0775, 0775,
         FakeAccounts({{self, "owner", group}}, {{group, "owner", {"owner"}}}), ""},
        {"no group write at all, shared group", 0755, 0755, FakeAccounts::Shared(self, group), ""},
        {"a second entry of the group listing another user", 0775, 0775,
         FakeAccounts({{self, "owner", group}}, {G{group, "owner", {}}, G{group, "owners", {"guest"}}}),
         "is writable by group or others"},
        {"a second entry of the group listing only its owner", 0775, 0775,
         FakeAccounts({{self, "owner", group}}, {G{group, "owner", {}}, G{group, "owners", {"owner"}}}), ""},
        {"group with another member", 0775, 0755, FakeAccounts::Shared(self, group),
         "the file is writable by group or others"},
        {"folder of a group with another member", 0755, 0775, FakeAccounts::Shared(self, group),
         "is writable by group or others"},
        {"another user's primary group", 0775, 0775,
         FakeAccounts({U{self, "owner", group}, U{other, "guest", group}}, {G{group, "owner", {}}}),
         "is writable by group or others"},
        {"not the owner's primary group", 0775, 0775,
         FakeAccounts({{self, "owner", elsewhere}}, {{group, "owner", {}}}), "is writable by group or others"},
        {"group named otherwise", 0775, 0775, FakeAccounts({{self, "owner", group}}, {{group, "staff", {}}}),
         "is writable by group or others"},
        {"unknown group", 0775, 0775, FakeAccounts({{self, "owner", group}}, {}), "is writable by group or others"},
        {"unknown owner", 0775, 0775, FakeAccounts({}, {{group, "owner", {}}}), "is writable by group or others"},
        {"file others can write", 0777, 0775, FakeAccounts::Personal(self, group),
         "the file is writable by group or others"},
        {"folder others can write", 0775, 0777, FakeAccounts::Personal(self, group),
         "is writable by group or others"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempConfigDir root;
        fs::create_directories(root.File("top/lib"));
        root.WriteFile("top/lib/code.so", "");
        // Modes are set explicitly because those given at creation pass through the umask, which
        // could drop the very group bits a row is about.
        fs::permissions(root.File("top"), fs::perms(0755));
        fs::permissions(root.File("top/lib"), fs::perms(c.dir_mode));
        fs::permissions(root.File("top/lib/code.so"), fs::perms(c.file_mode));
        // Only the group is replaced, as an ordinary user can't give files to an arbitrary group.
        // Mode and owner stay real, so the owner is the user running the test.
        PathStatFunction in_group = [&](const std::string& path, struct stat* out) {
            int result = ::stat(path.c_str(), out);
            out->st_gid = group;
            return result;
        };
        fs::path    resolved;
        std::string reason = UnsafeCodeFileReason(root.File("top/lib/code.so"), root.File("top"), "the top",
                                                  in_group, resolved, c.accounts);
        // Needs its own branch: searching for an empty string succeeds at position 0, so the check
        // below would accept any refusal.
        if(std::string(c.reason).empty())
        {
            EXPECT_EQ(reason, "");
        }
        else
        {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
}
