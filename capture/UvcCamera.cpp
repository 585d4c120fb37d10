// The camera object of a stream.
#include "capture/UvcCamera.h"

#include "app/Log.h"
#include "capture/dsv.h"
#include "platform/MediaSubtype.h"

int UvcCamera::listFormats(int index, const char *name)
{
    // Replaces the library's current catalogue, which open reads next. The pins are logged even
    // when the code reports a failure, so the log shows whatever the listing filled before it
    // stopped.
    const int code = dsv_ListIntoCurrentCatalogue(index, name);
    const dsv_FormatCatalogue &catalogue = *dsv_State().currentCatalogue;
    for (int pin = 0; pin < catalogue.pinCount; ++pin)
        dsv_LogPin(pin, catalogue.pins[pin]);
    return code;
}

int UvcCamera::open(int pinId, int formatId, unsigned char *, int outputType)
{
    Log::printf(
        "uvcCamera open pinId(%d) formatId(%d) outputType(%d)\n", pinId, formatId, outputType);
    // A second open would take another slot and forget this one, its graph still running.
    if (m_slot != -1)
        release();
    dsv_Library &library = dsv_State();
    // The catalogue of the last listing; it is null before any listing.
    const dsv_FormatCatalogue *catalogue = library.currentCatalogue.get();
    // A format position outside the pin's entries (no default mode was found) would read past
    // them.
    if (!catalogue || catalogue->pinCount <= 0 || pinId < 0 || pinId >= catalogue->pinCount
        || formatId < 0 || formatId >= catalogue->pins[pinId].entryCount) {
        Log::printf("uvcCamera open failed! \n");
        return OpenFailed;
    }
    // Takes the first slot whose active flag is 0; slots held by other cameras keep their flag.
    int slot = 0;
    while (slot < DSV_MAX_DEVICES && library.devices[slot].active != 0)
        ++slot;
    if (slot == DSV_MAX_DEVICES) {
        Log::printf("uvcCamera open failed! invalid openNum(%d) \n", DSV_MAX_DEVICES);
        return OpenFailed;
    }

    const dsv_FormatEntry &entry = catalogue->pins[pinId].entries[formatId];
    Log::printf("uvcCamera open with fps : %lf \n", entry.frameRate);
    // The library's pin identifier picks which output pin the stream open connects. It is counted
    // among output pins only.
    library.pinId = pinId;
    // Prepares this thread for capture calls, and clears the table only while the device count is
    // unknown.
    dsv_Init();

    dsv_Device &device = library.devices[slot];
    device.width = entry.width;
    device.height = entry.height;
    device.frameRate = entry.frameRate;
    // Any outputType other than 0 asks for the device's own format.
    device.outputSubtype = outputType == 0 ? MEDIASUBTYPE_RGB32 : GUID_NULL;
    device.nativeSubtype = entry.subtype;
    device.requestedDeviceIndex = catalogue->deviceIndex;
    device.nameFilter = nullptr;
    // Starts at -1, which is not DSV_OPEN_OK, so a device open that never writes it counts as
    // failed.
    device.lastError = -1;
    dsv_OpenControl(slot);
    if (device.lastError != DSV_OPEN_OK)
        return DeviceOpenFailed;

    // Four bytes per pixel: a 1920x1080 entry gives 8,294,400 bytes, and dsv_ReadFrame copies at
    // most this many.
    m_frameCopy.assign(static_cast<size_t>(entry.width) * static_cast<size_t>(entry.height) * 4, 0);
    m_outputType = outputType;
    // Recorded before the stream open, so a failed stream open still leaves a slot that release
    // closes.
    m_slot = slot;
    dsv_OpenStream(slot);
    if (device.lastError != DSV_OPEN_OK)
        return OpenFailed;
    return slot;
}

int UvcCamera::getFrame(unsigned char **frame)
{
    // When the camera is not open, nothing is read and the size is 0. The pointer still aims at
    // the old copy while it exists, and is null only before the first open or after release has
    // emptied it.
    const int size = isOpen() ? dsv_ReadFrame(m_slot, m_frameCopy.data(), m_frameCopy.size()) : 0;
    *frame = m_frameCopy.empty() ? nullptr : m_frameCopy.data();
    return size;
}

int UvcCamera::newFrameCount()
{
    // An empty copy means no open has sized it, so there is no slot to ask.
    if (m_frameCopy.empty() || !isOpen())
        return 0;
    return dsv_NewFrameCount(m_slot);
}

int UvcCamera::getEvent()
{
    return DSV_GetEvent(m_slot);
}

void UvcCamera::release()
{
    Log::printf("\n-----release-----\n");
    // The close code is only logged. The slot is forgotten and the copy freed whatever the code
    // says.
    Log::printf("DSV_Close: %d \n", DSV_Close(m_slot));
    m_slot = -1;
    std::vector<uint8_t>().swap(m_frameCopy);
}

bool UvcCamera::isOpen() const
{
    // One load of the atomic, so the range check and the table index use the same slot.
    const int slot = m_slot;
    return slot >= 0 && slot < DSV_MAX_DEVICES && dsv_State().devices[slot].active != 0;
}

int UvcCamera::getValue(int property)
{
    double value = 0.0;
    // A failed get becomes -1; otherwise the value is truncated to int.
    return dsv_propfunc(DSV_PROP_GET, m_slot, property, &value, nullptr) == DSV_PROP_OK
        ? static_cast<int>(value)
        : -1;
}

int UvcCamera::getAutoFlag(int property)
{
    // Returns the flags word, or a dsv_PropResult when the call fails before it reads the
    // property.
    return dsv_propfunc(DSV_PROP_GET_FLAGS, m_slot, property, nullptr, nullptr);
}

int UvcCamera::setValue(int property, double value)
{
    // dsv_propfunc truncates the value toward zero and writes it with the manual flag.
    return dsv_propfunc(DSV_PROP_SET_MANUAL_VALUE, m_slot, property, &value, nullptr);
}

int UvcCamera::setManual(int property)
{
    return dsv_propfunc(DSV_PROP_SWITCH_TO_MANUAL, m_slot, property, nullptr, nullptr);
}

int UvcCamera::setAuto(int property)
{
    return dsv_propfunc(DSV_PROP_SWITCH_TO_AUTO, m_slot, property, nullptr, nullptr);
}

int UvcCamera::getKsValue(int property)
{
    double value = 0.0;
    // Uses the same -1 rule as getValue, over the raw record.
    return dsv_propKSfunc(DSV_KS_GET, m_slot, property, &value) == DSV_PROP_OK
        ? static_cast<int>(value)
        : -1;
}

int UvcCamera::setKsValue(int property, double value)
{
    return dsv_propKSfunc(DSV_KS_SET, m_slot, property, &value);
}
