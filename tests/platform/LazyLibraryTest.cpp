#include "platform/LazyLibrary.h"

#include <dlfcn.h>

#include <cmath>

#include <gtest/gtest.h>

namespace
{
LazyLibrary& Missing()
{
    static LazyLibrary library({"liblumivex-no-such-library.so.0"});
    return library;
}

LazyLibrary& MathAfterMissing()
{
    static LazyLibrary library({"liblumivex-no-such-library.so.0", "libm.so.6"});
    return library;
}

// Forwarders with C++ names, so that the real functions stay untouched.
namespace forward
{
LAZY_LIBRARY_FORWARD(Missing(), -1.0, double, cos, (double x), (x))
LAZY_LIBRARY_FORWARD(MathAfterMissing(), -1.0, double, sqrt, (double x), (x))
LAZY_LIBRARY_FORWARD(MathAfterMissing(), -1.0, double, lumivex_no_such_function, (double x), (x))
}
}

TEST(LazyLibraryTest, FindsSymbolsInTheLibrariesThatLoad)
{
    void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(libm, nullptr);
    EXPECT_EQ(MathAfterMissing().Symbol("cos"), dlsym(libm, "cos"));
    EXPECT_EQ(MathAfterMissing().Symbol("lumivex_no_such_symbol"), nullptr);
    EXPECT_EQ(Missing().Symbol("cos"), nullptr);
    dlclose(libm);
}

TEST(LazyLibraryTest, ForwardersCallTheLibraryOrReturnTheFallback)
{
    EXPECT_DOUBLE_EQ(forward::sqrt(6.25), 2.5);
    EXPECT_DOUBLE_EQ(forward::cos(0.0), -1.0);
    EXPECT_DOUBLE_EQ(forward::lumivex_no_such_function(1.0), -1.0);
    // The looked-up address is kept: a second call gives the same answers.
    EXPECT_DOUBLE_EQ(forward::sqrt(2.25), 1.5);
    EXPECT_DOUBLE_EQ(forward::cos(0.0), -1.0);
}
