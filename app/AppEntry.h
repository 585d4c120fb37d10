// The program's start-up: configuration, console, application object, main window, event loop.
#pragma once

class AppEntry
{
public:
    // Returns the event loop's exit code.
    static int run(int argc, char **argv);
};
