// Installs and removes the test's display.
#include "tests/ui/ScopedDisplay.h"

#include "platform/Platform.h"

ScopedDisplay::ScopedDisplay(uint32_t dpi)
    : EmulatedDisplayInfo(dpi)
{
    Platform::setDisplayInfo(this);
}

ScopedDisplay::~ScopedDisplay()
{
    Platform::setDisplayInfo(nullptr);
}
