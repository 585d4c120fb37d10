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

// Whether device is an open slot.
bool openSlot(int device)
{
    // The unsigned cast turns a negative slot into a large value, so one comparison rejects both
    // ends.
    return static_cast<unsigned>(device) < DSV_MAX_DEVICES
        && dsv_State().devices[device].active != 0;
}

int32_t truncated(double value)
{
    // Truncates toward zero: 2.9 gives 2, and -2.9 gives -2.
    return static_cast<int32_t>(std::trunc(value));
}

} // namespace

int dsv_propfunc(int operation, int device, int property, double *value, int *flags)
{
    if (!openSlot(device))
        return DSV_PROP_BAD_DEVICE;
    // The same unsigned cast as in openSlot rejects negative property identifiers.
    if (static_cast<unsigned>(property) >= DSV_PROPERTY_COUNT)
        return DSV_PROP_BAD_PROPERTY;
    dsv_Device &slot = dsv_State().devices[device];
    // Filled in when the slot was opened.
    if (slot.supported[property] == 0)
        return DSV_PROP_UNSUPPORTED;

    const bool camera = property >= firstCameraProperty;
    // Camera properties are renumbered from 0 within their family: DSV_ZOOM (13) becomes 3.
    const int familyProperty = camera ? property - firstCameraProperty : property;
    Log::printf(
        camera ? "IAMCameraControl func:%d, prop:%d\n" : "IAMVideoProcAmp func:%d, prop:%d\n",
        operation, property);

    std::shared_ptr<PropertyControl> control;
    // A missing capture filter or control interface is reported as no range, with dsv_hr set to
    // NoInterface.
    if (!slot.captureFilter
        || slot.captureFilter->propertyControl(
               camera ? PropertyFamily::CameraControl : PropertyFamily::VideoProcAmp, control)
            != CaptureStatus::Ok
        || !control) {
        dsv_hr = CaptureStatus::NoInterface;
        return DSV_PROP_NO_RANGE;
    }

    // The operation's own status; dsv_hr, which other threads write too, only gets a copy.
    PropertyRange range;
    // The range is read for every operation, so a property whose range cannot be read can be
    // neither read nor written.
    int32_t status = control->getRange(familyProperty, range);
    Log::printf("GetRange Min:%d, Max: %d\n", range.min, range.max);
    if (status != CaptureStatus::Ok) {
        dsv_hr = status;
        return DSV_PROP_NO_RANGE;
    }

    int32_t current = 0;
    int32_t currentFlags = 0;
    // A failed read does not stop the call here; each operation below decides what it may still
    // do.
    status = control->get(familyProperty, current, currentFlags);
    const bool gotCurrent = status == CaptureStatus::Ok;
    Log::printf("Get val prop:%d, Val: %d\n", familyProperty, current);
    if (operation == DSV_PROP_SET_MANUAL_VALUE) {
        // A null value sets 0.
        current = truncated(value ? *value : 0.0);
        Log::printf("set new val prop:%d, Val: %d\n", familyProperty, current);
    }

    switch (operation) {
    // When the read failed, status keeps that failure and the call reports DSV_PROP_FAILED.
    case DSV_PROP_RESET_TO_DEFAULT:
        // Without the current flags there is nothing sound to write.
        if (gotCurrent)
            status = control->set(familyProperty, range.defaultValue, currentFlags);
        break;
    case DSV_PROP_SET_MANUAL_VALUE:
        status = control->set(familyProperty, current, PropertyFlagsManual);
        break;
    case DSV_PROP_GET:
        // Nothing is written out when the read failed, and the result is then DSV_PROP_FAILED.
        if (gotCurrent && value)
            *value = current;
        // Only the automatic bit is passed back, so a nonzero flag means automatic.
        if (gotCurrent && flags)
            *flags = currentFlags & PropertyFlagsAuto;
        break;
    case DSV_PROP_SWITCH_TO_MANUAL:
    case DSV_PROP_SWITCH_TO_AUTO:
        // Without the current value a switch would write a made-up one.
        if (gotCurrent)
            status = control->set(familyProperty, current,
                operation == DSV_PROP_SWITCH_TO_AUTO ? PropertyFlagsAuto : PropertyFlagsManual);
        break;
    case DSV_PROP_GET_FLAGS:
        // Unlike the other operations, this returns the raw word with all its bits; when the read
        // failed it returns 0.
        dsv_hr = status;
        Log::printf(camera ? "get Flags:%d, CameraControl_Flags_Auto: %d\n"
                           : "get Flags:%d, VideoProcAmp_Flags_Auto: %d\n",
            currentFlags, PropertyFlagsAuto);
        return currentFlags;
    default:
        break;
    }

    // Only camera-family failures are logged.
    if (camera && status != CaptureStatus::Ok)
        Log::platformFailure("dsv_propfunc", "RRRRRRRRRRR", status);
    dsv_hr = status;
    return status != CaptureStatus::Ok ? DSV_PROP_FAILED : DSV_PROP_OK;
}

int dsv_propKSfunc(int operation, int device, int property, double *value)
{
    if (!openSlot(device))
        return DSV_PROP_BAD_DEVICE;
    // The support table has 17 entries; larger identifiers are as bad as negative ones.
    if (property < 0 || property >= DSV_PROPERTY_COUNT)
        return DSV_PROP_BAD_PROPERTY;
    dsv_Device &slot = dsv_State().devices[device];
    if (slot.supported[property] == 0)
        return DSV_PROP_UNSUPPORTED;
    Log::printf("ks_control func:%d, prop:%d\n", operation, property);

    std::shared_ptr<ProcAmpPropertySet> set;
    uint32_t support = 0;
    const uint32_t id = static_cast<uint32_t>(property);
    // Set support is required for a get as well.
    if (!slot.captureFilter || slot.captureFilter->procAmpPropertySet(set) != CaptureStatus::Ok
        || !set || set->querySupported(PROPSETID_VIDCAP_VIDEOPROCAMP, id, support) < 0
        || (support & KSPROPERTY_SUPPORT_SET) == 0)
        return DSV_PROP_NO_RANGE;
    Log::printf("ks_propset supported\n");

    KSPROPERTY_VIDEOPROCAMP_S2 request;
    request.set = PROPSETID_VIDCAP_VIDEOPROCAMP;
    request.id = id;
    // Every request carries the manual flag, a get included.
    request.Flags = KSPROPERTY_VIDEOPROCAMP_FLAGS_MANUAL;
    // The operation's own status; dsv_hr, which other threads write too, only gets a copy.
    int32_t status = CaptureStatus::Ok;
    // An operation other than DSV_KS_SET or DSV_KS_GET does nothing and reports DSV_PROP_OK.
    if (operation == DSV_KS_SET) {
        request.requestFlags = KSPROPERTY_TYPE_SET;
        request.Value1 = truncated(value ? *value : 0.0);
        // The request record serves as both the input and the output buffer.
        status = set->set(
            PROPSETID_VIDCAP_VIDEOPROCAMP, id, &request, sizeof request, &request, sizeof request);
    } else if (operation == DSV_KS_GET) {
        request.requestFlags = KSPROPERTY_TYPE_GET;
        KSPROPERTY_VIDEOPROCAMP_S2 reply; // zeroed
        uint32_t returned = 0;
        status = set->get(PROPSETID_VIDCAP_VIDEOPROCAMP, id, &request, sizeof request, &reply,
            sizeof reply, returned);
        // Written even when the get failed, in which case it is the zeroed reply's value.
        if (value)
            *value = reply.Value1;
    }
    set.reset();

    if (status != CaptureStatus::Ok)
        Log::platformFailure("dsv_propKSfunc", "KS RRRRRRRRRRR", status);
    dsv_hr = status;
    return status != CaptureStatus::Ok ? DSV_PROP_FAILED : DSV_PROP_OK;
}
