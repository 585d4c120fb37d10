// The emulated camera's video function.
#include "platform/emulated/EmulatedVideo.h"

EmulatedVideo::EmulatedVideo(EmulatedCamera &camera)
    : m_camera(camera)
{
}

void EmulatedVideo::restoreDefaults() { }
