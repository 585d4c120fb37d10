// Building USB descriptor blobs.
#include "tests/platform/linux/UvcDescriptorBlob.h"

namespace {

// Descriptor type of class-specific interface descriptors (the UVC units and terminals).
constexpr uint8_t CsInterface = 0x24;

} // namespace

const Guid UvcDescriptorBlob::VendorUnit {
    {'A', 'B', '_', 'U', 'S', 'E', 'R', '_', 'M', 'O', 'D', 'E', 0, 0, 0, 0}};
const Guid UvcDescriptorBlob::OtherUnit {{0x94, 0x73, 0xDF, 0xDD, 0x3E, 0x97, 0x27, 0x47, 0xBE,
    0xD9, 0x04, 0xED, 0x64, 0x26, 0xDC, 0x67}};

UvcDescriptorBlob::UvcDescriptorBlob()
{
    // Device descriptor: USB 2.0, miscellaneous class with interface associations, one
    // configuration.
    append({18, 0x01, 0x00, 0x02, 0xEF, 0x02, 0x01, 0x40, 0x41, 0x3A, 0x01, 0x51, 0x00, 0x01, 0x01,
        0x02, 0x03, 0x01});
}

void UvcDescriptorBlob::append(std::vector<uint8_t> descriptor)
{
    m_bytes.insert(m_bytes.end(), descriptor.begin(), descriptor.end());
}

UvcDescriptorBlob &UvcDescriptorBlob::configuration(uint8_t value)
{
    // Records where the configuration starts, so bytes() can write wTotalLength into the two
    // placeholder zeros at offsets 2 and 3. The interface count is fixed at three, as camera()
    // uses.
    m_configurations.push_back(m_bytes.size());
    append({9, 0x02, 0, 0, 3, value, 0, 0x80, 0xFA});
    return *this;
}

UvcDescriptorBlob &UvcDescriptorBlob::interface(
    uint8_t number, uint8_t interfaceClass, uint8_t subclass)
{
    // Alternate setting 0 with one endpoint.
    append({9, 0x04, number, 0, 1, interfaceClass, subclass, 0, 0});
    return *this;
}

UvcDescriptorBlob &UvcDescriptorBlob::videoControl(uint8_t number)
{
    // The association of the video function's interfaces, the interface, and its header
    // (UVC 1.10, one streaming interface).
    append({8, 0x0B, number, 2, 0x0E, 0x03, 0x00, 0x02});
    interface(number, 0x0E, 0x01);
    append({13, CsInterface, 0x01, 0x10, 0x01, 0x6A, 0x00, 0x80, 0x8D, 0x5B, 0x00, 1,
        static_cast<uint8_t>(number + 1)});
    return *this;
}

UvcDescriptorBlob &UvcDescriptorBlob::cameraTerminal(uint8_t id)
{
    // Terminal type 0x0201 (camera), no focal lengths, three bytes of controls.
    append({18, CsInterface, 0x02, id, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0x0A, 0x08, 0x00});
    return *this;
}

UvcDescriptorBlob &UvcDescriptorBlob::processingUnit(uint8_t id, uint8_t source)
{
    append({11, CsInterface, 0x05, id, source, 0, 0, 2, 0x7F, 0x15, 0});
    return *this;
}

UvcDescriptorBlob &UvcDescriptorBlob::extensionUnit(
    uint8_t id, const Guid &guid, std::vector<uint8_t> controls, std::vector<uint8_t> sources)
{
    // The length byte starts at 0 and is set once the size is known. With a 16-byte GUID, two
    // control bytes and one source, the descriptor is 4 + 16 + 1 + 1 + 1 + 1 + 2 + 1 = 27 bytes.
    std::vector<uint8_t> descriptor {0, CsInterface, 0x06, id};
    descriptor.insert(descriptor.end(), guid.bytes.begin(), guid.bytes.end());
    // Counted as bits of the bitmap: two bytes declare 16 controls. The vendor unit's 0xFF, 0x7F
    // has fifteen of those bits set.
    descriptor.push_back(static_cast<uint8_t>(controls.size() * 8)); // bNumControls
    descriptor.push_back(static_cast<uint8_t>(sources.size()));
    descriptor.insert(descriptor.end(), sources.begin(), sources.end());
    descriptor.push_back(static_cast<uint8_t>(controls.size()));
    descriptor.insert(descriptor.end(), controls.begin(), controls.end());
    descriptor.push_back(0); // iExtension
    descriptor[0] = static_cast<uint8_t>(descriptor.size());
    append(std::move(descriptor));
    return *this;
}

UvcDescriptorBlob &UvcDescriptorBlob::outputTerminal(uint8_t id, uint8_t source)
{
    append({9, CsInterface, 0x03, id, 0x01, 0x01, 0, source, 0});
    return *this;
}

UvcDescriptorBlob &UvcDescriptorBlob::raw(std::vector<uint8_t> bytes)
{
    append(std::move(bytes));
    return *this;
}

std::vector<uint8_t> UvcDescriptorBlob::bytes() const
{
    std::vector<uint8_t> blob = m_bytes;
    for (size_t i = 0; i < m_configurations.size(); ++i) {
        const size_t start = m_configurations[i];
        // A configuration runs to the next one's start, or to the end of the blob. Its total is
        // stored little-endian, so 300 bytes become 0x2C, 0x01.
        const size_t end = i + 1 < m_configurations.size() ? m_configurations[i + 1] : blob.size();
        const size_t total = end - start;
        blob[start + 2] = static_cast<uint8_t>(total);
        blob[start + 3] = static_cast<uint8_t>(total >> 8);
    }
    return blob;
}

std::vector<uint8_t> UvcDescriptorBlob::camera(uint8_t vendorUnitId)
{
    UvcDescriptorBlob blob;
    // Each unit names the previous one as its source: terminal 1, unit 2, unit 4, the vendor unit,
    // then output terminal 7.
    blob.configuration(1)
        .videoControl(0)
        .cameraTerminal(1)
        .processingUnit(2, 1)
        .extensionUnit(4, OtherUnit, {0x0F, 0x00}, {2})
        .extensionUnit(vendorUnitId, VendorUnit, {0xFF, 0x7F}, {4})
        .outputTerminal(7, vendorUnitId)
        // The interrupt endpoint of the video-control interface.
        .raw({7, 0x05, 0x83, 0x03, 0x10, 0x00, 0x06})
        .raw({5, 0x25, 0x03, 0x10, 0x00})
        .interface(1, 0x0E, 0x02)
        .interface(2, 0x08, 0x06);
    return blob.bytes();
}
