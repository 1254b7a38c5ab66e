#include <cstring>
#include <string>
#include <thread>

#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/GenerateIDFunctor.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace ManagedFieldTests
{
constexpr const char* kEngine = "DazazEngine.dll";
constexpr const char* kGame = "Assembly-CSharp.dll";

// Engine-side declarations the classification looks up by name.
struct SerializeField : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<SerializeField>& c)
    {
        c.Name(kEngine, "DazazEngine", "SerializeField").Parent<System::Attribute>();
    }
};
struct SerializePrivateVariables : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<SerializePrivateVariables>& c)
    {
        c.Name(kEngine, "DazazEngine", "SerializePrivateVariables").Parent<System::Attribute>();
    }
};
struct ISerializationCallbackReceiver : System::Object
{
    static inline ro2ded::VirtualSlot<void()> BeforeSlot;
    static inline ro2ded::VirtualSlot<void()> AfterSlot;
    static void DefineClass(ro2ded::ClassBuilder<ISerializationCallbackReceiver>& c)
    {
        c.Name(kEngine, "DazazEngine", "ISerializationCallbackReceiver")
            .Interface()
            .AbstractMethod("OnBeforeSerialize", BeforeSlot)
            .AbstractMethod("OnAfterDeserialize", AfterSlot);
    }
};

enum class Mood : int16_t
{
    Calm = 0,
    Angry = 7,
};
void DefineClass(ro2ded::ClassBuilder<Mood>& c)
{
    c.Name(kGame, "", "Mood").Value("Calm", Mood::Calm).Value("Angry", Mood::Angry);
}
enum class Huge : int64_t
{
    Small = 0,
};
void DefineClass(ro2ded::ClassBuilder<Huge>& c)
{
    c.Name(kGame, "", "Huge").Value("Small", Huge::Small);
}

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
    c.Name(kGame, "", "Ping").Serializable().Field("next", &Ping::next).Field("value", &Ping::value).Constructor<>();
}

struct BaseScript : DazazEngine::MonoBehaviour
{
    int32_t baseValue = 0;
    static void DefineClass(ro2ded::ClassBuilder<BaseScript>& c)
    {
        c.Name(kGame, "", "BaseScript").Parent<DazazEngine::MonoBehaviour>().Field("baseValue", &BaseScript::baseValue);
    }
};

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
    FieldScript* self = nullptr;
    Ping* chain = nullptr;
    int32_t hidden = 0;
    int32_t shown = 0;
    int32_t frozen = 0;
    int32_t skipped = 0;
    Huge huge = Huge::Small;
    bool flag = false;
    uint8_t byte = 0;
    char16_t letter = 0;
    uint16_t word = 0;
    static inline int32_t s_Static = 0;
    static inline int s_Before = 0;
    static inline int s_After = 0;
    void OnBeforeSerialize() { ++s_Before; }
    void OnAfterDeserialize() { ++s_After; }
    static void DefineClass(ro2ded::ClassBuilder<FieldScript>& c)
    {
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
            .Override(ISerializationCallbackReceiver::BeforeSlot, &FieldScript::OnBeforeSerialize)
            .Override(ISerializationCallbackReceiver::AfterSlot, &FieldScript::OnAfterDeserialize);
    }
};

// A root that transfers a managed object's fields, so the plain transfer
// helpers can drive it.
struct ScriptRoot
{
    ScriptingObjectPtr object;
    ScriptingClassPtr klass;
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <class T> void Transfer(T& transfer) { TransferScriptingObject(transfer, object, klass, nullptr); }
};

dynamic_array<UInt8> Write(ScriptRoot root, SInt32 flags = 0)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetWriter().Init(cache);
    transfer.TransferRoot(root);
    transfer.GetWriter().CompleteWriting();
    return bytes;
}

template <class Reader> bool Read(ScriptRoot root, const dynamic_array<UInt8>& bytes, SInt32 flags = 0)
{
    MemoryCacheReader cache(bytes);
    Reader transfer(flags);
    transfer.GetReader().Init(cache, 0, bytes.size());
    transfer.TransferRoot(root);
    const bool ok = !transfer.GetReader().HasError();
    transfer.GetReader().End();
    return ok;
}

void ReadWithTree(ScriptRoot root, const TypeTree& tree, const dynamic_array<UInt8>& bytes)
{
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    transfer.TransferRoot(root);
    transfer.GetReader().End();
}

// "Type name" per node, depth-first, one line each with its depth.
void DumpNode(const TypeTreeIterator& node, int depth, std::string& out)
{
    out += std::to_string(depth) + " " + node.Type() + " " + node.Name() + "\n";
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        DumpNode(child, depth + 1, out);
}
std::string Dump(const TypeTree& tree)
{
    std::string out;
    DumpNode(tree.Root(), 0, out);
    return out;
}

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

class ManagedFieldTest : public ScriptBehaviourTest
{
protected:
    static void SetUpTestSuite()
    {
        ScriptBehaviourTest::SetUpTestSuite();
        // Defined before the scripting manager wakes, so the engine table
        // finds them by name.
        ro2ded::DefineClasses<SerializeField, SerializePrivateVariables, ISerializationCallbackReceiver>();
    }
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        ro2ded::DefineClasses<Mood, Huge, Pair, Ping, Pong, BaseScript, FieldScript>();
        FieldScript::s_Before = 0;
        FieldScript::s_After = 0;
    }

    static ScriptingClassPtr ScriptClass() { return ro2ded::ClassOf<FieldScript>(); }
    FieldScript* NewScript() { return ro2ded::New<FieldScript>(); }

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

TEST_F(ManagedFieldTest, ListHoldsSerializedFieldsBaseFirstBetweenTheCallbacks)
{
    ASSERT_NE(nullptr, GetSerializationCommandProvider({kBinaryReadBackend, 0}));
    LogCapture log;
    UInt8 error = 0;
    const dynamic_array<SerializationCommand> commands = Build({kBinaryReadBackend, 0}, ScriptClass(), &error);
    const std::vector<std::string> expected = {
        "<before>", "baseValue", "number",   "text",   "values", "pair", "a",      "b",       "mood",
        "tint",     "matrix",    "position", "target", "pairs",  "a",    "b",      "numbers", "self",
        "chain",    "next",      "next",     "next",   "next",   "next", "next",   "next",    "value",
        "value",    "value",     "value",    "shown",  "flag",   "byte", "letter", "word",    "<after>"};
    EXPECT_EQ(expected, Names(commands));

    // The nested class command owns its two fields.
    EXPECT_EQ(2, commands[5].data.childCount);
    EXPECT_EQ(ro2ded::ClassOf<Pair>(), commands[5].data.elementClass);
    // Boolean and Char differ from Byte and UInt16 only by their meta flags.
    auto find = [&](const char* name) -> const SerializationCommand&
    {
        for (const SerializationCommand& c : commands)
            if (c.data.name != nullptr && std::strcmp(c.data.name, name) == 0)
                return c;
        return commands[0];
    };
    EXPECT_EQ(find("flag").execute, find("byte").execute);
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
    for (const auto& m : log.messages)
    {
        unsupported |= m.text == "Unsupported enum type 'Huge' used for field 'huge' in class 'FieldScript'";
        if (m.text.find("Serialization depth limit 7 exceeded at 'Pong.next'") == 0)
        {
            depth = true;
            EXPECT_NE(std::string::npos, m.text.find("Serialization hierarchy:\n8: Pong.next\n7: Ping.next\n"));
            EXPECT_NE(std::string::npos, m.text.find("1: Ping.next\n0: FieldScript.chain\n"));
        }
    }
    EXPECT_TRUE(unsupported);
    EXPECT_TRUE(depth);
    EXPECT_EQ(1, error);
}

TEST_F(ManagedFieldTest, ReferencesOnlyListKeepsReferenceFields)
{
    const dynamic_array<SerializationCommand> commands = Build({kPPtrRemapBackend, 1}, ScriptClass());
    const std::vector<std::string> expected = {"<before>", "target", "self", "<after>"};
    EXPECT_EQ(expected, Names(commands));
}

TEST_F(ManagedFieldTest, CacheIsBuiltOncePerScriptAndRacesPublishOne)
{
    MonoScriptCache cache;
    cache.klass = ScriptClass();
    std::atomic<int> ready{0};
    const dynamic_array<SerializationCommand>* seen[2] = {};
    std::thread other(
        [&]
        {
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
        LogCapture quiet;
        seen[0] = GetSerializationCommandList(&cache, {kBinaryWriteBackend, 0});
    }
    other.join();
    ASSERT_NE(nullptr, seen[0]);
    EXPECT_EQ(seen[0], seen[1]);
    auto* built = static_cast<SerializationCommandCache*>(cache.serializationLayout.load());
    ASSERT_EQ(5, built->count);
    EXPECT_TRUE((built->slots[3].key == SerializationCommandKey{kPPtrRemapBackend, 1}));
    EXPECT_EQ(nullptr, GetSerializationCommandList(&cache, {kSwappedBinaryReadBackend, 0}));
    EXPECT_EQ(nullptr, GetSerializationCommandList(nullptr, {kBinaryReadBackend, 0}));
}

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
    for (int i = 0; i < 16; ++i)
        reinterpret_cast<float*>(&source->matrix)[i] = float(i);
    source->position = DazazEngine::Vector3{1, 2, 3};
    source->pairs = System::ArrayOf<Pair*>::New(2);
    source->pairs->GetElementAddress(0);
    source->flag = true;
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
    copy->numbers = System::ArrayOf<int32_t>::New(3);
    EXPECT_TRUE(Read<BinaryReadTransfer>(ScriptRoot{copy, ScriptClass()}, bytes));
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
    EXPECT_EQ(15.0f, reinterpret_cast<float*>(&copy->matrix)[15]);
    EXPECT_EQ(3.0f, copy->position.z);
    ASSERT_NE(nullptr, copy->pairs);
    EXPECT_EQ(2, copy->pairs->get_Length());
    // A stored count of 0 replaces the three-element array with an empty one.
    ASSERT_NE(nullptr, copy->numbers);
    EXPECT_EQ(0, copy->numbers->get_Length());
    EXPECT_TRUE(copy->flag);
    EXPECT_EQ(0xBEEF, copy->word);

    // Writing under the no-callback flag calls nothing.
    Write(sourceRoot, kDontInvokeScriptCallbacks);
    EXPECT_EQ(1, FieldScript::s_Before);
}

TEST_F(ManagedFieldTest, Color32KeepsStreamOrderWhileIntegersSwap)
{
    LogCapture quiet;
    FieldScript* source = NewScript();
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
    const SInt32 huge = 1000000000;
    bool patched = false;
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
    ASSERT_TRUE(patched);
    FieldScript* copy = NewScript();
    EXPECT_FALSE(Read<BinaryReadTransfer>(ScriptRoot{copy, ScriptClass()}, bytes));
    ASSERT_NE(nullptr, copy->pairs);
    EXPECT_EQ(0, copy->pairs->get_Length());
}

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
    EXPECT_EQ(0, FieldScript::s_Before);
    EXPECT_EQ(0, FieldScript::s_After);
    const std::string dump = Dump(tree);
    EXPECT_NE(std::string::npos,
              dump.find("1 Pair pairs\n2 Array Array\n3 int size\n3 Pair data\n4 int a\n4 int b\n1 vector numbers"))
        << dump;
    EXPECT_NE(std::string::npos, dump.find("1 PPtr<$Transform> target\n2 int m_FileID\n2 SInt64 m_PathID")) << dump;
    EXPECT_NE(std::string::npos, dump.find("1 PPtr<$FieldScript> self")) << dump;
    EXPECT_NE(std::string::npos, dump.find("1 Matrix4x4f matrix\n2 float e00\n2 float e01")) << dump;

    (*static_cast<Pair**>(source->pairs->GetElementAddress(1)) = ro2ded::New<Pair>())->b = 8;
    const dynamic_array<UInt8> bytes = Write(root);
    FieldScript* copy = NewScript();
    ReadWithTree(ScriptRoot{copy, ScriptClass()}, tree, bytes);
    EXPECT_EQ(1, FieldScript::s_After);
    EXPECT_EQ(5, copy->number);
    EXPECT_EQ("tree", copy->text->ToUtf8());
    ASSERT_NE(nullptr, copy->pairs);
    ASSERT_EQ(2, copy->pairs->get_Length());
    EXPECT_EQ(8, (*static_cast<Pair**>(copy->pairs->GetElementAddress(1)))->b);
}

namespace ManagedFieldTests
{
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
    wrong->self = reinterpret_cast<FieldScript*>(source->target);
    const dynamic_array<UInt8> wrongBytes = Write(ScriptRoot{wrong, ScriptClass()});
    FieldScript* wrongCopy = NewScript();
    wrongCopy->self = wrongCopy;
    Read<BinaryReadTransfer>(ScriptRoot{wrongCopy, ScriptClass()}, wrongBytes);
    EXPECT_EQ(nullptr, wrongCopy->self);

    // The remap pass visits only the references, and re-resolves them: a
    // destroyed target becomes null.
    CountingFunctor functor;
    {
        PPtrRemapTransfer remap(0, true);
        remap.SetGenerateIDFunctor(&functor);
        ScriptRoot root{copy, ScriptClass()};
        remap.TransferRoot(root);
    }
    ASSERT_EQ(2u, functor.seen.size());
    EXPECT_EQ(holder->GetTransform()->GetInstanceID(), functor.seen[0]);
    EXPECT_EQ(0, functor.seen[1]);
    // Two reads, then the writing remap pass.
    EXPECT_EQ(3, FieldScript::s_After);
    DestroyGameObjectHierarchy(*holder);
    {
        PPtrRemapTransfer remap(0, false);
        remap.SetGenerateIDFunctor(&functor);
        ScriptRoot root{copy, ScriptClass()};
        remap.TransferRoot(root);
    }
    EXPECT_EQ(nullptr, copy->target);
    // A pass that only collects calls OnBeforeSerialize alone.
    EXPECT_EQ(3, FieldScript::s_After);
}
