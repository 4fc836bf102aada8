// Stands in for the window library in the tests of how the program opens its
// own libraries: its entry says that it ran.
#include <cstdio>

extern "C" __attribute__((visibility("default"))) int LumivexRunWindow(int, char**, unsigned int)
{
    std::puts("stand-in window library ran");
    return 0;
}
