// The standard controls of an open slot: ranges, values and automatic/manual flags through the
// two property families, and image properties by raw record (the power-line frequency).
#include "capture/dsv.h"

#include "app/Log.h"
#include "platform/CaptureDevice.h"
#include "platform/CaptureStatus.h"
#include "platform/ProcAmpPropertySet.h"
#include "platform/PropertyControl.h"

#include <cmath>

namespace {

constexpr int firstCameraProperty = 10;

enum Operation {
    ResetToDefault = 0,
    SetManualValue = 1,
    Get = 2,
    SwitchToManual = 3,
    SwitchToAuto = 4,
    GetFlags = 5
};

// 1 for a device index that is not an open slot, else 0.
int checkSlot(int device)
{
    if (static_cast<unsigned>(device) >= DSV_MAX_DEVICES || dsv_State().devices[device].active == 0)
        return 1;
    return 0;
}

int32_t truncated(double value)
{
    return static_cast<int32_t>(std::trunc(value));
}

} // namespace

int dsv_propfunc(int operation, int device, int property, double *value, int *flags)
{
    if (const int code = checkSlot(device))
        return code;
    if (static_cast<unsigned>(property) >= DSV_PROPERTY_COUNT)
        return 2;
    dsv_Device &slot = dsv_State().devices[device];
    if (slot.supported[property] == 0)
        return 3;

    const bool camera = property >= firstCameraProperty;
    const int familyProperty = camera ? property - firstCameraProperty : property;
    Log::printf(
        camera ? "IAMCameraControl func:%d, prop:%d\n" : "IAMVideoProcAmp func:%d, prop:%d\n",
        operation, property);

    std::shared_ptr<PropertyControl> control;
    if (!slot.captureFilter
        || slot.captureFilter->propertyControl(
               camera ? PropertyFamily::CameraControl : PropertyFamily::VideoProcAmp, control)
            != CaptureStatus::Ok
        || !control) {
        dsv_hr = CaptureStatus::NoInterface;
        return 4;
    }

    PropertyRange range;
    dsv_hr = control->getRange(familyProperty, range);
    Log::printf("GetRange Min:%d, Max: %d\n", range.min, range.max);
    if (dsv_hr != CaptureStatus::Ok)
        return 4;

    int32_t current = 0;
    int32_t currentFlags = 0;
    dsv_hr = control->get(familyProperty, current, currentFlags);
    const bool gotCurrent = dsv_hr == CaptureStatus::Ok;
    Log::printf("Get val prop:%d, Val: %d\n", familyProperty, current);
    if (operation == SetManualValue) {
        current = truncated(value ? *value : 0.0);
        Log::printf("set new val prop:%d, Val: %d\n", familyProperty, current);
    }

    switch (operation) {
    case ResetToDefault:
        // Without the current flags there is nothing sound to write.
        if (gotCurrent)
            dsv_hr = control->set(familyProperty, range.defaultValue, currentFlags);
        break;
    case SetManualValue:
        dsv_hr = control->set(familyProperty, current, PropertyFlagsManual);
        break;
    case Get:
        if (gotCurrent && value)
            *value = current;
        if (gotCurrent && flags)
            *flags = currentFlags & PropertyFlagsAuto;
        break;
    case SwitchToManual:
    case SwitchToAuto:
        // Without the current value a switch would write a made-up one.
        if (gotCurrent)
            dsv_hr = control->set(familyProperty, current,
                operation == SwitchToAuto ? PropertyFlagsAuto : PropertyFlagsManual);
        break;
    case GetFlags:
        Log::printf(camera ? "get Flags:%d, CameraControl_Flags_Auto: %d\n"
                           : "get Flags:%d, VideoProcAmp_Flags_Auto: %d\n",
            currentFlags, PropertyFlagsAuto);
        return currentFlags;
    default:
        break;
    }

    if (camera && dsv_hr != CaptureStatus::Ok)
        Log::platformFailure("dsv_propfunc", "RRRRRRRRRRR", dsv_hr.load());
    return dsv_hr != CaptureStatus::Ok ? 5 : 0;
}

int dsv_propKSfunc(int operation, int device, int property, double *value)
{
    if (const int code = checkSlot(device))
        return code;
    // The support table has 17 entries; larger identifiers are as bad as negative ones.
    if (property < 0 || property >= DSV_PROPERTY_COUNT)
        return 2;
    dsv_Device &slot = dsv_State().devices[device];
    if (slot.supported[property] == 0)
        return 3;
    Log::printf("ks_control func:%d, prop:%d\n", operation, property);

    std::shared_ptr<ProcAmpPropertySet> set;
    uint32_t support = 0;
    const uint32_t id = static_cast<uint32_t>(property);
    if (!slot.captureFilter || slot.captureFilter->procAmpPropertySet(set) != CaptureStatus::Ok
        || !set || set->querySupported(PROPSETID_VIDCAP_VIDEOPROCAMP, id, support) < 0
        || (support & KSPROPERTY_SUPPORT_SET) == 0)
        return 4;
    Log::printf("ks_propset supported\n");

    KSPROPERTY_VIDEOPROCAMP_S2 request;
    request.set = PROPSETID_VIDCAP_VIDEOPROCAMP;
    request.id = id;
    request.Flags = KSPROPERTY_VIDEOPROCAMP_FLAGS_MANUAL;
    if (operation == 1) {
        request.requestFlags = KSPROPERTY_TYPE_SET;
        request.Value1 = truncated(value ? *value : 0.0);
        dsv_hr = set->set(
            PROPSETID_VIDCAP_VIDEOPROCAMP, id, &request, sizeof request, &request, sizeof request);
    } else if (operation == 2) {
        request.requestFlags = KSPROPERTY_TYPE_GET;
        KSPROPERTY_VIDEOPROCAMP_S2 reply; // zeroed
        uint32_t returned = 0;
        dsv_hr = set->get(PROPSETID_VIDCAP_VIDEOPROCAMP, id, &request, sizeof request, &reply,
            sizeof reply, returned);
        if (value)
            *value = reply.Value1;
    }
    set.reset();

    if (dsv_hr != CaptureStatus::Ok) {
        Log::platformFailure("dsv_propKSfunc", "KS RRRRRRRRRRR", dsv_hr.load());
        return 5;
    }
    return 0;
}
