// The JSON value tree: member order, kinds, conversions out, text and its
// cache, equality, and the sink that keeps nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/JsonCodec/JsonMappingError.h"
#include "game/JsonCodec/JsonValue.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/Collections/NonGeneric.h"
#include "tests/support/ManagedRaise.h"

namespace json_value_tests
{
System::String* S(const char* text)
{
    return System::String::New(text);
}

// A null string comes back as "<null>", so an expectation of "" also proves that the call returned
// a real, empty string.
std::string Utf8(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("<null>");
}

// The int64_t parameter settles which JsonValue constructor runs. A bare literal such as 1 would
// have to choose between overloads for several widths, bool and floating point.
JsonValue* Int(int64_t v)
{
    return ro2ded::New<JsonValue>(v);
}

JsonValue* Real(double v)
{
    return ro2ded::New<JsonValue>(v);
}

// The managed class name of the exception f raised, or "".
template <typename F> std::string Raised(F&& f)
{
    // The comparison is on the exact class name, so a derived exception does not satisfy an
    // expectation for its base. A call that raises nothing yields "", which fails against a named
    // exception.
    return ManagedRaiseOf(std::forward<F>(f)).className;
}

// The fixture holds no per-test state. Each test builds its own nodes, and what they share is the
// runtime brought up once for the suite.
class JsonValueTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // This has to be finished before a test body runs, since even S() allocates a managed
        // object.
        GetInitCleanupRegistry().RunInitializers();
        ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
        ro2ded::OpenAssembly(json_codec::kAssembly);
    }
};

TEST_F(JsonValueTest, MembersKeepTheirFirstPlace)
{
    // A new node has no kind yet. The first Set turns it into an object, and the first Append
    // would turn it into an array.
    JsonValue* node = ro2ded::New<JsonValue>();
    node->Set(S("b"), Int(1));
    node->Set(S("a"), Int(2));
    // Setting a key that is present replaces its value in place, so b stays ahead of a. Removing
    // the key gives up that place, and the Set after the removal puts b at the end.
    node->Set(S("b"), Int(3));
    EXPECT_EQ(JsonValueKind::KindObject, node->Kind());
    EXPECT_EQ("{\"b\":3,\"a\":2}", Utf8(node->ToText()));
    node->Remove(S("b"));
    node->Set(S("b"), Int(4));
    EXPECT_EQ("{\"a\":2,\"b\":4}", Utf8(node->ToText()));

    // Starting from a, b, this gives c, a, b. The second insert finds a present and leaves its
    // value 2 alone as well as its position. Index 2 is then b, whose 4 becomes 5.
    node->InsertEntry(0, S("c"), ro2ded::Box(true));
    node->InsertEntry(0, S("a"), ro2ded::Box(false)); // present: nothing moves
    node->SetEntryAt(2, ro2ded::Box(int32_t{5}));
    EXPECT_EQ("{\"c\":true,\"a\":2,\"b\":5}", Utf8(node->ToText()));
    EXPECT_EQ(5, node->Get(S("b"))->ReadInteger());
    node->RemoveEntryAt(0);
    EXPECT_FALSE(node->Contains(S("c")));
    EXPECT_EQ(2, node->Count());
    // This one is an ASSERT because the next line reads index 1, which must exist.
    ASSERT_EQ(2, node->KeyList()->get_Count());
    EXPECT_EQ("b", Utf8(node->KeyList()->get_Item(1)));
    EXPECT_EQ(2, node->ValueList()->get_Item(0)->ReadInteger());
    // GetByKey answers null both for an absent key and for a key that is not a string, whereas Get
    // raises for an absent key.
    EXPECT_EQ(nullptr, node->GetByKey(S("missing")));
    EXPECT_EQ(nullptr, node->GetByKey(ro2ded::Box(int32_t{1})));
    // Add refuses a key that is present, where Set would overwrite it.
    EXPECT_EQ("System.ArgumentException", Raised([&] { node->Add(S("a"), nullptr); }));
    EXPECT_EQ("System.ArgumentException", Raised([&] { node->SetByKey(ro2ded::Box(1.0), nullptr); }));
    // A key that is not a string raises a different exception here than in SetByKey, and callers
    // can tell the two apart.
    EXPECT_EQ("System.InvalidCastException", Raised([&] { node->InsertEntry(0, ro2ded::Box(1.0), nullptr); }));
    EXPECT_EQ("System.Collections.Generic.KeyNotFoundException", Raised([&] { node->Get(S("missing")); }));
    EXPECT_EQ("System.InvalidOperationException", Raised([&] { node->Append(nullptr); }));
    // Clear drops the members but keeps the kind: the text is "{}", not the empty text of a node
    // that never got a value.
    node->Clear();
    EXPECT_EQ("{}", Utf8(node->ToText()));
}

TEST_F(JsonValueTest, ArraysAndText)
{
    JsonValue* list = ro2ded::New<JsonValue>();
    // Append returns the index of the new element and wraps a boxed value or string in a node
    // itself.
    EXPECT_EQ(0, list->Append(ro2ded::Box(uint8_t{7})));
    EXPECT_EQ(1, list->Append(S("x")));
    EXPECT_EQ(2, list->Append(nullptr));
    // The list goes from 7, "x", null to 1.0, 7, "x", null, and SetItem then replaces the null at
    // index 3. The real is written as 1.0, so its text still differs from that of an integer.
    list->Insert(0, Real(1.0));
    list->SetItem(3, ro2ded::Box(false));
    EXPECT_EQ("[1.0,7,\"x\",false]", Utf8(list->ToText()));
    EXPECT_EQ(1, list->IndexOf(Int(7))); // by node equality
    // A freshly made node is enough to remove "x", because the match is by value. That leaves 1.0,
    // 7, false, and RemoveAt then drops the 1.0.
    list->RemoveItem(ro2ded::New<JsonValue>(S("x")));
    list->RemoveAt(0);
    EXPECT_EQ("[7,false]", Utf8(list->ToText()));
    EXPECT_EQ("System.InvalidOperationException", Raised([&] { list->Set(S("a"), nullptr); }));
    // Count needs a container kind. A node without one raises instead of reporting 0.
    EXPECT_EQ("System.InvalidOperationException", Raised([&] { ro2ded::New<JsonValue>()->Count(); }));

    // Nodes that never got a value write null inside containers.
    JsonValue* holder = ro2ded::New<JsonValue>();
    holder->Set(S("none"), ro2ded::New<JsonValue>());
    JsonValue* items = ro2ded::New<JsonValue>();
    items->Append(ro2ded::New<JsonValue>());
    items->Append(nullptr);
    holder->Set(S("items"), items);
    EXPECT_EQ("{\"none\":null,\"items\":[null,null]}", Utf8(holder->ToText()));
    // On its own, such a node writes empty text, not null.
    EXPECT_EQ("", Utf8(ro2ded::New<JsonValue>()->ToText()));

    // The text is cached until the node changes.
    System::String* first = holder->ToText();
    // Both sides are pointers, so this checks for the same string object and not merely equal
    // characters. After the Set below, the pointer must differ.
    EXPECT_EQ(first, holder->ToText());
    holder->Set(S("k"), ro2ded::New<JsonValue>(S("v\"")));
    EXPECT_NE(first, holder->ToText());
    EXPECT_EQ("{\"none\":null,\"items\":[null,null],\"k\":\"v\\\"\"}", Utf8(holder->ToText()));

    // Writing into an emitter leaves its checks as they were.
    JsonEmitter* emitter = ro2ded::New<JsonEmitter>();
    emitter->BeginArray();
    holder->EmitTo(emitter);
    EXPECT_TRUE(emitter->get_CheckStructure());
    emitter->EndArray();
    EXPECT_EQ("[" + Utf8(holder->ToText()) + "]", Utf8(emitter->GetText()));
    // Through the interface, as the mapper writes trees.
    JsonEmitter* viaInterface = ro2ded::New<JsonEmitter>();
    // The cast changes the pointer's type and not its address, so the node must be usable as the
    // interface at that same address.
    reinterpret_cast<JsonValueAccess*>(holder)->EmitTo(viaInterface);
    EXPECT_EQ(Utf8(holder->ToText()), Utf8(viaInterface->GetText()));
}

TEST_F(JsonValueTest, KindsAndConstruction)
{
    // Integers are held as signed 64-bit values. The largest uint64_t keeps its bits and reads as
    // -1, while the largest uint32_t fits and stays positive.
    EXPECT_EQ(-1, ro2ded::New<JsonValue>(std::numeric_limits<uint64_t>::max())->ReadInteger());
    EXPECT_EQ(4294967295, ro2ded::New<JsonValue>(uint32_t{4294967295u})->ReadInteger());
    EXPECT_EQ(-128, ro2ded::New<JsonValue>(int8_t{-128})->ReadInteger());
    EXPECT_EQ(0.5, ro2ded::New<JsonValue>(0.5f)->ReadReal());

    struct Case
    {
        System::Object* boxed;
        JsonValueKind kind;
        const char* text;
    };
    System::Decimal decimal;
    System::Decimal::TryParse(u"2.25", decimal);
    const Case cases[] = {
        {ro2ded::Box(true), JsonValueKind::KindBoolean, "true"},
        {ro2ded::Box(int16_t{-3}), JsonValueKind::KindInteger, "-3"},
        {ro2ded::Box(std::numeric_limits<uint64_t>::max()), JsonValueKind::KindInteger, "-1"},
        {ro2ded::Box(1.5f), JsonValueKind::KindReal, "1.5"},
        {ro2ded::Box(decimal), JsonValueKind::KindReal, "2.25"},
        {S("s"), JsonValueKind::KindString, "\"s\""},
    };
    for (const Case& c : cases)
    {
        JsonValue* node = JsonValue::FromObject(c.boxed);
        EXPECT_EQ(c.kind, node->Kind());
        EXPECT_EQ(c.text, Utf8(node->ToText()));
    }
    // FromObject refuses null, a char and an object that is already a node. Wrap, below, passes a
    // node or a null straight through.
    for (System::Object* refused : {static_cast<System::Object*>(nullptr), ro2ded::Box(char16_t{u'c'}),
                                    static_cast<System::Object*>(ro2ded::New<JsonValue>())})
        EXPECT_EQ("System.ArgumentException", Raised([&] { JsonValue::FromObject(refused); }));
    JsonValue* same = Int(1);
    EXPECT_EQ(same, JsonValue::Wrap(same));
    EXPECT_EQ(nullptr, JsonValue::Wrap(nullptr));

    // The Read methods do not convert: an integer node refuses ReadReal, although ConvertOut turns
    // an integer into a float.
    JsonValue* node = Int(5);
    EXPECT_EQ("System.InvalidOperationException", Raised([&] { node->ReadString(); }));
    EXPECT_EQ("System.InvalidOperationException", Raised([&] { node->ReadReal(); }));
    EXPECT_EQ("System.InvalidOperationException", Raised([&] { node->RequireObject(); }));
    // Changing the kind starts from that kind's empty value. The 5 is gone once the node is an
    // array, and the later change to real gives 0.0.
    node->SetKind(JsonValueKind::KindArray);
    EXPECT_EQ(0, node->Count());
    node->SetKind(JsonValueKind::KindReal);
    EXPECT_EQ(0.0, node->ReadReal());
    // A null string counts as a value: it writes null even at the top level, where a node without
    // a kind writes nothing.
    node->AssignString(nullptr);
    EXPECT_EQ("null", Utf8(node->ToText()));
    EXPECT_EQ("null", Utf8(node->Describe()));
    EXPECT_EQ("Uninitialized JsonValue", Utf8(ro2ded::New<JsonValue>()->Describe()));

    // Through the interface.
    JsonValueAccess* access = reinterpret_cast<JsonValueAccess*>(Int(9));
    EXPECT_TRUE(access->HoldsInteger());
    EXPECT_EQ(9, access->ReadInteger());
    access->AssignBoolean(true);
    EXPECT_TRUE(access->HoldsBoolean());
}

TEST_F(JsonValueTest, ConversionsOut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Narrow targets truncate and then keep the low bits: 300.7 becomes 300, and 300 - 256 = 44.
    // In the same way 70000 - 65536 = 4464 for int16_t.
    EXPECT_EQ(44, JsonValue::ConvertOut<int8_t>(Real(300.7)));
    EXPECT_EQ(44, JsonValue::ConvertOut<uint8_t>(Real(300.7)));
    EXPECT_EQ(4464, JsonValue::ConvertOut<int16_t>(Int(70000)));
    // Casting NaN to an integer is undefined in C++, so the conversion must settle the result
    // itself. Zero is expected for all eight integer widths.
    EXPECT_EQ(0, JsonValue::ConvertOut<int8_t>(Real(nan)));
    EXPECT_EQ(0, JsonValue::ConvertOut<uint8_t>(Real(nan)));
    EXPECT_EQ(0, JsonValue::ConvertOut<int16_t>(Real(nan)));
    EXPECT_EQ(0, JsonValue::ConvertOut<uint16_t>(Real(nan)));
    EXPECT_EQ(0, JsonValue::ConvertOut<int32_t>(Real(nan)));
    EXPECT_EQ(0u, JsonValue::ConvertOut<uint32_t>(Real(nan)));
    EXPECT_EQ(0, JsonValue::ConvertOut<int64_t>(Real(nan)));
    EXPECT_EQ(0u, JsonValue::ConvertOut<uint64_t>(Real(nan)));
    // From 32 bits up, a real out of range is clamped instead of wrapped: 1e30 gives the maximum,
    // and -5.5 gives 0 for an unsigned target.
    EXPECT_EQ(INT32_MAX, JsonValue::ConvertOut<int32_t>(Real(1e30)));
    EXPECT_EQ(0u, JsonValue::ConvertOut<uint32_t>(Real(-5.5)));
    EXPECT_EQ(-2, JsonValue::ConvertOut<int64_t>(Real(-2.9)));
    // An integer node is reinterpreted, not clamped, so a uint64_t maximum stored as -1 comes back
    // unchanged.
    EXPECT_EQ(UINT64_MAX, JsonValue::ConvertOut<uint64_t>(Int(-1)));
    EXPECT_EQ(3.0f, JsonValue::ConvertOut<float>(Int(3)));
    EXPECT_EQ("-7", JsonValue::ConvertOut<System::Decimal>(Int(-7)).ToUtf8());
    EXPECT_EQ(1.25, JsonValue::ConvertOut<System::Decimal>(Real(1.25)).ToDouble());
    EXPECT_EQ("12", Utf8(JsonValue::ConvertOut<System::String*>(Int(12))));
    EXPECT_TRUE(JsonValue::ConvertOut<bool>(ro2ded::New<JsonValue>(true)));
    // Conversion does not cross between booleans, numbers and strings here: 1 is not true, "1" is
    // not parsed, and true is not 1.0.
    EXPECT_EQ("System.InvalidCastException", Raised([] { JsonValue::ConvertOut<bool>(Int(1)); }));
    EXPECT_EQ("System.InvalidCastException",
              Raised([] { JsonValue::ConvertOut<int32_t>(ro2ded::New<JsonValue>(S("1"))); }));
    EXPECT_EQ("System.InvalidCastException",
              Raised([] { JsonValue::ConvertOut<double>(ro2ded::New<JsonValue>(true)); }));
    EXPECT_EQ("System.NullReferenceException", Raised([] { JsonValue::ConvertOut<int32_t>(nullptr); }));
}

TEST_F(JsonValueTest, Equality)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Plain == would say that NaN differs from itself; node equality treats two NaN reals as
    // equal.
    EXPECT_TRUE(Real(nan)->EqualsImpl(Real(nan)));
    EXPECT_TRUE(Int(3)->EqualsImpl(Int(3)));
    // The kind is part of equality, so 3 and 3.0 differ.
    EXPECT_FALSE(Int(3)->EqualsImpl(Real(3.0)));
    EXPECT_TRUE(ro2ded::New<JsonValue>(S("a"))->EqualsImpl(ro2ded::New<JsonValue>(S("a"))));
    EXPECT_FALSE(
        ro2ded::New<JsonValue>(static_cast<System::String*>(nullptr))->EqualsImpl(ro2ded::New<JsonValue>(S("a"))));
    EXPECT_TRUE(ro2ded::New<JsonValue>()->EqualsImpl(ro2ded::New<JsonValue>()));
    JsonValue* a = ro2ded::New<JsonValue>();
    JsonValue* b = ro2ded::New<JsonValue>();
    a->Append(Int(1));
    b->Append(Int(1));
    EXPECT_FALSE(a->EqualsImpl(b)); // containers by identity
    EXPECT_TRUE(a->EqualsImpl(a));
    EXPECT_FALSE(a->EqualsImpl(nullptr));
    // Two separate but equal nodes must hash alike, or lookups in hashed collections would miss
    // them.
    EXPECT_EQ(Int(3)->GetHashCodeImpl(), Int(3)->GetHashCodeImpl());
    EXPECT_EQ(0, ro2ded::New<JsonValue>()->GetHashCodeImpl());
}

TEST_F(JsonValueTest, SinkKeepsNothing)
{
    JsonValueSink* sink = ro2ded::New<JsonValueSink>();
    // The returned index stays 0 however many values are added, because the count never grows.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, sink->Add(Int(i)));
    sink->AddPair(S("k"), Int(1));
    EXPECT_EQ(0, sink->Count());
    // Reading an index that does not exist gives null here and does not raise.
    EXPECT_EQ(nullptr, sink->GetItem(0));
    EXPECT_EQ(-1, sink->IndexOf(nullptr));
    EXPECT_TRUE(sink->IsReadOnly());
    JsonValueAccess* access = reinterpret_cast<JsonValueAccess*>(sink);
    access->AssignInteger(5);
    EXPECT_FALSE(access->HoldsInteger());
    EXPECT_EQ(JsonValueKind::KindNone, access->Kind());
    EXPECT_EQ(0, access->ReadInteger());
    // The sink's strings are empty and not null, since Utf8 would show a null as "<null>".
    EXPECT_EQ("", Utf8(access->ReadString()));
    EXPECT_EQ("", Utf8(access->ToText()));
    JsonEmitter* emitter = ro2ded::New<JsonEmitter>();
    access->EmitTo(emitter);
    EXPECT_EQ("", Utf8(emitter->GetText()));
}
// Code that knows only the non-generic list or dictionary fills and walks a
// node through them; the first use decides the node's kind.
TEST_F(JsonValueTest, NonGenericListAndDictionaryViews)
{
    using System::Collections::IDictionary;
    using System::Collections::IList;
    JsonValue* array = ro2ded::New<JsonValue>();
    IList* list = ro2ded::AsInterface<IList>(array);
    EXPECT_EQ(0, list->Add(ro2ded::Box(int32_t{4})));
    EXPECT_EQ(1, list->Add(S("x")));
    list->Insert(0, Int(9));
    // Insert accepted a node just above but refuses a boxed double, while Add and set_Item wrap
    // boxed values. The count of 3 below shows that the refused call added nothing.
    EXPECT_EQ("System.ArgumentException", Raised([&] { list->Insert(0, ro2ded::Box(1.0)); }));
    EXPECT_EQ(3, list->get_Count());
    EXPECT_TRUE(list->Contains(Int(4)));
    EXPECT_FALSE(list->Contains(ro2ded::Box(int64_t{4}))); // not a node
    EXPECT_EQ(2, list->IndexOf(ro2ded::New<JsonValue>(S("x"))));
    // The array holds 9, 4, "x" at this point. Index 1 becomes true, and removing 9 by value
    // leaves true, "x".
    list->set_Item(1, ro2ded::Box(true));
    list->Remove(Int(9));
    EXPECT_EQ("[true,\"x\"]", Utf8(array->ToText()));
    EXPECT_EQ("System.InvalidOperationException",
              Raised([&] { ro2ded::AsInterface<IDictionary>(array)->set_Item(S("a"), nullptr); }));

    JsonValue* object = ro2ded::New<JsonValue>();
    IDictionary* map = ro2ded::AsInterface<IDictionary>(object);
    map->set_Item(S("b"), ro2ded::Box(int32_t{1}));
    map->Add(S("a"), S("y"));
    // Replacing through the dictionary view may change the value's kind, here from integer to
    // real, and b still keeps its first place.
    map->set_Item(S("b"), ro2ded::Box(2.5));
    EXPECT_EQ("System.ArgumentException", Raised([&] { map->Add(S("a"), nullptr); }));
    EXPECT_EQ("System.ArgumentException", Raised([&] { map->set_Item(ro2ded::Box(int32_t{1}), nullptr); }));
    EXPECT_EQ(2, map->get_Count());
    EXPECT_TRUE(map->Contains(S("a")));
    EXPECT_EQ("y", Utf8(ro2ded::Cast<JsonValue>(map->get_Item(S("a")))->ReadString()));
    std::string walked;
    // The enumerator must be taken before the Remove for the walk to include a. The text checked
    // afterwards shows that the node itself has lost it.
    System::Collections::IDictionaryEnumerator* entries = map->GetEnumerator();
    map->Remove(S("a")); // the walk goes over the entries as they were
    while (entries->MoveNext())
        walked += Utf8(ro2ded::Cast<System::String>(entries->get_Key())) + "=" +
                  Utf8(ro2ded::Cast<JsonValue>(entries->get_Value())->ToText()) + ";";
    EXPECT_EQ("b=2.5;a=\"y\";", walked);
    EXPECT_EQ("{\"b\":2.5}", Utf8(object->ToText()));
    EXPECT_EQ("System.InvalidOperationException", Raised([&] { ro2ded::AsInterface<IList>(object)->Add(nullptr); }));
}
} // namespace json_value_tests
