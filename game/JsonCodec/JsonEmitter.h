#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Collections/Generic/Stack.h"
#include "platform/ro2ded/System/Decimal.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/StringBuilder.h"
#include "platform/ro2ded/System/Type.h"

// One open container; the root frame stands for the document.
struct EmitterFrame : System::Object
{
    int32_t itemCount = 0;
    int32_t nameWidth = 0;
    bool isArray = false;
    bool isObject = false;
    bool awaitingValue = false;

    static void DefineClass(ro2ded::ClassBuilder<EmitterFrame>& c);
};

// The kinds of structural check.
enum class EmitterMove : int32_t
{
    CloseArray = 0,
    CloseObject = 1,
    OpenContainer = 2,
    PutName = 3,
    PutValue = 4,
};
void DefineClass(ro2ded::ClassBuilder<EmitterMove>& c);

// Maps a type to the number written for its type tag.
struct JsonTypeIdMapper : ro2ded::DelegateType<JsonTypeIdMapper, int32_t(System::Type*)>
{
    static void DefineClass(ro2ded::ClassBuilder<JsonTypeIdMapper>& c);
};

// Writes JSON text token by token: commas, optional line breaks and
// indentation, escaping and invariant numbers, and (unless switched off) a
// check that each call is allowed where it happens.
struct JsonEmitter : System::Object
{
    EmitterFrame* frame = nullptr;
    System::Collections::Generic::Stack<EmitterFrame*>* frames = nullptr;
    bool complete = false;
    int32_t indent = 0;
    int32_t indentStep = 4;
    System::Text::StringBuilder* ownBuffer = nullptr;
    bool pretty = false;
    bool checkStructure = true;
    bool emitTypeTags = false;
    System::String* typeTagName = nullptr;
    JsonTypeIdMapper* typeIdMapper = nullptr;
    // The text sink: a buffer the text is appended to.
    System::Text::StringBuilder* sink = nullptr;

    JsonEmitter();
    // Appends to the given buffer (argument-null error for none).
    explicit JsonEmitter(System::Text::StringBuilder* target);

    void BeginArray();
    void EndArray();
    void BeginObject();
    void EndObject();
    void EmitName(System::String* name);
    void EmitBool(bool value);
    // A non-finite double has no JSON form: JsonMappingError, nothing written.
    void EmitDouble(double value);
    void EmitDecimal(System::Decimal value);
    void EmitInt64(int64_t value);
    void EmitUInt64(uint64_t value);
    void EmitString(System::String* value);
    void EmitRawValue(System::String* text);
    void EmitTypeTag(System::Type* type);
    void Restart();
    System::String* GetText();

    int32_t get_IndentStep() const { return indentStep; }
    // Rescales the current indentation to the new step.
    void set_IndentStep(int32_t value);
    bool get_Pretty() const { return pretty; }
    void set_Pretty(bool v) { pretty = v; }
    bool get_CheckStructure() const { return checkStructure; }
    void set_CheckStructure(bool v) { checkStructure = v; }
    bool get_EmitTypeTags() const { return emitTypeTags; }
    void set_EmitTypeTags(bool v) { emitTypeTags = v; }
    System::String* get_TypeTagName() const { return typeTagName; }
    void set_TypeTagName(System::String* v) { typeTagName = v; }
    JsonTypeIdMapper* get_TypeIdMapper() const { return typeIdMapper; }
    void set_TypeIdMapper(JsonTypeIdMapper* v) { typeIdMapper = v; }
    System::Text::StringBuilder* get_Target() const { return sink; }

    static void DefineClass(ro2ded::ClassBuilder<JsonEmitter>& c);

private:
    void Setup();
    void CheckMove(EmitterMove move);
    void BreakLine(bool withComma);
    void PutText(System::String* text);
    void PutAscii(const char* text);
    void PutQuoted(System::String* text);
    void OpenContainer(bool isArray);
    void CloseContainer(bool isArray);
    void PutValueText(const char* text);
};
