// How the owner of a stream learns the outcome of each threaded open.
#pragma once

class StreamCallback
{
public:
    virtual ~StreamCallback() = default;

    // The thread that asked for the open, after it has ended: the slot number, or a negative
    // code.
    virtual void streamResult(int result) = 0;
};
