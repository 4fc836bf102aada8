#pragma once

#include "ScopedEnv.h"
#include "TempConfigDir.h"

// ctest runs tests as parallel processes; with a lock directory of its own a
// test never meets another process's hold on a named guard's lock file (which
// a fake clock would turn into an instant time-out). Make it before any thread.
class PrivateLockDirectory
{
public:
    PrivateLockDirectory() { env.Set("XDG_RUNTIME_DIR", dir.Path().string()); }

private:
    TempConfigDir dir;
    ScopedEnv     env;
};
