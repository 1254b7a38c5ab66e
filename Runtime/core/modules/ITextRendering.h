#pragma once

// The service of the text rendering module for code that must not depend on it
// (text and GUI, the core and scripting). The module installs its
// TextRenderingModule at start-up and clears the slot at shutdown; users ask
// the getter every time and skip the call when it answers null (module
// absent). The answers below are those of an absent module.

#include "Runtime/core/Types.h"

struct TextMeshRequest;
class TextMeshGenerator;
class Vector2f;
struct Rectf;

namespace TextRendering
{
class Font;

class ITextRendering
{
public:
    virtual ~ITextRendering() {}

    // The cached text mesh of a text laid out with a font and settings; owned
    // by the cache and valid for the current frame only.
    virtual TextMeshGenerator* GetGenerator(const TextMeshRequest&) { return nullptr; }
    // Where the cursor before the character index goes inside the rectangle.
    virtual void GetCursorPosition(const TextMeshGenerator&, const Rectf&, int, Vector2f&) {}
    // The character index nearest a point inside the rectangle.
    virtual int GetCursorIndexAtPosition(const TextMeshGenerator&, const Rectf&, const Vector2f&) { return 0; }
    // Drops every cached text mesh.
    virtual void FlushGenerators() {}
    // The character of a text (count UTF-16 units) under pen position x, laid
    // out with the font at a size and style.
    virtual int GetCharacterIndexAtPosition(Font&, const UInt16*, int, int, int, float) { return 0; }
};
} // namespace TextRendering

// Null while the module is absent.
TextRendering::ITextRendering* GetTextRenderingModule();
void SetTextRenderingModule(TextRendering::ITextRendering* module);
