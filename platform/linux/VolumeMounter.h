// Mounting a removable drive as a desktop would, for the volume backend: on a desktop the session
// may mount removable drives without root.
#pragma once

#include <string>

class VolumeMounter
{
public:
    virtual ~VolumeMounter() = default;

    // Any thread. Mounts the block device of that kernel name ("sdb1"): true when it is mounted
    // now, by this call or by someone faster.
    virtual bool mount(const std::string &device) = 0;
};
