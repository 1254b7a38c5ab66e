#pragma once

#include "Runtime/core/modules/ITextRendering.h"

namespace TextRendering
{
// The text rendering module as other modules reach it: the text mesh cache
// and the character under a pen position.
class TextRenderingModule : public ITextRendering
{
public:
    TextMeshGenerator* GetGenerator(const TextMeshRequest& request) override;
    void GetCursorPosition(const TextMeshGenerator& generator, const Rectf& rect, int index,
                           Vector2f& position) override;
    int GetCursorIndexAtPosition(const TextMeshGenerator& generator, const Rectf& rect, const Vector2f& point) override;
    void FlushGenerators() override;
    int GetCharacterIndexAtPosition(Font& font, const UInt16* text, int count, int size, int style, float x) override;
};

// The module's start-up: installs the module object, the per-frame clean-up
// of the text mesh cache (player-loop slot 119), the cache's full purge on
// scene reset, low memory and engine shut-down, and the reset of every font
// texture once the engine graphics are up.
void InitializeTextRenderingModule();
// The module's shut-down: undoes the start-up and empties the cache.
void CleanupTextRenderingModule();
} // namespace TextRendering
