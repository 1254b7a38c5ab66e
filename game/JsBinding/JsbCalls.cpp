// Call frames of CS.Call, typed reads and writes, properties, calls into
// scripts, object creation and script evaluation.

#include <js/Array.h>
#include <js/CallAndConstruct.h>
#include <js/CharacterEncoding.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/PropertyAndElement.h>
#include <js/SourceText.h>
#include <js/String.h>
#include <js/TracingAPI.h>
#include <js/experimental/JSStencil.h>
#include <jsapi.h>
#include <jsfriendapi.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/CodeSigning/verify/CodeSignature.h"
#include "Runtime/core/log/LogMessage.h"
#include "game/JsBinding/JsbAheadCompile.h"
#include "game/JsBinding/JsbApi.h"
#include "game/JsBinding/JsbScriptForm.h"
#include "game/JsBinding/JsbValueTable.h"

namespace jsb_calls_detail
{
struct Frame
{
    JS::Value* vp;
    uint32_t argc;
    int32_t index;
};

constexpr size_t kPooledValues = 16;
constexpr size_t kShortValues = 4;
// The slots also carry the elements of an array of references that crosses
// to a script (a renderer's materials), so any index a managed array has is
// taken; arrays of numbers cross whole instead (jsb_SetPrimitiveArray).
constexpr int32_t kMaxArgIds = INT32_MAX;
// The id of a temporary kept in a staging slot rather than the value table;
// table ids are positive.
constexpr int32_t kStagedId = -1;
constexpr int32_t kSlotId = -2;

bool CallPushed(int32_t thisId, int32_t functionId, int32_t argc, JS::MutableHandleValue rval);

// The values the single setters make of count elements of T at data: whole
// numbers up to 32 bits as int32 (uint32 as jsb_SetUInt32 stores it), the
// others as canonical doubles.
template <typename T> void NumbersToValues(const void* data, int32_t count, JS::Value* out)
{
    const T* in = static_cast<const T*>(data);
    for (int32_t i = 0; i < count; ++i)
    {
        if constexpr (std::is_same_v<T, bool>)
            out[i].setBoolean(in[i]);
        else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4)
            out[i].setInt32(static_cast<int32_t>(in[i]));
        else
            out[i] = JS::CanonicalizedDoubleValue(static_cast<double>(in[i]));
    }
}

struct ValueBuffer
{
    JS::Value values[kPooledValues];
};

struct TransferState
{
    JsbCsCallCallback csCall = nullptr;
    JSContext* cx = nullptr;
    std::vector<Frame> frames;
    std::vector<int32_t> argIds;
    // Arguments stored as temporaries (mode 2) travel in these traced slots
    // instead of the value table: an id of kStagedId names the slot at the
    // same index, so a call into a script adds and removes no table entry.
    std::vector<JS::Heap<JS::Value>> argValues;
    JS::Heap<JS::Value> staged;
    int32_t lastIndex = -1;
    // The last call result: a table id, or kSlotId when it is kept in
    // lastResult (calls whose caller reads the result and needs no id).
    int32_t lastResultId = 0;
    JS::Heap<JS::Value> lastResult;
    int32_t savedId = 0;
    std::vector<int32_t> tempIds;
    int32_t entryFunctionId = 0;
    std::string scratch;
    float vector[3] = {0, 0, 0};
    // Buffers of argument values; the in-use ones are traced as roots.
    // Pooled buffers are never freed, and calls nest, so the one in use
    // longest is first.
    std::vector<ValueBuffer*> freeBuffers;
    std::vector<ValueBuffer*> usedBuffers;
    // Larger argument lists, rooted while a call runs.
    std::vector<std::pair<JS::Value*, size_t>> largeBuffers;
    std::string path;
    // The first fault of the reads since the running CS.Call began or the
    // managed side last asked.
    int32_t argumentFault = kJsbFaultNone;
    // "x", "y", "z" as keys of pinned atoms, made once per context: a vector
    // read looks its components up without atomizing their names each time.
    jsid vectorKeys[3] = {};
    bool vectorKeysMade = false;
};

TransferState gTransfer;

inline TransferState& T()
{
    return gTransfer;
}

// Faults are kept for the running CS.Call only: nothing else asks for them.
void NoteFault(int32_t fault)
{
    if (T().argumentFault == kJsbFaultNone && jsb::InCsCall())
        T().argumentFault = fault;
}

// A fault in the result of a script function (read mode 2) is noted also
// outside a call: the managed delegate that reads the result takes it at once.
void NoteFault(int32_t fault, int32_t mode)
{
    if (mode == 2 && T().argumentFault == kJsbFaultNone)
        T().argumentFault = fault;
    else
        NoteFault(fault);
}

// Script code run while reading an argument (a getter, a Proxy trap) threw:
// inside a CS.Call the exception stays pending for the calling script, which
// the managed side then stops for; elsewhere nobody can catch it.
void KeepPendingForScript(JSContext* cx)
{
    if (jsb::InCsCall())
        NoteFault(kJsbFaultScriptThrew);
    else
        jsb::ReportPendingException(cx);
}

// The fault of a value that a numeric read cannot take; none for the kinds
// it can (numbers, booleans, undefined and null).
int32_t NumberFault(const JS::Value& v)
{
    if (v.isString())
        return kJsbFaultString;
    if (v.isObject())
        return kJsbFaultObject;
    if (v.isSymbol() || v.isBigInt())
        return kJsbFaultOtherKind;
    return kJsbFaultNone;
}

JS::Value* TakeBuffer(size_t n)
{
    TransferState& t = T();
    JS::Value* values;
    if (n > kPooledValues)
    {
        values = new JS::Value[n];
        t.largeBuffers.emplace_back(values, n);
    }
    else
    {
        ValueBuffer* buffer;
        if (!t.freeBuffers.empty())
        {
            buffer = t.freeBuffers.back();
            t.freeBuffers.pop_back();
        }
        else
            buffer = new ValueBuffer;
        t.usedBuffers.push_back(buffer);
        values = buffer->values;
    }
    for (size_t i = 0; i < n; ++i)
        values[i].setUndefined();
    return values;
}

void ReturnBuffer(JS::Value* values, size_t n)
{
    TransferState& t = T();
    if (n > kPooledValues)
    {
        for (auto it = t.largeBuffers.begin(); it != t.largeBuffers.end(); ++it)
            if (it->first == values)
            {
                t.largeBuffers.erase(it);
                break;
            }
        delete[] values;
        return;
    }
    auto* buffer = reinterpret_cast<ValueBuffer*>(values);
    for (size_t i = t.usedBuffers.size(); i-- > 0;)
        if (t.usedBuffers[i] == buffer)
        {
            t.usedBuffers.erase(t.usedBuffers.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    t.freeBuffers.push_back(buffer);
}

inline JSContext* Cx()
{
    return T().cx;
}

Frame* CurrentFrame()
{
    auto& frames = T().frames;
    return frames.empty() ? nullptr : &frames.back();
}

// The argument at the frame's current index (script arguments, the four
// dispatch arguments included).
JS::Value CurrentArgument(const Frame& frame)
{
    if (frame.index >= 0 && static_cast<uint32_t>(frame.index) < frame.argc)
        return frame.vp[2 + frame.index];
    return JS::UndefinedValue();
}

void ReleaseArgIds()
{
    TransferState& t = T();
    for (int32_t i = 0; i <= t.lastIndex && i < static_cast<int32_t>(t.argIds.size()); ++i)
    {
        if (t.argIds[i] == kStagedId)
        {
            // A released slot is not read again: only a cell it holds needs
            // letting go (a number or boolean left there keeps nothing).
            if (t.argValues[i].unbarrieredGet().isGCThing())
                t.argValues[i] = JS::UndefinedValue();
            t.argIds[i] = 0;
        }
        else
            jsb::RemoveValue(t.argIds[i], false);
    }
    t.lastIndex = -1;
}

// The value pushed at an argument index: a staged temporary or a table id.
void ArgValue(int32_t index, JS::MutableHandleValue out)
{
    TransferState& t = T();
    out.setUndefined();
    if (index < 0 || index >= static_cast<int32_t>(t.argIds.size()))
        return;
    if (t.argIds[index] == kStagedId)
        out.set(jsb::ReadHeld(t.argValues[index]));
    else
        jsb::GetValue(t.argIds[index], out);
}

void ReadValueProperty(JSContext* cx, const JS::Value& holder, JS::MutableHandleValue out)
{
    out.setUndefined();
    if (!holder.isObject())
        return;
    JS::RootedObject obj(cx, &holder.toObject());
    if (!JS_GetProperty(cx, obj, "Value", out))
    {
        KeepPendingForScript(cx);
        out.setUndefined();
    }
}

void Fetch(int32_t mode, bool consume, JS::MutableHandleValue out)
{
    JSContext* cx = Cx();
    TransferState& t = T();
    out.setUndefined();
    if (mode == 0 || mode == 1)
    {
        Frame* frame = CurrentFrame();
        if (!frame)
            return;
        JS::Value arg = CurrentArgument(*frame);
        if (consume)
            ++frame->index;
        if (mode == 0)
            out.set(arg);
        else
            ReadValueProperty(cx, arg, out);
        return;
    }
    if (mode == 2)
    {
        if (t.lastResultId == kSlotId)
            out.set(jsb::ReadHeld(t.lastResult));
        else
            jsb::GetValue(t.lastResultId, out);
        return;
    }
    if (t.savedId == kStagedId)
    {
        out.set(jsb::ReadHeld(t.staged));
        if (consume)
        {
            t.staged = JS::UndefinedValue();
            t.savedId = 0;
        }
        return;
    }
    jsb::GetValue(t.savedId, out);
    if (consume)
        jsb::RemoveValue(t.savedId, false);
}

void Store(int32_t mode, JS::HandleValue value)
{
    JSContext* cx = Cx();
    if (!cx)
        return;
    TransferState& t = T();
    if (mode == 0)
    {
        if (Frame* frame = CurrentFrame())
            frame->vp[0] = value;
        return;
    }
    if (mode == 2)
    {
        jsb::WriteHeld(t.staged, value);
        t.savedId = kStagedId;
        return;
    }
    Frame* frame = CurrentFrame();
    if (!frame)
        return;
    JS::Value holder = CurrentArgument(*frame);
    if (!holder.isObject())
        return;
    JS::RootedObject obj(cx, &holder.toObject());
    if (!JS_SetProperty(cx, obj, "Value", value))
        jsb::ReportPendingException(cx);
}

// A number read from a value: int32 values keep their integer, everything
// else goes through the engine's number conversion (NaN for what has none).
struct Number
{
    bool isInt;
    int32_t i;
    double d;
};

Number ReadNumber(int32_t mode)
{
    JSContext* cx = Cx();
    if (!cx)
        return {true, 0, 0.0};
    // The common case, an int32 argument of the running call, needs no root.
    if (mode == 0)
    {
        if (Frame* frame = CurrentFrame())
        {
            JS::Value arg = CurrentArgument(*frame);
            if (arg.isInt32())
            {
                ++frame->index;
                return {true, arg.toInt32(), static_cast<double>(arg.toInt32())};
            }
        }
    }
    JS::RootedValue v(cx);
    Fetch(mode, true, &v);
    if (v.isInt32())
        return {true, v.toInt32(), static_cast<double>(v.toInt32())};
    if (v.isDouble())
        return {false, 0, v.toDouble()};
    if (v.isBoolean())
        return {true, v.toBoolean() ? 1 : 0, v.toBoolean() ? 1.0 : 0.0};
    if (v.isNullOrUndefined())
        return {true, 0, 0.0};
    // A string or an object is a script's mistake: the managed side raises
    // it, naming the member and the argument, instead of converting.
    NoteFault(NumberFault(v), mode);
    return {true, 0, 0.0};
}

template <typename I> I Saturate(double d)
{
    if (std::isnan(d))
        return 0;
    if (d <= static_cast<double>(std::numeric_limits<I>::min()))
        return std::numeric_limits<I>::min();
    if (d >= static_cast<double>(std::numeric_limits<I>::max()))
        return std::numeric_limits<I>::max();
    return static_cast<I>(d);
}

int32_t ReadInt32(int32_t mode)
{
    Number n = ReadNumber(mode);
    return n.isInt ? n.i : Saturate<int32_t>(n.d);
}

// Whether the two-byte text holds half a surrogate pair: UTF-8 has no form
// for it (the encoder would put U+FFFD there, another text).
bool HoldsLoneSurrogate(JSLinearString* linear)
{
    if (JS::LinearStringHasLatin1Chars(linear))
        return false;
    JS::AutoCheckCannotGC nogc;
    const char16_t* chars = JS::GetTwoByteLinearStringChars(nogc, linear);
    const size_t length = JS::GetLinearStringLength(linear);
    for (size_t i = 0; i < length; ++i)
    {
        const char16_t c = chars[i];
        if (c < 0xD800 || c > 0xDFFF)
            continue;
        if (c <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF)
        {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// A script string as UTF-8 in the scratch, or null when it cannot cross as
// a C string: one that holds a NUL would reach the engine cut there (a key or
// a name that is another's), and one that holds half a surrogate pair would
// reach it as another text, so both are refused; one the engine could not
// encode (out of memory) is told too. Each with one line, and the read notes
// the fault so that a call refuses the argument.
const char* ToScratch(JSContext* cx, JSString* str, int32_t mode)
{
    std::string& scratch = T().scratch;
    JS::RootedString rooted(cx, str);
    JSLinearString* linear = JS_EnsureLinearString(cx, rooted);
    if (linear == nullptr)
    {
        JS_ClearPendingException(cx);
        LogMessage("A script string could not be encoded as UTF-8 (out of memory); it reads as empty.", 0, "", 0,
                   kLogModeError, 0);
        NoteFault(kJsbFaultNotEncoded, mode);
        return nullptr;
    }
    if (HoldsLoneSurrogate(linear))
    {
        WarningString("A script string holds half a surrogate pair, which a UTF-8 text crossing to the engine cannot "
                      "carry; it is refused.");
        NoteFault(kJsbFaultLoneSurrogate, mode);
        return nullptr;
    }
    const size_t length = JS::GetDeflatedUTF8StringLength(linear);
    if (scratch.size() < length + 1)
        scratch.resize(length + 1);
    JS::DeflateStringToUTF8Buffer(linear, mozilla::Span<char>(scratch.data(), length));
    scratch[length] = '\0';
    if (std::memchr(scratch.data(), '\0', length) != nullptr)
    {
        WarningString("A script string holds a NUL character, which a text crossing to the engine cannot carry; it is "
                      "refused.");
        NoteFault(kJsbFaultHoldsNul, mode);
        return nullptr;
    }
    return scratch.data();
}

// A script value read as a UTF-8 text in the scratch: empty for null,
// undefined or no context; any other value that is not a string is empty too,
// with a fault the managed side raises.
const char* StringOf(JSContext* cx, JS::HandleValue v, int32_t mode)
{
    std::string& scratch = T().scratch;
    if (scratch.empty())
        scratch.assign(1, '\0');
    if (cx == nullptr)
    {
        scratch[0] = '\0';
        return scratch.data();
    }
    if (!v.isString())
    {
        if (!v.isNullOrUndefined())
            NoteFault(kJsbFaultNotAString, mode);
        scratch[0] = '\0';
        return scratch.data();
    }
    if (const char* text = ToScratch(cx, v.toString(), mode))
        return text;
    scratch.assign(1, '\0');
    return scratch.data();
}

// The component keys, or null when the engine could not make them (out of
// memory): the names are looked up then.
const jsid* VectorKeys(JSContext* cx)
{
    TransferState& t = T();
    if (!t.vectorKeysMade)
    {
        static const char* const kNames[3] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i)
        {
            JSString* atom = JS_AtomizeAndPinString(cx, kNames[i]);
            if (atom == nullptr)
            {
                JS_ClearPendingException(cx);
                return nullptr;
            }
            t.vectorKeys[i] = JS::PropertyKey::fromPinnedString(atom);
        }
        t.vectorKeysMade = true;
    }
    return t.vectorKeys;
}

bool ReadNumberProperty(JSContext* cx, JS::HandleObject obj, const char* name, const jsid* key, float& out)
{
    JS::RootedValue v(cx);
    out = 0;
    // A pinned atom's key never moves or dies: no root is needed for it.
    if (!(key != nullptr ? JS_GetPropertyById(cx, obj, JS::HandleId::fromMarkedLocation(key), &v)
                         : JS_GetProperty(cx, obj, name, &v)))
    {
        KeepPendingForScript(cx);
        return false;
    }
    if (v.isInt32())
        out = static_cast<float>(v.toInt32());
    else if (v.isDouble())
        out = static_cast<float>(v.toDouble());
    else if (v.isBoolean())
        out = v.toBoolean() ? 1.0f : 0.0f;
    else if (NumberFault(v) != kJsbFaultNone)
        NoteFault(kJsbFaultComponent);
    return true;
}

void FetchVector(int32_t mode, int components)
{
    JSContext* cx = Cx();
    float* vec = T().vector;
    vec[0] = vec[1] = vec[2] = 0;
    if (!cx)
        return;
    JS::RootedValue v(cx);
    Fetch(mode, true, &v);
    if (!v.isObject())
    {
        // Undefined is an argument not given; null is no vector either.
        if (!v.isUndefined())
            NoteFault(kJsbFaultNotAnObject, mode);
        return;
    }
    JS::RootedObject obj(cx, &v.toObject());
    static const char* const kNames[3] = {"x", "y", "z"};
    const jsid* keys = VectorKeys(cx);
    for (int i = 0; i < components; ++i)
        if (!ReadNumberProperty(cx, obj, kNames[i], keys != nullptr ? &keys[i] : nullptr, vec[i]))
            return;
}

int32_t IsVector(int32_t mode, const char* fullName)
{
    JSContext* cx = Cx();
    if (!cx)
        return 0;
    JS::RootedValue v(cx);
    Fetch(mode, false, &v);
    if (!v.isObject())
        return 0;
    JS::RootedObject obj(cx, &v.toObject());
    JS::RootedValue name(cx);
    if (!JS_GetProperty(cx, obj, "_fullname", &name))
    {
        KeepPendingForScript(cx);
        return 0;
    }
    if (!name.isString())
        return 0;
    bool match = false;
    if (!JS_StringEqualsAscii(cx, name.toString(), fullName, &match))
    {
        JS_ClearPendingException(cx);
        return 0;
    }
    return match ? 1 : 0;
}

void StoreValueOfId(int32_t mode, int32_t id)
{
    JSContext* cx = Cx();
    if (!cx)
        return;
    JS::RootedValue v(cx);
    jsb::GetValue(id, &v);
    Store(mode, v);
}

void StoreInt32(int32_t mode, int32_t value)
{
    JSContext* cx = Cx();
    if (!cx)
        return;
    if (mode == 0)
    {
        if (Frame* frame = CurrentFrame())
            frame->vp[0].setInt32(value);
        return;
    }
    JS::RootedValue v(cx, JS::Int32Value(value));
    Store(mode, v);
}

void StoreDouble(int32_t mode, double value)
{
    JSContext* cx = Cx();
    if (!cx)
        return;
    JS::RootedValue v(cx, JS::CanonicalizedDoubleValue(value));
    Store(mode, v);
}

// The object a property call acts on: the id's object, else the global.
JSObject* TargetObject(int32_t id)
{
    // Id 0 names no value: the global, without a lookup.
    if (id == 0)
        return jsb::GlobalObject();
    JSContext* cx = Cx();
    JS::RootedValue v(cx);
    if (jsb::GetValue(id, &v) && v.isObject())
        return &v.toObject();
    return jsb::GlobalObject();
}

// Walks a dotted path from the global object; null when a step is not an
// object or the path is empty.
JSObject* ResolvePath(JSContext* cx, const char* classPath)
{
    if (!classPath || !*classPath)
        return nullptr;
    // Tokens are cut in the reused path buffer; consecutive dots give an
    // empty token and a trailing dot ends the path.
    std::string& path = T().path;
    path.assign(classPath);
    if (path.back() == '.')
        path.pop_back();
    for (char& c : path)
        if (c == '.')
            c = '\0';
    JS::RootedObject current(cx, jsb::GlobalObject());
    JS::RootedValue next(cx);
    size_t start = 0;
    for (;;)
    {
        const char* token = path.c_str() + start;
        size_t length = std::strlen(token);
        if (!JS_GetProperty(cx, current, token, &next))
        {
            JS_ClearPendingException(cx);
            return nullptr;
        }
        if (!next.isObject())
            return nullptr;
        current = &next.toObject();
        start += length + 1;
        if (start > path.size())
            break;
    }
    return current;
}

// A new object whose prototype is the class object's "ctor.prototype" when
// both exist as objects.
JSObject* NewObjectOfClass(JSContext* cx, const char* classPath)
{
    JS::RootedObject classObject(cx, ResolvePath(cx, classPath));
    if (!classObject)
        return nullptr;
    JS::RootedObject proto(cx);
    JS::RootedValue v(cx);
    if (JS_GetProperty(cx, classObject, "ctor", &v) && v.isObject())
    {
        JS::RootedObject ctor(cx, &v.toObject());
        if (JS_GetProperty(cx, ctor, "prototype", &v) && v.isObject())
            proto = &v.toObject();
    }
    JS_ClearPendingException(cx);
    return jsb::NewPlainObject(cx, proto);
}

void StoreVector(int32_t mode, const char* fullName, const float* components, int count)
{
    JSContext* cx = Cx();
    if (!cx)
        return;
    JS::RootedObject obj(cx, NewObjectOfClass(cx, fullName));
    if (!obj)
        return;
    static const char* const kNames[3] = {"x", "y", "z"};
    JS::RootedValue v(cx);
    for (int i = 0; i < count; ++i)
    {
        v.setDouble(static_cast<double>(components[i]));
        JS_SetProperty(cx, obj, kNames[i], v);
    }
    JSString* name = JS_NewStringCopyZ(cx, fullName);
    if (name)
    {
        v.setString(name);
        JS_SetProperty(cx, obj, "_fullname", v);
    }
    JS_ClearPendingException(cx);
    v.setObject(*obj);
    Store(mode, v);
}

bool RunScript(JSContext* cx, JS::HandleScript script)
{
    JS::RootedValue result(cx);
    jsb::NoteScriptRuns();
    const bool ran = JS_ExecuteScript(cx, script, &result);
    if (!ran)
        jsb::ReportPendingException(cx);
    // The promise reactions a script queued run once it has run to
    // completion, not while another script (one that required this one)
    // is still on the stack.
    if (!JS::DescribeScriptedCaller(cx))
        js::RunJobs(cx);
    return ran;
}

bool DispatchBool(const JS::Value& v)
{
    if (v.isBoolean())
        return v.toBoolean();
    if (v.isInt32())
        return v.toInt32() != 0;
    if (v.isDouble())
        return v.toDouble() != 0 && !std::isnan(v.toDouble());
    return !v.isNullOrUndefined();
}

// False, with the exception pending, when converting the value ran script
// code (valueOf, toString) that threw.
bool DispatchInt(JSContext* cx, const JS::CallArgs& args, unsigned i, int32_t& out)
{
    out = 0;
    if (i >= args.length())
        return true;
    if (args[i].isInt32())
    {
        out = args[i].toInt32();
        return true;
    }
    return JS::ToInt32(cx, args[i], &out);
}
} // namespace jsb_calls_detail

namespace jsb
{

void ResetTransferState()
{
    jsb_calls_detail::TransferState& t = jsb_calls_detail::T();
    // The argument table gives its room back with the session's tables: its
    // size counts against the heap bound, and the next session starts small.
    std::vector<int32_t>().swap(t.argIds);
    for (JS::Heap<JS::Value>& v : t.argValues)
        v = JS::UndefinedValue();
    std::vector<JS::Heap<JS::Value>>().swap(t.argValues);
    t.staged = JS::UndefinedValue();
    t.lastIndex = -1;
    t.tempIds.clear();
    t.frames.clear();
    t.argumentFault = kJsbFaultNone;
}

void FreeBufferPool()
{
    jsb_calls_detail::TransferState& t = jsb_calls_detail::T();
    for (jsb_calls_detail::ValueBuffer* buffer : t.freeBuffers)
        delete buffer;
    t.freeBuffers.clear();
}

void SetCallContext(JSContext* cx)
{
    jsb_calls_detail::T().cx = cx;
    // Keys of the previous engine's atoms are not this one's.
    jsb_calls_detail::T().vectorKeysMade = false;
    jsb_calls_detail::T().frames.reserve(16);
}

void ResetEntryAndResults()
{
    jsb_calls_detail::TransferState& t = jsb_calls_detail::T();
    t.entryFunctionId = 0;
    t.lastResultId = 0;
    t.lastResult = JS::UndefinedValue();
    t.savedId = 0;
}

void TraceTransferState(JSTracer* trc)
{
    jsb_calls_detail::TransferState& t = jsb_calls_detail::T();
    for (jsb_calls_detail::ValueBuffer* buffer : t.usedBuffers)
        for (JS::Value& v : buffer->values)
            JS::TraceRoot(trc, &v, "jsb argument");
    for (auto& [values, n] : t.largeBuffers)
        for (size_t i = 0; i < n; ++i)
            JS::TraceRoot(trc, &values[i], "jsb argument");
    // Barriered cells: a minor collection finds them through the store
    // buffer, a major one through this tracer.
    JS::TraceEdge(trc, &t.staged, "jsb staged argument");
    JS::TraceEdge(trc, &t.lastResult, "jsb call result");
    for (JS::Heap<JS::Value>& v : t.argValues)
        JS::TraceEdge(trc, &v, "jsb staged argument");
}

size_t ArgIdCapacity()
{
    return jsb_calls_detail::T().argIds.size();
}

JsbCsCallCallback& CsCallCallbackSlot()
{
    return jsb_calls_detail::T().csCall;
}

bool InCsCall()
{
    return !jsb_calls_detail::T().frames.empty();
}
} // namespace jsb

bool jsb_CsCall(JSContext* cx, unsigned argc, JS::Value* vp)
{
    using namespace jsb_calls_detail;
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t op = 0, classSlot = 0, memberIndex = 0;
    if (!DispatchInt(cx, args, 0, op) || !DispatchInt(cx, args, 1, classSlot) || !DispatchInt(cx, args, 2, memberIndex))
        return false;
    bool isStatic = argc > 3 && DispatchBool(args[3]);
    // The slot holds the callee until something is stored: a member that
    // stores nothing returns undefined.
    args.rval().setUndefined();
    TransferState& t = T();
    t.frames.push_back(Frame{vp, argc, 4});
    const int32_t outerFault = t.argumentFault;
    t.argumentFault = kJsbFaultNone;
    int32_t result = 0;
    if (t.csCall)
    {
        try
        {
            result = t.csCall(op, classSlot, memberIndex, isStatic, static_cast<int32_t>(argc) - 4);
        }
        catch (...)
        {
            ErrorString("The CS.Call dispatcher raised an exception.");
            result = 0;
        }
    }
    for (int32_t id : t.tempIds)
        jsb::RemoveValue(id, false);
    t.tempIds.clear();
    t.frames.pop_back();
    t.argumentFault = outerFault;
    // An exception a read left pending reaches the script even when the
    // managed side went on.
    return result == 1 && !JS_IsExceptionPending(cx);
}

extern "C"
{
    void jsb_NoteArgumentFault(int32_t fault)
    {
        jsb_calls_detail::NoteFault(fault);
    }

    int32_t jsb_TakeArgumentFault()
    {
        const int32_t fault = jsb_calls_detail::T().argumentFault;
        jsb_calls_detail::T().argumentFault = kJsbFaultNone;
        return fault;
    }

    int32_t jsb_GetArgIndex()
    {
        auto* frame = jsb_calls_detail::CurrentFrame();
        return frame ? frame->index : 0;
    }

    void jsb_SetArgIndex(int32_t index)
    {
        auto* frame = jsb_calls_detail::CurrentFrame();
        if (frame && index >= 0 && static_cast<uint32_t>(index) < frame->argc)
            frame->index = index;
    }

    int32_t jsb_IncArgIndex()
    {
        auto* frame = jsb_calls_detail::CurrentFrame();
        return frame ? frame->index++ : 0;
    }

    int32_t jsb_GetValueType(int32_t mode)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx)
            return 0;
        JS::RootedValue v(cx);
        jsb_calls_detail::Fetch(mode, false, &v);
        int32_t mask = 0;
        if (v.isUndefined())
            mask |= 1;
        if (v.isNull())
            mask |= 2;
        if (v.isInt32())
            mask |= 4 | 64;
        if (v.isDouble())
            mask |= 8 | 64;
        if (v.isBoolean())
            mask |= 16;
        if (v.isString())
            mask |= 32;
        if (v.isObject())
            mask |= 128;
        return mask;
    }

    uint16_t jsb_GetChar(int32_t mode)
    {
        return static_cast<uint16_t>(jsb_calls_detail::ReadInt32(mode));
    }

    int8_t jsb_GetSByte(int32_t mode)
    {
        return static_cast<int8_t>(jsb_calls_detail::ReadInt32(mode));
    }

    uint8_t jsb_GetByte(int32_t mode)
    {
        return static_cast<uint8_t>(jsb_calls_detail::ReadInt32(mode));
    }

    int16_t jsb_GetInt16(int32_t mode)
    {
        return static_cast<int16_t>(jsb_calls_detail::ReadInt32(mode));
    }

    uint16_t jsb_GetUInt16(int32_t mode)
    {
        return static_cast<uint16_t>(jsb_calls_detail::ReadInt32(mode));
    }

    int32_t jsb_GetInt32(int32_t mode)
    {
        return jsb_calls_detail::ReadInt32(mode);
    }

    uint32_t jsb_GetUInt32(int32_t mode)
    {
        auto n = jsb_calls_detail::ReadNumber(mode);
        return n.isInt ? static_cast<uint32_t>(n.i) : jsb_calls_detail::Saturate<uint32_t>(n.d);
    }

    int64_t jsb_GetInt64(int32_t mode)
    {
        auto n = jsb_calls_detail::ReadNumber(mode);
        return n.isInt ? static_cast<int64_t>(n.i) : jsb_calls_detail::Saturate<int64_t>(n.d);
    }

    uint64_t jsb_GetUInt64(int32_t mode)
    {
        auto n = jsb_calls_detail::ReadNumber(mode);
        return n.isInt ? static_cast<uint64_t>(static_cast<int64_t>(n.i)) : jsb_calls_detail::Saturate<uint64_t>(n.d);
    }

    int32_t jsb_GetEnum(int32_t mode)
    {
        return jsb_calls_detail::ReadInt32(mode);
    }

    float jsb_GetSingle(int32_t mode)
    {
        auto n = jsb_calls_detail::ReadNumber(mode);
        return n.isInt ? static_cast<float>(n.i) : static_cast<float>(n.d);
    }

    double jsb_GetDouble(int32_t mode)
    {
        return jsb_calls_detail::ReadNumber(mode).d;
    }

    int64_t jsb_GetIntPtr(int32_t mode)
    {
        return jsb_GetInt64(mode);
    }

    int32_t jsb_GetBoolean(int32_t mode)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx)
            return 0;
        JS::RootedValue v(cx);
        jsb_calls_detail::Fetch(mode, true, &v);
        return jsb_calls_detail::DispatchBool(v) ? 1 : 0;
    }

    const char* jsb_GetString(int32_t mode)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx)
            return jsb_calls_detail::StringOf(cx, JS::UndefinedHandleValue, mode);
        JS::RootedValue v(cx);
        jsb_calls_detail::Fetch(mode, true, &v);
        return jsb_calls_detail::StringOf(cx, v, mode);
    }

    const char* jsb_GetTypeName(int32_t mode)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx)
            return jsb_calls_detail::StringOf(cx, JS::UndefinedHandleValue, mode);
        JS::RootedValue v(cx);
        jsb_calls_detail::Fetch(mode, true, &v);
        // A bound class names its managed class on its own prototype; a
        // script class deriving from one inherits that name, so only an own
        // one counts.
        if (v.isObject() && JS_ObjectIsFunction(&v.toObject()))
        {
            JS::RootedObject klass(cx, &v.toObject());
            JS::RootedValue prototype(cx);
            bool named = false;
            if (!JS_GetProperty(cx, klass, "prototype", &prototype))
                jsb_calls_detail::KeepPendingForScript(cx);
            else if (prototype.isObject())
            {
                JS::RootedObject proto(cx, &prototype.toObject());
                JS::RootedValue name(cx);
                if (!JS_HasOwnProperty(cx, proto, "_fullname", &named) ||
                    (named && !JS_GetProperty(cx, proto, "_fullname", &name)))
                {
                    jsb_calls_detail::KeepPendingForScript(cx);
                    named = false;
                }
                if (named && name.isString())
                    v.set(name);
            }
        }
        return jsb_calls_detail::StringOf(cx, v, mode);
    }

    void jsb_GetVector2(int32_t mode)
    {
        jsb_calls_detail::FetchVector(mode, 2);
    }

    void jsb_GetVector3(int32_t mode)
    {
        jsb_calls_detail::FetchVector(mode, 3);
    }

    float jsb_GetVectorX()
    {
        return jsb_calls_detail::T().vector[0];
    }

    float jsb_GetVectorY()
    {
        return jsb_calls_detail::T().vector[1];
    }

    float jsb_GetVectorZ()
    {
        return jsb_calls_detail::T().vector[2];
    }

    int32_t jsb_IsVector2(int32_t mode)
    {
        return jsb_calls_detail::IsVector(mode, "DazazEngine.Vector2");
    }

    int32_t jsb_IsVector3(int32_t mode)
    {
        return jsb_calls_detail::IsVector(mode, "DazazEngine.Vector3");
    }

    int32_t jsb_IsFunction(int32_t mode)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx)
            return 0;
        JS::RootedValue v(cx);
        jsb_calls_detail::Fetch(mode, false, &v);
        return v.isObject() && JS_ObjectIsFunction(&v.toObject()) ? 1 : 0;
    }

    int32_t jsb_GetObjectId(int32_t mode)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx)
            return 0;
        JS::RootedValue v(cx);
        jsb_calls_detail::Fetch(mode, true, &v);
        if (!v.isObject())
            return 0;
        int32_t id = jsb::AddValue(v);
        jsb_calls_detail::T().tempIds.push_back(id);
        return id;
    }

    int32_t jsb_GetFunctionId(int32_t mode)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx)
            return 0;
        JS::RootedValue v(cx);
        jsb_calls_detail::Fetch(mode, true, &v);
        JSFunction* fun = JS_ValueToFunction(cx, v);
        if (!fun)
        {
            jsb::ReportPendingException(cx);
            return 0;
        }
        return jsb::AddValue(JS::ObjectValue(*JS_GetFunctionObject(fun)));
    }

    void jsb_SetUndefined(int32_t mode)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx)
            return;
        JS::RootedValue v(cx);
        jsb_calls_detail::Store(mode, v);
    }

    // A char crosses as its whole UTF-16 code unit.
    void jsb_SetChar(int32_t mode, uint16_t value)
    {
        jsb_calls_detail::StoreInt32(mode, value);
    }

    void jsb_SetSByte(int32_t mode, int8_t value)
    {
        jsb_calls_detail::StoreInt32(mode, value);
    }

    void jsb_SetByte(int32_t mode, uint8_t value)
    {
        jsb_calls_detail::StoreInt32(mode, value);
    }

    void jsb_SetInt16(int32_t mode, int16_t value)
    {
        jsb_calls_detail::StoreInt32(mode, value);
    }

    void jsb_SetUInt16(int32_t mode, uint16_t value)
    {
        jsb_calls_detail::StoreInt32(mode, value);
    }

    void jsb_SetInt32(int32_t mode, int32_t value)
    {
        jsb_calls_detail::StoreInt32(mode, value);
    }

    void jsb_SetUInt32(int32_t mode, uint32_t value)
    {
        jsb_calls_detail::StoreInt32(mode, static_cast<int32_t>(value));
    }

    void jsb_SetInt64(int32_t mode, int64_t value)
    {
        jsb_calls_detail::StoreDouble(mode, static_cast<double>(value));
    }

    void jsb_SetUInt64(int32_t mode, uint64_t value)
    {
        jsb_calls_detail::StoreDouble(mode, static_cast<double>(value));
    }

    void jsb_SetEnum(int32_t mode, int32_t value)
    {
        jsb_calls_detail::StoreInt32(mode, value);
    }

    void jsb_SetSingle(int32_t mode, float value)
    {
        jsb_calls_detail::StoreDouble(mode, static_cast<double>(value));
    }

    void jsb_SetDouble(int32_t mode, double value)
    {
        jsb_calls_detail::StoreDouble(mode, value);
    }

    void jsb_SetIntPtr(int32_t mode, int64_t value)
    {
        jsb_calls_detail::StoreDouble(mode, static_cast<double>(value));
    }

    void jsb_SetBoolean(int32_t mode, int32_t value)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx)
            return;
        JS::RootedValue v(cx, JS::BooleanValue(value == 1));
        jsb_calls_detail::Store(mode, v);
    }

    void jsb_SetString(int32_t mode, const char16_t* value, int32_t length)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx)
            return;
        JS::RootedValue v(cx);
        // The length travels with the characters: a managed string may hold
        // U+0000, and its tail belongs to the text.
        if (value && length >= 0)
        {
            JSString* str = JS_NewUCStringCopyN(cx, value, static_cast<size_t>(length));
            if (!str)
            {
                jsb::ReportPendingException(cx);
                return;
            }
            v.setString(str);
        }
        jsb_calls_detail::Store(mode, v);
    }

    void jsb_SetVector2(int32_t mode, float x, float y)
    {
        const float components[2] = {x, y};
        jsb_calls_detail::StoreVector(mode, "DazazEngine.Vector2", components, 2);
    }

    void jsb_SetVector3(int32_t mode, float x, float y, float z)
    {
        const float components[3] = {x, y, z};
        jsb_calls_detail::StoreVector(mode, "DazazEngine.Vector3", components, 3);
    }

    void jsb_SetObject(int32_t mode, int32_t id)
    {
        jsb_calls_detail::StoreValueOfId(mode, id);
    }

    void jsb_SetFunction(int32_t mode, int32_t id)
    {
        jsb_calls_detail::StoreValueOfId(mode, id);
    }

    void jsb_SetArray(int32_t mode, int32_t count, int32_t release)
    {
        using namespace jsb_calls_detail;
        JSContext* cx = Cx();
        if (!cx)
            return;
        TransferState& t = T();
        // An array is made whole or not at all: a cut one loses data with
        // nothing to show for it.
        if (count < 0 || (count > static_cast<int32_t>(kPooledValues) && count > static_cast<int32_t>(t.argIds.size())))
        {
            char text[160];
            std::snprintf(text, sizeof(text),
                          "An array of %d elements was asked for with %zu argument ids held: none was made.", count,
                          t.argIds.size());
            LogMessage(text, 0, "", 0, kLogModeError, 0);
            if (release == 1)
                ReleaseArgIds();
            t.lastIndex = -1;
            JS::RootedValue none(cx);
            Store(mode, none);
            return;
        }
        JS::RootedObject array(cx, JS::NewArrayObject(cx, static_cast<size_t>(count)));
        if (!array)
        {
            jsb::ReportPendingException(cx);
            return;
        }
        JS::RootedValue element(cx);
        for (int32_t i = 0; i < count; ++i)
        {
            ArgValue(i, &element);
            if (!JS_SetElement(cx, array, static_cast<uint32_t>(i), element))
                jsb::ReportPendingException(cx);
        }
        if (release == 1)
            ReleaseArgIds();
        t.lastIndex = -1;
        JS::RootedValue v(cx, JS::ObjectValue(*array));
        Store(mode, v);
    }

    int32_t jsb_SetPrimitiveArray(int32_t mode, int32_t kind, const void* data, int32_t count)
    {
        using namespace jsb_calls_detail;
        JSContext* cx = Cx();
        // Without an engine there is nothing to store to, as for the other
        // setters; that is no refusal.
        if (!cx)
            return 1;
        if (count < 0 || (count > 0 && data == nullptr))
            return 0;
        // An array that cannot fit under the heap's bound is refused before
        // anything is allocated for it (the caller names the member and the
        // size): made anyway, it would end the script's call as out of
        // memory at its next allocation. Small arrays are not counted.
        static_assert(jsb::ScriptArrayBytes(1) == sizeof(JS::Value));
        constexpr int32_t kCountedFrom = 1 << 16;
        if (count >= kCountedFrom && !jsb::HeapHasRoomFor(jsb::ScriptArrayBytes(uint64_t(count))))
            return 0;
        // The elements are numbers and booleans, no cells: a plain buffer
        // holds them while the array is made from it.
        std::unique_ptr<JS::Value[]> values(new (std::nothrow) JS::Value[static_cast<size_t>(count)]);
        if (!values)
            return 0;
        JS::Value* out = values.get();
        switch (kind)
        {
        case kJsbPrimitiveBool:
            NumbersToValues<bool>(data, count, out);
            break;
        case kJsbPrimitiveChar:
            NumbersToValues<uint16_t>(data, count, out);
            break;
        case kJsbPrimitiveSByte:
            NumbersToValues<int8_t>(data, count, out);
            break;
        case kJsbPrimitiveByte:
            NumbersToValues<uint8_t>(data, count, out);
            break;
        case kJsbPrimitiveInt16:
            NumbersToValues<int16_t>(data, count, out);
            break;
        case kJsbPrimitiveUInt16:
            NumbersToValues<uint16_t>(data, count, out);
            break;
        case kJsbPrimitiveInt32:
            NumbersToValues<int32_t>(data, count, out);
            break;
        case kJsbPrimitiveUInt32:
            NumbersToValues<uint32_t>(data, count, out);
            break;
        case kJsbPrimitiveInt64:
            NumbersToValues<int64_t>(data, count, out);
            break;
        case kJsbPrimitiveUInt64:
            NumbersToValues<uint64_t>(data, count, out);
            break;
        case kJsbPrimitiveSingle:
            NumbersToValues<float>(data, count, out);
            break;
        case kJsbPrimitiveDouble:
            NumbersToValues<double>(data, count, out);
            break;
        default:
            return 0;
        }
        JS::RootedObject array(cx, JS::NewArrayObject(cx, JS::HandleValueArray::fromMarkedLocation(
                                                              static_cast<size_t>(count), values.get())));
        if (!array)
        {
            // The caller names the member and the size; the engine's own
            // out-of-memory report would be a second line.
            JS_ClearPendingException(cx);
            return 0;
        }
        JS::RootedValue v(cx, JS::ObjectValue(*array));
        Store(mode, v);
        return 1;
    }

    const char* jsb_GetNativeArgString(JS::Value* vp, int32_t index)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx || !jsb::NativeArgumentInRange(vp, index))
            return nullptr;
        JS::Value v = vp[2 + index];
        if (!v.isString())
            return nullptr;
        return jsb_calls_detail::ToScratch(cx, v.toString(), 0);
    }

    void jsb_SetNativeReturnBool(JS::Value* vp, int32_t value)
    {
        if (vp)
            vp[0].setBoolean(value == 1);
    }

    void jsb_GetProperty(int32_t objectId, const char* name)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx || !name)
            return;
        JS::RootedObject target(cx, jsb_calls_detail::TargetObject(objectId));
        JS::RootedValue v(cx);
        if (!JS_GetProperty(cx, target, name, &v))
        {
            jsb::ReportPendingException(cx);
            return;
        }
        jsb_calls_detail::T().savedId = jsb::AddValue(v);
    }

    int32_t jsb_SetProperty(int32_t objectId, const char* name, int32_t valueId)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx || !name)
            return 0;
        JS::RootedValue v(cx);
        if (!jsb::GetValue(valueId, &v))
            return 0;
        JS::RootedObject target(cx, jsb_calls_detail::TargetObject(objectId));
        if (!JS_SetProperty(cx, target, name, v))
        {
            jsb::ReportPendingException(cx);
            return 0;
        }
        return 1;
    }

    int32_t jsb_DefineName(int32_t objectId, const char* key, const char* text)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx || objectId == 0 || !key || !text)
            return 0;
        JS::RootedValue target(cx);
        if (!jsb::GetValue(objectId, &target) || !target.isObject())
            return 0;
        JS::RootedObject obj(cx, &target.toObject());
        JSString* str = JS_NewStringCopyUTF8Z(cx, JS::ConstUTF8CharsZ(text, std::strlen(text)));
        if (!str)
        {
            jsb::ReportPendingException(cx);
            return 0;
        }
        JS::RootedValue v(cx, JS::StringValue(str));
        // Read-only and not enumerated: a mark of the binding, not a field.
        if (!JS_DefineProperty(cx, obj, key, v, JSPROP_READONLY | JSPROP_PERMANENT))
        {
            jsb::ReportPendingException(cx);
            return 0;
        }
        return 1;
    }

    void jsb_GetElement(int32_t arrayId, int32_t index)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx || index < 0)
            return;
        JS::RootedValue array(cx);
        if (!jsb::GetValue(arrayId, &array) || !array.isObject())
            return;
        JS::RootedObject obj(cx, &array.toObject());
        JS::RootedValue v(cx);
        if (!JS_GetElement(cx, obj, static_cast<uint32_t>(index), &v))
        {
            jsb_calls_detail::KeepPendingForScript(cx);
            return;
        }
        jsb_calls_detail::T().savedId = jsb::AddValue(v);
    }

    int32_t jsb_GetArrayLength(int32_t arrayId)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx)
            return 0;
        JS::RootedValue array(cx);
        if (!jsb::GetValue(arrayId, &array) || !array.isObject())
            return 0;
        JS::RootedObject obj(cx, &array.toObject());
        uint32_t length = 0;
        if (!JS::GetArrayLength(cx, obj, &length))
        {
            jsb_calls_detail::KeepPendingForScript(cx);
            return 0;
        }
        return static_cast<int32_t>(std::min<uint32_t>(length, INT32_MAX));
    }

    int32_t jsb_GetFunctionProperty(int32_t objectId, const char* name)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx || !name)
            return 0;
        JS::RootedObject target(cx, jsb_calls_detail::TargetObject(objectId));
        JS::RootedValue v(cx);
        if (!JS_GetProperty(cx, target, name, &v))
        {
            jsb::ReportPendingException(cx);
            return 0;
        }
        if (!v.isObject() || !JS_ObjectIsFunction(&v.toObject()))
            return 0;
        return jsb::AddValue(v);
    }

    void jsb_PushArgId(int32_t index)
    {
        auto& t = jsb_calls_detail::T();
        if (index < 0 || index >= jsb_calls_detail::kMaxArgIds)
        {
            LogMessage("jsb_PushArgId: argument index out of range.", 0, "", 0, kLogModeError, 0);
            return;
        }
        if (static_cast<size_t>(index) >= t.argIds.size())
        {
            size_t capacity = t.argIds.empty() ? 8 : t.argIds.size();
            while (capacity <= static_cast<size_t>(index))
                capacity *= 2;
            // The slots a managed array's length asks for may not be had:
            // the push is refused, and the array it was for is not made.
            try
            {
                t.argValues.resize(capacity);
                t.argIds.resize(capacity, 0);
            }
            catch (const std::bad_alloc&)
            {
                t.argValues.resize(t.argIds.size());
                char text[128];
                std::snprintf(text, sizeof(text), "jsb_PushArgId: no memory for %zu argument ids.", capacity);
                LogMessage(text, 0, "", 0, kLogModeError, 0);
                return;
            }
        }
        t.argIds[index] = t.savedId;
        if (t.savedId == jsb_calls_detail::kStagedId)
            jsb::WriteHeld(t.argValues[index], jsb::ReadHeld(t.staged));
        t.lastIndex = index;
    }

    int32_t jsb_FindEntryFunction()
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx)
            return 0;
        JS::RootedObject cs(cx, jsb::CsObject());
        if (!cs)
            return 0;
        JS::RootedValue v(cx);
        if (!JS_GetProperty(cx, cs, "jsFunctionEntry", &v))
        {
            jsb::ReportPendingException(cx);
            return 0;
        }
        if (!v.isObject() || !JS_ObjectIsFunction(&v.toObject()))
            return 0;
        jsb_calls_detail::T().entryFunctionId = jsb::AddValue(v);
        return 1;
    }

    int32_t jsb_CallFunction(int32_t thisId, int32_t functionId, int32_t argc)
    {
        using namespace jsb_calls_detail;
        TransferState& t = T();
        JSContext* cx = Cx();
        if (!cx)
            return 0;
        JS::RootedValue rval(cx);
        if (!CallPushed(thisId, functionId, argc, &rval))
            return 0;
        t.lastResultId = jsb::AddValue(rval);
        return t.lastResultId;
    }

    int32_t jsb_InvokeFunction(int32_t thisId, int32_t functionId, int32_t argc)
    {
        using namespace jsb_calls_detail;
        JSContext* cx = Cx();
        if (!cx)
            return 0;
        JS::RootedValue rval(cx);
        if (!CallPushed(thisId, functionId, argc, &rval))
            return 0;
        jsb::WriteHeld(T().lastResult, rval);
        T().lastResultId = kSlotId;
        return 1;
    }
}

namespace jsb_calls_detail
{
// Calls the function; the previous call's result is released and the new one
// handed back in rval, for the caller to keep in the table or the slot.
bool CallPushed(int32_t thisId, int32_t functionId, int32_t argc, JS::MutableHandleValue rval)
{
    JSContext* cx = Cx();
    if (!cx)
        return false;
    TransferState& t = T();
    JS::RootedObject self(cx, TargetObject(thisId));
    JS::RootedValue f(cx);
    if (!jsb::GetValue(functionId, &f))
        return false;
    // The arguments come from the argument-id array: more than it can hold
    // (and more than a pooled buffer) was never pushed.
    if (argc < 0 || (argc > static_cast<int32_t>(kPooledValues) && argc > static_cast<int32_t>(t.argIds.size())))
    {
        LogMessage("A script call was asked for more arguments than were pushed.", 0, "", 0, kLogModeError, 0);
        return false;
    }
    mozilla::Maybe<JS::RootedValue> entry;
    bool viaEntry = false;
    if (t.entryFunctionId > 0)
    {
        entry.emplace(cx);
        viaEntry = jsb::GetValue(t.entryFunctionId, &entry.ref());
    }
    size_t n = static_cast<size_t>(argc) + (viaEntry ? 2 : 0);
    // Short argument lists live on the stack, rooted as the call's own (the
    // shortest, the common case, in an array of their size, as each slot is
    // cleared when rooted); longer ones in a traced buffer.
    mozilla::Maybe<JS::RootedValueArray<kShortValues>> shortLocal;
    mozilla::Maybe<JS::RootedValueArray<kPooledValues>> local;
    JS::Value* values = nullptr;
    if (n > kPooledValues)
        values = TakeBuffer(n);
    else if (n > kShortValues)
    {
        local.emplace(cx);
        values = local->get().elements;
    }
    else if (n > 0)
    {
        shortLocal.emplace(cx);
        values = shortLocal->get().elements;
    }
    size_t first = viaEntry ? 2 : 0;
    if (viaEntry)
    {
        values[0].setObject(*self);
        values[1] = f;
    }
    // The values are rooted where they are: read straight into them.
    for (int32_t i = 0; i < argc; ++i)
        ArgValue(i, JS::MutableHandleValue::fromMarkedLocation(&values[first + i]));
    if (t.lastIndex >= 0)
        ReleaseArgIds();
    bool ok = false;
    if (!jsb::ScriptCallsAllowed(cx))
        rval.setUndefined();
    else if (viaEntry)
    {
        JS::RootedObject cs(cx, jsb::CsObject());
        ok = JS_CallFunctionValue(cx, cs, *entry, JS::HandleValueArray::fromMarkedLocation(n, values), rval);
    }
    else if (n == 0)
        ok = JS_CallFunctionValue(cx, self, f, JS::HandleValueArray::empty(), rval);
    else
        ok = JS_CallFunctionValue(cx, self, f, JS::HandleValueArray::fromMarkedLocation(n, values), rval);
    if (!ok)
    {
        jsb::ReportPendingException(cx);
        rval.setUndefined();
    }
    if (n > kPooledValues)
        ReturnBuffer(values, n);
    if (t.lastIndex >= 0)
        ReleaseArgIds();
    if (t.lastResultId > 0)
        jsb::RemoveValue(t.lastResultId, false);
    t.lastResultId = 0;
    // A cell an earlier call left in the result slot goes. A number or
    // boolean there is left alone: with the id reset it is not read again,
    // and each write of a traced value runs the engine's barrier.
    if (t.lastResult.unbarrieredGet().isGCThing())
        t.lastResult = JS::UndefinedValue();
    return true;
}
} // namespace jsb_calls_detail

extern "C"
{

    int32_t jsb_CreateJsObjectViaCtor(const char* className)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx || !className)
            return 0;
        JS::RootedObject global(cx, jsb::GlobalObject());
        JSString* name = JS_NewStringCopyUTF8Z(cx, JS::ConstUTF8CharsZ(className, std::strlen(className)));
        if (!name)
        {
            jsb::ReportPendingException(cx);
            return 0;
        }
        // Without the scripts' constructor hook (the script defining it did
        // not load) there is nothing to call: calling it anyway only adds a
        // TypeError with no file for every component.
        JS::RootedValue hook(cx);
        if (!JS_GetProperty(cx, global, "jsb_CallObjectCtor", &hook))
        {
            jsb::ReportPendingException(cx);
            return 0;
        }
        if (!hook.isObject() || !JS::IsCallable(&hook.toObject()))
            return 0;
        JS::RootedValueArray<1> args(cx);
        args[0].setString(name);
        JS::RootedValue rval(cx);
        jsb::NoteScriptRuns();
        if (!JS_CallFunctionValue(cx, global, hook, args, &rval))
        {
            jsb::ReportPendingException(cx);
            return 0;
        }
        return rval.isObject() ? jsb::AddValue(rval) : 0;
    }

    int32_t jsb_CreateJsObject(const char* classPath)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx)
            return 0;
        JS::RootedObject obj(cx, jsb_calls_detail::NewObjectOfClass(cx, classPath));
        if (!obj)
            return 0;
        int32_t id = jsb::AddValue(JS::ObjectValue(*obj));
        jsb_AttachFinalizer(id);
        return id;
    }

    int32_t jsb_EvaluateScript(const char* bytes, int32_t length, const char* fileName)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx || !bytes || length < 0)
            return 0;
        JS::CompileOptions options(cx);
        options.setFileAndLine(fileName ? fileName : "", 1);
        // The same bytes compiled ahead under the same name make the same
        // script; whatever fails in decoding it is left to the compile below.
        JS::TranscodeBuffer ahead;
        if (jsb::TakeCompiledAhead(fileName ? fileName : "", bytes, static_cast<size_t>(length), ahead))
        {
            JS::DecodeOptions decodeOptions(options);
            JS::Stencil* raw = nullptr;
            JS::TranscodeResult decoded =
                JS::DecodeStencil(cx, decodeOptions, JS::TranscodeRange(ahead.begin(), ahead.length()), &raw);
            RefPtr<JS::Stencil> stencil = already_AddRefed<JS::Stencil>(raw);
            if (decoded == JS::TranscodeResult::Ok && stencil)
            {
                JS::InstantiateOptions instantiateOptions(options);
                JS::RootedScript script(cx, JS::InstantiateGlobalStencil(cx, instantiateOptions, stencil));
                if (script)
                    return jsb_calls_detail::RunScript(cx, script) ? 1 : 0;
            }
            JS_ClearPendingException(cx);
        }
        JS::SourceText<mozilla::Utf8Unit> source;
        if (!source.init(cx, bytes, static_cast<size_t>(length), JS::SourceOwnership::Borrowed))
        {
            jsb::ReportPendingException(cx);
            return 0;
        }
        JS::RootedScript script(cx, JS::Compile(cx, options, source));
        if (!script)
        {
            jsb::ReportPendingException(cx);
            return 0;
        }
        return jsb_calls_detail::RunScript(cx, script) ? 1 : 0;
    }

    int32_t jsb_ExecuteBytecode(const uint8_t* bytes, int32_t length, const char* fileName)
    {
        JSContext* cx = jsb_calls_detail::Cx();
        if (!cx || !bytes || length <= 0)
        {
            ErrorString("A precompiled script was empty.");
            return 0;
        }
        // Decided by origin: the engine's decoder is not made for damaged
        // input, and no check of the bytes can prove its bytecode sound, so
        // only a form this build signed is read at all.
        // The signature also covers the name of the script the form was made
        // for: a form under another script's name is refused as well.
        const size_t engineBytes =
            jsb::ScriptFormEngineBytes(bytes, codesign::SignedBodyLength(bytes, static_cast<size_t>(length)), fileName);
        if (engineBytes == 0)
        {
            std::string message = std::string("The precompiled script '") + (fileName ? fileName : "") +
                                  "' was refused: it does not carry this build's signature.";
            ErrorString(message.c_str());
            return 0;
        }
        // The stencil reads the bytes where they are instead of copying them
        // (two megabytes for the glue, freed again right after): it is
        // instantiated once and released below, while the caller still
        // holds the bytes; what instantiation makes keeps nothing of them.
        JS::DecodeOptions decodeOptions;
        decodeOptions.borrowBuffer = true;
        JS::Stencil* raw = nullptr;
        JS::TranscodeResult result =
            JS::DecodeStencil(cx, decodeOptions, JS::TranscodeRange(const_cast<uint8_t*>(bytes), engineBytes), &raw);
        RefPtr<JS::Stencil> stencil = already_AddRefed<JS::Stencil>(raw);
        if (result != JS::TranscodeResult::Ok || !stencil)
        {
            JS_ClearPendingException(cx);
            std::string message =
                std::string("The precompiled script '") + (fileName ? fileName : "") +
                (result == JS::TranscodeResult::Failure_BadBuildId ? "' was made by another engine build."
                                                                   : "' could not be decoded (damaged or truncated).");
            ErrorString(message.c_str());
            return 0;
        }
        JS::InstantiateOptions instantiateOptions;
        JS::RootedScript script(cx, JS::InstantiateGlobalStencil(cx, instantiateOptions, stencil));
        if (!script)
        {
            jsb::ReportPendingException(cx);
            return 0;
        }
        return jsb_calls_detail::RunScript(cx, script) ? 1 : 0;
    }
}
