// Reads random text into a managed object the way scripts' FromJson does:
// the parser with its depth limit, member lookups, the conversion rules of
// every field kind, arrays and lists, nested objects, references, GUI styles;
// then writes the object back. Refusals are error texts; anything else is a
// finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Mono/Serialization/JsonUtility.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/scripting/MonoManager.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "fuzz/FuzzConsole.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "tests/support/ObjectWorld.h"

namespace json_utility_fuzzer
{
constexpr const char* kGame = "Assembly-CSharp.dll";

struct Leaf : System::Object
{
    int32_t a = 0;
    System::String* s = nullptr;
    Leaf* next = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<Leaf>& c)
    {
        c.Name(kGame, "", "FuzzLeaf")
            .Serializable()
            .Field("a", &Leaf::a)
            .Field("s", &Leaf::s)
            .Field("next", &Leaf::next)
            .Constructor<>();
    }
};

struct Target : System::Object
{
    int32_t i = 0;
    uint32_t u = 0;
    int16_t h = 0;
    int8_t b = 0;
    uint8_t by = 0;
    bool flag = false;
    char16_t ch = 0;
    int64_t l = 0;
    uint64_t ul = 0;
    float f = 0;
    double d = 0;
    System::String* text = nullptr;
    DazazEngine::Vector3 v{};
    DazazEngine::Quaternion q{};
    DazazEngine::Rect r{};
    DazazEngine::Color c{};
    DazazEngine::Color32 c32{};
    DazazEngine::Matrix4x4 m{};
    System::ArrayOf<int32_t>* ints = nullptr;
    System::ArrayOf<System::String*>* strings = nullptr;
    System::ArrayOf<DazazEngine::Vector3>* vectors = nullptr;
    System::Collections::Generic::List<float>* floats = nullptr;
    Leaf* leaf = nullptr;
    System::ArrayOf<Leaf*>* leaves = nullptr;
    DazazEngine::Transform* target = nullptr;
    System::ArrayOf<DazazEngine::Transform*>* targets = nullptr;
    DazazEngine::GUIStyle* style = nullptr;
    System::ArrayOf<DazazEngine::GUIStyle*>* styles = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<Target>& c)
    {
        c.Name(kGame, "", "FuzzTarget")
            .Field("i", &Target::i)
            .Field("u", &Target::u)
            .Field("h", &Target::h)
            .Field("b", &Target::b)
            .Field("by", &Target::by)
            .Field("flag", &Target::flag)
            .Field("ch", &Target::ch)
            .Field("l", &Target::l)
            .Field("ul", &Target::ul)
            .Field("f", &Target::f)
            .Field("d", &Target::d)
            .Field("text", &Target::text)
            .Field("v", &Target::v)
            .Field("q", &Target::q)
            .Field("r", &Target::r)
            .Field("c", &Target::c)
            .Field("c32", &Target::c32)
            .Field("m", &Target::m)
            .Field("ints", &Target::ints)
            .Field("strings", &Target::strings)
            .Field("vectors", &Target::vectors)
            .Field("floats", &Target::floats)
            .Field("leaf", &Target::leaf)
            .Field("leaves", &Target::leaves)
            .Field("target", &Target::target)
            .Field("targets", &Target::targets)
            .Field("style", &Target::style)
            .Field("styles", &Target::styles)
            .Constructor<>();
    }
};

struct World
{
    std::unique_ptr<MonoManager> manager;
    World()
    {
        fuzz_console::Silence();
        GetInitCleanupRegistry().RunInitializers();
        const char* argv[] = {"fuzz_json_utility"};
        InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
        ro2ded::DefineClasses<Leaf, Target>();
        StartObjectWorld([](TypeRegistry&) {});
        JsonModuleInit();
        // Style fields have their rows only with the GUI module's interface.
        static IMGUIModule gui;
        SetIMGUIModule(&gui);
        manager = std::make_unique<MonoManager>();
        SetScriptingManager(manager.get());
        dynamic_array<core::string> names(kMemTempAlloc);
        names.push_back(core::string("DazazEngine.dll"));
        names.push_back(core::string(kGame));
        manager->SetAssemblyNames(names);
        manager->AwakeAfterLoad();
    }
};
} // namespace json_utility_fuzzer

namespace json_utility_fuzzer
{
// Out of line, so that no word of its frame is left where the collection
// that follows scans for roots.
__attribute__((noinline)) void ReadAndWriteBack(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    core::string error;
    ScriptingObjectPtr object = JsonUtility::FromJsonNew(text.data(), ro2ded::ClassOf<Target>(), error, 0);
    if (object != nullptr)
    {
        core::string out;
        JsonUtility::ToJson(object, out, (size & 1) != 0, 0);
        // The writer's text always reads back.
        std::string again(out.c_str());
        core::string secondError;
        if (JsonUtility::FromJsonOverwrite(again.data(), object, secondError, 0) != 1)
            __builtin_trap();
    }
}
} // namespace json_utility_fuzzer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static json_utility_fuzzer::World world;
    json_utility_fuzzer::ReadAndWriteBack(data, size);
    // The input's objects are garbage now. Their native records (styles,
    // states, offsets) go back only through finalizers, which the player
    // runs after a collection: do the same here, so that every input gives
    // back what it took and the per-input leak check stays meaningful.
    FinalizeScriptingGarbage();
    return 0;
}
