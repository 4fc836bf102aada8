#pragma once

#include <utility>

#include <QMetaObject>
#include <QObject>
#include <QThread>

// Runs call at once on the object's own thread, else queues it there; Qt
// drops a queued call whose object is gone first.
template <class Call> void RunOnObjectThread(QObject* object, Call call)
{
    if(QThread::currentThread() == object->thread())
    {
        call();
    }
    else
    {
        QMetaObject::invokeMethod(object, std::move(call), Qt::QueuedConnection);
    }
}
