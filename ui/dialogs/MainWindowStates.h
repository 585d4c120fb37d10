// The main window's three window states, as the dialogs call them. The main window implements
// this; dialogs reach it without knowing the main window's class.
#pragma once

class MainWindowStates
{
public:
    // GUI thread. Shows the overlay with its text and dims the content.
    virtual void disableWindow() = 0;
    // GUI thread. Shows the overlay without text and dims the content.
    virtual void disableWindowWithoutText() = 0;
    // GUI thread. Hides the overlay and removes the dimming of the content.
    virtual void enableWindow() = 0;

protected:
    ~MainWindowStates() = default;
};
