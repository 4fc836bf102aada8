#pragma once

#include "ScopedBackend.h"
#include "pawnio.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The port driver in memory; InstalledPawnIO puts it in place while it lives.
// Module files "beside the executable" are the names in `modules`. Every
// call is one line in Log(): "open", "load LedsValve.bin", "close", and
// module calls as "ioctl_set_led_color 16 255 0 0" (name, then input words).
// A module function answers its scripted output word (0 when none), with
// status PAWNIO_OK unless Fail() scripted another.
class FakePawnIO : public PawnIODriver
{
public:
    PawnIOStatus Open(PawnIOHandle* handle) override;
    PawnIOStatus LoadModule(PawnIOHandle handle, const std::string& file_name) override;
    PawnIOStatus Execute(PawnIOHandle handle, const char* function, const uint64_t* in, std::size_t in_count,
                         uint64_t* out, std::size_t out_count, std::size_t* returned) override;
    PawnIOStatus Close(PawnIOHandle handle) override;

    void SetModules(std::set<std::string> names);
    void SetOpenStatus(PawnIOStatus status);
    void SetOutput(const std::string& function, uint64_t word);
    // Every later call of `function` returns `status`.
    void Fail(const std::string& function, PawnIOStatus status = PAWNIO_E_FAIL);
    // Calls of `function` claim this many output words, whatever was asked.
    void ClaimWords(const std::string& function, std::size_t count);

    std::vector<std::string> Log();
    void                     ClearLog();
    // Handles opened and not yet closed.
    int                      OpenHandles();

private:
    std::mutex                          mutex;
    std::set<std::string>               modules;
    PawnIOStatus                        open_status = PAWNIO_OK;
    std::map<std::string, uint64_t>     outputs;
    std::map<std::string, PawnIOStatus> failures;
    std::map<std::string, std::size_t>  claims;
    std::vector<std::string>            log;
    std::set<uintptr_t>                 open_handles;
    uintptr_t                           next_handle = 1;
};

using InstalledPawnIO = ScopedBackend<PawnIODriver, FakePawnIO>;
