// Passes calls from other threads to an object on the GUI thread, as queued calls.
//
// Qt hands a queued call over under a lock inside its own library. Debian's Qt is not
// instrumented, so ThreadSanitizer cannot see that lock and takes the call's memory, made on one
// thread and read and freed on the other, for a race. Here the posting thread holds a mutex of
// ours while it posts, and the call takes the same mutex before it touches anything the posting
// thread made: the same hand-over, one the tools that check our threads can see.
#pragma once

#include <QObject>

#include <mutex>
#include <utility>

class QueuedHandOver
{
public:
    // Any thread. call runs later on receiver's thread, unless receiver is destroyed first (Qt
    // then drops it).
    template<typename Call> static void post(QObject *receiver, Call call)
    {
        std::lock_guard<std::mutex> lock(mutex());
        QMetaObject::invokeMethod(
            receiver,
            [call = std::move(call)]() mutable {
                // Pairs with the post; the mutex is reached without reading the captured call.
                {
                    std::lock_guard<std::mutex> handedOver(mutex());
                }
                call();
            },
            Qt::QueuedConnection);
    }

private:
    static std::mutex &mutex()
    {
        static std::mutex handOver;
        return handOver;
    }
};
