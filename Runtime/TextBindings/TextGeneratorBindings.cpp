// The native side of "DazazEngine.TextGenerator": the engine record behind a
// managed generator, its populate, and the copies of its results into
// managed lists.

#include <cstring>
#include <new>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextGenerator.h"
#include "Runtime/TextBindings/FontScriptingClasses.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace TextGeneratorBindingsDetail
{
// The managed generator keeps its record in its first field, right after
// the object header.
constexpr size_t kNativeGeneratorOffset = 16;
using AnyList = System::Collections::Generic::List<float>;

// Returns a reference to the pointer itself, so Init and Dispose can write the field as well as
// read it. The object is not checked; callers must rule out null first.
TextGeneratorState*& NativeField(ScriptingObjectPtr self)
{
    return *reinterpret_cast<TextGeneratorState**>(reinterpret_cast<char*>(self) + kNativeGeneratorOffset);
}

TextGeneratorState& GetRef(ScriptingObjectPtr self)
{
    // A null object and an object whose record is absent, before Init or after Dispose, end in the
    // same null exception.
    TextGeneratorState* state = self != nullptr ? NativeField(self) : nullptr;
    if (state == nullptr)
        RaiseNullException("GetRef");
    return *state;
}

void Init(ScriptingObjectPtr self)
{
    // The check comes before the allocation, so a raise on a null object leaves no memory behind.
    ScriptingObjectPtr checked = ScriptingNullCheck(self);
    void* memory = AllocateWithLabel(sizeof(TextGeneratorState), 16, kMemFont);
    // The allocator reported it: the script gets out of memory.
    if (memory == nullptr)
        ro2ded::RaiseOutOfMemoryException(sizeof(TextGeneratorState));
    // The field is written after the record has been constructed, so the managed object does not
    // point at raw memory. Each Init is paired with one Dispose, which frees the record.
    NativeField(checked) = new (memory) TextGeneratorState();
}

void Dispose(ScriptingObjectPtr self)
{
    // A null object and an already disposed generator are accepted quietly, so calling this twice
    // does no harm.
    if (self == nullptr || NativeField(self) == nullptr)
        return;
    TextGeneratorState* state = NativeField(self);
    // Undoes Init step by step: the destructor releases what the record holds, then the block goes
    // back under kMemFont, the label it was allocated with.
    state->~TextGeneratorState();
    FreeWithLabel(state, kMemFont);
    // Clearing the field makes a later Dispose return early and a later GetRef raise instead of
    // using freed memory.
    NativeField(self) = nullptr;
}

bool Populate(ScriptingObjectPtr self, ScriptingStringPtr text, ScriptingObjectPtr font, const ColorRGBA* color,
              int fontSize, float scaleFactor, float lineSpacing, int style, bool richText, bool bestFit,
              int bestFitMinSize, int bestFitMaxSize, int verticalOverflow, int horizontalOverflow, bool updateBounds,
              int anchor, float extentsX, float extentsY, float pivotX, float pivotY, bool generateOutOfBounds,
              bool alignByGeometry, UInt32* error)
{
    // The generator is resolved before the font further down. Both can raise, and at that point
    // neither the stored results nor *error has been touched.
    TextGeneratorState& state = GetRef(self);
    TextGenerationParams params;
    params.text = ScriptingStringToCoreString(text);
    // The font is required: unlike the font setters of the text components, a null one raises
    // here.
    params.font = &GetNativeOrRaise<TextRendering::Font>(font);
    // The colour arrives as four floats behind a pointer and is converted to the 32-bit form the
    // parameters hold.
    params.color = ColorRGBA32(ColorRGBA(color->r, color->g, color->b, color->a));
    params.fontSize = fontSize;
    params.scaleFactor = scaleFactor;
    params.lineSpacing = lineSpacing;
    params.fontStyle = style;
    params.richText = richText;
    params.bestFit = bestFit;
    params.bestFitMinSize = bestFitMinSize;
    params.bestFitMaxSize = bestFitMaxSize;
    params.verticalOverflow = verticalOverflow;
    params.horizontalOverflow = horizontalOverflow;
    params.updateBounds = updateBounds;
    params.anchor = anchor;
    params.extents = Vector2f(extentsX, extentsY);
    params.pivot = Vector2f(pivotX, pivotY);
    params.generateOutOfBounds = generateOutOfBounds;
    params.alignByGeometry = alignByGeometry;
    // Starts at 0, so a populate that reports nothing gives the script 0. The value is copied to
    // *error whether or not the populate succeeded.
    unsigned errors = 0;
    TextGenerator::Populate(state, params, errors);
    *error = errors;
    // The flag lives in the record and is not just a return value: GetCharacterCount and
    // GetLineCount read it later to decide whether the results count.
    return state.populated;
}

void GetRectExtents(ScriptingObjectPtr self, Rectf* out)
{
    // The record stores a width and a height only, so the rectangle starts at (0, 0).
    const TextGeneratorState& state = GetRef(self);
    *out = Rectf(0.0f, 0.0f, state.extentsWidth, state.extentsHeight);
}

int GetCharacterCount(ScriptingObjectPtr self)
{
    // Characters left in a record that is not marked as populated are reported as 0.
    const TextGeneratorState& state = GetRef(self);
    return state.populated ? int(state.characters.size()) : 0;
}

int GetLineCount(ScriptingObjectPtr self)
{
    const TextGeneratorState& state = GetRef(self);
    return state.populated ? int(state.lines.size()) : 0;
}

// Copies the records into the managed list: a backing array that is too
// short is replaced by one of exactly the count; elements past the count in
// a longer one stay as they are.
template <typename T>
void CopyToList(ScriptingObjectPtr self, ScriptingObjectPtr list,
                const dynamic_array<T>& (*records)(const TextGeneratorState&),
                ScriptingClassPtr FontScriptingClasses::*elementClass)
{
    // The list is checked before the generator, so a call with both missing raises the argument
    // exception and not the null one.
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    const dynamic_array<T>& source = records(GetRef(self));
    const int32_t count = int32_t(source.size());
    // The list may hold any element type. It is viewed as a list of float just to reach its array,
    // size and version fields, and no element is accessed as a float.
    AnyList* target = reinterpret_cast<AnyList*>(list);
    System::Array* items = reinterpret_cast<System::Array*>(target->_items);
    // With 40 records, a backing array of 32 is replaced by one of exactly 40. One of 64 is kept,
    // and its last 24 elements are not written.
    if (items == nullptr || items->get_Length() < count)
    {
        ScriptingClassPtr klass = GetFontScriptingClasses().*elementClass;
        // When the class lookup found nothing, the element class of the array being replaced is
        // used, so the new array keeps the type the list already had.
        if (klass == nullptr && items != nullptr)
            klass = items->GetElementClass();
        items = System::Array::CreateInstance(klass, count);
        target->_items = reinterpret_cast<System::ArrayOf<float>*>(items);
    }
    // An empty result skips the copy, because an array of length 0 has no element 0 to take the
    // address of. The size below still becomes 0, so the list reads as empty.
    if (count > 0)
        std::memcpy(items->GetElementAddress(0), source.data(), sizeof(T) * size_t(count));
    // Written after the elements are in place. The list's length is this field, not the length of
    // the array, so a longer array is no obstacle.
    target->_size = count;
    // The list's own methods raise the version on a change, and its enumerators compare it. Doing
    // the same here makes a running foreach fail rather than mix old and new elements.
    ++target->_version;
}

// This and the two functions below let CopyToList take its source as a plain function pointer. It
// resolves the generator itself and then picks the array through them.
const dynamic_array<UIVertex>& Vertices(const TextGeneratorState& state)
{
    return state.vertices;
}
const dynamic_array<UICharInfo>& Characters(const TextGeneratorState& state)
{
    return state.characters;
}
const dynamic_array<UILineInfo>& Lines(const TextGeneratorState& state)
{
    return state.lines;
}

void GetVertices(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    // The records are copied as raw bytes, so UIVertex must match the managed struct in size and
    // field order. The same holds for the two record types below.
    CopyToList<UIVertex>(self, list, &Vertices, &FontScriptingClasses::uiVertex);
}
void GetCharacters(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    CopyToList<UICharInfo>(self, list, &Characters, &FontScriptingClasses::uiCharInfo);
}
void GetLines(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    CopyToList<UILineInfo>(self, list, &Lines, &FontScriptingClasses::uiLineInfo);
}

// Joins the class prefix and the name into one literal, so "Init" is registered as
// "DazazEngine.TextGenerator::Init".
#define TEXT_GENERATOR_BINDING(name, function)                                                                         \
    {                                                                                                                  \
        "DazazEngine.TextGenerator::" name, &function                                                                  \
    }
// The names are what managed code looks up, and some differ from the functions: Dispose is reached
// as "Dispose_cpp" and GetRectExtents as "INTERNAL_get_rectExtents".
const ScriptingInternalCall kTextGeneratorCalls[] = {
    TEXT_GENERATOR_BINDING("Init", Init),
    TEXT_GENERATOR_BINDING("Dispose_cpp", Dispose),
    TEXT_GENERATOR_BINDING("INTERNAL_CALL_Populate_Internal_cpp", Populate),
    TEXT_GENERATOR_BINDING("INTERNAL_get_rectExtents", GetRectExtents),
    TEXT_GENERATOR_BINDING("GetVerticesInternal", GetVertices),
    TEXT_GENERATOR_BINDING("get_characterCount", GetCharacterCount),
    TEXT_GENERATOR_BINDING("GetCharactersInternal", GetCharacters),
    TEXT_GENERATOR_BINDING("get_lineCount", GetLineCount),
    TEXT_GENERATOR_BINDING("GetLinesInternal", GetLines),
};
#undef TEXT_GENERATOR_BINDING
const InternalCallGroup kTextGeneratorGroup("DazazEngine.TextGenerator", kTextGeneratorCalls);
} // namespace TextGeneratorBindingsDetail
