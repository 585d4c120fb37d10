// Test helper: USB descriptors as a camera's sysfs "descriptors" file holds them (the device
// descriptor, then each configuration whole), written byte by byte per the USB and UVC class
// layouts, so a test can place the vendor's unit wherever it likes.
#pragma once

#include "platform/Guid.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class UvcDescriptorBlob
{
public:
    UvcDescriptorBlob();

    // Starts a configuration; its total length is filled in by bytes().
    UvcDescriptorBlob &configuration(uint8_t value);
    UvcDescriptorBlob &interface(uint8_t number, uint8_t interfaceClass, uint8_t subclass);
    // The video-control interface (class 0x0E, subclass 0x01) and its header.
    UvcDescriptorBlob &videoControl(uint8_t number);
    UvcDescriptorBlob &cameraTerminal(uint8_t id);
    UvcDescriptorBlob &processingUnit(uint8_t id, uint8_t source);
    UvcDescriptorBlob &extensionUnit(
        uint8_t id, const Guid &guid, std::vector<uint8_t> controls, std::vector<uint8_t> sources);
    UvcDescriptorBlob &outputTerminal(uint8_t id, uint8_t source);
    // Any bytes, as they are (a damaged descriptor).
    UvcDescriptorBlob &raw(std::vector<uint8_t> bytes);

    std::vector<uint8_t> bytes() const;

    // A camera as the KORA-ZT51MV is laid out: camera terminal 1, processing unit 2, another
    // vendor's extension unit 4, the vendor unit with all fifteen selectors at vendorUnitId,
    // output terminal 7; a mass-storage interface after the video functions.
    static std::vector<uint8_t> camera(uint8_t vendorUnitId);
    // The vendor unit's GUID as its descriptor holds it.
    static const Guid VendorUnit;
    // Another vendor's unit.
    static const Guid OtherUnit;

private:
    void append(std::vector<uint8_t> descriptor);

    std::vector<uint8_t> m_bytes;
    std::vector<size_t> m_configurations; // where each configuration starts
};
