// Seam: one listed capture device, before it is opened.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class XuMediaSource;

class XuDevice
{
public:
    virtual ~XuDevice() = default;

    // The name shown to users, as 8-bit text. Status as in ExtensionUnitBackend.
    virtual int32_t friendlyName(std::string &name) = 0;

    // The device's system path, which carries its USB identifiers ("#vid_XXXX&pid_YYYY");
    // empty when it cannot be read.
    virtual std::string symbolicLink() = 0;

    // Opens the device as a media source.
    virtual int32_t activate(std::unique_ptr<XuMediaSource> &source) = 0;
};
