#pragma once

#include <cstdint>

#include "managed/engine/Font.h"
#include "managed/engine/UIVertex.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "platform/ro2ded/System/String.h"

// Text layout for the UI library: a generator lays a string out with a font
// and a settings record into vertices, characters and lines, and remembers
// its last input so that asking again with equal input lays out nothing.
namespace DazazEngine
{
enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
void DefineClass(ro2ded::ClassBuilder<TextAnchor>& c);

enum class TextAlignment : int32_t
{
    Left = 0,
    Center = 1,
    Right = 2,
};
void DefineClass(ro2ded::ClassBuilder<TextAlignment>& c);

// One laid-out character: its cursor position and advance (12 bytes).
struct UICharInfo
{
    Vector2 cursorPos;
    float charWidth;
    static void DefineClass(ro2ded::ClassBuilder<UICharInfo>& c);
};
static_assert(sizeof(UICharInfo) == 12, "a character record is 12 bytes");

// One laid-out line (16 bytes).
struct UILineInfo
{
    int32_t startCharIdx;
    int32_t height;
    float topY;
    float leading;
    static void DefineClass(ro2ded::ClassBuilder<UILineInfo>& c);
};
static_assert(sizeof(UILineInfo) == 16, "a line record is 16 bytes");

struct TextGenerationSettings
{
    Font* font;
    Color color;
    int32_t fontSize;
    float lineSpacing;
    bool richText;
    float scaleFactor;
    FontStyle fontStyle;
    TextAnchor textAnchor;
    // Lines are aligned and measured by their glyph geometry.
    bool geometryAlign;
    bool bestFit;
    int32_t bestFitMinSize;
    int32_t bestFitMaxSize;
    bool computeBounds;
    // 1 lets text run past the extents in that direction.
    int32_t verticalMode;
    int32_t horizontalMode;
    Vector2 extents;
    Vector2 pivot;
    // Lines past the vertical extent are still generated.
    bool keepOutOfBounds;

    // Every field but keepOutOfBounds; floats nearly equal, the font by
    // engine object.
    bool TextGenerationSettingsEquals(TextGenerationSettings other) const;
    static void DefineClass(ro2ded::ClassBuilder<TextGenerationSettings>& c);
};
static_assert(sizeof(TextGenerationSettings) == 96, "the settings record is 96 bytes");

struct TextGenerator : System::Object
{
    System::IntPtr m_NativeGenerator;
    System::String* m_LastText = nullptr;
    TextGenerationSettings m_LastSettings{};
    bool m_Generated = false;
    int32_t m_LastError = 0;
    System::Collections::Generic::List<UIVertex>* m_VertexList = nullptr;
    System::Collections::Generic::List<UICharInfo>* m_CharacterList = nullptr;
    System::Collections::Generic::List<UILineInfo>* m_LineList = nullptr;
    bool m_VertexListFresh = false;
    bool m_CharacterListFresh = false;
    bool m_LineListFresh = false;

    // The most characters one layout keeps (the engine's text layout limit).
    static constexpr int32_t kMostCharacters = 16382;

    TextGenerator() : TextGenerator(50) {}
    explicit TextGenerator(int32_t initialCapacity);

    void Dispose();
    void FinalizeImpl();
    void TextGeneratorInvalidate() { m_Generated = false; }

    void TextGeneratorFillVertices(System::Collections::Generic::List<UIVertex>* vertices);
    void TextGeneratorFillCharacters(System::Collections::Generic::List<UICharInfo>* characters);
    void TextGeneratorFillLines(System::Collections::Generic::List<UILineInfo>* lines);
    System::Collections::Generic::List<UIVertex>* TextGeneratorGetVerts();
    System::Collections::Generic::List<UICharInfo>* TextGeneratorGetCharacters();
    System::Collections::Generic::List<UILineInfo>* TextGeneratorGetLines();
    Rect TextGeneratorGetRectExtents();
    int32_t get_characterCount();
    int32_t get_lineCount();
    int32_t TextGeneratorVisibleCharacterCount() { return get_characterCount() - 1; }

    bool TextGeneratorPopulate(System::String* text, TextGenerationSettings settings)
    {
        return TextGeneratorPopulateCached(text, settings) == 0;
    }
    // As Populate; a size or style a static font cannot do is logged with
    // context (callers pass the text element's game object).
    bool TextGeneratorPopulateLogged(System::String* text, TextGenerationSettings settings,
                                     DazazEngine::Object* context);
    float TextGeneratorGetPreferredWidth(System::String* text, TextGenerationSettings settings);
    float TextGeneratorGetPreferredHeight(System::String* text, TextGenerationSettings settings);

    int32_t TextGeneratorPopulateCached(System::String* text, TextGenerationSettings settings);
    int32_t TextGeneratorPopulateNow(System::String* text, TextGenerationSettings settings);
    // A copy fit for the font: a static font loses size, style and best fit,
    // with a warning.
    static TextGenerationSettings TextGeneratorValidateSettings(TextGenerationSettings settings);

    // A generator holds managed references (its text, the settings' font):
    // it cannot cross to native code by value, either way both raise
    // MarshalDirectiveException; a marshalled copy has nothing to release.
    static void TextGeneratorToNative(const TextGenerator* managed, void* native);
    static void TextGeneratorFromNative(const void* native, TextGenerator* managed);
    static void TextGeneratorCleanUpNative(void* native) { (void)native; }

    static void DefineClass(ro2ded::ClassBuilder<TextGenerator>& c);
};
} // namespace DazazEngine
