/*
 * Builds serialization commands for mock script classes and runs them through the binary writer,
 * the binary readers, the type-tree builder and reader, and the remap pass, checking the resulting
 * bytes, objects, callback counts and log lines. The mock classes are registered through
 * ClassBuilder; a ScriptRoot then pairs an object with its class so that Write, Read and
 * ReadWithTree can drive it like a native root. A usual test fills a source object, writes it,
 * reads the bytes into a second object and compares the two. FieldScript counts its callbacks in
 * statics shared by its instances, so the fixture zeroes them before each test. Tests with classes
 * of their own register them before asking for their class or creating objects.
 */
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"
#include "Runtime/core/object/PersistentManager.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/StoredFieldRules.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/GenerateIDFunctor.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Gradient.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"

namespace ManagedFieldTests
{
// The mock classes register under this assembly with an empty namespace, so the expected log lines
// and type names carry the bare class name, as in 'FieldScript.chain'.
constexpr const char* kGame = "Assembly-CSharp.dll";

using DazazEngine::ISerializationCallbackReceiver;
using DazazEngine::SerializeField;
using DazazEngine::SerializePrivateVariables;

// The 16-bit underlying type decides how the field is stored: as an Int16. Angry is 7 and not 0,
// so a round trip that skipped the field would leave Calm and show.
enum class Mood : int16_t
{
    Calm = 0,
    Angry = 7,
};
void DefineClass(ro2ded::ClassBuilder<Mood>& c)
{
    c.Name(kGame, "", "Mood").Value("Calm", Mood::Calm).Value("Angry", Mood::Angry);
}
// The 64-bit underlying type is the point of this enum: a field of it gets no command, only a log
// line that names the enum, the field and the class.
enum class Huge : int64_t
{
    Small = 0,
};
void DefineClass(ro2ded::ClassBuilder<Huge>& c)
{
    c.Name(kGame, "", "Huge").Value("Small", Huge::Small);
}

// The plain nested class: two ints, so 8 bytes per instance in the binary stream. A null field or
// array element of this type is expected to be filled with a new instance when its owner is
// written.
struct Pair : System::Object
{
    int32_t a = 0;
    int32_t b = 0;
    static void DefineClass(ro2ded::ClassBuilder<Pair>& c)
    {
        c.Name(kGame, "", "Pair").Serializable().Field("a", &Pair::a).Field("b", &Pair::b).Constructor<>();
    }
};

// Ping and Pong hold each other: an endless chain the depth limit stops.
struct Pong;
struct Ping : System::Object
{
    Pong* next = nullptr;
    int32_t value = 0;
    static void DefineClass(ro2ded::ClassBuilder<Ping>& c);
};
struct Pong : System::Object
{
    Ping* next = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<Pong>& c)
    {
        c.Name(kGame, "", "Pong").Serializable().Field("next", &Pong::next).Constructor<>();
    }
};
void Ping::DefineClass(ro2ded::ClassBuilder<Ping>& c)
{
    // The order of the fields shapes the list test. 'next' comes first, so each Ping's 'value'
    // follows the whole subtree below it, which gives seven 'next' names in a row and then four
    // 'value' names.
    c.Name(kGame, "", "Ping").Serializable().Field("next", &Ping::next).Field("value", &Ping::value).Constructor<>();
}

// Its single field shows that inherited fields are stored, and ahead of those of the derived
// class.
struct BaseScript : DazazEngine::MonoBehaviour
{
    int32_t baseValue = 0;
    static void DefineClass(ro2ded::ClassBuilder<BaseScript>& c)
    {
        c.Name(kGame, "", "BaseScript").Parent<DazazEngine::MonoBehaviour>().Field("baseValue", &BaseScript::baseValue);
    }
};

// One field for each case the command builder tells apart. The list test spells out the
// registration order with its child counts and with indices such as commands[5], so adding, moving
// or removing a stored field here means changing those expectations as well.
struct FieldScript : BaseScript
{
    int32_t number = 0;
    System::String* text = nullptr;
    System::Collections::Generic::List<float>* values = nullptr;
    Pair* pair = nullptr;
    Mood mood = Mood::Calm;
    DazazEngine::Color32 tint{};
    DazazEngine::Matrix4x4 matrix{};
    DazazEngine::Vector3 position{};
    DazazEngine::Transform* target = nullptr;
    System::ArrayOf<Pair*>* pairs = nullptr;
    System::ArrayOf<int32_t>* numbers = nullptr;
    // A field of a script type is stored as a reference and not as a nested object, so a script
    // that refers to its own class does not recurse in the way Ping and Pong do.
    FieldScript* self = nullptr;
    Ping* chain = nullptr;
    // Private and without an attribute: left out of the list.
    int32_t hidden = 0;
    // Private too, but marked SerializeField when registered, which brings it into the list.
    int32_t shown = 0;
    // Public but init-only: left out.
    int32_t frozen = 0;
    // Public but flagged as not serialized: left out.
    int32_t skipped = 0;
    Huge huge = Huge::Small;
    // The last four fields come as two pairs of equal width, Boolean with Byte and Char with
    // UInt16, so the list test can compare how the members of each pair are handled.
    bool flag = false;
    uint8_t byte = 0;
    char16_t letter = 0;
    uint16_t word = 0;
    // Registered as a static field, which gets no command.
    static inline int32_t s_Static = 0;
    // Static, so a test sees the total over source and copy together. Writing one object and
    // reading another gives one call in each counter.
    static inline int s_Before = 0;
    static inline int s_After = 0;
    void OnBeforeSerialize() { ++s_Before; }
    void OnAfterDeserialize() { ++s_After; }
    static void DefineClass(ro2ded::ClassBuilder<FieldScript>& c)
    {
        // MemberAttribute applies to the field registered just before it, so it has to stay
        // directly behind 'shown'. The two overrides at the end route the callback slots to the
        // counting methods.
        c.Name(kGame, "", "FieldScript")
            .Parent<BaseScript>()
            .Implements<ISerializationCallbackReceiver>()
            .Field("number", &FieldScript::number)
            .Field("text", &FieldScript::text)
            .Field("values", &FieldScript::values)
            .Field("pair", &FieldScript::pair)
            .Field("mood", &FieldScript::mood)
            .Field("tint", &FieldScript::tint)
            .Field("matrix", &FieldScript::matrix)
            .Field("position", &FieldScript::position)
            .Field("target", &FieldScript::target)
            .Field("pairs", &FieldScript::pairs)
            .Field("numbers", &FieldScript::numbers)
            .Field("self", &FieldScript::self)
            .Field("chain", &FieldScript::chain)
            .Field("hidden", &FieldScript::hidden, ro2ded::kFieldPrivate)
            .Field("shown", &FieldScript::shown, ro2ded::kFieldPrivate)
            .MemberAttribute<SerializeField>()
            .Field("frozen", &FieldScript::frozen, ro2ded::kFieldPublic | ro2ded::kFieldInitOnly)
            .Field("skipped", &FieldScript::skipped, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
            .Field("huge", &FieldScript::huge)
            .Field("flag", &FieldScript::flag)
            .Field("byte", &FieldScript::byte)
            .Field("letter", &FieldScript::letter)
            .Field("word", &FieldScript::word)
            .StaticField("s_Static", &FieldScript::s_Static)
            .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &FieldScript::OnBeforeSerialize)
            .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &FieldScript::OnAfterDeserialize);
    }
};

// A root that transfers a managed object's fields, so the plain transfer
// helpers can drive it.
struct ScriptRoot
{
    // The class is handed over beside the object, so each use of a ScriptRoot must name the class
    // whose fields are to be transferred.
    ScriptingObjectPtr object;
    ScriptingClassPtr klass;
    // The type name of the root node in generated trees; the hand-built tree further down gives
    // its root the same name.
    static const char* GetTypeString() { return "MonoBehaviour"; }
    // One template serves the writer, the readers, the tree builder and the remap pass, so each of
    // them goes through the same call with the same object and class.
    template <class T> void Transfer(T& transfer) { TransferScriptingObject(transfer, object, klass, nullptr); }
};

// Writes the root to memory in native byte order and returns the stream. This can change the
// object: callbacks run unless the flags forbid them, and null nested classes such as a Pair are
// filled in.
dynamic_array<UInt8> Write(ScriptRoot root, SInt32 flags = 0)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetWriter().Init(cache);
    transfer.TransferRoot(root);
    // The output has to be completed before the array is returned. The cache writes into 'bytes',
    // which is declared first and so outlives both the cache and the transfer.
    transfer.GetWriter().CompleteWriting();
    return bytes;
}

// Reads the bytes into the root's object and returns false if the reader met an error. A failed
// read may still have changed the object, as the damaged-count tests show. The Reader parameter
// chooses between native and swapped byte order.
template <class Reader> bool Read(ScriptRoot root, const dynamic_array<UInt8>& bytes, SInt32 flags = 0)
{
    MemoryCacheReader cache(bytes);
    Reader transfer(flags);
    transfer.GetReader().Init(cache, 0, bytes.size());
    transfer.TransferRoot(root);
    // The error state is taken while the read is still open, before End() closes it.
    const bool ok = !transfer.GetReader().HasError();
    transfer.GetReader().End();
    return ok;
}

// Reads bytes along a tree that describes how they were stored, which may be the layout of another
// class than the root's. It returns nothing, so callers judge the outcome by the object and the
// captured log.
void ReadWithTree(ScriptRoot root, const TypeTree& tree, const dynamic_array<UInt8>& bytes)
{
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    // The tree's root must be set before TransferRoot, since stored fields are looked up from that
    // node.
    transfer.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    transfer.TransferRoot(root);
    transfer.GetReader().End();
}

// "Type name" per node, depth-first, one line each with its depth.
void DumpNode(const TypeTreeIterator& node, int depth, std::string& out)
{
    // The leading depth lets a plain substring search pin down nesting as well as order: '1 Pair
    // pairs' followed by '2 Array Array' can only be a field and its child.
    out += std::to_string(depth) + " " + node.Type() + " " + node.Name() + "\n";
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        DumpNode(child, depth + 1, out);
}
// The root is at depth 0, so the script's own fields are the lines that begin with 1.
std::string Dump(const TypeTree& tree)
{
    std::string out;
    DumpNode(tree.Root(), 0, out);
    return out;
}

// A command without a name is a callback, and isBefore tells which one. Giving the two callbacks
// readable names lets a test check their place in the list along with the fields.
std::vector<std::string> Names(const dynamic_array<SerializationCommand>& commands)
{
    std::vector<std::string> names;
    for (const SerializationCommand& command : commands)
        names.push_back(command.data.name != nullptr ? command.data.name
                                                     : (command.data.isBefore ? "<before>" : "<after>"));
    return names;
}
} // namespace ManagedFieldTests

using namespace ManagedFieldTests;

// Fixture with the shared mock classes registered and the callback counters at zero. Classes that
// only a single test needs are registered by that test.
class ManagedFieldTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the scripting world is set up before classes are added
        // to it.
        ScriptBehaviourTest::SetUp();
        ro2ded::DefineClasses<Mood, Huge, Pair, Ping, Pong, BaseScript, FieldScript>();
        // Statics outlive a single test, so without this reset the counts of an earlier test would
        // leak into the next.
        FieldScript::s_Before = 0;
        FieldScript::s_After = 0;
    }

    static ScriptingClassPtr ScriptClass() { return ro2ded::ClassOf<FieldScript>(); }
    FieldScript* NewScript() { return ro2ded::New<FieldScript>(); }

    // Builds a fresh list on each call without going through a script's cache. A key whose second
    // member is 1 asks for the references-only list. When 'error' is given it receives depthError,
    // which is 1 once a field was refused for its depth.
    dynamic_array<SerializationCommand> Build(SerializationCommandKey key, ScriptingClassPtr klass,
                                              UInt8* error = nullptr)
    {
        CommandBuildContext context{klass, klass, &GetCoreScriptingClasses(),
                                    0,     key,   GetSerializationCommandProvider(key)};
        SerializationCommandList list;
        BuildSerializationCommands(context, nullptr, list);
        if (error != nullptr)
            *error = list.depthError;
        return list.commands;
    }
};

// Compares the complete command list of FieldScript for the plain binary reader: names, subtree
// sizes, meta flags, handlers, and the log lines for the fields that were refused.
TEST_F(ManagedFieldTest, ListHoldsSerializedFieldsBaseFirstBetweenTheCallbacks)
{
    // Asserted and not merely expected, because the provider is dereferenced further down.
    ASSERT_NE(nullptr, GetSerializationCommandProvider({kBinaryReadBackend, 0}));
    // Opened before the build, since the refusals are logged while the list is being made.
    LogCapture log;
    UInt8 error = 0;
    const dynamic_array<SerializationCommand> commands = Build({kBinaryReadBackend, 0}, ScriptClass(), &error);
    // Absent are 'hidden', 'frozen', 'skipped', 'huge' and 's_Static'. With 'chain' at depth 0,
    // the seven 'next' entries lie at depths 1 to 7; the one at depth 8 is over the limit and gets
    // no command.
    const std::vector<std::string> expected = {
        "<before>", "baseValue", "number",   "text",   "values", "pair", "a",      "b",       "mood",
        "tint",     "matrix",    "position", "target", "pairs",  "a",    "b",      "numbers", "self",
        "chain",    "next",      "next",     "next",   "next",   "next", "next",   "next",    "value",
        "value",    "value",     "value",    "shown",  "flag",   "byte", "letter", "word",    "<after>"};
    EXPECT_EQ(expected, Names(commands));

    // The nested class command owns its two fields.
    EXPECT_EQ(2, commands[5].data.childCount);
    EXPECT_EQ(ro2ded::ClassOf<Pair>(), commands[5].data.elementClass);
    // A nested command's count covers its whole subtree, nested commands
    // included: the pairs' element fields, and the chain down to the depth
    // limit (each Ping's value closing its level), whose last Pong keeps no
    // child.
    std::vector<SInt32> childCounts;
    for (const SerializationCommand& command : commands)
        childCounts.push_back(command.data.childCount);
    std::vector<SInt32> expectedCounts(expected.size(), 0);
    // The chain at index 18 covers 19 to 29, which is 11 commands. The Ping.next at 19 covers 20
    // to 28, which is 9, because the 'value' at 29 belongs to the outer Ping. The last 'next', at
    // 25, has nothing below it and stays at 0.
    for (const auto& [at, count] : std::vector<std::pair<size_t, SInt32>>{
             {5, 2}, {13, 2}, {18, 11}, {19, 9}, {20, 8}, {21, 6}, {22, 5}, {23, 3}, {24, 2}})
        expectedCounts[at] = count;
    EXPECT_EQ(expectedCounts, childCounts);
    // Char differs from UInt16 only by its meta flags; Boolean from Byte by
    // them and by reading only 0 and 1 as values.
    auto find = [&](const char* name) -> const SerializationCommand&
    {
        // Returns the first match. 'a', 'next' and 'value' occur more than once, so look up only
        // names that are unique in the list.
        for (const SerializationCommand& c : commands)
            if (c.data.name != nullptr && std::strcmp(c.data.name, name) == 0)
                return c;
        // A missing name yields the leading callback command, so the returned reference stays
        // valid.
        return commands[0];
    };
    // Both are one byte wide, yet they need different handlers, because the boolean one has to
    // check the value it reads.
    EXPECT_NE(find("flag").execute, find("byte").execute);
    EXPECT_EQ(0x100u, find("flag").data.metaFlags);
    EXPECT_EQ(0u, find("byte").data.metaFlags);
    EXPECT_EQ(find("letter").execute, find("word").execute);
    EXPECT_EQ(0x2000000u, find("letter").data.metaFlags);
    // A short enum moves as an Int16; the script's own type is a reference.
    EXPECT_EQ(GetSerializationCommandProvider({kBinaryReadBackend, 0})->objectReferenceHandler.single,
              find("self").execute);

    // The 64-bit enum is refused by name.
    bool unsupported = false;
    bool depth = false;
    // The build logs several lines, so the loop looks through them all and notes whether each
    // expected one turned up.
    for (const auto& m : log.messages)
    {
        unsupported |= m.text == "Unsupported enum type 'Huge' used for field 'huge' in class 'FieldScript'";
        // A result of 0 means the message starts with this text; what follows it is checked
        // separately below.
        if (m.text.find("Serialization depth limit 7 exceeded at 'Pong.next'") == 0)
        {
            depth = true;
            // The hierarchy is printed from the refused field outwards, numbered from depth 8 down
            // to the script's own field at 0.
            EXPECT_NE(std::string::npos, m.text.find("Serialization hierarchy:\n8: Pong.next\n7: Ping.next\n"));
            EXPECT_NE(std::string::npos, m.text.find("1: Ping.next\n0: FieldScript.chain\n"));
        }
    }
    EXPECT_TRUE(unsupported);
    EXPECT_TRUE(depth);
    EXPECT_EQ(1, error);
}

// With the second key member at 1, just the reference fields remain, still enclosed by the
// callbacks. 'pair', 'pairs' and 'chain' vanish with their whole subtrees, since none of them has
// a reference inside.
TEST_F(ManagedFieldTest, ReferencesOnlyListKeepsReferenceFields)
{
    const dynamic_array<SerializationCommand> commands = Build({kPPtrRemapBackend, 1}, ScriptClass());
    const std::vector<std::string> expected = {"<before>", "target", "self", "<after>"};
    EXPECT_EQ(expected, Names(commands));
}

// Two threads ask for the same script's list at about the same time. Both may build, but they must
// come away with one and the same pointer.
TEST_F(ManagedFieldTest, CacheIsBuiltOncePerScriptAndRacesPublishOne)
{
    MonoScriptCache cache;
    cache.klass = ScriptClass();
    // Each thread raises this count and spins until it reaches 2, so neither request starts before
    // the other thread is ready and the two are likely to overlap.
    std::atomic<int> ready{0};
    // Each thread writes its own slot and the main thread reads both after join(), so the array
    // needs no lock.
    const dynamic_array<SerializationCommand>* seen[2] = {};
    std::thread other(
        [&]
        {
            // The thread attaches itself before it works with script classes, and does so before
            // it reports ready, so the time spent attaching does not spoil the overlap.
            AttachScriptingThread(GetScriptingDomain());
            ++ready;
            while (ready < 2)
            {
            }
            seen[1] = GetSerializationCommandList(&cache, {kBinaryWriteBackend, 0});
            DetachScriptingThread();
        });
    ++ready;
    while (ready < 2)
    {
    }
    {
        // Both builders log; the capture must outlive the other thread.
        LogCapture quiet;
        seen[0] = GetSerializationCommandList(&cache, {kBinaryWriteBackend, 0});
        other.join();
    }
    ASSERT_NE(nullptr, seen[0]);
    EXPECT_EQ(seen[0], seen[1]);
    // The cache keeps its lists behind an atomic untyped pointer, so the test casts it back to
    // look at the slots.
    auto* built = static_cast<SerializationCommandCache*>(cache.serializationLayout.load());
    // One request fills the slots for five keys at once. The assertion guards the slots[3] access
    // below.
    ASSERT_EQ(5, built->count);
    EXPECT_TRUE((built->slots[3].key == SerializationCommandKey{kPPtrRemapBackend, 1}));
    // Byte-swapped reading has no slot among the five, so its request gives null, and so does a
    // request without a cache.
    EXPECT_EQ(nullptr, GetSerializationCommandList(&cache, {kSwappedBinaryReadBackend, 0}));
    EXPECT_EQ(nullptr, GetSerializationCommandList(nullptr, {kBinaryReadBackend, 0}));
}

// Writes a script with both filled and null fields, reads it into another that already holds some
// objects, and follows which objects are made, kept or replaced. The write should add one
// OnBeforeSerialize and the read one OnAfterDeserialize.
TEST_F(ManagedFieldTest, BinaryRoundTripCallsEachCallbackOnce)
{
    LogCapture quiet;
    FieldScript* source = NewScript();
    source->baseValue = 9;
    source->number = 42;
    source->text = System::String::New("hello");
    source->values = ro2ded::New<System::Collections::Generic::List<float>>();
    source->values->Add(1.5f);
    source->values->Add(2.5f);
    source->pair = nullptr; // written as a new default pair
    source->mood = Mood::Angry;
    source->tint = DazazEngine::Color32{1, 2, 3, 4};
    // The matrix is filled as 16 consecutive floats, 0 to 15, so each element has a value of its
    // own.
    for (int i = 0; i < 16; ++i)
        reinterpret_cast<float*>(&source->matrix)[i] = float(i);
    source->position = DazazEngine::Vector3{1, 2, 3};
    // Both elements start out null, which lets the test see that writing creates them.
    source->pairs = System::ArrayOf<Pair*>::New(2);
    source->pairs->GetElementAddress(0);
    source->flag = true;
    // Above the signed 16-bit range: taken as signed it would come back as -16657 and not 48879.
    source->word = 0xBEEF;
    ScriptRoot sourceRoot{source, ScriptClass()};
    const dynamic_array<UInt8> bytes = Write(sourceRoot);
    EXPECT_EQ(1, FieldScript::s_Before);
    EXPECT_EQ(0, FieldScript::s_After);
    // The null nested class got a default instance; the null int array
    // stays null.
    ASSERT_NE(nullptr, source->pair);
    EXPECT_EQ(nullptr, source->numbers);
    // Null elements of an array of a serializable class are made.
    EXPECT_NE(nullptr, *static_cast<Pair**>(source->pairs->GetElementAddress(1)));

    FieldScript* copy = NewScript();
    // The source's 'numbers' is null while the copy starts with three elements, so the read has to
    // make a visible change here.
    copy->numbers = System::ArrayOf<int32_t>::New(3);
    // Kept in a local so the test can tell a list that was refilled in place from one that was
    // replaced.
    auto* keptList = ro2ded::New<System::Collections::Generic::List<float>>();
    copy->values = keptList;
    const int32_t versionBefore = keptList->_version;
    EXPECT_TRUE(Read<BinaryReadTransfer>(ScriptRoot{copy, ScriptClass()}, bytes));
    // A list read in place tells it by its version, as its own edits do, so
    // that whoever indexes it looks again.
    EXPECT_EQ(keptList, copy->values);
    EXPECT_NE(versionBefore, keptList->_version);
    EXPECT_EQ(1, FieldScript::s_After);
    EXPECT_EQ(1, FieldScript::s_Before);
    EXPECT_EQ(9, copy->baseValue);
    EXPECT_EQ(42, copy->number);
    EXPECT_EQ("hello", copy->text->ToUtf8());
    ASSERT_NE(nullptr, copy->values);
    ASSERT_EQ(2, copy->values->get_Count());
    EXPECT_EQ(2.5f, copy->values->get_Item(1));
    ASSERT_NE(nullptr, copy->pair);
    EXPECT_EQ(Mood::Angry, copy->mood);
    EXPECT_EQ(4, copy->tint.a);
    // Element 15 lies on the diagonal, so this holds whichever way rows and columns are stored.
    // MatrixIsWrittenRowByRow checks the order itself.
    EXPECT_EQ(15.0f, reinterpret_cast<float*>(&copy->matrix)[15]);
    EXPECT_EQ(3.0f, copy->position.z);
    ASSERT_NE(nullptr, copy->pairs);
    EXPECT_EQ(2, copy->pairs->get_Length());
    // A stored count of 0 replaces the three-element array with an empty one.
    ASSERT_NE(nullptr, copy->numbers);
    EXPECT_EQ(0, copy->numbers->get_Length());
    EXPECT_TRUE(copy->flag);
    EXPECT_EQ(0xBEEF, copy->word);

    // Writing and reading under the no-callback flag call nothing.
    Write(sourceRoot, kDontInvokeScriptCallbacks);
    // Both counters still show the 1 from the first round, so the second write and read added
    // nothing.
    EXPECT_EQ(1, FieldScript::s_Before);
    EXPECT_TRUE(Read<BinaryReadTransfer>(ScriptRoot{copy, ScriptClass()}, bytes, kDontInvokeScriptCallbacks));
    EXPECT_EQ(1, FieldScript::s_After);
}

// A stored boolean byte other than 0 and 1 reads as true, with a line; the
// byte field beside it keeps any value.
TEST_F(ManagedFieldTest, AStoredBooleanByteOtherThanZeroAndOneReadsAsTrue)
{
    FieldScript* source = NewScript();
    // Assigning 5 to a bool would convert it to true and store 1, so the raw byte is set through a
    // reference to it.
    reinterpret_cast<uint8_t&>(source->flag) = 5;
    source->byte = 5;
    const dynamic_array<UInt8> bytes = Write(ScriptRoot{source, ScriptClass()});
    FieldScript* copy = NewScript();
    // Opened after the write, so the warning counted below can only come from the read.
    LogCapture log;
    EXPECT_TRUE(Read<BinaryReadTransfer>(ScriptRoot{copy, ScriptClass()}, bytes));
    // Compared as a byte: as a bool, a leftover 5 could pass for true, while the reader is
    // expected to store exactly 1.
    EXPECT_EQ(1, reinterpret_cast<const uint8_t&>(copy->flag));
    EXPECT_EQ(5, copy->byte);
    EXPECT_EQ(1, log.CountMessages("The stored boolean field 'flag'", kLogTypeWarning));
}

// Reads natively written bytes with the swapping reader. The int comes back reversed, while the
// colour keeps its order because it is stored as four separate bytes; as one 32-bit value it would
// return as 4, 3, 2, 1.
TEST_F(ManagedFieldTest, Color32KeepsStreamOrderWhileIntegersSwap)
{
    LogCapture quiet;
    FieldScript* source = NewScript();
    // Four different bytes make a swap visible. The source's string and arrays stay null, and
    // their stored count of 0 reads the same when swapped, so the fields behind them still line
    // up.
    source->number = 0x01020304;
    source->tint = DazazEngine::Color32{1, 2, 3, 4};
    const dynamic_array<UInt8> bytes = Write(ScriptRoot{source, ScriptClass()});
    FieldScript* swapped = NewScript();
    Read<SwappedBinaryReadTransfer>(ScriptRoot{swapped, ScriptClass()}, bytes);
    EXPECT_EQ(0x04030201, swapped->number);
    EXPECT_EQ(1, swapped->tint.r);
    EXPECT_EQ(2, swapped->tint.g);
    EXPECT_EQ(3, swapped->tint.b);
    EXPECT_EQ(4, swapped->tint.a);
}

// Damages an array count in otherwise good data and expects the read to report an error and leave
// an empty array.
TEST_F(ManagedFieldTest, StoredCountBeyondTheDataIsRefused)
{
    // A nested-class array claiming a billion elements in a few bytes.
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    {
        FieldScript* source = NewScript();
        source->pairs = System::ArrayOf<Pair*>::New(1);
        bytes = Write(ScriptRoot{source, ScriptClass()});
    }
    // Find the count 1 of "pairs": patch the first int32 equal to 1 after
    // the pair's two ints.
    FieldScript* probe = NewScript();
    probe->pairs = System::ArrayOf<Pair*>::New(1);
    LogCapture log;
    // At 8 stored bytes per Pair, this count would need 8 GB of data, far more than the stream
    // has.
    const SInt32 huge = 1000000000;
    bool patched = false;
    // Every field ahead of 'pairs' is zero in the source, so the first aligned int32 equal to 1 is
    // the array's count. Giving an earlier field of this source a value of 1 would make the patch
    // hit the wrong place.
    for (size_t i = 0; i + 4 <= bytes.size() && !patched; i += 4)
    {
        SInt32 v;
        std::memcpy(&v, &bytes[i], 4);
        if (v == 1 && i >= 4 * 4)
        {
            std::memcpy(&bytes[i], &huge, 4);
            patched = true;
        }
    }
    // If the count was not found the bytes are still good, and the checks below would test
    // nothing.
    ASSERT_TRUE(patched);
    FieldScript* copy = NewScript();
    EXPECT_FALSE(Read<BinaryReadTransfer>(ScriptRoot{copy, ScriptClass()}, bytes));
    ASSERT_NE(nullptr, copy->pairs);
    // A refused array ends up empty and not null.
    EXPECT_EQ(0, copy->pairs->get_Length());
}

// Builds a type tree from the script, checks parts of its shape, then uses that same tree to read
// data written afterwards.
TEST_F(ManagedFieldTest, TypeTreeOfNestedArrayAndTypeTreeReadRoundTrip)
{
    LogCapture quiet;
    FieldScript* source = NewScript();
    source->number = 5;
    source->text = System::String::New("tree");
    source->pairs = System::ArrayOf<Pair*>::New(2);
    ScriptRoot root{source, ScriptClass()};
    TypeTree tree;
    GenerateTypeTree(root, tree, 0);
    // Building a tree only describes the layout, so neither callback runs.
    EXPECT_EQ(0, FieldScript::s_Before);
    EXPECT_EQ(0, FieldScript::s_After);
    const std::string dump = Dump(tree);
    EXPECT_NE(std::string::npos,
              dump.find("1 Pair pairs\n2 Array Array\n3 int size\n3 Pair data\n4 int a\n4 int b\n1 vector numbers"))
        << dump;
    // A reference is declared as a PPtr with the target class in its name and is stored as two
    // numbers, a 32-bit file id and a 64-bit path id.
    EXPECT_NE(std::string::npos, dump.find("1 PPtr<$Transform> target\n2 int m_FileID\n2 SInt64 m_PathID")) << dump;
    EXPECT_NE(std::string::npos, dump.find("1 PPtr<$FieldScript> self")) << dump;
    EXPECT_NE(std::string::npos, dump.find("1 Matrix4x4f matrix\n2 float e00\n2 float e01")) << dump;

    (*static_cast<Pair**>(source->pairs->GetElementAddress(1)) = ro2ded::New<Pair>())->b = 8;
    const dynamic_array<UInt8> bytes = Write(root);
    FieldScript* copy = NewScript();
    ReadWithTree(ScriptRoot{copy, ScriptClass()}, tree, bytes);
    // Reading along a tree calls OnAfterDeserialize once, just as the binary reader does.
    EXPECT_EQ(1, FieldScript::s_After);
    EXPECT_EQ(5, copy->number);
    EXPECT_EQ("tree", copy->text->ToUtf8());
    ASSERT_NE(nullptr, copy->pairs);
    ASSERT_EQ(2, copy->pairs->get_Length());
    EXPECT_EQ(8, (*static_cast<Pair**>(copy->pairs->GetElementAddress(1)))->b);
}

namespace ManagedFieldTests
{
// Notes each id it is handed and returns it unchanged, so a reference that turns null in a remap
// pass does so because it was resolved again, not because the functor altered it.
struct CountingFunctor : GenerateIDFunctor
{
    std::vector<InstanceID> seen;
    InstanceID GenerateInstanceID(InstanceID id, SInt32) override
    {
        seen.push_back(id);
        return id;
    }
};
} // namespace ManagedFieldTests

// Follows one Transform reference through a matching field, a field of the wrong class, and two
// remap passes, the second after the target was destroyed.
TEST_F(ManagedFieldTest, ReferencesResolveOnlyToTheFieldsClassAndRemapDropsDestroyedTargets)
{
    LogCapture quiet;
    // Made outside the fixture's factory: the test destroys it itself.
    GameObject* holder = CreateGameObjectWithTransform("holder");
    FieldScript* source = NewScript();
    source->target = static_cast<DazazEngine::Transform*>(GetScriptingWrapper(holder->GetTransform()));
    ASSERT_NE(nullptr, source->target);
    const dynamic_array<UInt8> bytes = Write(ScriptRoot{source, ScriptClass()});
    FieldScript* copy = NewScript();
    Read<BinaryReadTransfer>(ScriptRoot{copy, ScriptClass()}, bytes);
    EXPECT_EQ(source->target, copy->target);

    // The same id in the "self" field names a Transform, not a FieldScript:
    // the field stays null rather than holding an object of another class.
    FieldScript* wrong = NewScript();
    // The cast plants a Transform in a FieldScript field, which makes the writer store an id of
    // the wrong class.
    wrong->self = reinterpret_cast<FieldScript*>(source->target);
    const dynamic_array<UInt8> wrongBytes = Write(ScriptRoot{wrong, ScriptClass()});
    FieldScript* wrongCopy = NewScript();
    // Preset to a valid object, so the null expected below has to come from the read and cannot be
    // left over.
    wrongCopy->self = wrongCopy;
    Read<BinaryReadTransfer>(ScriptRoot{wrongCopy, ScriptClass()}, wrongBytes);
    EXPECT_EQ(nullptr, wrongCopy->self);

    // The remap pass visits only the references, and re-resolves them: a
    // destroyed target becomes null.
    CountingFunctor functor;
    {
        // The second argument chooses whether the pass writes back. With true, OnAfterDeserialize
        // runs as well.
        PPtrRemapTransfer remap(0, true);
        remap.SetGenerateIDFunctor(&functor);
        ScriptRoot root{copy, ScriptClass()};
        remap.TransferRoot(root);
    }
    // The pass hands over 'target' and then 'self'. The null 'self' is visited too, as id 0, so
    // the count is 2 and not 1.
    ASSERT_EQ(2u, functor.seen.size());
    EXPECT_EQ(holder->GetTransform()->GetInstanceID(), functor.seen[0]);
    EXPECT_EQ(0, functor.seen[1]);
    // Two reads, then the writing remap pass.
    EXPECT_EQ(3, FieldScript::s_After);
    DestroyGameObjectHierarchy(*holder);
    {
        // This pass only collects, yet it still resolves the reference again, so the destroyed
        // target is cleared here as well.
        PPtrRemapTransfer remap(0, false);
        remap.SetGenerateIDFunctor(&functor);
        ScriptRoot root{copy, ScriptClass()};
        remap.TransferRoot(root);
    }
    EXPECT_EQ(nullptr, copy->target);
    // A pass that only collects calls OnBeforeSerialize alone.
    EXPECT_EQ(3, FieldScript::s_After);
}

namespace ManagedFieldTests
{
// Fields whose managed classes own native values, and value rows checked
// against an older stored layout.
struct ClassRowScript : DazazEngine::MonoBehaviour
{
    // The first four fields hold wrappers around native objects, which are stored by the native
    // type's layout and not by walking managed fields.
    DazazEngine::AnimationCurve* curve = nullptr;
    DazazEngine::Gradient* gradient = nullptr;
    DazazEngine::RectOffset* offset = nullptr;
    System::ArrayOf<DazazEngine::RectOffset*>* offsets = nullptr;
    DazazEngine::Vector3 position{};
    System::ArrayOf<int32_t>* numbers = nullptr;
    // Must stay the last field: MatrixIsWrittenRowByRow takes the final 64 bytes of the stream to
    // be this matrix.
    DazazEngine::Matrix4x4 matrix{};
    static void DefineClass(ro2ded::ClassBuilder<ClassRowScript>& c)
    {
        c.Name(kGame, "", "ClassRowScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("curve", &ClassRowScript::curve)
            .Field("gradient", &ClassRowScript::gradient)
            .Field("offset", &ClassRowScript::offset)
            .Field("offsets", &ClassRowScript::offsets)
            .Field("position", &ClassRowScript::position)
            .Field("numbers", &ClassRowScript::numbers)
            .Field("matrix", &ClassRowScript::matrix);
    }
};

// What an older version of ClassRowScript stored: an offset without "m_Top",
// a position without "z", 64-bit numbers and no gradient.
struct PartialOffset : System::Object
{
    int32_t m_Left = 0, m_Right = 0, m_Bottom = 0;
    static void DefineClass(ro2ded::ClassBuilder<PartialOffset>& c)
    {
        c.Name(kGame, "", "PartialOffset")
            .Serializable()
            .Field("m_Left", &PartialOffset::m_Left)
            .Field("m_Right", &PartialOffset::m_Right)
            .Field("m_Bottom", &PartialOffset::m_Bottom)
            .Constructor<>();
    }
};
struct PartialVector : System::Object
{
    float x = 0, y = 0;
    static void DefineClass(ro2ded::ClassBuilder<PartialVector>& c)
    {
        c.Name(kGame, "", "PartialVector")
            .Serializable()
            .Field("x", &PartialVector::x)
            .Field("y", &PartialVector::y)
            .Constructor<>();
    }
};
// The field names repeat those of ClassRowScript, and stored fields are matched by name, so
// 'offset' finds its target although its type here is PartialOffset.
struct FormerClassRowScript : DazazEngine::MonoBehaviour
{
    PartialOffset* offset = nullptr;
    PartialVector* position = nullptr;
    // Twice as wide as the int32 array that reads it, so the elements cannot be taken over as they
    // are.
    System::ArrayOf<int64_t>* numbers = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<FormerClassRowScript>& c)
    {
        c.Name(kGame, "", "FormerClassRowScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("offset", &FormerClassRowScript::offset)
            .Field("position", &FormerClassRowScript::position)
            .Field("numbers", &FormerClassRowScript::numbers);
    }
};

// Treats the wrapper's m_Ptr as the address of the native object and returns a reference to that
// object, so writes change the wrapper's value directly. The cast checks nothing: the wrapper must
// not be null, and Native must be the type its pointer really refers to.
template <class Native, class Managed> Native& NativeOf(Managed* managed)
{
    return **reinterpret_cast<Native**>(&managed->m_Ptr.m_value);
}
::RectOffset& OffsetOf(DazazEngine::RectOffset* offset)
{
    return NativeOf<::RectOffset>(offset);
}
// The arguments follow the order of the native struct: left, right, top, bottom. MakeOffset(5, 6,
// 7, 8) has top 7 and bottom 8.
DazazEngine::RectOffset* MakeOffset(SInt32 left, SInt32 right, SInt32 top, SInt32 bottom)
{
    DazazEngine::RectOffset* offset = ro2ded::New<DazazEngine::RectOffset>();
    OffsetOf(offset) = ::RectOffset{left, right, top, bottom};
    return offset;
}
} // namespace ManagedFieldTests

// Adds the classes with native-backed fields and their older layout to the shared ones.
class NativeBackedFieldTest : public ManagedFieldTest
{
protected:
    void SetUp() override
    {
        ManagedFieldTest::SetUp();
        ro2ded::DefineClasses<ClassRowScript, PartialOffset, PartialVector, FormerClassRowScript>();
    }
    // Fixes the class that goes with the object, so a test cannot pair the two wrongly.
    static ScriptRoot Root(ClassRowScript* script) { return ScriptRoot{script, ro2ded::ClassOf<ClassRowScript>()}; }
};

// Sends a curve, a gradient and offsets through the binary reader and the type-tree reader. The
// copy starts with some objects already in place, to tell refilling an object from replacing it.
TEST_F(NativeBackedFieldTest, CurveGradientAndOffsetRoundTripKeepingExistingObjects)
{
    ClassRowScript* source = ro2ded::New<ClassRowScript>();
    source->curve = ro2ded::New<DazazEngine::AnimationCurve>();
    // Keys at times 0 and 2 with the values 1 and 3. Evaluating at time 2 later lands exactly on
    // the second key, so the expected 3 involves no interpolation.
    NativeOf<AnimationCurveTpl<float>>(source->curve).AddKey(AnimationCurveTpl<float>::Keyframe(0.0f, 1.0f));
    NativeOf<AnimationCurveTpl<float>>(source->curve).AddKey(AnimationCurveTpl<float>::Keyframe(2.0f, 3.0f));
    source->gradient = ro2ded::New<DazazEngine::Gradient>();
    // One colour key becomes two, at both ends, through the managed setter.
    auto* colorKeys = System::ArrayOf<DazazEngine::GradientColorKey>::New(1);
    colorKeys->At(0) = DazazEngine::GradientColorKey{DazazEngine::Color{1, 0, 0, 1}, 0.3f};
    auto* alphaKeys = System::ArrayOf<DazazEngine::GradientAlphaKey>::New(2);
    // Both times lie outside 0 to 1 and are in the wrong order, so the setter has to clamp and
    // sort them.
    alphaKeys->At(0) = DazazEngine::GradientAlphaKey{0.25f, 1.5f};
    alphaKeys->At(1) = DazazEngine::GradientAlphaKey{0.75f, -0.5f};
    source->gradient->SetKeys(colorKeys, alphaKeys);
    source->offset = MakeOffset(1, 2, 3, 4);
    source->offsets = System::ArrayOf<DazazEngine::RectOffset*>::New(3);
    source->offsets->At(0) = MakeOffset(5, 6, 7, 8);
    // Element 1 is left null on purpose, between two filled ones.
    source->offsets->At(2) = MakeOffset(9, 10, 11, 12);
    // A null RectOffset behaves differently from a null Pair: it is written as default values, but
    // the source is not given a new object.
    const dynamic_array<UInt8> bytes = Write(Root(source));
    // Writing creates nothing in the object.
    EXPECT_EQ(nullptr, source->offsets->At(1));

    ClassRowScript* copy = ro2ded::New<ClassRowScript>();
    DazazEngine::Gradient* keptGradient = ro2ded::New<DazazEngine::Gradient>();
    // Filled with -1, a value the source does not hold, so an element that was not overwritten
    // would show.
    DazazEngine::RectOffset* keptElement = MakeOffset(-1, -1, -1, -1);
    copy->gradient = keptGradient;
    copy->offsets = System::ArrayOf<DazazEngine::RectOffset*>::New(3);
    copy->offsets->At(0) = keptElement;
    auto* keptArray = copy->offsets;
    ASSERT_TRUE(Read<BinaryReadTransfer>(Root(copy), bytes));

    // The copy had no curve, so the read must have made one.
    ASSERT_NE(nullptr, copy->curve);
    const AnimationCurveTpl<float>& curve = NativeOf<AnimationCurveTpl<float>>(copy->curve);
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_EQ(3.0f, curve.Evaluate(2.0f));
    EXPECT_EQ(keptGradient, copy->gradient);
    const ::Gradient& gradient = NativeOf<::Gradient>(copy->gradient);
    EXPECT_EQ(2, gradient.numColorKeys);
    EXPECT_EQ(0, gradient.colorTimes[0]);
    // Gradient times are held as 16-bit numbers, with 65535 standing for 1. The single colour key
    // at 0.3 now sits at 0 and at 65535, and both ends are red.
    EXPECT_EQ(65535, gradient.colorTimes[1]);
    EXPECT_EQ(1.0f, gradient.keys[1].r);
    EXPECT_EQ(0.0f, gradient.keys[1].g);
    // Alpha times clamp to [0, 1] and sort: -0.5 first at 0, 1.5 at 65535.
    EXPECT_EQ(0, gradient.alphaTimes[0]);
    // The alpha key given second, 0.75 at -0.5, is clamped to 0 and so comes first.
    EXPECT_EQ(0.75f, gradient.keys[0].a);
    EXPECT_EQ(65535, gradient.alphaTimes[1]);
    ASSERT_NE(nullptr, copy->offset);
    EXPECT_EQ(3, OffsetOf(copy->offset).top);
    EXPECT_EQ(4, OffsetOf(copy->offset).bottom);
    // Same length: the array and its objects are kept; the null element was
    // written as defaults and is read into a new object.
    EXPECT_EQ(keptArray, copy->offsets);
    EXPECT_EQ(keptElement, copy->offsets->At(0));
    EXPECT_EQ(7, OffsetOf(keptElement).top);
    ASSERT_NE(nullptr, copy->offsets->At(1));
    EXPECT_EQ(0, OffsetOf(copy->offsets->At(1)).left);
    EXPECT_EQ(12, OffsetOf(copy->offsets->At(2)).bottom);

    // The same data read along its type tree.
    TypeTree tree;
    ScriptRoot sourceRoot = Root(source);
    GenerateTypeTree(sourceRoot, tree, 0);
    // Starts with every field null, so this read has to create the curve, the gradient and the
    // array itself.
    ClassRowScript* viaTree = ro2ded::New<ClassRowScript>();
    ReadWithTree(Root(viaTree), tree, bytes);
    ASSERT_NE(nullptr, viaTree->curve);
    EXPECT_EQ(3.0f, NativeOf<AnimationCurveTpl<float>>(viaTree->curve).Evaluate(2.0f));
    ASSERT_NE(nullptr, viaTree->gradient);
    EXPECT_EQ(0.75f, NativeOf<::Gradient>(viaTree->gradient).keys[0].a);
    ASSERT_NE(nullptr, viaTree->offsets);
    ASSERT_EQ(3, viaTree->offsets->get_Length());
    EXPECT_EQ(7, OffsetOf(viaTree->offsets->At(0)).top);
    EXPECT_EQ(0, OffsetOf(viaTree->offsets->At(1)).top);
    EXPECT_EQ(12, OffsetOf(viaTree->offsets->At(2)).bottom);

    // A null curve is written as a new curve's defaults and stays null; read
    // into a curve with keys, it empties it.
    source->curve = nullptr;
    // The second stream differs from the first just in the curve, which now holds the defaults of
    // a new curve: no keys.
    const dynamic_array<UInt8> empty = Write(Root(source));
    EXPECT_EQ(nullptr, source->curve);
    DazazEngine::AnimationCurve* keptCurve = copy->curve;
    ASSERT_TRUE(Read<BinaryReadTransfer>(Root(copy), empty));
    EXPECT_EQ(keptCurve, copy->curve);
    EXPECT_EQ(0, NativeOf<AnimationCurveTpl<float>>(copy->curve).GetKeyCount());
}

// Checks that the tree declares native-backed fields by the members of their native types. The
// script's fields are all null here, so the declaration cannot depend on an object being present.
TEST_F(NativeBackedFieldTest, TypeTreesDeclareTheNativeForms)
{
    ClassRowScript* script = ro2ded::New<ClassRowScript>();
    ScriptRoot root = Root(script);
    TypeTree tree;
    GenerateTypeTree(root, tree, 0);
    const std::string dump = Dump(tree);
    // The searched text runs on from the end of one field into the start of the next, so it fixes
    // the order of the fields as well as the members of each.
    EXPECT_NE(std::string::npos, dump.find("1 AnimationCurve curve\n2 vector m_Curve\n3 Array Array\n4 int size\n"
                                           "4 Keyframe data\n5 float time\n5 float value\n5 float inSlope\n"
                                           "5 float outSlope\n2 int m_PreInfinity\n2 int m_PostInfinity\n"
                                           "2 int m_RotationOrder\n1 Gradient gradient\n2 ColorRGBA key0\n3 float r"))
        << dump;
    EXPECT_NE(std::string::npos, dump.find("2 UInt16 ctime0\n")) << dump;
    EXPECT_NE(std::string::npos,
              dump.find("2 UInt16 atime7\n2 int m_Mode\n2 UInt8 m_NumColorKeys\n2 UInt8 m_NumAlphaKeys\n"
                        "1 RectOffset offset\n"))
        << dump;
    EXPECT_NE(std::string::npos,
              dump.find("1 RectOffset offset\n2 int m_Left\n2 int m_Right\n2 int m_Top\n2 int m_Bottom\n"
                        "1 vector offsets\n2 Array Array\n3 int size\n3 RectOffset data\n4 int m_Left\n"))
        << dump;
    // A type tree creates nothing in the object.
    EXPECT_EQ(nullptr, script->curve);
    EXPECT_EQ(nullptr, script->offset);
}

// Stores a FormerClassRowScript with its own tree and reads it into a ClassRowScript, to show what
// happens to missing members, changed element types and missing fields.
TEST_F(NativeBackedFieldTest, OlderLayoutReadsWhatItHasAndKeepsOrDefaultsTheRest)
{
    FormerClassRowScript* former = ro2ded::New<FormerClassRowScript>();
    former->offset = ro2ded::New<PartialOffset>();
    former->offset->m_Left = 1;
    former->offset->m_Bottom = 4;
    former->position = ro2ded::New<PartialVector>();
    former->position->x = 1;
    former->position->y = 2;
    former->numbers = System::ArrayOf<int64_t>::New(2);
    // Neither number is zero, so the zeros expected after the read show that the values were not
    // carried over.
    former->numbers->At(0) = 5;
    former->numbers->At(1) = -7;
    ScriptRoot formerRoot{former, ro2ded::ClassOf<FormerClassRowScript>()};
    TypeTree tree;
    GenerateTypeTree(formerRoot, tree, 0);
    const dynamic_array<UInt8> bytes = Write(formerRoot);

    ClassRowScript* copy = ro2ded::New<ClassRowScript>();
    // No side equals its stored counterpart, and top has its own value of 5, so each side shows
    // whether it was read, defaulted or kept.
    DazazEngine::RectOffset* keptOffset = MakeOffset(9, 9, 5, 9);
    copy->offset = keptOffset;
    copy->position = DazazEngine::Vector3{0, 0, 9};
    // As the persistent manager does when it starts.
    RegisterDefaultConverters();
    ReadWithTree(Root(copy), tree, bytes);
    // The stored offset replaces the whole value: "m_Top" takes the default
    // of a fresh offset, not the 5 it had.
    EXPECT_EQ(keptOffset, copy->offset);
    EXPECT_EQ(1, OffsetOf(keptOffset).left);
    // This 0 was stored, as the former offset's right side was left at 0. The 0 for top below
    // comes from the default instead.
    EXPECT_EQ(0, OffsetOf(keptOffset).right);
    EXPECT_EQ(0, OffsetOf(keptOffset).top);
    EXPECT_EQ(4, OffsetOf(keptOffset).bottom);
    // A vector without "z" keeps its z.
    EXPECT_EQ(1.0f, copy->position.x);
    EXPECT_EQ(2.0f, copy->position.y);
    EXPECT_EQ(9.0f, copy->position.z);
    // 64-bit stored numbers ask the converter registry, which has no
    // SInt64 row: the stored length with zeros.
    ASSERT_NE(nullptr, copy->numbers);
    ASSERT_EQ(2, copy->numbers->get_Length());
    EXPECT_EQ(0, copy->numbers->At(0));
    EXPECT_EQ(0, copy->numbers->At(1));
    // Absent from the data: left as they were, nothing created.
    EXPECT_EQ(nullptr, copy->gradient);
    EXPECT_EQ(nullptr, copy->curve);
    EXPECT_EQ(nullptr, copy->offsets);
}

// The managed matrix keeps its columns one after another, so row r, column c is m[c * 4 + r],
// while the stream holds rows. The second float written is row 0, column 1, which is m[4] and
// therefore 4.
TEST_F(NativeBackedFieldTest, MatrixIsWrittenRowByRow)
{
    ClassRowScript* script = ro2ded::New<ClassRowScript>();
    for (int i = 0; i < 16; ++i)
        script->matrix.m[i] = float(i);
    const dynamic_array<UInt8> bytes = Write(Root(script));
    // The matrix is the last field.
    ASSERT_GE(bytes.size(), 64u);
    float written[16];
    // 16 floats of 4 bytes make 64. The size was asserted first, because the subtraction would
    // wrap around for a shorter stream.
    std::memcpy(written, bytes.data() + bytes.size() - 64, 64);
    const float expected[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected[i], written[i]) << i;
}

namespace ManagedFieldTests
{
// Private fields stored through the class attribute; dictionaries and
// delegates never stored.
struct PrivateScript : DazazEngine::MonoBehaviour
{
    int32_t secret = 0;
    // Public, so it is the dictionary type that keeps this field out, and likewise the delegate
    // type for 'onChange'.
    System::Collections::Generic::Dictionary<int32_t, int32_t>* table = nullptr;
    System::Action<>* onChange = nullptr;
    static inline int32_t s_Constant = 0;
    static void DefineClass(ro2ded::ClassBuilder<PrivateScript>& c)
    {
        // The class attribute is what brings 'secret' in: the equally private 'hidden' of
        // FieldScript has no attribute and is left out. The constant is registered as a public
        // literal, so its visibility is not what excludes it.
        c.Name(kGame, "", "PrivateScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Attribute<SerializePrivateVariables>()
            .Field("secret", &PrivateScript::secret, ro2ded::kFieldPrivate)
            .Field("table", &PrivateScript::table)
            .Field("onChange", &PrivateScript::onChange)
            .StaticField("kConstant", &PrivateScript::s_Constant, ro2ded::kFieldPublic | ro2ded::kFieldLiteral);
    }
};
} // namespace ManagedFieldTests

TEST_F(ManagedFieldTest, ClassAttributeStoresPrivateFieldsButNeverDictionariesDelegatesOrConstants)
{
    ro2ded::DefineClasses<PrivateScript>();
    const dynamic_array<SerializationCommand> commands =
        Build({kBinaryWriteBackend, 0}, ro2ded::ClassOf<PrivateScript>());
    // There are no callback entries around the field, since PrivateScript does not implement the
    // callback receiver.
    EXPECT_EQ(std::vector<std::string>{"secret"}, Names(commands));
}

// The flag silences OnBeforeSerialize in the remap pass, but a pass that writes back still calls
// OnAfterDeserialize.
TEST_F(ManagedFieldTest, RemapUnderTheNoCallbackFlagCallsOnlyTheAfterCallbackWhenWritingBack)
{
    LogCapture quiet;
    FieldScript* script = NewScript();
    CountingFunctor functor;
    // The collecting pass runs first and should add nothing to either counter, so the single call
    // expected below comes from the pass that writes back.
    for (bool writeBack : {false, true})
    {
        PPtrRemapTransfer remap(kDontInvokeScriptCallbacks, writeBack);
        remap.SetGenerateIDFunctor(&functor);
        ScriptRoot root{script, ScriptClass()};
        remap.TransferRoot(root);
    }
    EXPECT_EQ(0, FieldScript::s_Before);
    EXPECT_EQ(1, FieldScript::s_After);
}

// A null string is stored like an empty one, so the binary reader returns an empty string. A tree
// that lacks the field gives the reader nothing to read, and the field keeps its null.
TEST_F(ManagedFieldTest, StringsReadEmptyFromBinaryAndStayNullWhenAbsentFromATypeTree)
{
    LogCapture quiet;
    FieldScript* source = NewScript();
    const dynamic_array<UInt8> bytes = Write(ScriptRoot{source, ScriptClass()});
    FieldScript* copy = NewScript();
    EXPECT_TRUE(Read<BinaryReadTransfer>(ScriptRoot{copy, ScriptClass()}, bytes));
    ASSERT_NE(nullptr, copy->text);
    EXPECT_EQ("", copy->text->ToUtf8());

    // Stored by a class without the field: the field is left null.
    ro2ded::DefineClasses<PrivateScript>();
    PrivateScript* other = ro2ded::New<PrivateScript>();
    ScriptRoot otherRoot{other, ro2ded::ClassOf<PrivateScript>()};
    TypeTree tree;
    GenerateTypeTree(otherRoot, tree, 0);
    FieldScript* absent = NewScript();
    // The written bytes are a temporary that lives until this call ends, which is long enough for
    // the reader to use them.
    ReadWithTree(ScriptRoot{absent, ScriptClass()}, tree, Write(otherRoot));
    EXPECT_EQ(nullptr, absent->text);
}

// Needs no script classes and hence no fixture: it writes a default native gradient, damages its
// two count bytes and reads it back.
TEST(GradientTransferTest, StoredKeyCountsBeyondEightAreHeldToEight)
{
    SerializedGradient gradient;
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter cache(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetWriter().Init(cache);
        transfer.TransferRoot(gradient);
        transfer.GetWriter().CompleteWriting();
    }
    // Eight colours, sixteen times each way and the mode, then the counts.
    const size_t counts = 8 * 16 + 16 * 2 + 4;
    // The offset works out as 128 + 32 + 4 = 164. The last 4 bytes hold the two one-byte counts
    // and padding up to 168.
    ASSERT_EQ(counts + 4, bytes.size());
    // A default gradient has two colour keys, so finding 2 here confirms the offset before the
    // bytes are patched.
    EXPECT_EQ(2, bytes[counts]);
    // One count lies far above the limit and the other just past it; both must come back as 8.
    bytes[counts] = 200;
    bytes[counts + 1] = 9;
    SerializedGradient read;
    MemoryCacheReader cache(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetReader().Init(cache, 0, bytes.size());
    transfer.TransferRoot(read);
    transfer.GetReader().End();
    EXPECT_EQ(8, read.numColorKeys);
    EXPECT_EQ(8, read.numAlphaKeys);
}

namespace ManagedFieldTests
{
// A chain of classes with a struct at every second level: the struct at
// depth 8 is kept where the class at depth 8 is refused.
struct Knot
{
    // The owner is a value type with no System::Object base, so it is stored inside its holder and
    // can never be null.
    int32_t k;
    static void DefineClass(ro2ded::ClassBuilder<Knot>& c)
    {
        c.Name(kGame, "", "Knot").Serializable().Field("k", &Knot::k);
    }
};
struct Tock;
struct Tick : System::Object
{
    Tock* next = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<Tick>& c);
};
// 'next' is registered ahead of 'knot', so a Tock's knot follows everything below its 'next' in
// the command list.
struct Tock : System::Object
{
    Tick* next = nullptr;
    Knot knot{};
    static void DefineClass(ro2ded::ClassBuilder<Tock>& c)
    {
        c.Name(kGame, "", "Tock").Serializable().Field("next", &Tock::next).Field("knot", &Tock::knot).Constructor<>();
    }
};
void Tick::DefineClass(ro2ded::ClassBuilder<Tick>& c)
{
    c.Name(kGame, "", "Tick").Serializable().Field("next", &Tick::next).Constructor<>();
}
struct KnotScript : DazazEngine::MonoBehaviour
{
    Tick* chain = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<KnotScript>& c)
    {
        c.Name(kGame, "", "KnotScript").Parent<DazazEngine::MonoBehaviour>().Field("chain", &KnotScript::chain);
    }
};
} // namespace ManagedFieldTests

// With 'chain' at depth 0, the classes alternate down to depth 7, where the fourth Tock hangs.
// That makes four knots, the deepest at depth 8.
TEST_F(ManagedFieldTest, StructAtTheDepthLimitIsKept)
{
    ro2ded::DefineClasses<Knot, Tick, Tock, KnotScript>();
    LogCapture log;
    UInt8 error = 0;
    const std::vector<std::string> names = Names(Build({kBinaryReadBackend, 0}, ro2ded::ClassOf<KnotScript>(), &error));
    // Tock's fields lie at depths 2, 4, 6 and 8; at 8 its "next" is refused
    // but its "knot" (and the knot's own field) kept.
    EXPECT_EQ(4, std::count(names.begin(), names.end(), "knot"));
    // Protects the index below, which would wrap around if the list had fewer than two names.
    ASSERT_GE(names.size(), 2u);
    // The list ends with the knot of the outermost Tock, at depth 2, because that one follows the
    // whole chain below it.
    EXPECT_EQ("knot", names[names.size() - 2]);
    EXPECT_EQ("k", names.back());
    // The refused 'next' still raises the depth error, although the knot beside it was accepted.
    EXPECT_EQ(1, error);
}

namespace ManagedFieldTests
{
// A serializable class without serialized fields stores nothing per element:
// an array of them is its count alone.
struct Marker : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<Marker>& c)
    {
        c.Name(kGame, "", "Marker").Serializable().Constructor<>();
    }
};
struct MarkerScript : DazazEngine::MonoBehaviour
{
    System::ArrayOf<Marker*>* markers = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<MarkerScript>& c)
    {
        c.Name(kGame, "", "MarkerScript").Parent<DazazEngine::MonoBehaviour>().Field("markers", &MarkerScript::markers);
    }
};
} // namespace ManagedFieldTests

// Sends an array of three Markers through both readers, then damages its count. As the elements
// take no bytes, the stream is a single int32.
TEST_F(ManagedFieldTest, ArraysOfElementsThatStoreNothingKeepTheirCount)
{
    ro2ded::DefineClasses<Marker, MarkerScript>();
    ScriptingClassPtr klass = ro2ded::ClassOf<MarkerScript>();
    MarkerScript* source = ro2ded::New<MarkerScript>();
    source->markers = System::ArrayOf<Marker*>::New(3);
    ScriptRoot root{source, klass};
    const dynamic_array<UInt8> bytes = Write(root);
    ASSERT_EQ(4u, bytes.size()) << "the count alone";
    TypeTree tree;
    GenerateTypeTree(root, tree, 0);

    LogCapture log;
    MarkerScript* plain = ro2ded::New<MarkerScript>();
    EXPECT_TRUE(Read<BinaryReadTransfer>(ScriptRoot{plain, klass}, bytes));
    ASSERT_NE(nullptr, plain->markers);
    EXPECT_EQ(3, plain->markers->get_Length());
    MarkerScript* treeRead = ro2ded::New<MarkerScript>();
    ReadWithTree(ScriptRoot{treeRead, klass}, tree, bytes);
    ASSERT_NE(nullptr, treeRead->markers);
    EXPECT_EQ(3, treeRead->markers->get_Length());
    // Neither of the two good reads may log anything. The same capture stays open and collects the
    // errors of the damaged reads below.
    EXPECT_EQ("", log.ConsoleText());

    // Such counts cannot be checked against the bytes left, so a damaged one
    // is held to a bound: refused, reported, nothing allocated.
    dynamic_array<UInt8> damaged = bytes;
    // The largest positive int32, so it cannot be turned away for being negative; only an upper
    // bound stops it.
    const SInt32 huge = 0x7FFFFFFF;
    std::memcpy(damaged.data(), &huge, 4);
    MarkerScript* refused = ro2ded::New<MarkerScript>();
    EXPECT_FALSE(Read<BinaryReadTransfer>(ScriptRoot{refused, klass}, damaged));
    ASSERT_NE(nullptr, refused->markers);
    EXPECT_EQ(0, refused->markers->get_Length());
    MarkerScript* refusedByTree = ro2ded::New<MarkerScript>();
    ReadWithTree(ScriptRoot{refusedByTree, klass}, tree, damaged);
    // The two readers differ here: the binary one leaves an empty array, the type-tree one leaves
    // the field null.
    EXPECT_EQ(nullptr, refusedByTree->markers);
    // One error from each of the two refused reads.
    EXPECT_EQ(2, log.CountMessages("The file 'MemoryStream' is corrupted! Remove it and launch dazaz again!\n"
                                   "[Position out of bounds!]",
                                   kLogTypeError));
}

// A stored array of reference-type elements whose element node is not stored
// still has a target made for every element: the elements are new objects,
// not null.
TEST_F(ManagedFieldTest, StoredArrayWithoutAnElementNodeStillCreatesItsElements)
{
    ro2ded::DefineClasses<Marker, MarkerScript>();
    ScriptingClassPtr klass = ro2ded::ClassOf<MarkerScript>();
    TypeTree tree;
    // The tree is built by hand, because one generated from MarkerScript could not be relied on to
    // lack the element node.
    const TypeTreeIterator root = tree.Root();
    tree.SetTypeName(root, "MonoBehaviour");
    tree.SetFieldName(root, "Base");
    const TypeTreeIterator field = tree.AddChild(root);
    tree.SetTypeName(field, "Marker");
    tree.SetFieldName(field, "markers");
    // This node gets a size child but no data child, which is the case under test.
    const TypeTreeIterator array = tree.AddChild(field);
    tree.SetTypeName(array, "Array");
    tree.SetFieldName(array, "Array");
    // Set by hand, since naming a node Array does not by itself set its array flag.
    tree.NodeAt(array).m_IsArray = 1;
    const TypeTreeIterator size = tree.AddChild(array);
    tree.SetTypeName(size, "int");
    tree.SetFieldName(size, "size");
    tree.NodeAt(size).m_ByteSize = 4;

    dynamic_array<UInt8> bytes(kMemTempAlloc);
    // Four bytes form the whole stream: a little-endian count of 2 and no element data after it.
    bytes.resize_initialized(4, 0);
    bytes[0] = 2;
    LogCapture log;
    MarkerScript* read = ro2ded::New<MarkerScript>();
    ReadWithTree(ScriptRoot{read, klass}, tree, bytes);
    ASSERT_NE(nullptr, read->markers);
    ASSERT_EQ(2, read->markers->get_Length());
    // An array of the right length could still hold nulls, so each element is checked.
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(nullptr, *static_cast<Marker**>(read->markers->GetElementAddress(i))) << i;
    EXPECT_EQ("", log.ConsoleText());
}

namespace ManagedFieldTests
{
// Stored fields with declared rules: a count held to its range, a scale
// clamped as its class clamps it, an offset whose components are held, and a
// record inside with its own rule.
struct Measure : System::Object
{
    // The rule for this field is declared under the name Measure, and a violation is reported
    // under that name too, not under that of the script that holds the record.
    int32_t length = 0;
    static void DefineClass(ro2ded::ClassBuilder<Measure>& c)
    {
        c.Name(kGame, "", "Measure").Serializable().Field("length", &Measure::length).Constructor<>();
    }
};
struct RuledScript : DazazEngine::MonoBehaviour
{
    // The starting count, scale and offset equal the defaults of the rules declared in the test:
    // 3, 1 and (1, 1).
    int32_t count = 3;
    float scale = 1.0f;
    DazazEngine::Vector2 offset{1.0f, 1.0f};
    Measure* measure = nullptr;
    // Has no rule and serves as the control: -99 is stored and must come back unchanged.
    int32_t free = 0;
    static void DefineClass(ro2ded::ClassBuilder<RuledScript>& c)
    {
        c.Name(kGame, "", "RuledScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("count", &RuledScript::count)
            .Field("scale", &RuledScript::scale)
            .Field("offset", &RuledScript::offset)
            .Field("measure", &RuledScript::measure)
            .Field("free", &RuledScript::free);
    }
};
} // namespace ManagedFieldTests

// A stored value outside its field's rule is named in one line with the
// value and the range and replaced by the rule's default (or clamped where
// the rule clamps), through the plain and the type-tree reader alike; values
// inside the rules and fields without one are read as stored.
TEST_F(ManagedFieldTest, StoredValuesOutsideTheirFieldsRulesTakeTheRulesValueWithALine)
{
    ro2ded::DefineClasses<Measure, RuledScript>();
    // A rule is found by class name and field name. Its numbers are the lowest value, the highest
    // value and the default.
    DeclareStoredFieldRule("RuledScript", "count", {0, 100, 3});
    // The fourth value asks for clamping, so 1e30 becomes 10 and -5 becomes 0. NaN has no nearest
    // bound, so it takes the default of 1 even here.
    DeclareStoredFieldRule("RuledScript", "scale", {0, 10, 1, true});
    // One rule covers the whole vector: a single component out of range replaces both, so (1e9, 2)
    // becomes (1, 1) and not (1, 2).
    DeclareStoredFieldRule("RuledScript", "offset", {-16384, 16384, 1});
    DeclareStoredFieldRule("Measure", "length", {0, 1e6, 0});
    const ScriptingClassPtr klass = ro2ded::ClassOf<RuledScript>();

    struct Case
    {
        // The first four values are stored. Count 2147483647, for example, exceeds 100 and is read
        // as the default 3, because its rule does not clamp.
        int32_t count;
        float scale;
        float offsetX;
        int32_t length;
        // What is read, and the lines (none: the values hold).
        int32_t readCount;
        float readScale;
        float readOffsetX;
        int32_t readLength;
        // The complete set of lines the read may log; an empty list means that it must stay
        // silent.
        std::vector<std::string> lines;
    } cases[] = {
        {50, 2.5f, -3, 7, 50, 2.5f, -3, 7, {}},
        {2147483647,
         1,
         1,
         0,
         3,
         1,
         1,
         0,
         {"(not from a file): RuledScript: count 2147483647 is not in [0, 100]; 3 is used"}},
        {-1,
         1e30f,
         1,
         0,
         3,
         10,
         1,
         0,
         {"(not from a file): RuledScript: count -1 is not in [0, 100]; 3 is used",
          "(not from a file): RuledScript: scale 1e+30 is not in [0, 10]; 10 is used"}},
        {0, -5, 1, 0, 0, 0, 1, 0, {"(not from a file): RuledScript: scale -5 is not in [0, 10]; 0 is used"}},
        {0,
         std::numeric_limits<float>::quiet_NaN(),
         1,
         0,
         0,
         1,
         1,
         0,
         {"(not from a file): RuledScript: scale nan is not in [0, 10]; 1 is used"}},
        {0,
         1,
         1e9f,
         -4,
         0,
         1,
         1,
         0,
         {"(not from a file): RuledScript: offset (1e+09, 2) is not in [-16384, 16384] in every component; (1, 1) "
          "is used",
          "(not from a file): Measure: length -4 is not in [0, 1e+06]; 0 is used"}},
    };
    // Six cases with two readers each make twelve runs, and both readers must give the same values
    // and the same lines.
    for (const Case& c : cases)
        for (bool withTree : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.count << " " << c.scale << " " << c.offsetX << " " << c.length
                                            << (withTree ? " type tree" : " binary"));
            RuledScript* source = ro2ded::New<RuledScript>();
            source->count = c.count;
            source->scale = c.scale;
            // The y component is 2 in every case and lies within the range, so it changes only
            // when the whole vector is replaced.
            source->offset = DazazEngine::Vector2{c.offsetX, 2};
            source->measure = ro2ded::New<Measure>();
            source->measure->length = c.length;
            source->free = -99;
            ScriptRoot root{source, klass};
            TypeTree tree;
            GenerateTypeTree(root, tree, 0);
            const dynamic_array<UInt8> bytes = Write(root);

            RuledScript* copy = ro2ded::New<RuledScript>();
            // Opened after the tree and the bytes are made, so the number of lines compared below
            // belongs to the read alone.
            LogCapture log;
            if (withTree)
                ReadWithTree(ScriptRoot{copy, klass}, tree, bytes);
            else
                EXPECT_TRUE(Read<BinaryReadTransfer>(ScriptRoot{copy, klass}, bytes));
            EXPECT_EQ(c.readCount, copy->count);
            EXPECT_EQ(c.readScale, copy->scale);
            EXPECT_EQ(c.readOffsetX, copy->offset.x);
            // When x comes back as stored the vector was accepted and y is still 2; when x was
            // replaced, y must have become 1 along with it.
            EXPECT_EQ(c.offsetX == c.readOffsetX ? 2.0f : 1.0f, copy->offset.y);
            ASSERT_NE(nullptr, copy->measure);
            EXPECT_EQ(c.readLength, copy->measure->length);
            EXPECT_EQ(-99, copy->free);
            EXPECT_EQ(c.lines.size(), log.messages.size());
            for (const std::string& line : c.lines)
                EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
        }
}

namespace ManagedFieldTests
{
// Takes the reports of references that found another class.
struct ReportRecordingManager : PersistentManager
{
    // The lookups answer that nothing is known and load nothing, so this manager can only take
    // reports.
    bool InstanceIDToSerializedObjectIdentifier(InstanceID, SerializedObjectIdentifier&) override { return false; }
    InstanceID SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier&) override { return 0; }
    void MakeObjectUnpersistent(InstanceID, UnpersistMode) override {}
    Object* LoadObject(InstanceID) override { return nullptr; }
    Object* ReadObjectThreaded(InstanceID) override { return nullptr; }
    Object* GetPreparingObject(InstanceID) override { return nullptr; }
    bool IsObjectAvailable(InstanceID) override { return false; }
    void ReportReferenceOfAnotherClass(InstanceID id, const TypeRecord* found, const TypeRecord* expected) override
    {
        // Recorded as the id, the class that was found and the class the field wanted, such as
        // '<id> GameObject Transform'.
        reports.push_back(std::to_string(id) + " " + found->className + " " + expected->className);
    }
    std::vector<std::string> reports;
};
} // namespace ManagedFieldTests

// A stored reference of a field of an engine class that finds an object of
// another engine class (a file swapped for another) stays null and is handed
// to the persistent manager, which names the file; a field of a script class
// stays null without a report, since its object may not be read yet.
TEST_F(ManagedFieldTest, AnEngineClassFieldFindingAnotherEngineClassIsReported)
{
    LogCapture quiet;
    GameObject* holder = CreateGameObjectWithTransform("swapped");
    FieldScript* source = NewScript();
    // Where a Transform is expected the stored id names a game object.
    source->target = reinterpret_cast<DazazEngine::Transform*>(GetScriptingWrapper(holder));
    // Wrong as well, but in a field of a script class, which is the case that must not be
    // reported.
    source->self = reinterpret_cast<FieldScript*>(GetScriptingWrapper(holder->GetTransform()));
    const dynamic_array<UInt8> bytes = Write(ScriptRoot{source, ScriptClass()});

    ReportRecordingManager recording;
    PersistentManager* saved = GetPersistentManagerPtr();
    SetPersistentManager(&recording);
    holder->SetIsPersistent(true);
    holder->GetTransform()->SetIsPersistent(true);
    FieldScript* copy = NewScript();
    Read<BinaryReadTransfer>(ScriptRoot{copy, ScriptClass()}, bytes);
    // The persistent marks are cleared while the recording manager is still installed, so the
    // saved manager does not meet these objects marked as persistent.
    holder->SetIsPersistent(false);
    holder->GetTransform()->SetIsPersistent(false);
    SetPersistentManager(saved);

    EXPECT_EQ(nullptr, copy->target);
    EXPECT_EQ(nullptr, copy->self);
    // Comparing the whole list shows two things at once: the 'target' mismatch was reported
    // exactly once, and the 'self' mismatch was not reported.
    EXPECT_EQ(std::vector<std::string>{std::to_string(holder->GetInstanceID()) + " GameObject Transform"},
              recording.reports);
    DestroyGameObjectHierarchy(*holder);
}
