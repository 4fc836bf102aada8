#pragma once

#include "cli.h"

#include <string>
#include <vector>

// An argument vector as main() gets it: the program name first, then `args`,
// then a null pointer, handed to CLISaveArguments. The strings live as long
// as the object, so the second command-line pass can read them.
class CliArguments
{
public:
    void Save(std::vector<std::string> args)
    {
        args.insert(args.begin(), "Lumivex");
        store = std::move(args);
        pointers.clear();
        for(std::string& a : store)
        {
            pointers.push_back(a.data());
        }
        pointers.push_back(nullptr);
        CLISaveArguments(Argc(), Argv());
    }

    int    Argc() const { return static_cast<int>(store.size()); }
    char** Argv() { return pointers.data(); }

private:
    std::vector<std::string> store;
    std::vector<char*>       pointers;
};
