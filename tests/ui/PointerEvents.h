// Test helper: the pointer entering and leaving a widget, as the window system reports it.
#pragma once

class QWidget;

class PointerEvents
{
public:
    static void enter(QWidget *widget);
    static void leave(QWidget *widget);
};
