#include "DisplayRefusal.h"

#include "startup.h"

#include <QLoggingCategory>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace
{
void PassedOn(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    std::fprintf(stderr, "passed on: %s %s\n", context.category ? context.category : "", qPrintable(text));
}

// What Qt says when X refuses its connection, then a plug-in line and a fatal
// one; `went_on`: the application object was made in between, on another platform.
[[noreturn]] void RefusalThenMessages(bool went_on)
{
    qInstallMessageHandler(PassedOn);
    InstallDisplayRefusalHandler();
    const QLoggingCategory xcb("qt.qpa.xcb");
    const QLoggingCategory plugin("qt.qpa.plugin");
    qCWarning(xcb, "could not connect to display :987");
    if(went_on)
    {
        ClearDisplayRefusal();
    }
    qCWarning(plugin, "a later plug-in line");
    qFatal("a later fault");
}
}

// A refused X connection ends the start as an unreachable display, unless Qt
// went on with another platform: then later messages are Qt's own again.
TEST(DisplayRefusalTest, RefusalCountsOnlyUntilQtWentOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RefusalThenMessages(false), ::testing::ExitedWithCode(1),
                std::string(UNREACHABLE_DISPLAY_MESSAGE) + " \":987\"\\.");
    EXPECT_EXIT(RefusalThenMessages(true), ::testing::KilledBySignal(SIGABRT),
                "passed on: qt.qpa.plugin a later plug-in line.*passed on: default a later fault");
}
