// libjpeg in raw-data mode with its errors turned into a false result and a destination that
// writes into a reusable vector.
#include "platform/emulated/EmulatedJpegEncoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// Starting size of the output vector for a picture. A vector already larger from an earlier frame
// keeps its size, so after the first large frame the encoder seldom has to grow it again.
constexpr size_t destinationChunk = 64 * 1024;

// base must be the first member: libjpeg hands back a pointer to it as info->err, and onError
// casts that pointer to the whole struct to reach jump.
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Takes the place of libjpeg's fatal-error handler and does not return: it jumps back to the
// setjmp in encode with value 1, and encode then answers false.
void onError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

// Warnings and trace messages are dropped rather than printed.
void onMessage(j_common_ptr) { }

// As with ErrorManager, base comes first so that info->dest can be cast back to the whole struct;
// out is set again by each encode call.
struct VectorDestination
{
    jpeg_destination_mgr base;
    std::vector<uint8_t> *out;
};

// Run by jpeg_start_compress: output starts at the vector's beginning and may use its whole
// current size.
void startDestination(j_compress_ptr info)
{
    auto *dest = reinterpret_cast<VectorDestination *>(info->dest);
    if (dest->out->size() < destinationChunk)
        dest->out->resize(destinationChunk);
    dest->base.next_output_byte = dest->out->data();
    dest->base.free_in_buffer = dest->out->size();
}

// Run when the buffer is full: it doubles the vector and carries on after the bytes already
// written. For example, 64 KiB full becomes 128 KiB with 64 KiB free at offset 65536.
// next_output_byte is worked out again from data() because resizing may move the storage. TRUE
// tells the library the space is ready.
boolean growDestination(j_compress_ptr info)
{
    auto *dest = reinterpret_cast<VectorDestination *>(info->dest);
    const size_t used = dest->out->size();
    dest->out->resize(used * 2);
    dest->base.next_output_byte = dest->out->data() + used;
    dest->base.free_in_buffer = dest->out->size() - used;
    return TRUE;
}

// Run by jpeg_finish_compress: cuts off the unused tail so the vector's size is exactly the JPEG's
// length.
void finishDestination(j_compress_ptr info)
{
    auto *dest = reinterpret_cast<VectorDestination *>(info->dest);
    dest->out->resize(dest->out->size() - dest->base.free_in_buffer);
}

} // namespace

// Held behind a pointer so the structs keep their addresses. info.err and info.dest point into
// errors and destination.
struct EmulatedJpegEncoder::State
{
    jpeg_compress_struct info {};
    ErrorManager errors {};
    VectorDestination destination {};
};

EmulatedJpegEncoder::EmulatedJpegEncoder()
    : m_state(std::make_unique<State>())
{
    State &s = *m_state;
    // The error hooks are set before jpeg_create_compress, so errors it raises already take the
    // jump.
    s.info.err = jpeg_std_error(&s.errors.base);
    s.errors.base.error_exit = onError;
    s.errors.base.output_message = onMessage;
    jpeg_create_compress(&s.info);
    // The hooks make the vector bound in encode the compressor's only output.
    s.destination.base.init_destination = startDestination;
    s.destination.base.empty_output_buffer = growDestination;
    s.destination.base.term_destination = finishDestination;
    s.info.dest = &s.destination.base;
}

EmulatedJpegEncoder::~EmulatedJpegEncoder()
{
    jpeg_destroy_compress(&m_state->info);
}

namespace {

// Sets up one picture in raw-data mode: luma sampled 2x2 and both chroma components 1x1, so the
// library takes the 4:2:0 planes as they are. jpeg_set_defaults must run after in_color_space is
// set and before the sampling factors, which it would overwrite.
void compress(jpeg_compress_struct &info, const uint8_t *y, int yStride, const uint8_t *cb,
    const uint8_t *cr, int cStride, int width, int height, int quality)
{
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_YCbCr;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.raw_data_in = TRUE;
    info.dct_method = JDCT_ISLOW;
    info.comp_info[0].h_samp_factor = 2;
    info.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);

    JSAMPROW yRows[16];
    JSAMPROW cbRows[8];
    JSAMPROW crRows[8];
    JSAMPARRAY planes[3] = {yRows, cbRows, crRows};
    // Raw data goes in one block row per call: 16 luma rows and 8 rows of each chroma plane. The
    // last call can reach past height. For example, height 1080 reads luma rows up to 1087, which
    // is why the planes need rows up to height rounded to 16.
    for (int row = 0; row < height; row += 16) {
        for (int i = 0; i < 16; ++i)
            yRows[i] = const_cast<uint8_t *>(y + static_cast<size_t>(row + i) * yStride);
        for (int i = 0; i < 8; ++i) {
            const size_t offset = static_cast<size_t>(row / 2 + i) * cStride;
            cbRows[i] = const_cast<uint8_t *>(cb + offset);
            crRows[i] = const_cast<uint8_t *>(cr + offset);
        }
        jpeg_write_raw_data(&info, planes, 16);
    }
    jpeg_finish_compress(&info);
}

} // namespace

bool EmulatedJpegEncoder::encode(const uint8_t *y, int yStride, const uint8_t *cb,
    const uint8_t *cr, int cStride, int width, int height, int quality, std::vector<uint8_t> &out)
{
    State &s = *m_state;
    // The caller's vector is the destination for this call only.
    s.destination.out = &out;
    // The library reports errors by jumping back here; nothing between needs unwinding.
    if (setjmp(s.errors.jump)) {
        // Aborting resets the compressor so the next encode can start again. The partial output is
        // dropped, leaving out empty.
        jpeg_abort_compress(&s.info);
        out.clear();
        return false;
    }
    compress(s.info, y, yStride, cb, cr, cStride, width, height, quality);
    return true;
}
