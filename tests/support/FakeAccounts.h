/*
 * Answers user and group lookups from two lists given at construction, without touching the
 * system's accounts. Personal and Shared build the two common cases: a group that is the user's
 * alone, and one that lists somebody else as well. The lookups return the first matching entry,
 * while the two yes-or-no questions search the whole list.
 */
#pragma once

#include "platform/CodeFileCheck.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A user and group database the test writes; a group may have several entries, as in /etc/group.
class FakeAccounts : public AccountDatabase
{
public:
    struct Entry
    {
        uid_t       uid;
        std::string name;
        gid_t       primary_group;
    };
    struct GroupEntry
    {
        gid_t                    gid;
        std::string              name;
        std::vector<std::string> members;
    };

    // Inside the initialisers `users` and `groups` name the parameters, which are moved into the
    // members of the same name.
    FakeAccounts(std::vector<Entry> users, std::vector<GroupEntry> groups)
        : users(std::move(users)), groups(std::move(groups))
    {
    }

    // `uid` alone in its group `gid` of the same name.
    static FakeAccounts Personal(uid_t uid, gid_t gid)
    {
        // The member list is empty because the user belongs through the primary group alone, so
        // both questions about others answer false.
        return FakeAccounts({{uid, "owner", gid}}, {{gid, "owner", {}}});
    }
    // `gid` also holds another user.
    static FakeAccounts Shared(uid_t uid, gid_t gid)
    {
        // "guest" has no user entry, so OtherMemberListed finds it but OtherUserHasPrimaryGroup
        // does not.
        return FakeAccounts({{uid, "owner", gid}}, {{gid, "owner", {"owner", "guest"}}});
    }

    std::optional<User> UserById(uid_t uid) const override
    {
        auto it = std::find_if(users.begin(), users.end(), [&](const Entry& e) { return e.uid == uid; });
        return it == users.end() ? std::nullopt : std::optional<User>(User{it->name, it->primary_group});
    }
    std::optional<Group> GroupById(gid_t gid) const override
    {
        // Members of later entries with the same gid are not merged in; OtherMemberListed does
        // look at them.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const GroupEntry& g) { return g.gid == gid; });
        return it == groups.end() ? std::nullopt : std::optional<Group>(Group{it->name, it->members});
    }
    bool OtherMemberListed(gid_t gid, const std::string& name) const override
    {
        return std::any_of(groups.begin(), groups.end(), [&](const GroupEntry& g) {
            // The named user is skipped: for {"owner", "guest"} and the name "owner", "guest"
            // makes this true.
            return g.gid == gid && std::any_of(g.members.begin(), g.members.end(),
                                               [&](const std::string& member) { return member != name; });
        });
    }
    bool OtherUserHasPrimaryGroup(gid_t gid, uid_t uid) const override
    {
        return std::any_of(users.begin(), users.end(),
                           [&](const Entry& e) { return e.primary_group == gid && e.uid != uid; });
    }

private:
    std::vector<Entry>      users;
    std::vector<GroupEntry> groups;
};
