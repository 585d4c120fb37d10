// The stream interface the main window uses for the preview; every operation answers 0 here.
#pragma once

class StreamWrapper
{
public:
    virtual ~StreamWrapper() = default;

    virtual int openPresetA();
    virtual int openPresetB();
    virtual int openAsRgbStream();
    virtual int openPresetC();
    virtual int isOpen();
    virtual int newFrameCount();
    virtual int getFrame(unsigned char **frame);
    virtual int getEvent();
    virtual int release();
};
