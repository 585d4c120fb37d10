// The emulated camera's extension unit.
#include "platform/emulated/EmulatedExtensionUnit.h"

EmulatedExtensionUnit::EmulatedExtensionUnit(EmulatedCamera &camera)
    : m_camera(camera)
{
}

void EmulatedExtensionUnit::restoreDefaults() { }
