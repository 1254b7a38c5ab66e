// Loads arbitrary bytes as the font file of a font asset (the bytes a
// bundle's font carries) and renders a few glyphs from the face FreeType
// makes of them. A damaged file gives no face or no glyphs; anything else
// is a finding.
#include <cstddef>
#include <cstdint>

#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "fuzz/FuzzConsole.h"
#include "tests/support/ObjectWorld.h"

namespace font_file_fuzzer
{
void LoadAndRender(const uint8_t* data, size_t size)
{
    TextRendering::Font* font = CreateObject<TextRendering::Font>();
    font->SetFontSize(16);
    TextRendering::FontImpl& impl = font->GetImpl();
    if (size > 0)
        impl.GetFontData().assign(data, data + size);
    impl.LoadFaceFromFontData();
    for (const unsigned code : {unsigned('A'), unsigned('g'), unsigned(' '), 0x4E00u, 0x1F600u})
    {
        int width = 0, rows = 0, pitch = 0;
        Rectf vert;
        float advance = 0.0f;
        const UInt8* pixels = impl.RenderGlyph(width, rows, pitch, vert, advance, code, 16, 1.0f, 0);
        // The coverage must be readable as far as the reported size goes.
        if (pixels != nullptr && width > 0 && rows > 0)
        {
            volatile UInt8 sink = pixels[size_t(rows - 1) * size_t(pitch > 0 ? pitch : width) + size_t(width - 1)];
            (void)sink;
        }
    }
    Object::Delete(font);
}
} // namespace font_file_fuzzer

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    StartObjectWorld([](TypeRegistry&) {});
    TextRendering::InitializeFontFaces();
    // A font without a face falls back to the system's fonts, whose lookup
    // keeps process-wide caches: made once here, not charged to an input.
    font_file_fuzzer::LoadAndRender(nullptr, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    font_file_fuzzer::LoadAndRender(data, size);
    return 0;
}
