// Drawing the emulated camera's picture.
#include "platform/emulated/EmulatedScene.h"

#include "platform/MediaSubtype.h"
#include "platform/PropertyControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Indices into Settings' values and flags, in the camera's single property space.
enum Property {
    Brightness = 0,
    Contrast = 1,
    Hue = 2,
    Saturation = 3,
    Gamma = 5,
    WhiteBalance = 7,
    Pan = 10,
    Tilt = 11,
    Zoom = 13
};

constexpr int jpegQuality = 85;
// The white-balance setting that adds no tint.
constexpr int neutralTemperature = 4600;
constexpr double pi = 3.14159265358979323846;

// Clamps first and then rounds: -3 gives 0 and 254.6 gives 255.
uint8_t clampByte(double value)
{
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

// For example, alignUp(1080, 16) is 1088 and alignUp(1920, 16) stays 1920.
int alignUp(int value, int alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

struct Rgb
{
    double r, g, b;
};

Rgb hsv(double hueDegrees, double saturation, double value)
{
    // Adding 360 makes atan2's negative angles, down to -180, positive before fmod. Example at
    // full saturation and value: hue -90 becomes 270 and h is 4.5, so the fifth branch gives
    // (127.5, 0, 255).
    const double h = std::fmod(hueDegrees + 360.0, 360.0) / 60.0;
    const double c = value * saturation;
    const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    const double m = value - c;
    Rgb rgb {0, 0, 0};
    if (h < 1)
        rgb = {c, x, 0};
    else if (h < 2)
        rgb = {x, c, 0};
    else if (h < 3)
        rgb = {0, c, x};
    else if (h < 4)
        rgb = {0, x, c};
    else if (h < 5)
        rgb = {x, 0, c};
    else
        rgb = {c, 0, x};
    return {(rgb.r + m) * 255.0, (rgb.g + m) * 255.0, (rgb.b + m) * 255.0};
}

// The full view in 0..255 RGB at one point.
Rgb viewColour(int x, int y)
{
    constexpr int w = EmulatedScene::ViewWidth;
    constexpr int h = EmulatedScene::ViewHeight;
    // Coloured corners tell where a pan or tilt went.
    constexpr int corner = 200;
    constexpr int inset = 40;
    // Each corner is a square of 200 pixels, set 40 pixels in from both edges.
    const bool left = x >= inset && x < inset + corner;
    const bool right = x >= w - inset - corner && x < w - inset;
    const bool top = y >= inset && y < inset + corner;
    const bool bottom = y >= h - inset - corner && y < h - inset;
    if (left && top)
        return {220, 40, 40};
    if (right && top)
        return {40, 200, 60};
    if (left && bottom)
        return {50, 70, 220};
    if (right && bottom)
        return {230, 210, 40};

    // Colour bars.
    constexpr int barsLeft = 320, barsRight = 2240, barsTop = 120, barsBottom = 400;
    if (x >= barsLeft && x < barsRight && y >= barsTop && y < barsBottom) {
        static const Rgb bars[8] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
            {235, 16, 235}, {235, 16, 16}, {16, 16, 235}, {16, 16, 16}};
        // The bar index runs from 0 at x = 320 to 7 at x = 2239.
        return bars[(x - barsLeft) * 8 / (barsRight - barsLeft)];
    }

    // Grey wedge in sixteen steps.
    constexpr int wedgeTop = 1160, wedgeBottom = 1320;
    if (x >= barsLeft && x < barsRight && y >= wedgeTop && y < wedgeBottom) {
        // The step, 0 to 15, times 17 gives grey levels from 0 to 255.
        const double level = ((x - barsLeft) * 16 / (barsRight - barsLeft)) * 17.0;
        return {level, level, level};
    }

    // Colour wheel with a ring and a cross-hair: the zoom target.
    constexpr double cx = w / 2.0, cy = 780.0, radius = 300.0;
    // Measured from pixel centres. Negating dy, since rows grow downward, makes hue increase
    // counterclockwise on screen.
    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // Saturation grows from grey at the centre to full at the rim.
    if (distance < radius)
        return hsv(std::atan2(-dy, dx) * 180.0 / pi, distance / radius, 1.0);
    if (distance < radius + 16)
        return {240, 240, 240};
    // The cross-hair arms are under 6 pixels wide and reach 420 pixels from the centre in each
    // direction.
    if ((std::fabs(dx) < 3 && std::fabs(dy) < 420) || (std::fabs(dy) < 3 && std::fabs(dx) < 420))
        return {240, 240, 240};

    // A grid on a vertical gradient.
    if (x % 160 < 3 || y % 160 < 3)
        return {150, 150, 150};
    // t runs from 0 in the top row toward 1 in the bottom row.
    const double t = static_cast<double>(y) / h;
    return {40 + 50 * t, 60 + 40 * t, 90 + 20 * t};
}

// The full view as 4:2:0 full-range YCbCr planes, drawn once per process.
struct FullView
{
    std::vector<uint8_t> y, cb, cr;

    // The chroma planes hold one sample per 2x2 block, a quarter of the luma samples.
    FullView()
        : y(static_cast<size_t>(EmulatedScene::ViewWidth) * EmulatedScene::ViewHeight)
        , cb(y.size() / 4)
        , cr(y.size() / 4)
    {
        constexpr int w = EmulatedScene::ViewWidth;
        for (int row = 0; row < EmulatedScene::ViewHeight; ++row) {
            for (int col = 0; col < w; ++col) {
                const Rgb c = viewColour(col, row);
                // Full-range BT.601 weights, the same as JPEG's.
                y[static_cast<size_t>(row) * w + col]
                    = clampByte(0.299 * c.r + 0.587 * c.g + 0.114 * c.b);
                // Chroma is taken from the top-left pixel of each 2x2 block, not averaged over it.
                if (row % 2 == 0 && col % 2 == 0) {
                    const size_t at = static_cast<size_t>(row / 2) * (w / 2) + col / 2;
                    cb[at] = clampByte(128 - 0.168736 * c.r - 0.331264 * c.g + 0.5 * c.b);
                    cr[at] = clampByte(128 + 0.5 * c.r - 0.418688 * c.g - 0.081312 * c.b);
                }
            }
        }
    }
};

const FullView &fullView()
{
    // A function-local static: drawn on first use, once for the whole process, and shared by every
    // scene.
    static const FullView view;
    return view;
}

// Digits 0-9 in a 3x5 bitmap, one row per entry, high bit on the left.
constexpr uint8_t digitRows[10][5]
    = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
        {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

} // namespace

void EmulatedScene::render(const VideoFormat &format, bool rgb32,
    const EmulatedVideo::Settings &settings, uint64_t frameNumber, std::vector<uint8_t> &out)
{
    // At least 2x2. A negative height, as bottom-up formats give, is used by its size.
    preparePlanes(std::max(format.width, 2), std::max(std::abs(format.height), 2));
    updateCrop(settings);
    updateLumaTable(settings);
    updateChromaTable(settings);
    drawView();
    drawLiveMarks(frameNumber);
    if (rgb32)
        toRgb32(out);
    else if (format.subtype == MEDIASUBTYPE_MJPG)
        toJpeg(out);
    else if (format.subtype == MEDIASUBTYPE_YUY2)
        toYuy2(out);
    else
        toStandInAccessUnit(frameNumber, out);
}

void EmulatedScene::preparePlanes(int width, int height)
{
    // The same size keeps the planes. A new size refills them, and the key -1, which no zoom
    // within 100..500 matches, forces updateCrop to rebuild its tables.
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    // Chroma sizes round up: a width of 641 gives 321 columns.
    m_chromaWidth = (width + 1) / 2;
    m_chromaHeight = (height + 1) / 2;
    // The JPEG encoder reads whole 16x16 blocks.
    m_lumaStride = alignUp(width, 16);
    // Half of a stride aligned to 16 is a multiple of 8, as the encoder requires for chroma.
    m_chromaStride = m_lumaStride / 2;
    m_paddedHeight = alignUp(height, 16);
    // Luma is filled with 16 and chroma with 128. Only the columns past the width keep these
    // values, because padPlanes overwrites the extra rows on each frame.
    m_y.assign(static_cast<size_t>(m_lumaStride) * m_paddedHeight, 16);
    m_cb.assign(static_cast<size_t>(m_chromaStride) * (m_paddedHeight / 2), 128);
    m_cr.assign(m_cb.size(), 128);
    m_cropKey = {-1, -1, -1};
}

void EmulatedScene::updateCrop(const EmulatedVideo::Settings &settings)
{
    const std::array<int32_t, 3> key {
        {settings.values[Zoom], settings.values[Pan], settings.values[Tilt]}};
    if (key == m_cropKey)
        return;
    m_cropKey = key;

    // The largest crop of the output's shape, made smaller by the zoom and moved by pan and
    // tilt within what is left of the view.
    const double aspect = static_cast<double>(m_width) / m_height;
    // The crop takes the full view width, or the full height when the output's shape is too tall
    // for that width.
    double cropWidth = ViewWidth, cropHeight = ViewWidth / aspect;
    if (cropHeight > ViewHeight) {
        cropHeight = ViewHeight;
        cropWidth = ViewHeight * aspect;
    }
    // Zoom 100 to 500 is 1x to 5x: zoom 200 halves both sides of the crop.
    const double zoom = std::clamp(key[0], 100, 500) / 100.0;
    cropWidth /= zoom;
    cropHeight /= zoom;
    const double pan = std::clamp(key[1], -10, 10) / 10.0;
    const double tilt = std::clamp(key[2], -10, 10) / 10.0;
    // Pan -10 puts the crop at the left edge and 10 at the right. Tilt 10 puts it at the top and
    // -10 at the bottom; 0 centres it.
    const double left = (ViewWidth - cropWidth) / 2 * (1 + pan);
    const double top = (ViewHeight - cropHeight) / 2 * (1 - tilt);

    // Nearest-neighbour lookup. For each output sample, this takes the view position at the
    // sample's centre, divides it by scale (2 for the half-resolution chroma planes), truncates it
    // and clamps it into the plane.
    auto map
        = [](std::vector<int> &to, int count, double start, double span, int scale, int limit) {
              to.resize(static_cast<size_t>(count));
              for (int i = 0; i < count; ++i) {
                  const double at = (start + (i + 0.5) * span / count) / scale;
                  to[i] = std::clamp(static_cast<int>(at), 0, limit - 1);
              }
          };
    map(m_lumaColumns, m_width, left, cropWidth, 1, ViewWidth);
    map(m_lumaRows, m_height, top, cropHeight, 1, ViewHeight);
    map(m_chromaColumns, m_chromaWidth, left, cropWidth, 2, ViewWidth / 2);
    map(m_chromaRows, m_chromaHeight, top, cropHeight, 2, ViewHeight / 2);
}

void EmulatedScene::updateLumaTable(const EmulatedVideo::Settings &settings)
{
    const std::array<int32_t, 3> key {
        {settings.values[Brightness], settings.values[Contrast], settings.values[Gamma]}};
    if (key == m_lumaKey)
        return;
    m_lumaKey = key;
    // Brightness 100, contrast 100 and gamma 100 leave levels unchanged. Each brightness step
    // moves levels by 0.8, contrast scales around 128, and gamma above 100 gives an exponent below
    // 1. Example: brightness 150 turns 128 into 168. max keeps gamma 0 from dividing by zero.
    const double offset = (key[0] - 100) * 0.8;
    const double gain = key[1] / 100.0;
    const double exponent = 100.0 / std::max(key[2], 1);
    for (int level = 0; level < 256; ++level) {
        const double curved = 255.0 * std::pow(level / 255.0, exponent);
        m_lumaTable[level] = clampByte((curved - 128.0) * gain + 128.0 + offset);
    }
}

void EmulatedScene::updateChromaTable(const EmulatedVideo::Settings &settings)
{
    const bool autoWhite = settings.flags[WhiteBalance] == PropertyFlagsAuto;
    const std::array<int32_t, 4> key {{settings.values[Hue], settings.values[Saturation],
        settings.values[WhiteBalance], autoWhite ? 1 : 0}};
    if (key == m_chromaKey)
        return;
    m_chromaKey = key;
    // Hue 90 is neutral and each unit turns the chroma by 2 degrees; saturation 100 keeps chroma
    // at its strength.
    const double angle = (key[0] - 90) * 2.0 * pi / 180.0;
    const double scale = key[1] / 100.0;
    const double cosine = std::cos(angle) * scale, sine = std::sin(angle) * scale;
    // A higher white-balance setting than the light makes the picture warmer.
    const double warmth = autoWhite ? 0.0 : (key[2] - neutralTemperature) / 100.0 * 1.2;
    // One entry per Cb and Cr pair, the output Cb in the high byte and Cr in the low byte. All
    // 65536 entries are rebuilt only when the key changes.
    m_chromaTable.resize(65536);
    for (int cb = 0; cb < 256; ++cb) {
        for (int cr = 0; cr < 256; ++cr) {
            const double u = cb - 128.0, v = cr - 128.0;
            const uint8_t outCb = clampByte(128.0 + u * cosine - v * sine - warmth);
            const uint8_t outCr = clampByte(128.0 + u * sine + v * cosine + warmth);
            m_chromaTable[static_cast<size_t>(cb) << 8 | cr]
                = static_cast<uint16_t>(outCb << 8 | outCr);
        }
    }
}

// Writes only the visible width and height of each plane; stride and row padding are left as they
// are.
void EmulatedScene::drawView()
{
    const FullView &view = fullView();
    for (int row = 0; row < m_height; ++row) {
        const uint8_t *source = view.y.data() + static_cast<size_t>(m_lumaRows[row]) * ViewWidth;
        uint8_t *target = m_y.data() + static_cast<size_t>(row) * m_lumaStride;
        for (int col = 0; col < m_width; ++col)
            target[col] = m_lumaTable[source[m_lumaColumns[col]]];
    }
    const int viewChromaWidth = ViewWidth / 2;
    for (int row = 0; row < m_chromaHeight; ++row) {
        const size_t sourceRow = static_cast<size_t>(m_chromaRows[row]) * viewChromaWidth;
        const uint8_t *sourceCb = view.cb.data() + sourceRow;
        const uint8_t *sourceCr = view.cr.data() + sourceRow;
        uint8_t *targetCb = m_cb.data() + static_cast<size_t>(row) * m_chromaStride;
        uint8_t *targetCr = m_cr.data() + static_cast<size_t>(row) * m_chromaStride;
        for (int col = 0; col < m_chromaWidth; ++col) {
            const int at = m_chromaColumns[col];
            const uint16_t mapped
                = m_chromaTable[static_cast<size_t>(sourceCb[at]) << 8 | sourceCr[at]];
            targetCb[col] = static_cast<uint8_t>(mapped >> 8);
            targetCr[col] = static_cast<uint8_t>(mapped);
        }
    }
}

void EmulatedScene::fillBox(int x, int y, int width, int height, uint8_t luma)
{
    // The box is clipped to the picture. Its chroma is set to 128 over every 2x2 block it touches,
    // so marks have no colour. Example: luma rows 3 to 6 give chroma rows 1 to 3.
    const int left = std::clamp(x, 0, m_width), right = std::clamp(x + width, 0, m_width);
    const int top = std::clamp(y, 0, m_height), bottom = std::clamp(y + height, 0, m_height);
    for (int row = top; row < bottom; ++row)
        std::memset(m_y.data() + static_cast<size_t>(row) * m_lumaStride + left, luma,
            static_cast<size_t>(right - left));
    for (int row = top / 2; row < (bottom + 1) / 2; ++row) {
        const size_t at = static_cast<size_t>(row) * m_chromaStride + left / 2;
        const size_t count = static_cast<size_t>((right + 1) / 2 - left / 2);
        std::memset(m_cb.data() + at, 128, count);
        std::memset(m_cr.data() + at, 128, count);
    }
}

void EmulatedScene::drawLiveMarks(uint64_t frameNumber)
{
    // The frame number, top left.
    const int dot = std::max(m_height / 90, 1);
    char digits[24];
    const int count = std::snprintf(
        digits, sizeof digits, "%llu", static_cast<unsigned long long>(frameNumber));
    // A dark box behind the digits: 4 dots per digit (3 plus a gap) and one more, by 7 dots, so a
    // one-dot border surrounds the 5-dot-high digits.
    fillBox(dot, dot, (count * 4 + 1) * dot, 7 * dot, 16);
    for (int i = 0; i < count; ++i) {
        const uint8_t *rows = digitRows[digits[i] - '0'];
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                // 4 >> col tests bits 2, 1 and 0, from left to right.
                if (rows[row] & (4 >> col))
                    fillBox((2 + i * 4 + col) * dot, (2 + row) * dot, dot, dot, 235);
            }
        }
    }
    // A block that crosses the bottom of the picture every three seconds at 30 frames a second.
    const int block = std::max(m_height / 20, 2);
    const int travel = std::max(m_width - block, 1);
    // The position repeats every 90 frames; at frame 45 the block is halfway along.
    const int x = static_cast<int>(frameNumber % 90 * travel / 90);
    fillBox(x, m_height - 2 * block, block, block, 235);
    // Padding comes after all drawing so the encoder's extra rows repeat the final last row.
    padPlanes();
}

void EmulatedScene::padPlanes()
{
    // Repeats the last picture row into each padding row, so partial JPEG blocks continue the
    // picture's bottom edge.
    const uint8_t *lastLuma = m_y.data() + static_cast<size_t>(m_height - 1) * m_lumaStride;
    for (int row = m_height; row < m_paddedHeight; ++row)
        std::memcpy(m_y.data() + static_cast<size_t>(row) * m_lumaStride, lastLuma,
            static_cast<size_t>(m_lumaStride));
    for (auto *plane : {&m_cb, &m_cr}) {
        const uint8_t *last
            = plane->data() + static_cast<size_t>(m_chromaHeight - 1) * m_chromaStride;
        for (int row = m_chromaHeight; row < m_paddedHeight / 2; ++row)
            std::memcpy(plane->data() + static_cast<size_t>(row) * m_chromaStride, last,
                static_cast<size_t>(m_chromaStride));
    }
}

void EmulatedScene::toRgb32(std::vector<uint8_t> &out) const
{
    // Fixed-point full-range conversion; the platform's decoders deliver RGB32 bottom-up.
    static const struct Tables
    {
        int crToR[256], cbToG[256], crToG[256], cbToB[256];
        Tables()
        {
            for (int i = 0; i < 256; ++i) {
                crToR[i] = static_cast<int>(std::lround(1.402 * (i - 128) * 65536));
                cbToG[i] = static_cast<int>(std::lround(-0.344136 * (i - 128) * 65536));
                crToG[i] = static_cast<int>(std::lround(-0.714136 * (i - 128) * 65536));
                cbToB[i] = static_cast<int>(std::lround(1.772 * (i - 128) * 65536));
            }
        }
    } tables;
    auto clamp = [](int value) { return static_cast<uint8_t>(std::clamp(value >> 16, 0, 255)); };

    out.resize(static_cast<size_t>(m_width) * m_height * 4);
    for (int row = 0; row < m_height; ++row) {
        const uint8_t *y = m_y.data() + static_cast<size_t>(row) * m_lumaStride;
        const size_t chromaRow = static_cast<size_t>(row / 2) * m_chromaStride;
        const uint8_t *cb = m_cb.data() + chromaRow;
        const uint8_t *cr = m_cr.data() + chromaRow;
        // Picture row 0 is written as the last output row.
        uint8_t *target = out.data() + static_cast<size_t>(m_height - 1 - row) * m_width * 4;
        for (int col = 0; col < m_width; ++col) {
            const int luma = (y[col] << 16) + 32768;
            // Each chroma sample serves a 2x2 block of pixels.
            const int u = cb[col / 2], v = cr[col / 2];
            target[0] = clamp(luma + tables.cbToB[u]);
            target[1] = clamp(luma + tables.cbToG[u] + tables.crToG[v]);
            target[2] = clamp(luma + tables.crToR[v]);
            target[3] = 255;
            target += 4;
        }
    }
}

void EmulatedScene::toYuy2(std::vector<uint8_t> &out) const
{
    const int pairs = m_width / 2;
    out.resize(static_cast<size_t>(pairs) * 4 * m_height);
    uint8_t *target = out.data();
    for (int row = 0; row < m_height; ++row) {
        const uint8_t *y = m_y.data() + static_cast<size_t>(row) * m_lumaStride;
        const size_t chromaRow = static_cast<size_t>(row / 2) * m_chromaStride;
        // Each pair of pixels becomes Y0, Cb, Y1, Cr, using the chroma of the pair's block.
        for (int pair = 0; pair < pairs; ++pair) {
            *target++ = y[2 * pair];
            *target++ = m_cb[chromaRow + pair];
            *target++ = y[2 * pair + 1];
            *target++ = m_cr[chromaRow + pair];
        }
    }
}

void EmulatedScene::toJpeg(std::vector<uint8_t> &out)
{
    // The padded planes and strides meet the encoder's need for whole 16-row blocks.
    m_jpeg.encode(m_y.data(), m_lumaStride, m_cb.data(), m_cr.data(), m_chromaStride, m_width,
        m_height, jpegQuality, out);
}

void EmulatedScene::toStandInAccessUnit(uint64_t frameNumber, std::vector<uint8_t> &out) const
{
    // Without an encoder at hand, native H.264 frames are an access-unit delimiter and a filler
    // unit of a plausible size: the right framing, no picture.
    static const uint8_t header[] = {0, 0, 0, 1, 0x09, 0xF0, 0, 0, 0, 1, 0x0C};
    // About one byte per 64 pixels and at least 64: 1920x1080 gives 32400 bytes.
    const size_t size = std::max<size_t>(static_cast<size_t>(m_width) * m_height / 64, 64);
    out.assign(size, 0xFF);
    std::memcpy(out.data(), header, sizeof header);
    // The low byte of the frame number follows the header, so consecutive frames differ.
    out[sizeof header] = static_cast<uint8_t>(frameNumber);
    out.back() = 0x80;
}
