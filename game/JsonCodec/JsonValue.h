/*
 * Models JSON as a tree of nodes that carry their kind at run time, for code that reads or builds
 * documents without fixed types. Code that works on trees in general holds a JsonValueAccess
 * pointer and calls through its slots; EmitTree takes such a pointer together with a JsonEmitter.
 * JsonValue is the node that stores data: its kind says how the payload is to be read, and its
 * object, array, list and dictionary methods are views of that one payload. JsonValueSink answers
 * a similar set of calls with neutral results and stores nothing. Neither node type derives from
 * JsonValueAccess in C++, so C++ overriding plays no part in that dispatch.
 */
#pragma once

#include <cstdint>

#include "game/JsonCodec/JsonEmitter.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/NonGeneric.h"
#include "platform/ro2ded/System/Decimal.h"
#include "platform/ro2ded/System/String.h"

// KindNone is zero, so a value-initialised kind means a node that has not become anything yet.
// Integers and reals are separate kinds, so 1 and 1.0 can be told apart in a tree.
enum class JsonValueKind : int32_t
{
    KindNone = 0,
    KindObject = 1,
    KindArray = 2,
    KindString = 3,
    KindInteger = 4,
    KindReal = 5,
    KindBoolean = 6,
};
// An enum can have no static member function, so its registration is a free function, while the
// structs below carry theirs as DefineClass members.
void DefineClass(ro2ded::ClassBuilder<JsonValueKind>& c);

// How the mapper builds and writes trees without knowing the node class.
struct JsonValueAccess : System::Object
{
    // The slots are static: an operation has one slot for the whole program and takes no space in
    // a node. A wrapper such as Kind() passes this to its slot, which finds the implementation for
    // that object. A new operation needs both a slot here and a wrapper with the same signature
    // below.
    static inline ro2ded::VirtualSlot<bool()> HoldsObjectSlot;
    static inline ro2ded::VirtualSlot<bool()> HoldsArraySlot;
    static inline ro2ded::VirtualSlot<bool()> HoldsStringSlot;
    static inline ro2ded::VirtualSlot<bool()> HoldsIntegerSlot;
    static inline ro2ded::VirtualSlot<bool()> HoldsRealSlot;
    static inline ro2ded::VirtualSlot<bool()> HoldsBooleanSlot;
    static inline ro2ded::VirtualSlot<JsonValueKind()> KindSlot;
    static inline ro2ded::VirtualSlot<System::String*()> ReadStringSlot;
    static inline ro2ded::VirtualSlot<int64_t()> ReadIntegerSlot;
    static inline ro2ded::VirtualSlot<double()> ReadRealSlot;
    static inline ro2ded::VirtualSlot<bool()> ReadBooleanSlot;
    static inline ro2ded::VirtualSlot<void(JsonValueKind)> SetKindSlot;
    static inline ro2ded::VirtualSlot<void(System::String*)> AssignStringSlot;
    static inline ro2ded::VirtualSlot<void(int64_t)> AssignIntegerSlot;
    static inline ro2ded::VirtualSlot<void(double)> AssignRealSlot;
    static inline ro2ded::VirtualSlot<void(bool)> AssignBooleanSlot;
    static inline ro2ded::VirtualSlot<System::String*()> ToTextSlot;
    static inline ro2ded::VirtualSlot<void(JsonEmitter*)> EmitToSlot;

    bool HoldsObject() { return HoldsObjectSlot(this); }
    bool HoldsArray() { return HoldsArraySlot(this); }
    bool HoldsString() { return HoldsStringSlot(this); }
    bool HoldsInteger() { return HoldsIntegerSlot(this); }
    bool HoldsReal() { return HoldsRealSlot(this); }
    bool HoldsBoolean() { return HoldsBooleanSlot(this); }
    JsonValueKind Kind() { return KindSlot(this); }
    System::String* ReadString() { return ReadStringSlot(this); }
    int64_t ReadInteger() { return ReadIntegerSlot(this); }
    double ReadReal() { return ReadRealSlot(this); }
    bool ReadBoolean() { return ReadBooleanSlot(this); }
    void SetKind(JsonValueKind kind) { SetKindSlot(this, kind); }
    void AssignString(System::String* text) { AssignStringSlot(this, text); }
    // Narrower integers widen on the way in, so one integer setter is enough. A uint64_t above the
    // int64_t maximum arrives as a negative number.
    void AssignInteger(int64_t value) { AssignIntegerSlot(this, value); }
    void AssignReal(double value) { AssignRealSlot(this, value); }
    void AssignBoolean(bool value) { AssignBooleanSlot(this, value); }
    System::String* ToText() { return ToTextSlot(this); }
    void EmitTo(JsonEmitter* emitter) { EmitToSlot(this, emitter); }

    static void DefineClass(ro2ded::ClassBuilder<JsonValueAccess>& c);
};

// Declared ahead because the aliases name JsonValue pointers, while the struct itself uses the
// aliases in its members.
struct JsonValue;
using JsonValueMap = System::Collections::Generic::Dictionary<System::String*, JsonValue*>;
using JsonValueList = System::Collections::Generic::List<JsonValue*>;
using JsonValueEntry = System::Collections::Generic::KeyValuePair<System::String*, JsonValue*>;
using JsonValueEntries = System::Collections::Generic::List<JsonValueEntry>;

// A dynamic JSON tree node: nothing yet, an object (insertion order kept),
// an array, a string, a 64-bit integer, a double or a boolean. A fresh node
// becomes an object or an array on its first use as one.
struct JsonValue : System::Object
{
    // Typed as plain Object, so kind has to be known before this is cast. The node has no separate
    // field for a number or a boolean; one kept here has to be boxed.
    System::Object* value = nullptr;
    System::String* cachedText = nullptr;
    // Has to agree with what the payload really is, since the Holds* tests look at this field
    // alone.
    JsonValueKind kind = JsonValueKind::KindNone;
    // A Dictionary promises no order of its own, so the order of an object's members needs this
    // separate list. It starts null, as a node has no members until it becomes an object.
    JsonValueEntries* entries = nullptr;

    JsonValue() = default;
    explicit JsonValue(bool v);
    explicit JsonValue(double v);
    // The float is widened exactly, not rounded to its short decimal form: 0.1f becomes the double
    // 0.10000000149011612.
    explicit JsonValue(float v) : JsonValue(static_cast<double>(v)) {}
    // Goes through double, so the node is an ordinary real and Decimal digits beyond double
    // precision are lost.
    explicit JsonValue(System::Decimal v) : JsonValue(v.ToDouble()) {}
    explicit JsonValue(int64_t v);
    // Each integer width has its own exact match. Without these overloads an int32_t argument
    // could convert equally well to bool, double or int64_t, and the call would be ambiguous.
    explicit JsonValue(int8_t v) : JsonValue(static_cast<int64_t>(v)) {}
    explicit JsonValue(int16_t v) : JsonValue(static_cast<int64_t>(v)) {}
    explicit JsonValue(int32_t v) : JsonValue(static_cast<int64_t>(v)) {}
    explicit JsonValue(uint8_t v) : JsonValue(static_cast<int64_t>(v)) {}
    explicit JsonValue(uint16_t v) : JsonValue(static_cast<int64_t>(v)) {}
    // The whole uint32_t range fits into int64_t, so 4294967295 stays positive here.
    explicit JsonValue(uint32_t v) : JsonValue(static_cast<int64_t>(v)) {}
    // The same 64 bits taken as signed.
    explicit JsonValue(uint64_t v) : JsonValue(static_cast<int64_t>(v)) {}
    explicit JsonValue(System::String* v);

    // The implicit conversions (op_Implicit).
    static JsonValue* FromBool(bool v) { return ro2ded::New<JsonValue>(v); }
    // The function name, not the argument, picks the kind: FromDouble(1) makes a real and
    // FromInt64(1) an integer. Each call creates a new node.
    static JsonValue* FromDouble(double v) { return ro2ded::New<JsonValue>(v); }
    static JsonValue* FromInt64(int64_t v) { return ro2ded::New<JsonValue>(v); }
    static JsonValue* FromString(System::String* v) { return ro2ded::New<JsonValue>(v); }
    // A node for a boxed primitive or string; ArgumentException otherwise.
    static JsonValue* FromObject(System::Object* v);
    // Null stays null, a node stays itself, anything else through FromObject.
    static JsonValue* Wrap(System::Object* v);

    // These tests compare kind exactly, so at most one of the six is true and a fresh node answers
    // false to all of them. An integer node does not count as a real.
    bool HoldsObject() { return kind == JsonValueKind::KindObject; }
    bool HoldsArray() { return kind == JsonValueKind::KindArray; }
    bool HoldsString() { return kind == JsonValueKind::KindString; }
    bool HoldsInteger() { return kind == JsonValueKind::KindInteger; }
    bool HoldsReal() { return kind == JsonValueKind::KindReal; }
    bool HoldsBoolean() { return kind == JsonValueKind::KindBoolean; }
    JsonValueKind Kind() { return kind; }
    System::String* ReadString();
    int64_t ReadInteger();
    double ReadReal();
    bool ReadBoolean();
    void SetKind(JsonValueKind newKind);
    void AssignString(System::String* text);
    void AssignInteger(int64_t v);
    void AssignReal(double v);
    void AssignBoolean(bool v);
    System::String* ToText();
    void EmitTo(JsonEmitter* emitter);

    // The explicit conversions out (op_Explicit); NullReferenceException for
    // a null node, InvalidCastException for a kind that does not convert.
    template <typename T> static T ConvertOut(JsonValue* node);

    // Container views.
    System::Object* RequireContainer();
    JsonValueMap* RequireObject();
    JsonValueList* RequireArray();
    JsonValueMap* ObjectMap();
    JsonValueList* ArrayItems();

    // Object operations.
    JsonValue* Get(System::String* name);
    void Set(System::String* name, JsonValue* v);
    // Key and value come as plain objects here, whereas Set above takes a name and a node that are
    // already typed.
    void Add(System::Object* key, System::Object* v);
    void SetByKey(System::Object* key, System::Object* v);
    JsonValue* GetByKey(System::Object* key);
    bool Contains(System::Object* key);
    void Remove(System::Object* key);
    void ClearMap();
    System::Collections::Generic::List<System::String*>* KeyList();
    JsonValueList* ValueList();
    JsonValue* GetEntryAt(int32_t index);
    void SetEntryAt(int32_t index, System::Object* v);
    void InsertEntry(int32_t index, System::Object* key, System::Object* v);
    void RemoveEntryAt(int32_t index);

    // Array operations.
    int32_t Append(System::Object* v);
    void Insert(int32_t index, JsonValue* v);
    void RemoveItem(JsonValue* v);
    void RemoveAt(int32_t index);
    void ClearList();
    bool ContainsItem(JsonValue* v);
    int32_t IndexOf(JsonValue* v);
    JsonValue* GetItem(int32_t index);
    void SetItem(int32_t index, System::Object* v);

    // Both kinds.
    int32_t Count();
    JsonValue* GetAt(int32_t index);
    void SetAt(int32_t index, JsonValue* v);
    void Clear();

    // The non-generic list and dictionary views (a node is both; the first
    // use decides which one it is).
    bool ListContains(System::Object* v);
    int32_t ListIndexOf(System::Object* v);
    // Only nodes and null go into the list: ArgumentException otherwise.
    void ListInsert(int32_t index, System::Object* v);
    void ListRemove(System::Object* v);
    // The (name, node) entries in order.
    System::Collections::IDictionaryEnumerator* GetEntryEnumerator();
    // A number is treated as an array index by this view, and GetMapItem below treats its argument
    // as a member key. Access by position for both kinds is GetAt.
    System::Object* GetListItem(int32_t index) { return GetItem(index); }
    System::Object* GetMapItem(System::Object* key) { return GetByKey(key); }

    bool EqualsImpl(System::Object* other);
    int32_t GetHashCodeImpl();
    // Human-readable text (not JSON).
    System::String* Describe();

    // Writes any node through an emitter.
    static void EmitTree(JsonValueAccess* node, JsonEmitter* emitter);

    static void DefineClass(ro2ded::ClassBuilder<JsonValue>& c);

private:
    void SetPair(int32_t index, System::String* name, JsonValue* v);
};

// A node that keeps nothing: reading a value into sinks skips it.
struct JsonValueSink : System::Object
{
    // One method is enough for the whole group of Holds* questions, because a sink would answer
    // false to each of them.
    bool HoldsAnything() { return false; }
    JsonValueKind Kind() { return JsonValueKind::KindNone; }
    // The reads give a neutral value of the right type instead of raising, so code written for
    // real nodes can run on a sink unchanged.
    System::String* ReadString() { return System::String::Empty(); }
    int64_t ReadInteger() { return 0; }
    double ReadReal() { return 0.0; }
    bool ReadBoolean() { return false; }
    void SetKind(JsonValueKind) {}
    void AssignString(System::String*) {}
    void AssignInteger(int64_t) {}
    void AssignReal(double) {}
    void AssignBoolean(bool) {}
    System::String* ToText() { return System::String::Empty(); }
    void EmitTo(JsonEmitter*) {}

    // The list, collection and map operations: nothing is kept.
    bool IsFixedSize() { return true; }
    // Although the sink reports itself fixed in size and read-only, the changing calls below do
    // nothing and raise nothing.
    bool IsReadOnly() { return true; }
    System::Object* GetItem(int32_t) { return nullptr; }
    void SetItem(int32_t, System::Object*) {}
    // Agrees with Contains, which is false for whatever is asked, even for something just passed
    // to Add.
    int32_t IndexOf(System::Object*) { return -1; }
    bool Contains(System::Object*) { return false; }
    // The returned 0 is not a usable position: Count stays 0 and GetItem(0) gives null.
    int32_t Add(System::Object*) { return 0; }
    void AddPair(System::Object*, System::Object*) {}
    void Insert(int32_t, System::Object*) {}
    void Remove(System::Object*) {}
    void RemoveAt(int32_t) {}
    void Clear() {}
    int32_t Count() { return 0; }
    bool IsSynchronized() { return false; }
    System::Object* SyncRoot() { return nullptr; }
    // Leaves the target array as it was and does not look at the index, which fits a Count of 0.
    void CopyTo(System::Array*, int32_t) {}
    System::Collections::IDictionaryEnumerator* GetEnumerator();
    System::Object* Keys() { return nullptr; }
    System::Object* Values() { return nullptr; }
    System::Object* GetByKey(System::Object*) { return nullptr; }
    void SetByKey(System::Object*, System::Object*) {}
    void InsertEntry(int32_t, System::Object*, System::Object*) {}

    static void DefineClass(ro2ded::ClassBuilder<JsonValueSink>& c);
};
