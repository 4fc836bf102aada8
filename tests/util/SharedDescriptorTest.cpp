#include "SharedDescriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{
bool IsOpen(int fd)
{
    return fcntl(fd, F_GETFD) != -1;
}

int PipeEnd(int (&fds)[2])
{
    EXPECT_EQ(pipe(fds), 0);
    close(fds[1]);
    return fds[0];
}
}

TEST(SharedDescriptor, TheLastUseClosesAndNothingInUseIsHandedOver)
{
    int              fds[2];
    SharedDescriptor shared;
    EXPECT_EQ(shared.Close(true), -1);    // nothing open
    EXPECT_FALSE(shared.Acquire());

    // Closed at once when no call holds it.
    int fd = PipeEnd(fds);
    shared.Reset(fd);
    EXPECT_EQ(shared.Peek(), fd);
    EXPECT_EQ(shared.Close(false), 0);
    EXPECT_FALSE(IsOpen(fd));

    // A call in progress keeps it open; its end closes it.
    fd = PipeEnd(fds);
    shared.Reset(fd);
    {
        SharedDescriptor::Use use = shared.Acquire();
        ASSERT_TRUE(use);
        EXPECT_EQ(use.fd(), fd);
        EXPECT_EQ(shared.Close(false), 0);
        EXPECT_EQ(shared.Peek(), -1);
        EXPECT_FALSE(shared.Acquire());
        EXPECT_TRUE(IsOpen(fd));
    }
    EXPECT_FALSE(IsOpen(fd));

    // Take refuses a descriptor in use (the call still closes it) ...
    fd = PipeEnd(fds);
    shared.Reset(fd);
    {
        SharedDescriptor::Use use = shared.Acquire();
        EXPECT_EQ(shared.Take(), -1);
        EXPECT_TRUE(IsOpen(fd));
    }
    EXPECT_FALSE(IsOpen(fd));

    // ... and hands over a free one, which the object then leaves alone.
    fd = PipeEnd(fds);
    shared.Reset(fd);
    EXPECT_EQ(shared.Take(), fd);
    EXPECT_EQ(shared.Close(false), -1);
    EXPECT_TRUE(IsOpen(fd));
    close(fd);
}
