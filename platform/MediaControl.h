// Running and stopping a capture graph.
#pragma once

#include <cstdint>

class MediaControl
{
public:
    virtual ~MediaControl() = default;

    virtual int32_t run() = 0;
    // Returns once the streaming thread has stopped calling the grabber's callback.
    virtual int32_t stop() = 0;
};
