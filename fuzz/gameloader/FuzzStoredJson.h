/*
 * Describes a test record to the managed class system, with fields of many kinds, so that a JSON
 * mapper can fill it through reflection. The DefineClass functions tie managed names to C++
 * members, and attributes attached there mark the fields that are to be mapped in a special way.
 * ClassFor then turns an input byte into the runtime class of that record or of one of three
 * loader classes. The record refers to itself directly, in an array and in a list, so nested input
 * can build nested objects.
 */
#pragma once

// The classes the stored-JSON fuzzer maps its input into, shared with the
// seed writer: the first input byte picks one (bits 1 and 2).
#include <cstdint>

#include "game/JsonCodec/JsonObjectMapper.h"
#include "game/Loader/BundleIndex.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/NonGeneric.h"
#include "platform/ro2ded/System/Nullable.h"

namespace stored_json_fuzzer
{
inline constexpr const char* kImage = "Assembly-CSharp.dll";

// The values leave a gap: 2 and 3 have no name, so a number read from input need not match a
// listed value.
enum class Weather : int32_t
{
    Calm = 0,
    Breeze = 1,
    Storm = 4,
};
// An enum cannot have member functions, so its description is a free function beside it, while
// Record has a static member.
inline void DefineClass(ro2ded::ClassBuilder<Weather>& c)
{
    c.Name(kImage, "", "FuzzWeather")
        .Value("Calm", Weather::Calm)
        .Value("Breeze", Weather::Breeze)
        .Value("Storm", Weather::Storm);
}

// Passed as a function pointer because this attribute takes an argument; JsonMapSkip and
// JsonMapInclude are attached without a maker. Each call creates a new object.
inline Ro2DedObject* MakeAlias()
{
    return ro2ded::New<JsonMapAlias>(System::String::New("alias"));
}

// Uses the two-argument constructor, so that the field "both" covers that form and "renamed" the
// shorter one.
inline Ro2DedObject* MakeKeptAlias()
{
    return ro2ded::New<JsonMapAlias>(System::String::New("kept"), true);
}

// A field added here also needs its line in DefineClass, or the class description will not contain
// it. References start out null and stay so unless something fills them.
struct Record : System::Object
{
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    char16_t ch = 0;
    System::String* text = nullptr;
    Weather weather = Weather::Calm;
    System::Nullable<int32_t> maybe;
    int32_t skipped = 0;
    // Private only in the class description, through kFieldPrivate; the C++ member itself is
    // public.
    int32_t secret = 0;
    int32_t renamed = 0;
    int32_t both = 0;
    System::ArrayOf<int32_t>* ints = nullptr;
    System::ArrayOf<double>* reals = nullptr;
    System::ArrayOf<System::String*>* names = nullptr;
    System::ArrayOf<Record*>* children = nullptr;
    System::Collections::Generic::List<float>* floats = nullptr;
    System::Collections::Generic::List<Record*>* list = nullptr;
    System::Collections::Generic::Dictionary<System::String*, int32_t>* counts = nullptr;
    // JSON member names are text, so an integer key needs a conversion that the string-keyed
    // counts does not.
    System::Collections::Generic::Dictionary<int32_t, System::String*>* byNumber = nullptr;
    // Declares no key or value type, unlike the generic dictionaries above.
    System::Collections::Hashtable* table = nullptr;
    DazazEngine::Vector3 position{};
    DazazEngine::Quaternion rotation{};
    DazazEngine::Color color{};
    DazazEngine::Rect rect{};
    DazazEngine::Bounds bounds{};
    Record* next = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<Record>& c)
    {
        // The order of the chain matters: MemberAttribute belongs to the Field just before it, so
        // JsonMapSkip lands on "skipped" and JsonMapInclude on "secret". A Field inserted between
        // the two would take over the attribute.
        c.Name(kImage, "", "FuzzStoredRecord")
            .Field("i8", &Record::i8)
            .Field("u8", &Record::u8)
            .Field("i16", &Record::i16)
            .Field("u16", &Record::u16)
            .Field("i32", &Record::i32)
            .Field("u32", &Record::u32)
            .Field("i64", &Record::i64)
            .Field("u64", &Record::u64)
            .Field("f", &Record::f)
            .Field("d", &Record::d)
            .Field("b", &Record::b)
            .Field("ch", &Record::ch)
            .Field("text", &Record::text)
            .Field("weather", &Record::weather)
            .Field("maybe", &Record::maybe)
            .Field("skipped", &Record::skipped)
            .MemberAttribute<JsonMapSkip>()
            .Field("secret", &Record::secret, ro2ded::kFieldPrivate)
            .MemberAttribute<JsonMapInclude>()
            .Field("renamed", &Record::renamed)
            .MemberAttribute<JsonMapAlias>(&MakeAlias)
            .Field("both", &Record::both)
            .MemberAttribute<JsonMapAlias>(&MakeKeptAlias)
            .Field("ints", &Record::ints)
            .Field("reals", &Record::reals)
            .Field("names", &Record::names)
            .Field("children", &Record::children)
            .Field("floats", &Record::floats)
            .Field("list", &Record::list)
            .Field("counts", &Record::counts)
            .Field("byNumber", &Record::byNumber)
            .Field("table", &Record::table)
            .Field("position", &Record::position)
            .Field("rotation", &Record::rotation)
            .Field("color", &Record::color)
            .Field("rect", &Record::rect)
            .Field("bounds", &Record::bounds)
            .Field("next", &Record::next)
            .Constructor<>();
    }
};

// The shift drops bit 0 and the remainder ignores everything above bit 2: a pick of 5 gives 5 >> 1
// = 2, the PackedBundleTable. Reordering the cases changes what existing corpus files are mapped
// into.
inline RuntimeClass* ClassFor(uint8_t pick)
{
    switch ((pick >> 1) % 4)
    {
    case 0:
        return ro2ded::ClassOf<Record>();
    case 1:
        return ro2ded::ClassOf<BundleEntry>();
    case 2:
        return ro2ded::ClassOf<PackedBundleTable>();
    default:
        return ro2ded::ClassOf<BackgroundDownloadList>();
    }
}
} // namespace stored_json_fuzzer
