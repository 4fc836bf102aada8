// The service manager's client library, opened at its first use: a desktop or
// command-line run outside the lighting service's unit never loads it.
#include <systemd/sd-daemon.h>
#include <systemd/sd-login.h>

#include <cerrno>

#include "platform/LazyLibrary.h"

namespace
{
LazyLibrary& Systemd()
{
    // The library's file name has kept this number since its first release.
    static LazyLibrary library({"libsystemd.so.0"});
    return library;
}
}

extern "C" {
LAZY_LIBRARY_FORWARD(Systemd(), -ENOSYS, int, sd_notify, (int unset_environment, const char* state),
                     (unset_environment, state))
LAZY_LIBRARY_FORWARD(Systemd(), -ENOSYS, int, sd_pid_get_unit, (pid_t pid, char** unit), (pid, unit))
LAZY_LIBRARY_FORWARD(Systemd(), -ENOSYS, int, sd_seat_get_active, (const char* seat, char** session, uid_t* uid),
                     (seat, session, uid))
}
