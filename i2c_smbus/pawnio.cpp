#include "pawnio.h"

#include "LogManager.h"
#include "platform/SwappableBackend.h"

#include <atomic>

// The platform's driver (Linux/pawnio_Linux.cpp).
std::shared_ptr<PawnIODriver> PawnIOSystemDriver();

namespace
{
using Slot = SwappableBackend<PawnIODriver, PawnIOSystemDriver>;
}

std::shared_ptr<PawnIODriver> PawnIODriver::Current()
{
    return Slot::Current();
}

void PawnIODriver::SetCurrent(std::shared_ptr<PawnIODriver> driver)
{
    Slot::Set(std::move(driver));
}

PawnIOStatus pawnio_open(PawnIOHandle* handle)
{
    return PawnIODriver::Current()->Open(handle);
}

PawnIOStatus pawnio_load_module(PawnIOHandle handle, const std::string& file_name)
{
    return PawnIODriver::Current()->LoadModule(handle, file_name);
}

PawnIOStatus pawnio_execute(PawnIOHandle handle, const char* function, const uint64_t* in, std::size_t in_count,
                            uint64_t* out, std::size_t out_count, std::size_t* returned)
{
    std::size_t  count  = 0;
    PawnIOStatus status = PawnIODriver::Current()->Execute(handle, function, in, in_count, out, out_count, &count);
    if(status == PAWNIO_OK && count > out_count)
    {
        status = PAWNIO_E_FAIL;
    }
    if(returned)
    {
        *returned = status == PAWNIO_OK ? count : 0;
    }
    return status;
}

PawnIOStatus pawnio_close(PawnIOHandle handle)
{
    return PawnIODriver::Current()->Close(handle);
}

PawnIOStatus i2c_smbus_pawnio::start_pawnio(const std::string& file_name, PawnIOHandle* handle)
{
    LOG_INFO("Start PawnIO: %s", file_name.c_str());
    PawnIOHandle opened = nullptr;
    PawnIOStatus status = pawnio_open(&opened);
    if(status != PAWNIO_OK)
    {
        // Every detection pass would say it again on a system without the driver.
        static std::atomic<bool> unavailable_logged{false};
        if(status != PAWNIO_NOT_AVAILABLE || !unavailable_logged.exchange(true))
        {
            LOG_ERROR("[PawnIO] Unable to open the driver for %s (status %d)", file_name.c_str(), status);
        }
        return status;
    }
    status = pawnio_load_module(opened, file_name);
    if(status != PAWNIO_OK)
    {
        pawnio_close(opened);
        LOG_ERROR("[PawnIO] Unable to load %s (status %d)", file_name.c_str(), status);
        return status;
    }
    *handle = opened;
    return PAWNIO_OK;
}
