/*
 * Draws text as a QR code into RGBA pixels and reads one back, using libqrencode to write and zbar
 * to read. Neither library is opened until it is first needed: Writer and Reader each fill a
 * static table of function pointers once and then hand out the same pointer, or null for the rest
 * of the process if loading failed. Encode scales the module grid to the image, and Decode turns
 * the pixels to grey before scanning. Objects made by a library are released through that
 * library's own functions before returning.
 */
#include "platform/qrkit/QrKit.h"

#include "Runtime/core/utilities/RuntimeLibrary.h"

#include <qrencode.h>
#include <zbar.h>

#include <cstdio>

namespace qrkit
{
using namespace zbar;

namespace
{
// Light modules left on each side of the code, so one 21 modules wide is drawn as 29.
constexpr int kQuietZone = 4;

// The reader's functions, from the library loaded the first time a code is
// read. They are the library's own, so a read is exactly as when linked.
struct ReaderLibrary
{
    // Inside decltype a function is named but not used, so the headers supply the exact signatures
    // without the library being needed at link time.
    decltype(&zbar_image_scanner_create) scannerCreate = nullptr;
    decltype(&zbar_image_scanner_set_config) scannerSetConfig = nullptr;
    decltype(&zbar_image_scanner_destroy) scannerDestroy = nullptr;
    decltype(&zbar_image_create) imageCreate = nullptr;
    decltype(&zbar_image_set_format) imageSetFormat = nullptr;
    decltype(&zbar_image_set_size) imageSetSize = nullptr;
    decltype(&zbar_image_set_data) imageSetData = nullptr;
    decltype(&zbar_image_first_symbol) imageFirstSymbol = nullptr;
    decltype(&zbar_image_destroy) imageDestroy = nullptr;
    decltype(&zbar_scan_image) scanImage = nullptr;
    decltype(&zbar_symbol_next) symbolNext = nullptr;
    decltype(&zbar_symbol_get_type) symbolGetType = nullptr;
    decltype(&zbar_symbol_get_data) symbolGetData = nullptr;
    decltype(&zbar_symbol_get_data_length) symbolGetDataLength = nullptr;
};

// The loaded reader, or null when the library or one of its functions is
// missing (said once on standard error; no code is read then).
const ReaderLibrary* Reader()
{
    // A static local is initialised once even when several threads arrive together. A failure is
    // remembered as null, so loading is not tried again.
    static const ReaderLibrary* loaded = []() -> const ReaderLibrary*
    {
        RuntimeLibrary reader("libzbar.so.0");
        if (!reader.Opened())
        {
            std::fprintf(stderr, "qr kit: %s could not be loaded (%s); no code is read\n", reader.Name(),
                         reader.OpenFailure());
            return nullptr;
        }
        // Static because its address is handed out after the lambda has returned.
        static ReaderLibrary library;
        reader.Resolve(library.scannerCreate, "zbar_image_scanner_create");
        reader.Resolve(library.scannerSetConfig, "zbar_image_scanner_set_config");
        reader.Resolve(library.scannerDestroy, "zbar_image_scanner_destroy");
        reader.Resolve(library.imageCreate, "zbar_image_create");
        reader.Resolve(library.imageSetFormat, "zbar_image_set_format");
        reader.Resolve(library.imageSetSize, "zbar_image_set_size");
        reader.Resolve(library.imageSetData, "zbar_image_set_data");
        reader.Resolve(library.imageFirstSymbol, "zbar_image_first_symbol");
        reader.Resolve(library.imageDestroy, "zbar_image_destroy");
        reader.Resolve(library.scanImage, "zbar_scan_image");
        reader.Resolve(library.symbolNext, "zbar_symbol_next");
        reader.Resolve(library.symbolGetType, "zbar_symbol_get_type");
        reader.Resolve(library.symbolGetData, "zbar_symbol_get_data");
        reader.Resolve(library.symbolGetDataLength, "zbar_symbol_get_data_length");
        if (!reader.Ready())
        {
            std::fprintf(stderr, "qr kit: %s could not be loaded (%s is missing); no code is read\n", reader.Name(),
                         reader.Missing());
            // Closing belongs to the failure path alone; on success the table points into the
            // library, which has to stay loaded.
            reader.Close();
            return nullptr;
        }
        return &library;
    }();
    return loaded;
}

// The writer's functions, from libqrencode loaded the first time a code is
// made (linked, it and the threads library it needs would be mapped and
// relocated before main in every run, and every library loaded later would
// look its symbols up through them).
struct WriterLibrary
{
    decltype(&QRcode_encodeString8bit) encodeString8bit = nullptr;
    decltype(&QRcode_free) free = nullptr;
};

// The loaded writer, or null when the library or one of its functions is
// missing (said once on standard error; no code is made then).
const WriterLibrary* Writer()
{
    static const WriterLibrary* loaded = []() -> const WriterLibrary*
    {
        RuntimeLibrary writer("libqrencode.so.4");
        static WriterLibrary library;
        writer.Resolve(library.encodeString8bit, "QRcode_encodeString8bit");
        writer.Resolve(library.free, "QRcode_free");
        if (writer.Ready())
            return &library;
        std::fprintf(stderr, "qr kit: %s could not be loaded (%s); no code is made\n", writer.Name(),
                     writer.Reason().c_str());
        writer.Close();
        return nullptr;
    }();
    return loaded;
}

// Values outside the enum, possible through a cast, fall to the lowest level along with L.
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
    const WriterLibrary* writer = Writer();
    if (writer == nullptr)
        return {};
    // Version 0 lets the library pick the smallest code that holds the text at this level; null
    // comes back when none does.
    QRcode* code = writer->encodeString8bit(text.c_str(), 0, ToQrLevel(level));
    if (code == nullptr)
        return {};
    const int modules = code->width + 2 * kQuietZone;
    // Starting from 255 everywhere gives opaque white, so the loop writes just the colour bytes of
    // dark pixels and leaves alpha alone.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    for (int32_t y = 0; y < height; ++y)
    {
        // Maps a pixel row to a module row, with a 64-bit product so that large images do not
        // overflow. For 29 modules over 256 pixels, row 100 gives 100 * 29 / 256 = 11, less 4 is
        // module 7. A negative result lies in the quiet zone.
        const int my = static_cast<int>(static_cast<int64_t>(y) * modules / height) - kQuietZone;
        for (int32_t x = 0; x < width; ++x)
        {
            const int mx = static_cast<int>(static_cast<int64_t>(x) * modules / width) - kQuietZone;
            // The range tests must come before the read, since quiet-zone coordinates lie outside
            // the data. The lowest bit of a module's byte is its colour; the higher bits carry
            // other information.
            const bool dark = mx >= 0 && my >= 0 && mx < code->width && my < code->width &&
                              (code->data[my * code->width + mx] & 1) != 0;
            if (dark)
            {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                p[0] = p[1] = p[2] = 0;
            }
        }
    }
    writer->free(code);
    return rgba;
}

std::optional<DecodeResult> Decode(const uint8_t* rgba, size_t byteCount, int32_t width, int32_t height)
{
    // Dividing the byte count avoids the overflow that multiplying the sizes could bring, and the
    // earlier width test keeps the divisor from being zero. 16384 bytes at width 64 cover 16384 /
    // 4 / 64 = 64 rows, so a height of 65 is refused.
    if (rgba == nullptr || width <= 0 || height <= 0 ||
        byteCount / 4 / static_cast<size_t>(width) < static_cast<size_t>(height))
        return std::nullopt;
    // Luminance for the reader, which owns nothing of ours.
    std::vector<uint8_t> grey(static_cast<size_t>(width) * height);
    for (size_t n = 0; n < grey.size(); ++n)
    {
        const uint8_t* p = rgba + n * 4;
        // The weights add up to 1000, so white stays 255 and the result fits a byte. Alpha is
        // ignored.
        grey[n] = static_cast<uint8_t>((p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000);
    }
    const ReaderLibrary* reader = Reader();
    if (reader == nullptr)
        return std::nullopt;
    zbar_image_scanner_t* scanner = reader->scannerCreate();
    // ZBAR_NONE addresses every symbology, so switching them off has to come before switching QR
    // codes on.
    reader->scannerSetConfig(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    reader->scannerSetConfig(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    // Binary mode hands back the bytes as stored, without a guess at their character set.
    reader->scannerSetConfig(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    zbar_image_t* image = reader->imageCreate();
    reader->imageSetFormat(image, zbar_fourcc('Y', '8', '0', '0'));
    reader->imageSetSize(image, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The image borrows the grey buffer, and the null handler means the library does not free it.
    // The buffer must outlive the image, which is destroyed before this function returns.
    reader->imageSetData(image, grey.data(), grey.size(), nullptr);
    std::optional<DecodeResult> found;
    if (reader->scanImage(scanner, image) > 0)
    {
        for (const zbar_symbol_t* symbol = reader->imageFirstSymbol(image); symbol != nullptr;
             symbol = reader->symbolNext(symbol))
        {
            if (reader->symbolGetType(symbol) != ZBAR_QRCODE)
                continue;
            const char* data = reader->symbolGetData(symbol);
            const unsigned length = reader->symbolGetDataLength(symbol);
            // The symbol's data belongs to the image, so it is copied before the image goes. Using
            // the length instead of a terminator keeps zero bytes.
            DecodeResult result;
            result.rawBytes.assign(reinterpret_cast<const uint8_t*>(data),
                                   reinterpret_cast<const uint8_t*>(data) + length);
            result.text.assign(data, length);
            found = std::move(result);
            break;
        }
    }
    reader->imageDestroy(image);
    reader->scannerDestroy(scanner);
    return found;
}
} // namespace qrkit
