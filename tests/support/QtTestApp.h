#pragma once

#include "Backstop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>

// The one QApplication of a window test binary, created on first use. The
// tests run under QT_QPA_PLATFORM=offscreen (set by the test runner, and here
// when the caller did not choose a platform).
inline QApplication* QtTestApp()
{
    static int          argc   = 1;
    static char         name[] = "lumivex_gui_tests";
    static char*        argv[] = {name, nullptr};
    static QApplication* app   = []() {
        if(qgetenv("QT_QPA_PLATFORM").isEmpty())
        {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        return new QApplication(argc, argv);
    }();
    return app;
}

// Runs the event loop until done() holds or timeout_ms has passed; returns done().
inline bool SpinUntil(const std::function<bool()>& done, int timeout_ms = BACKSTOP_MS)
{
    QEventLoop loop;
    QTimer     poll;
    QTimer     deadline;
    deadline.setSingleShot(true);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&]() {
        if(done())
        {
            loop.quit();
        }
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(5);
    deadline.start(timeout_ms);
    if(!done())
    {
        loop.exec();
    }
    return done();
}

// Delivers what is queued now (posted events, zero-time timers, sockets that
// are ready) for a bounded number of rounds, without waiting on the clock.
inline void ProcessPendingEvents(int rounds = 10)
{
    for(int i = 0; i < rounds; i++)
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// First member of a fixture that holds Qt objects: the application exists before they do.
struct QtTestAppFirst
{
    QtTestAppFirst() { QtTestApp(); }
};
