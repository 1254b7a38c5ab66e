/*
 * Encodes images as PNG, JPEG or OpenEXR into a byte array, or as PNG straight into a file, and
 * unpacks normal maps in place. An encoder first asks Working for the pixels in the layout its
 * writer takes, then hands over the rows from last to first. Encoded bytes reach the array through
 * AppendImageBytes. PNG and JPEG errors, including an array that cannot grow, come back by a jump
 * to the setjmp point set last; the library structs are then destroyed and, for array output,
 * FinishEncoding settles the result.
 */
#include "Runtime/Graphics/Image/ImageEncoders.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <tinyexr.h>

#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/utilities/RuntimeLibrary.h"

namespace imageencoders
{
// The result refers either to the image itself or to temp, so temp must live as long as the result
// is used. Callers test its data for null again, since a conversion may have taken place.
const ImageReference& Working(const ImageReference& image, int format, Image& temp)
{
    if (image.format == format)
        return image;
    temp.SetImage(image.width, image.height, format, false);
    ImageBlit::Blit(image, temp, ImageBlit::kBlitCopy);
    return temp;
}

const UInt8* Row(const ImageReference& image, int y)
{
    return image.data + ptrdiff_t(y) * image.rowBytes;
}

// Reaches PngWrite as the library's io pointer. outOfMemory tells FinishEncoding that the bytes
// added so far have to be taken back.
struct PngOutput
{
    dynamic_array<UInt8>* bytes;
    bool outOfMemory;
};

void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    // Output that cannot grow ends the writing as a library error does.
    PngOutput* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    if (AppendImageBytes(*output->bytes, data, length))
        return;
    output->outOfMemory = true;
    png_error(png, "out of memory");
}

// Needed although there is nothing to flush: given a null flush function, the library would treat
// the io pointer as a stdio file.
void PngFlush(png_structp) {}

// Runs on the library's copy of each row, so the caller's pixels stay as they are.
void PngForceOpaque(png_structp, png_row_infop row, png_bytep data)
{
    if (row->channels != 4 || row->bit_depth != 8)
        return;
    for (png_size_t i = 3; i < row->rowbytes; i += 4)
        data[i] = 255;
}

// Writes the rows, last first; false when the library raised an error
// (the bytes written so far stay in the output).
bool WritePng(png_structp png, png_infop info, const ImageReference& image, int colorType, PNGRowFilters filters)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_compression_level(png, 1);
    if (filters == kPNGFiltersNone)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // The depth is fixed at 8 bits, so a row must hold 3 bytes per pixel for RGB and 4 for RGB
    // with alpha, which is what the callers request from Working.
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = image.height - 1; y >= 0; --y)
        png_write_row(png, const_cast<png_bytep>(Row(image, y)));
    png_write_end(png, info);
    return true;
}

const size_t kJpegBufferSize = 65535;

// manager must stay the first member, because the callbacks cast cinfo->dest back to this struct.
struct JpegDestination
{
    jpeg_destination_mgr manager;
    dynamic_array<UInt8>* output;
    UInt8* buffer;
    bool outOfMemory;
};

// error must stay the first member, because cinfo->err is cast back to this struct to reach jump.
struct JpegErrorJump
{
    jpeg_error_mgr error;
    std::jmp_buf jump;
};

// Output that cannot grow ends the encoding through the error jump.
void JpegAppend(j_compress_ptr cinfo, JpegDestination& d, size_t count)
{
    if (AppendImageBytes(*d.output, d.buffer, count))
        return;
    d.outOfMemory = true;
    std::longjmp(reinterpret_cast<JpegErrorJump*>(cinfo->err)->jump, 1);
}

void JpegInitDestination(j_compress_ptr cinfo)
{
    JpegDestination* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = kJpegBufferSize;
}

boolean JpegEmptyOutputBuffer(j_compress_ptr cinfo)
{
    JpegDestination* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
    // The library calls this when the buffer is full and expects all of it to be written, whatever
    // free_in_buffer says.
    JpegAppend(cinfo, *d, kJpegBufferSize);
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = kJpegBufferSize;
    return TRUE;
}

void JpegTermDestination(j_compress_ptr cinfo)
{
    JpegDestination* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
    // Leaves out the unused part: with 65000 bytes still free, 65535 - 65000 = 535 bytes are
    // appended.
    JpegAppend(cinfo, *d, kJpegBufferSize - d->manager.free_in_buffer);
}

// The library's standard error exit ends the process; an encoder error
// only ends the encoding.
void JpegErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<JpegErrorJump*>(cinfo->err)->jump, 1);
}

// An encoding cut short by output that could not grow gives no bytes: the
// output goes back to its size before the encoding.
bool FinishEncoding(dynamic_array<UInt8>& output, size_t held, bool outOfMemory)
{
    if (outOfMemory)
    {
        output.resize_uninitialized(held);
        return false;
    }
    return !output.empty();
}

bool WriteJpeg(jpeg_compress_struct& cinfo, JpegErrorJump& error, const ImageReference& image, int quality)
{
    // Covers the calls in this function only. The point is invalid after the return, so
    // EncodeImageToJPG sets a new one before it starts compressing.
    if (setjmp(error.jump))
        return false;
    jpeg_CreateCompress(&cinfo, JPEG_LIB_VERSION, sizeof(cinfo));
    cinfo.image_width = JDIMENSION(image.width);
    cinfo.image_height = JDIMENSION(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Chooses its settings from in_color_space, which therefore has to be set first. It also sets
    // a default quality, so jpeg_set_quality must follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, FALSE);
    return true;
}
// The OpenEXR writer's functions, from the library loaded the first time an
// image is encoded as EXR: linked, it would be mapped and relocated before
// main in every run, and every library loaded later would look its symbols
// up through it. They are the library's own, so the bytes are as when linked.
struct ExrLibrary
{
    // decltype takes the signatures from the header without making a link-time reference to the
    // functions.
    decltype(&InitEXRHeader) initHeader = nullptr;
    decltype(&InitEXRImage) initImage = nullptr;
    decltype(&SaveEXRImageToMemory) saveToMemory = nullptr;
    decltype(&FreeEXRErrorMessage) freeErrorMessage = nullptr;
};

// The loaded writer, or null when the library or one of its functions is
// missing (said once on the console; no EXR image is encoded then).
const ExrLibrary* Exr()
{
    // Initialised once, even when several threads arrive together. A failure is kept as null, so
    // loading is not tried again.
    static const ExrLibrary* loaded = []() -> const ExrLibrary*
    {
        RuntimeLibrary writer("libtinyexr.so.1d");
        // Static because the returned pointer is used long after the lambda has ended.
        static ExrLibrary library;
        writer.Resolve(library.initHeader, "InitEXRHeader");
        writer.Resolve(library.initImage, "InitEXRImage");
        writer.Resolve(library.saveToMemory, "SaveEXRImageToMemory");
        writer.Resolve(library.freeErrorMessage, "FreeEXRErrorMessage");
        if (writer.Ready())
            return &library;
        PrintToConsole("EncodeToEXR: %s could not be loaded (%s); no EXR image is encoded\n", writer.Name(),
                       writer.Reason().c_str());
        writer.Close();
        return nullptr;
    }();
    return loaded;
}
} // namespace imageencoders

bool AppendImageBytes(dynamic_array<UInt8>& output, const void* bytes, size_t count)
{
    // Growing by half keeps many small appends from reallocating each time: with 4000 bytes held,
    // a capacity of 4096 and 200 to add, it reserves max(4200, 6144) = 6144. The source bytes must
    // not lie inside output, whose storage may move.
    const size_t needed = output.size() + count;
    if (needed > output.capacity())
        output.reserve(std::max(needed, output.capacity() + output.capacity() / 2));
    const size_t start = output.size();
    // Out of memory (the allocator reported it): the output stays as it was.
    if (!output.resize_uninitialized(needed))
        return false;
    std::memcpy(output.data() + start, bytes, count);
    return true;
}

bool EncodeImageToPNG(const ImageReference& image, dynamic_array<UInt8>& output, PNGRowFilters filters)
{
    using namespace imageencoders;
    if (image.data == nullptr)
        return false;
    const bool alpha = HasAlphaTextureFormat(image.format);
    Image temp;
    const ImageReference& working = Working(image, alpha ? 4 : 3, temp);
    if (working.data == nullptr)
        return false;
    output.reserve(std::max<size_t>(output.capacity(), 4096));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    // New bytes go behind those the caller already had; this is the size to return to if memory
    // runs out.
    const size_t held = output.size();
    PngOutput sink{&output, false};
    png_infop info = png_create_info_struct(png);
    if (info != nullptr)
    {
        png_set_write_fn(png, &sink, PngWrite, PngFlush);
        WritePng(png, info, working, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, filters);
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return FinishEncoding(output, held, sink.outOfMemory);
}

bool EncodeImageToPNGFile(const ImageReference& image, const std::string& path)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    if (!EncodeImageToPNG(image, bytes))
        return false;
    // Opened only after the encoding has succeeded, because "wb" empties a file that already
    // exists at the path.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result matters
    // too, as buffered bytes may fail only when they are flushed here.
    return std::fclose(file) == 0 && written;
}

bool WriteImageToPNGFile(const ImageReference& image, const std::string& path, PNGRowFilters filters, bool opaque)
{
    using namespace imageencoders;
    if (image.data == nullptr)
        return false;
    const bool alpha = HasAlphaTextureFormat(image.format);
    Image temp;
    const ImageReference& working = Working(image, alpha ? 4 : 3, temp);
    if (working.data == nullptr)
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info != nullptr)
    {
        png_init_io(png, file);
        if (opaque && alpha)
            png_set_write_user_transform_fn(png, PngForceOpaque);
        written = WritePng(png, info, working, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, filters);
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    // Closing comes before written in the test, since && would otherwise skip it after a failure,
    // and before the removal below.
    written = std::fclose(file) == 0 && written;
    if (!written)
        std::remove(path.c_str());
    return written;
}

// Nothing that changes between setjmp and a library error is read after the
// jump: the library state lives in memory, the arguments are not written.
#pragma GCC diagnostic push
#ifndef __clang__ // a gcc warning only
#pragma GCC diagnostic ignored "-Wclobbered"
#endif
bool EncodeImageToJPG(const ImageReference& image, dynamic_array<UInt8>& output, int quality)
{
    using namespace imageencoders;
    if (image.data == nullptr)
        return false;
    Image temp;
    const ImageReference& working = Working(image, 3, temp);
    if (working.data == nullptr)
        return false;
    jpeg_compress_struct cinfo;
    // A zeroed struct lets jpeg_destroy_compress run even when jpeg_CreateCompress gave up before
    // setting anything up.
    std::memset(&cinfo, 0, sizeof(cinfo));
    JpegErrorJump error;
    cinfo.err = jpeg_std_error(&error.error);
    error.error.error_exit = JpegErrorExit;
    JpegDestination destination;
    destination.output = &output;
    destination.outOfMemory = false;
    destination.buffer = static_cast<UInt8*>(AllocateWithLabel(kJpegBufferSize, 16, kMemMallocFree));
    // Out of memory (the allocator reported it): nothing is encoded.
    if (destination.buffer == nullptr)
        return false;
    const size_t held = output.size();
    destination.manager.init_destination = JpegInitDestination;
    destination.manager.empty_output_buffer = JpegEmptyOutputBuffer;
    destination.manager.term_destination = JpegTermDestination;
    if (WriteJpeg(cinfo, error, working, quality))
    {
        // Set after WriteJpeg, because jpeg_CreateCompress clears the struct apart from err.
        cinfo.dest = &destination.manager;
        // Library errors and failed appends during compression land here; success and failure then
        // share the cleanup below.
        if (!setjmp(error.jump))
        {
            jpeg_start_compress(&cinfo, TRUE);
            for (int y = working.height - 1; y >= 0; --y)
            {
                JSAMPROW row = const_cast<JSAMPROW>(Row(working, y));
                jpeg_write_scanlines(&cinfo, &row, 1);
            }
            jpeg_finish_compress(&cinfo);
        }
    }
    jpeg_destroy_compress(&cinfo);
    FreeWithLabel(destination.buffer, kMemMallocFree);
    return FinishEncoding(output, held, destination.outOfMemory);
}
#pragma GCC diagnostic pop

bool EncodeImageToEXR(const ImageReference& image, dynamic_array<UInt8>& output, int flags)
{
    using namespace imageencoders;
    if (image.data == nullptr)
        return false;
    const bool alpha = HasAlphaTextureFormat(image.format);
    const int channels = alpha ? 4 : 3;
    Image temp;
    // Both are float layouts, four channels with alpha and three without, which the loop below
    // reads as packed floats.
    const ImageReference& working = Working(image, alpha ? 20 : 23, temp);
    if (working.data == nullptr)
        return false;
    const size_t count = size_t(working.width) * working.height;
    // Planes in file channel order: A, B, G, R (B, G, R without alpha).
    std::vector<float> planes(count * channels);
    // Gives the pixel channel for each plane: with alpha, plane 0 takes channel 3 and plane 3
    // takes channel 0; without it, plane 0 takes channel 2 and the fourth entry is not read.
    const int sourceChannel[4] = {alpha ? 3 : 2, alpha ? 2 : 1, alpha ? 1 : 0, 0};
    for (int y = 0; y < working.height; ++y)
    {
        const float* row = reinterpret_cast<const float*>(Row(working, working.height - 1 - y));
        // In a 4 x 2 image, plane 1 at x = 2, y = 1 is stored at index 1 * 8 + 1 * 4 + 2 = 14.
        for (int x = 0; x < working.width; ++x)
            for (int c = 0; c < channels; ++c)
                planes[size_t(c) * count + size_t(y) * working.width + x] = row[x * channels + sourceChannel[c]];
    }
    const ExrLibrary* library = Exr();
    if (library == nullptr)
        return false;
    EXRHeader header;
    library->initHeader(&header);
    EXRImage exr;
    library->initImage(&exr);
    std::vector<EXRChannelInfo> infos(static_cast<size_t>(channels));
    const char* names[4] = {"A", "B", "G", "R"};
    // The names must follow the order of the planes; without alpha the list is entered one place
    // later, at B.
    for (int c = 0; c < channels; ++c)
        std::snprintf(infos[size_t(c)].name, sizeof(infos[size_t(c)].name), "%s", names[alpha ? c : c + 1]);
    // pixelTypes describes the planes in memory, requested the type stored in the file. The writer
    // converts to half where the two differ.
    std::vector<int> pixelTypes(size_t(channels), TINYEXR_PIXELTYPE_FLOAT);
    std::vector<int> requested(size_t(channels),
                               (flags & kEXROutputAsFloat) ? TINYEXR_PIXELTYPE_FLOAT : TINYEXR_PIXELTYPE_HALF);
    header.num_channels = channels;
    header.channels = infos.data();
    header.pixel_types = pixelTypes.data();
    header.requested_pixel_types = requested.data();
    // When several compression flags are set, the first one tested wins: ZIP together with PIZ
    // gives ZIP.
    header.compression_type = (flags & kEXRCompressZIP)   ? TINYEXR_COMPRESSIONTYPE_ZIP
                              : (flags & kEXRCompressRLE) ? TINYEXR_COMPRESSIONTYPE_RLE
                              : (flags & kEXRCompressPIZ) ? TINYEXR_COMPRESSIONTYPE_PIZ
                                                          : TINYEXR_COMPRESSIONTYPE_NONE;
    // The header and the image only borrow memory held by the vectors. The vectors must outlive
    // the save, and the library's functions for freeing a header or image must not be used on
    // them.
    std::vector<unsigned char*> images(static_cast<size_t>(channels));
    for (int c = 0; c < channels; ++c)
        images[size_t(c)] = reinterpret_cast<unsigned char*>(planes.data() + size_t(c) * count);
    exr.images = images.data();
    exr.num_channels = channels;
    exr.width = working.width;
    exr.height = working.height;
    unsigned char* memory = nullptr;
    const char* error = nullptr;
    const size_t size = library->saveToMemory(&exr, &header, &memory, &error);
    const bool appended = size == 0 || memory == nullptr || AppendImageBytes(output, memory, size);
    std::free(memory);
    if (error != nullptr)
        library->freeErrorMessage(error);
    return appended && !output.empty();
}

void UnpackNormalMap(const ImageReference& image)
{
    // The size test alone would let through other four-byte layouts, such as two halves, one float
    // or the packed format 22.
    if (image.data == nullptr || GetBytesFromTextureFormat(image.format) != 4 || IsHalfTextureFormat(image.format) ||
        IsFloatTextureFormat(image.format) || image.format == 22)
        return;
    for (int y = 0; y < image.height; ++y)
    {
        UInt8* row = image.data + ptrdiff_t(y) * image.rowBytes;
        for (int i = 0; i < image.width; ++i)
        {
            UInt8* p = row + i * 4;
            const float nx = p[3] / 255.0f * 2.0f - 1.0f;
            const float ny = p[1] / 255.0f * 2.0f - 1.0f;
            // Solves x² + y² + z² = 1 for z². Bytes of 255 for both x and y give 1 - 1 - 1 = -1,
            // for which z becomes 0. Bytes of 128 for both give a z of about 254.996, stored as
            // 254.
            const float squared = 1.0f - nx * nx - ny * ny;
            const float z = squared > 0.0f ? std::sqrt(squared) * 255.0f : 0.0f;
            const UInt32 zi = UInt32(z);
            // Both are read before the writes below, which replace their bytes: x comes from the
            // byte that ends up as 255.
            const UInt8 x = p[3], yy = p[1];
            p[0] = x;
            p[1] = yy;
            p[2] = UInt8(zi > 255 ? 255 : zi);
            p[3] = 255;
        }
    }
}
