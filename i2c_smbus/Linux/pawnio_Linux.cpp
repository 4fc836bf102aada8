// No module-running port driver exists on Linux.
#include "pawnio.h"

namespace
{
class UnavailablePawnIO : public PawnIODriver
{
public:
    PawnIOStatus Open(PawnIOHandle*) override
    {
        return PAWNIO_NOT_AVAILABLE;
    }

    PawnIOStatus LoadModule(PawnIOHandle, const std::string&) override
    {
        return PAWNIO_NOT_AVAILABLE;
    }

    PawnIOStatus Execute(PawnIOHandle, const char*, const uint64_t*, std::size_t, uint64_t*, std::size_t,
                         std::size_t*) override
    {
        return PAWNIO_NOT_AVAILABLE;
    }

    PawnIOStatus Close(PawnIOHandle) override
    {
        return PAWNIO_NOT_AVAILABLE;
    }
};
}

std::shared_ptr<PawnIODriver> PawnIOSystemDriver()
{
    return std::make_shared<UnavailablePawnIO>();
}
