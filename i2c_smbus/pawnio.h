#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The kernel driver that runs small signed modules for port and register
// access, loaded from module files kept beside the executable and called by
// function name with 64-bit input and output words. Linux has no such driver:
// its back end reports PAWNIO_NOT_AVAILABLE to everything, so the families
// that use it build nothing.
typedef void*   PawnIOHandle;
typedef int32_t PawnIOStatus;

constexpr PawnIOStatus PAWNIO_OK            = 0;
constexpr PawnIOStatus PAWNIO_NOT_AVAILABLE = -1;
// The driver's generic failure (E_FAIL), also given for a module file that
// cannot be found or read.
constexpr PawnIOStatus PAWNIO_E_FAIL        = static_cast<PawnIOStatus>(0x80004005u);

PawnIOStatus pawnio_open(PawnIOHandle* handle);
// Reads the module file `file_name` from the executable's directory and
// loads it into the handle.
PawnIOStatus pawnio_load_module(PawnIOHandle handle, const std::string& file_name);
// Calls one module function. On success `*returned` is the number of output
// words written, never more than `out_count` (a driver that claims more
// fails the call).
PawnIOStatus pawnio_execute(PawnIOHandle handle, const char* function, const uint64_t* in, std::size_t in_count,
                            uint64_t* out, std::size_t out_count, std::size_t* returned);
PawnIOStatus pawnio_close(PawnIOHandle handle);

// The driver behind the calls above: the system's unless a test installed
// another.
class PawnIODriver
{
public:
    virtual ~PawnIODriver() = default;
    virtual PawnIOStatus Open(PawnIOHandle* handle)                                        = 0;
    virtual PawnIOStatus LoadModule(PawnIOHandle handle, const std::string& file_name)     = 0;
    virtual PawnIOStatus Execute(PawnIOHandle handle, const char* function, const uint64_t* in, std::size_t in_count,
                                 uint64_t* out, std::size_t out_count, std::size_t* returned) = 0;
    virtual PawnIOStatus Close(PawnIOHandle handle)                                        = 0;

    static std::shared_ptr<PawnIODriver> Current();
    // nullptr restores the system's.
    static void SetCurrent(std::shared_ptr<PawnIODriver> driver);
};

class i2c_smbus_pawnio
{
public:
    // Opens the driver and loads the module into a new handle. PAWNIO_OK with
    // `*handle` set, or the failing step's status after closing what was
    // opened; failures are logged at Error (a driver that is not there only
    // once per process).
    static PawnIOStatus start_pawnio(const std::string& file_name, PawnIOHandle* handle);
};
