#include "platform/qrkit/QrKit.h"

#include <qrencode.h>
#include <zbar.h>

namespace qrkit
{
using namespace zbar;

namespace
{
constexpr int kQuietZone = 4;

QRecLevel ToQrLevel(Level level)
{
    switch (level)
    {
    case Level::M:
        return QR_ECLEVEL_M;
    case Level::Q:
        return QR_ECLEVEL_Q;
    case Level::H:
        return QR_ECLEVEL_H;
    default:
        return QR_ECLEVEL_L;
    }
}
} // namespace

std::vector<uint8_t> Encode(const std::string& text, int32_t width, int32_t height, Level level)
{
    if (width <= 0 || height <= 0)
        return {};
    QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, ToQrLevel(level));
    if (code == nullptr)
        return {};
    const int modules = code->width + 2 * kQuietZone;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    for (int32_t y = 0; y < height; ++y)
    {
        const int my = static_cast<int>(static_cast<int64_t>(y) * modules / height) - kQuietZone;
        for (int32_t x = 0; x < width; ++x)
        {
            const int mx = static_cast<int>(static_cast<int64_t>(x) * modules / width) - kQuietZone;
            const bool dark = mx >= 0 && my >= 0 && mx < code->width && my < code->width &&
                              (code->data[my * code->width + mx] & 1) != 0;
            if (dark)
            {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                p[0] = p[1] = p[2] = 0;
            }
        }
    }
    QRcode_free(code);
    return rgba;
}

std::optional<DecodeResult> Decode(const uint8_t* rgba, size_t byteCount, int32_t width, int32_t height)
{
    if (rgba == nullptr || width <= 0 || height <= 0 ||
        byteCount / 4 / static_cast<size_t>(width) < static_cast<size_t>(height))
        return std::nullopt;
    // Luminance for the reader, which owns nothing of ours.
    std::vector<uint8_t> grey(static_cast<size_t>(width) * height);
    for (size_t n = 0; n < grey.size(); ++n)
    {
        const uint8_t* p = rgba + n * 4;
        grey[n] = static_cast<uint8_t>((p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000);
    }
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(width), static_cast<unsigned>(height));
    zbar_image_set_data(image, grey.data(), grey.size(), nullptr);
    std::optional<DecodeResult> found;
    if (zbar_scan_image(scanner, image) > 0)
    {
        for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image); symbol != nullptr;
             symbol = zbar_symbol_next(symbol))
        {
            if (zbar_symbol_get_type(symbol) != ZBAR_QRCODE)
                continue;
            const char* data = zbar_symbol_get_data(symbol);
            const unsigned length = zbar_symbol_get_data_length(symbol);
            DecodeResult result;
            result.rawBytes.assign(reinterpret_cast<const uint8_t*>(data),
                                   reinterpret_cast<const uint8_t*>(data) + length);
            result.text.assign(data, length);
            found = std::move(result);
            break;
        }
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return found;
}
} // namespace qrkit
