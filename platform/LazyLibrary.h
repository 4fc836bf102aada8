#pragma once

#include "platform/CodeFileCheck.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

// Shared libraries opened at their first use instead of at start-up: the
// program calls them through forwarding functions of the same names (see
// LAZY_LIBRARY_FORWARD), so a run that never uses them never loads them and
// their dependencies. A missing library or symbol is logged once; the
// forwarding function then returns its failure value.
class LazyLibrary
{
public:
    // The libraries (file names for dlopen) searched in this order.
    explicit LazyLibrary(std::vector<std::string> names);
    ~LazyLibrary() = default;
    LazyLibrary(const LazyLibrary&)            = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The address of `symbol` in the first library that has it; null when
    // none does. Opens the libraries on the first call.
    void* Symbol(const char* symbol);

private:
    std::vector<std::string> names;
    std::once_flag           opened;
    // Never closed: forwarded calls may run until the process ends.
    std::vector<void*>       handles;
};

// A library of the program's own, `file`, for the program in `program_dir`
// (the running program's folder when empty): beside the program (the build
// tree) or in ../lib/lumivex (installed), whichever holds it; the first when
// neither does, so that opening it reports the error. Empty when the program's
// folder is unknown.
std::vector<std::string> ProgramLibraryPaths(const char* file, const std::filesystem::path& program_dir = {});

// Opens the library of the program's own, `file`, found as ProgramLibraryPaths
// says, when it is safe to run and was built with this program: the file, the
// program's folder and every directory from the program's folder (beside it)
// or the install prefix (in ../lib/lumivex) down to it are safe, and so is
// every folder above, as OpenCodeFile says; the file is opened once, checked
// and loaded through that descriptor, and its build text is the program's.
// Null otherwise, with `error` saying why. The library is never closed.
void* OpenProgramLibrary(const char* file, std::string& error, const std::filesystem::path& program_dir = {},
                         const DescriptorStatFunction& stat_function = SystemDescriptorStat(),
                         const AccountDatabase& accounts = SystemAccounts());

// Defines `name` with the signature the library's header declares; it calls
// the library's function, or returns `fallback` when there is none. The
// address is looked up once. A void function gives an empty fallback. The
// forwarder is hidden: the program exports its symbols (for plug-ins and the
// window library), and an exported forwarder would stand in for the real
// function for every other library in the process.
#define LAZY_LIBRARY_HIDDEN __attribute__((visibility("hidden")))
#define LAZY_LIBRARY_FORWARD(library, fallback, ret, name, params, args)                   \
    LAZY_LIBRARY_HIDDEN ret name params                                                     \
    {                                                                                       \
        using Function         = ret(*) params;                                             \
        static Function target = reinterpret_cast<Function>((library).Symbol(#name));      \
        if(!target)                                                                         \
        {                                                                                   \
            return fallback;                                                                \
        }                                                                                   \
        return target args;                                                                 \
    }
