/*
 * Decodes PNG and JPEG images, pulled through a caller-supplied read function, into rows of pixels
 * laid out for a texture format. SetSource stores the reader and runs the decoder's ReadHeader,
 * which fills in the size and leaves the library stopped before the pixel data. Decode continues
 * from that state, so it needs a successful header first. Both libraries report errors by jumping
 * back to a setjmp point, and ReadHeader and Decode each set their own. Failures go through Fail,
 * which marks the decoder as failed and releases the library state.
 */
#include "Runtime/Graphics/Image/ImageDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A request beyond the end gives what is left: with 10 bytes remaining, asking for 16 returns 10
// and the next call returns 0.
size_t MemoryImageRead(void* context, void* destination, size_t count)
{
    MemoryImageSource& source = *static_cast<MemoryImageSource*>(context);
    const size_t n = count < source.remaining ? count : source.remaining;
    if (n > 0)
        std::memcpy(destination, source.data, n);
    source.data += n;
    source.remaining -= n;
    return n;
}

bool ImageDecoder::SetSource(void* context, ImageReadFunction read)
{
    m_Context = context;
    m_Read = read;
    return ReadHeader();
}

// FreeLibraryState is virtual, so this releases the state of whichever decoder failed. The
// destructor calls it again later, finds null pointers and does nothing.
void ImageDecoder::Fail()
{
    m_Error = true;
    m_Width = 0;
    m_Height = 0;
    FreeLibraryState();
}

namespace imagedecoder
{
void PngRead(png_structp png, png_bytep destination, png_size_t count)
{
    ImageDecoder* decoder = static_cast<ImageDecoder*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp point of the running ReadHeader or Decode,
    // so a short read fails the image.
    if (decoder->Read(destination, count) != count)
        png_error(png, "Read Error");
}

void PngIgnoreWarning(png_structp, png_const_charp) {}

// Alpha to the front (RGBA to ARGB) a whole word at a time, on rows that
// have alpha; the library's own swap goes byte by byte.
void PngSwapAlphaToFront(png_structp, png_row_infop row, png_bytep data)
{
    // Rows without alpha already have their filler byte in front (PNG_FILLER_BEFORE), and rotating
    // them would break that order.
    if ((row->color_type & PNG_COLOR_MASK_ALPHA) == 0 || row->bit_depth != 8 || row->channels != 4)
        return;
    png_uint_32 i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= row->width; i += 4)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data + i * 4),
                         _mm_or_si128(_mm_slli_epi32(v, 8), _mm_srli_epi32(v, 24)));
    }
#endif
    for (; i < row->width; ++i)
    {
        UInt32 word;
        std::memcpy(&word, data + i * 4, 4);
        // On a little-endian machine the bytes 10 20 30 40 (hex) load as 0x40302010 and become
        // 0x30201040, stored as 40 10 20 30. The vector loop does the same to four pixels at once.
        word = (word << 8) | (word >> 24);
        std::memcpy(data + i * 4, &word, 4);
    }
}

const size_t kJpegBufferSize = 65536;
} // namespace imagedecoder

// ---- PNG ----

PngDecoder::~PngDecoder()
{
    FreeLibraryState();
}

void PngDecoder::FreeLibraryState()
{
    if (m_Png != nullptr)
    {
        png_structp png = static_cast<png_structp>(m_Png);
        png_infop info = static_cast<png_infop>(m_Info);
        // The library wants the addresses of typed pointers, hence the local copies. The info
        // pointer is still null when its creation was what failed.
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
    m_Png = nullptr;
    m_Info = nullptr;
}

bool PngDecoder::ReadHeader()
{
    if (m_Error)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, imagedecoder::PngIgnoreWarning);
    if (png == nullptr)
    {
        Fail();
        return false;
    }
    m_Png = png;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        Fail();
        return false;
    }
    m_Info = info;
    // Library errors raised later in this function land here. Decode has to set the point again,
    // because a jump into this frame is undefined once the function has returned.
    if (setjmp(png_jmpbuf(png)))
    {
        Fail();
        return false;
    }
    png_set_read_fn(png, this, imagedecoder::PngRead);
    png_read_info(png, info);
    m_Width = int(png_get_image_width(png, info));
    m_Height = int(png_get_image_height(png, info));
    return true;
}

bool PngDecoder::Decode(UInt8* pixels, int rowBytes, bool flip, TextureFormat format)
{
    if (m_Error || m_Png == nullptr)
        return false;
    png_structp png = static_cast<png_structp>(m_Png);
    png_infop info = static_cast<png_infop>(m_Info);
    // Kept outside the jump target so that a library error can free it.
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png)))
    {
        Fail();
        return false;
    }
    png_uint_32 width, height;
    int bitDepth, colorType, interlace;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // Looks at the colour type alone: a palette image with a tRNS chunk counts as having no alpha
    // here and gains it through png_set_tRNS_to_alpha below.
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    switch (format)
    {
    case 14:
        png_set_bgr(png);
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        break;
    case 5:
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        png_set_read_user_transform_fn(png, imagedecoder::PngSwapAlphaToFront);
        break;
    case 4:
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        break;
    default:
        Fail();
        return false;
    }
    png_set_strip_16(png);
    png_set_packing(png);
    // CRC errors keep the library's handling: fatal in critical chunks.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma;
    // Files without a gAMA chunk are not adjusted. The correction depends on the product of the
    // two values, so a file gamma of 0.5 gives 2.0 x 0.5 = 1 and leaves the samples as they are.
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    png_set_interlace_handling(png);
    // Applies the requested conversions to info, so that png_get_rowbytes below reports the size
    // of the converted row, not the stored one.
    png_read_update_info(png, info);
    // Every row must fit the destination's row: 4 bytes per pixel.
    if (png_get_rowbytes(png, info) != size_t(width) * 4 || size_t(rowBytes) < size_t(width) * 4 ||
        int(height) != m_Height)
    {
        Fail();
        return false;
    }
    rows.resize(height);
    // With flip and a height of 3, file rows 0, 1, 2 go to destination rows 2, 1, 0.
    for (png_uint_32 i = 0; i < height; ++i)
        rows[i] = pixels + size_t(flip ? height - 1 - i : i) * size_t(rowBytes);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

// ---- JPEG ----

struct JpegDecoder::State
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    jpeg_source_mgr source;
    std::jmp_buf jump;
    JpegDecoder* owner = nullptr;
    // Set once jpeg_CreateDecompress has returned; until then FreeLibraryState skips
    // jpeg_destroy_decompress.
    bool created = false;
    std::vector<UInt8> buffer;
};

namespace imagedecoder
{
// The library hands its callbacks only its own struct. That struct sits inside State, so
// subtracting its offset gives the State.
JpegDecoder::State* StateOf(j_common_ptr cinfo)
{
    return reinterpret_cast<JpegDecoder::State*>(reinterpret_cast<char*>(cinfo) - offsetof(JpegDecoder::State, cinfo));
}

void JpegErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(StateOf(cinfo)->jump, 1);
}

void JpegInitSource(j_decompress_ptr) {}

void JpegTermSource(j_decompress_ptr) {}

// Reads the next buffer; a short read ends with an end-of-image marker so
// that a truncated file still decodes what it has.
boolean JpegFillInputBuffer(j_decompress_ptr cinfo)
{
    JpegDecoder::State* state = StateOf(reinterpret_cast<j_common_ptr>(cinfo));
    UInt8* buffer = state->buffer.data();
    size_t n = state->owner->Read(buffer, kJpegBufferSize);
    // A read of 100 bytes hands the library 102, and a read at the end of the data hands it just
    // the two marker bytes.
    if (n < kJpegBufferSize)
    {
        buffer[n++] = 0xFF;
        buffer[n++] = 0xD9;
    }
    cinfo->src->next_input_byte = buffer;
    cinfo->src->bytes_in_buffer = n;
    return TRUE;
}

void JpegSkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    // Skipping 100000 bytes with 1000 in the buffer refills twice: 99000 are left to skip, then
    // 33464, which the second refill covers. Past the end a refill still supplies two bytes, so
    // the loop ends.
    while (size_t(count) > cinfo->src->bytes_in_buffer)
    {
        count -= long(cinfo->src->bytes_in_buffer);
        JpegFillInputBuffer(cinfo);
    }
    cinfo->src->next_input_byte += count;
    cinfo->src->bytes_in_buffer -= size_t(count);
}
} // namespace imagedecoder

JpegDecoder::JpegDecoder() = default;

JpegDecoder::~JpegDecoder()
{
    FreeLibraryState();
}

void JpegDecoder::FreeLibraryState()
{
    if (m_State != nullptr)
    {
        if (m_State->created)
            jpeg_destroy_decompress(&m_State->cinfo);
        delete m_State;
        m_State = nullptr;
    }
}

bool JpegDecoder::ReadHeader()
{
    if (m_Error)
        return false;
    m_State = new State();
    State& s = *m_State;
    s.owner = this;
    // Room for a full read plus the end marker appended after a short one.
    s.buffer.resize(imagedecoder::kJpegBufferSize + 2);
    // The error handler must be in place before jpeg_CreateDecompress, which can already raise
    // errors. That call keeps err but clears the rest, so src is set after it.
    s.cinfo.err = jpeg_std_error(&s.error);
    s.error.error_exit = imagedecoder::JpegErrorExit;
    if (setjmp(s.jump))
    {
        Fail();
        return false;
    }
    jpeg_CreateDecompress(&s.cinfo, JPEG_LIB_VERSION, sizeof(s.cinfo));
    s.created = true;
    s.source.init_source = imagedecoder::JpegInitSource;
    s.source.fill_input_buffer = imagedecoder::JpegFillInputBuffer;
    s.source.skip_input_data = imagedecoder::JpegSkipInputData;
    s.source.resync_to_restart = jpeg_resync_to_restart;
    s.source.term_source = imagedecoder::JpegTermSource;
    s.source.next_input_byte = nullptr;
    // An empty buffer makes the library call JpegFillInputBuffer for its first byte.
    s.source.bytes_in_buffer = 0;
    s.cinfo.src = &s.source;
    if (jpeg_read_header(&s.cinfo, TRUE) != JPEG_HEADER_OK || s.cinfo.image_height == 0)
    {
        Fail();
        return false;
    }
    m_Width = int(s.cinfo.image_width);
    m_Height = int(s.cinfo.image_height);
    return true;
}

// Nothing that changes between setjmp and a library error is read after the
// jump: the library state lives in memory, the arguments are not written.
#pragma GCC diagnostic push
#ifndef __clang__ // a gcc warning only
#pragma GCC diagnostic ignored "-Wclobbered"
#endif
bool JpegDecoder::Decode(UInt8* pixels, int rowBytes, bool flip, TextureFormat format)
{
    if (m_Error || m_State == nullptr)
        return false;
    State& s = *m_State;
    J_COLOR_SPACE space;
    int components;
    switch (format)
    {
    case 3:
        space = JCS_RGB, components = 3;
        break;
    case 4:
        space = JCS_EXT_RGBA, components = 4;
        break;
    case 5:
        space = JCS_EXT_ARGB, components = 4;
        break;
    case 8:
        space = JCS_EXT_BGR, components = 3;
        break;
    case 14:
        space = JCS_EXT_BGRA, components = 4;
        break;
    default:
        Fail();
        return false;
    }
    if (setjmp(s.jump))
    {
        Fail();
        return false;
    }
    // Must come before jpeg_start_decompress, which works out output_components from it.
    s.cinfo.out_color_space = space;
    jpeg_start_decompress(&s.cinfo);
    // The output must be what the destination rows hold.
    if (int(s.cinfo.output_width) != m_Width || int(s.cinfo.output_height) != m_Height ||
        s.cinfo.output_components != components || size_t(rowBytes) < size_t(m_Width) * components)
    {
        Fail();
        return false;
    }
    while (s.cinfo.output_scanline < s.cinfo.output_height)
    {
        const JDIMENSION line = s.cinfo.output_scanline;
        JSAMPROW row = pixels + size_t(flip ? m_Height - 1 - int(line) : int(line)) * size_t(rowBytes);
        jpeg_read_scanlines(&s.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&s.cinfo);
    // The state serves one decode: a second Decode returns false without setting the error flag,
    // while the width and height stay readable.
    FreeLibraryState();
    return true;
}
#pragma GCC diagnostic pop
