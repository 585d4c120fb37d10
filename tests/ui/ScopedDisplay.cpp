// Installs and removes the test's display.
#include "tests/ui/ScopedDisplay.h"

ScopedDisplay::ScopedDisplay(uint32_t dpi)
    : EmulatedDisplayInfo(dpi)
{
    DisplayInfo::install(this);
}

ScopedDisplay::~ScopedDisplay()
{
    DisplayInfo::install(nullptr);
}
