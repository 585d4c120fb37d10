// The stream interface's neutral answers.
#include "capture/StreamWrapper.h"

// Each method here returns 0 and does nothing else, so isOpen and newFrameCount report a closed
// stream with no frames.
int StreamWrapper::openPresetA()
{
    return 0;
}

int StreamWrapper::openPresetB()
{
    return 0;
}

int StreamWrapper::openAsRgbStream()
{
    return 0;
}

int StreamWrapper::openPresetC()
{
    return 0;
}

int StreamWrapper::isOpen()
{
    return 0;
}

int StreamWrapper::newFrameCount()
{
    return 0;
}

int StreamWrapper::getFrame(unsigned char **)
{
    return 0;
}

int StreamWrapper::getEvent()
{
    return 0;
}

int StreamWrapper::release()
{
    return 0;
}
