/*
 * Builds JSON text one token at a time in a string buffer, either its own or one given by the
 * caller. Each open container has a frame on a stack, and the current frame tells whether a comma,
 * a line break or a member value comes next. The writing calls share their steps: CheckMove counts
 * the item and tests the order, BreakLine writes the comma and line break, and PutText or
 * PutQuoted writes indentation and text. Those steps must keep this order, because the comma
 * depends on the count made just before it.
 */
#include "game/JsonCodec/JsonEmitter.h"

#include <cmath>
#include <string>

#include "game/JsonCodec/JsonMappingError.h"
#include "game/JsonCodec/JsonTokenReader.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/NumberFormatter.h"

namespace json_emitter
{
// Written after a double whose text would read back as an integer.
constexpr const char* kFractionSuffix = ".0";
constexpr const char* kNameSeparator = ": ";
constexpr const char* kNewLine = "\n";

const char* Flag(bool value)
{
    return value ? "True" : "False";
}
} // namespace json_emitter

JsonEmitter::JsonEmitter()
{
    ownBuffer = ro2ded::New<System::Text::StringBuilder>();
    sink = ownBuffer;
    Setup();
}

// ownBuffer stays null in this mode, so GetText returns an empty string and Restart leaves the
// caller's buffer as it is; the text is read from that buffer itself.
JsonEmitter::JsonEmitter(System::Text::StringBuilder* target)
{
    if (target == nullptr)
        ro2ded::RaiseArgumentNullException("target");
    sink = target;
    Setup();
}

void JsonEmitter::Setup()
{
    complete = false;
    indent = 0;
    indentStep = 4;
    pretty = false;
    checkStructure = true;
    emitTypeTags = false;
    typeTagName = System::String::New(json_codec::kDefaultTypeTagName);
    // The root frame is neither array nor object, so the checks refuse a name or a closing call at
    // the top level.
    frames = ro2ded::New<System::Collections::Generic::Stack<EmitterFrame*>>();
    frame = ro2ded::New<EmitterFrame>();
    frames->Push(frame);
}

void JsonEmitter::CheckMove(EmitterMove move)
{
    // A value that follows a name belongs to the item already counted with that name, so a name
    // and its value count once. Counting goes on with the checks off, since BreakLine takes its
    // commas from it.
    if (!frame->awaitingValue)
        ++frame->itemCount;
    if (!checkStructure)
        return;
    // Only closing the outermost container sets this flag; after that, Restart is needed before
    // more output passes the check.
    if (complete)
        json_codec::RaiseMappingError("A complete JSON document has already been written");
    switch (move)
    {
    case EmitterMove::CloseArray:
        if (!frame->isArray)
            json_codec::RaiseMappingError("Can't close an array here");
        break;
    case EmitterMove::CloseObject:
        if (!frame->isObject || frame->awaitingValue)
            json_codec::RaiseMappingError("Can't close an object here");
        break;
    case EmitterMove::OpenContainer:
        // Inside an object a container may open only as a member's value, right after EmitName. In
        // an array or at the top level it may open at once.
        if (frame->isObject && !frame->awaitingValue)
        {
            std::string message = std::string("Can't open a container here (in object: ") +
                                  json_emitter::Flag(frame->isObject) +
                                  ", awaiting a value: " + json_emitter::Flag(frame->awaitingValue) + ")";
            if (ownBuffer != nullptr)
                message += "; written so far: " + ownBuffer->ToStringImpl()->ToUtf8();
            json_codec::RaiseMappingError(message.c_str());
        }
        break;
    case EmitterMove::PutName:
        if (!frame->isObject || frame->awaitingValue)
            json_codec::RaiseMappingError("Can't add a member name here");
        break;
    case EmitterMove::PutValue:
        break;
    }
}

void JsonEmitter::BreakLine(bool withComma)
{
    // The item was counted just before, so the first one has itemCount 1 and gets no comma, and
    // the second has 2 and gets one.
    if (withComma && !frame->awaitingValue && frame->itemCount > 1)
        sink->Append(u',');
    if (pretty && !frame->awaitingValue)
        PutAscii(json_emitter::kNewLine);
}

void JsonEmitter::PutAscii(const char* text)
{
    for (; *text != 0; ++text)
        sink->Append(static_cast<char16_t>(*text));
}

void JsonEmitter::PutText(System::String* text)
{
    // Text after a name stays on the name's line, so only the start of an item is indented.
    if (pretty && !frame->awaitingValue && indent > 0)
        sink->Append(u' ', indent);
    if (text != nullptr)
        sink->Append(text);
}

void JsonEmitter::PutQuoted(System::String* text)
{
    // Passing null writes the indentation alone, before the opening quote.
    PutText(nullptr);
    sink->Append(u'"');
    const char16_t* units = text->GetChars();
    for (int32_t i = 0, n = text->get_Length(); i < n; ++i)
    {
        char16_t c = units[i];
        switch (c)
        {
        case 0x08:
            PutAscii("\\b");
            break;
        case 0x09:
            PutAscii("\\t");
            break;
        case 0x0A:
            PutAscii("\\n");
            break;
        case 0x0C:
            PutAscii("\\f");
            break;
        case 0x0D:
            PutAscii("\\r");
            break;
        case u'"':
        case u'\\':
            sink->Append(u'\\');
            sink->Append(c);
            break;
        default:
            if (c < 0x20)
            {
                char hex[8];
                snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
                PutAscii(hex);
            }
            else
                sink->Append(c);
        }
    }
    sink->Append(u'"');
}

void JsonEmitter::OpenContainer(bool isArray)
{
    CheckMove(EmitterMove::OpenContainer);
    BreakLine(true);
    PutText(System::String::New(isArray ? u"[" : u"{"));
    // The comma and bracket above were placed by the parent's frame; only now does the new one
    // take over. The parent keeps awaitingValue set until CloseContainer returns to it and clears
    // it.
    frame = ro2ded::New<EmitterFrame>();
    frame->isArray = isArray;
    frame->isObject = !isArray;
    frames->Push(frame);
    if (pretty)
        indent += indentStep;
}

void JsonEmitter::CloseContainer(bool isArray)
{
    CheckMove(isArray ? EmitterMove::CloseArray : EmitterMove::CloseObject);
    BreakLine(false);
    // The root frame is never popped, even with the checks off.
    if (frames->get_Count() > 1)
        frames->Pop();
    if (frames->get_Count() == 1)
        complete = true; // the popped frame stays current
    else
    {
        frame = frames->Peek();
        frame->awaitingValue = false;
    }
    // The indentation shrinks before the bracket is written, so that the bracket lines up with the
    // line that opened the container.
    if (pretty)
        indent -= indentStep;
    PutText(System::String::New(isArray ? u"]" : u"}"));
}

void JsonEmitter::BeginArray()
{
    OpenContainer(true);
}
void JsonEmitter::BeginObject()
{
    OpenContainer(false);
}
void JsonEmitter::EndArray()
{
    CloseContainer(true);
}
void JsonEmitter::EndObject()
{
    CloseContainer(false);
}

void JsonEmitter::EmitName(System::String* name)
{
    CheckMove(EmitterMove::PutName);
    BreakLine(true);
    System::String* text = name != nullptr ? name : System::String::Empty();
    PutQuoted(text);
    if (pretty)
    {
        // The colons line up with the widest name so far in this object. After a name of 4 units,
        // a name of 1 gets 4 - 1 + 1 = 4 spaces before its colon; lines already written are not
        // moved.
        if (text->get_Length() > frame->nameWidth)
            frame->nameWidth = text->get_Length();
        sink->Append(u' ', frame->nameWidth - text->get_Length() + 1);
        PutAscii(json_emitter::kNameSeparator);
    }
    else
        sink->Append(u':');
    frame->awaitingValue = true;
}

void JsonEmitter::PutValueText(const char* text)
{
    CheckMove(EmitterMove::PutValue);
    BreakLine(true);
    PutText(System::String::New(text));
    frame->awaitingValue = false;
}

void JsonEmitter::EmitBool(bool value)
{
    PutValueText(value ? "true" : "false");
}

void JsonEmitter::EmitDouble(double value)
{
    // Tested first, so that a refused number leaves no comma or line break behind.
    if (!std::isfinite(value))
        json_codec::RaiseMappingError("A non-finite number has no JSON form");
    std::string text;
    ro2ded::FormatFloatingPoint(value, false, "R", text);
    PutValueText(text.c_str());
    // The text 3 becomes 3.0, while a text that holds a point or an exponent stays as it is.
    if (text.find_first_of(".E") == std::string::npos)
        PutAscii(json_emitter::kFractionSuffix);
}

void JsonEmitter::EmitDecimal(System::Decimal value)
{
    PutValueText(value.ToUtf8().c_str());
}

void JsonEmitter::EmitInt64(int64_t value)
{
    PutValueText(std::to_string(value).c_str());
}

void JsonEmitter::EmitUInt64(uint64_t value)
{
    PutValueText(std::to_string(value).c_str());
}

void JsonEmitter::EmitString(System::String* value)
{
    if (value == nullptr)
    {
        PutValueText("null");
        return;
    }
    CheckMove(EmitterMove::PutValue);
    BreakLine(true);
    PutQuoted(value);
    frame->awaitingValue = false;
}

void JsonEmitter::EmitRawValue(System::String* text)
{
    CheckMove(EmitterMove::PutValue);
    BreakLine(true);
    PutText(text);
    frame->awaitingValue = false;
}

void JsonEmitter::EmitTypeTag(System::Type* type)
{
    EmitName(typeTagName);
    // The tag is a number when a mapper is set, else the assembly-qualified class name, or null
    // for a type without a class record.
    if (typeIdMapper != nullptr)
        EmitInt64(typeIdMapper->Invoke(type));
    else
    {
        RuntimeClass* klass = System::Type::GetClass(type);
        EmitString(klass != nullptr ? System::String::New(ro2ded::GetClassAssemblyQualifiedName(klass)) : nullptr);
    }
}

// Starts over with a fresh root frame; settings such as pretty and typeTagName stay.
void JsonEmitter::Restart()
{
    complete = false;
    while (frames->get_Count() > 0)
        frames->Pop();
    frame = ro2ded::New<EmitterFrame>();
    frames->Push(frame);
    if (ownBuffer != nullptr)
        ownBuffer->Clear();
}

System::String* JsonEmitter::GetText()
{
    return ownBuffer != nullptr ? ownBuffer->ToStringImpl() : System::String::Empty();
}

void JsonEmitter::set_IndentStep(int32_t value)
{
    // Works out the nesting depth and multiplies it by the new step: 8 spaces at step 4 is depth
    // 2, so step 2 gives 4. A step of 0 holds no depth, so the result is then 0.
    indent = (indentStep != 0 ? indent / indentStep : 0) * value;
    indentStep = value;
}

void EmitterFrame::DefineClass(ro2ded::ClassBuilder<EmitterFrame>& c)
{
    c.Name(json_codec::kAssembly, "", "EmitterFrame")
        .Field("itemCount", &EmitterFrame::itemCount)
        .Field("nameWidth", &EmitterFrame::nameWidth)
        .Field("isArray", &EmitterFrame::isArray)
        .Field("isObject", &EmitterFrame::isObject)
        .Field("awaitingValue", &EmitterFrame::awaitingValue);
}

void DefineClass(ro2ded::ClassBuilder<EmitterMove>& c)
{
    // The numbers come from the enum itself, so only the names are repeated here.
    c.Name(json_codec::kAssembly, "", "EmitterMove")
        .Value("CloseArray", EmitterMove::CloseArray)
        .Value("CloseObject", EmitterMove::CloseObject)
        .Value("OpenContainer", EmitterMove::OpenContainer)
        .Value("PutName", EmitterMove::PutName)
        .Value("PutValue", EmitterMove::PutValue);
}

void JsonTypeIdMapper::DefineClass(ro2ded::ClassBuilder<JsonTypeIdMapper>& c)
{
    DefineDelegate(c, json_codec::kAssembly, "", "JsonTypeIdMapper");
}

void JsonEmitter::DefineClass(ro2ded::ClassBuilder<JsonEmitter>& c)
{
    c.Name(json_codec::kAssembly, "", "JsonEmitter")
        .Field("frame", &JsonEmitter::frame, ro2ded::kFieldPrivate)
        .Field("frames", &JsonEmitter::frames, ro2ded::kFieldPrivate)
        .Field("complete", &JsonEmitter::complete, ro2ded::kFieldPrivate)
        .Field("indent", &JsonEmitter::indent, ro2ded::kFieldPrivate)
        .Field("indentStep", &JsonEmitter::indentStep, ro2ded::kFieldPrivate)
        .Field("ownBuffer", &JsonEmitter::ownBuffer, ro2ded::kFieldPrivate)
        .Field("pretty", &JsonEmitter::pretty, ro2ded::kFieldPrivate)
        .Field("checkStructure", &JsonEmitter::checkStructure, ro2ded::kFieldPrivate)
        .Field("emitTypeTags", &JsonEmitter::emitTypeTags, ro2ded::kFieldPrivate)
        .Field("typeTagName", &JsonEmitter::typeTagName, ro2ded::kFieldPrivate)
        .Field("typeIdMapper", &JsonEmitter::typeIdMapper, ro2ded::kFieldPrivate)
        .Field("sink", &JsonEmitter::sink, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Constructor<System::Text::StringBuilder*>()
        .Method("BeginArray", &JsonEmitter::BeginArray)
        .Method("EndArray", &JsonEmitter::EndArray)
        .Method("BeginObject", &JsonEmitter::BeginObject)
        .Method("EndObject", &JsonEmitter::EndObject)
        .Method("EmitName", &JsonEmitter::EmitName)
        .Method("EmitBool", &JsonEmitter::EmitBool)
        .Method("EmitDouble", &JsonEmitter::EmitDouble)
        .Method("EmitInt64", &JsonEmitter::EmitInt64)
        .Method("EmitUInt64", &JsonEmitter::EmitUInt64)
        .Method("EmitString", &JsonEmitter::EmitString)
        .Method("EmitRawValue", &JsonEmitter::EmitRawValue)
        .Method("Restart", &JsonEmitter::Restart)
        .Method("GetText", &JsonEmitter::GetText);
}
