// One stream mode of the connected camera, as the mode list and the stream open pass it around.
#pragma once

#include <string>

struct RESOLUTION_LIST
{
    int index = 0; // position within its pin's block of the current format catalogue
    int width = 0;
    int height = 0;
    int fps = 0; // frame rate truncated toward zero
    std::string format; // "MJPG" or "H264"
};
