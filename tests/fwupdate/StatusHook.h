// Test helper: an action run on the updater's polling thread when the camera first reports a
// status, before the updater acts on it.
#pragma once

#include "fwupdate/UpdateFWbyUsbFunc.h"

#include <functional>

inline void onStatus(UpdateFWbyUsbFunc &updater, int status, std::function<void()> action)
{
    QObject::connect(
        &updater, &UpdateFWbyUsbFunc::updateStatus, &updater,
        [status, action](int reported) {
            if (reported == status)
                action();
        },
        Qt::DirectConnection);
}
