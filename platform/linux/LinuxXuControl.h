// Property requests to a camera's extension units over UVCIOC_CTRL_QUERY on its capture node. A
// request names its node (a unit of the topology) and the unit's GUID as its property set; a
// read is GET_CUR and a write SET_CUR of the selector, after the length has been checked against
// the control's (GET_LEN, asked once per selector). Error numbers become the statuses of a
// stall, an unknown element or a device that has gone.
#pragma once

#include "platform/XuControl.h"
#include "platform/linux/UvcDescriptors.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class LinuxDeviceFile;

class LinuxXuControl : public XuControl
{
public:
    LinuxXuControl(std::shared_ptr<LinuxDeviceFile> file, std::vector<UvcUnit> units);

    int32_t request(const XuPropertyNode &property, uint8_t *data, uint32_t length) override;

private:
    // The control's length in bytes, or a status.
    int32_t controlLength(uint8_t unit, uint8_t selector, uint16_t &length);

    const std::shared_ptr<LinuxDeviceFile> m_file;
    const std::vector<UvcUnit> m_units;
    std::mutex m_mutex;
    std::map<std::pair<uint8_t, uint8_t>, uint16_t> m_lengths;
};
