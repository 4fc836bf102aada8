#include "BuildInfo.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    std::printf("Lumivex %s\n", LUMIVEX_VERSION_STRING);
    return 0;
}
