// Test helper: the top-level windows still alive, for the leak check after each test.
#pragma once

#include <QStringList>

class TopLevelWindows
{
public:
    // Deletes what was scheduled for deletion, then names every top-level window left.
    static QStringList remaining();
};
