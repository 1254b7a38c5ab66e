#include "Runtime/Mono/tests/ScriptTestClasses.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/EngineAttributes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IDisposable.h"

// This file's own helpers; the classes themselves belong to ScriptTests.
namespace script_test_classes
{
constexpr const char* kEngine = "DazazEngine.dll";
// Used both in the scripts' Name calls and in RegisterAssembly, so the classes and the registered
// assembly agree on one spelling.
constexpr const char* kGame = "Assembly-CSharp.dll";
} // namespace script_test_classes

namespace ScriptTests
{

// The vector is a function-local static, built on the first call, so it exists even when the first
// note comes from another file's static initialization. The reference is mutable and entries
// persist until a caller clears them, so one test's notes remain visible to the next.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

void Note(const std::string& entry)
{
    Journal().push_back(entry);
}

void RenderTexture::DefineClass(ro2ded::ClassBuilder<RenderTexture>& c)
{
    c.Name(script_test_classes::kEngine, "DazazEngine", "RenderTexture").Parent<Texture>();
}

// Advances first, then notes, then tests the bound, so the step that ends the sequence is
// journaled too. With two values the entries are name:0, name:1 and name:2, and only the third
// call returns false. An empty sequence still notes name:0 before it returns false.
bool Sequence::MoveNextImpl()
{
    ++m_Index;
    Note(m_Name->ToUtf8() + ":" + std::to_string(m_Index));
    return m_Index < m_Values->get_Length();
}

// Meaningful only after MoveNext has returned true: the index is -1 before the first step and
// equals the length once the sequence has ended.
System::Object* Sequence::get_CurrentImpl()
{
    return m_Values->At(m_Index);
}

Sequence* Sequence::Make(const char* name, std::vector<System::Object*> values)
{
    Sequence* sequence = ro2ded::New<Sequence>();
    sequence->Fill(name, std::move(values));
    return sequence;
}

// Kept apart from Make so that DisposableSequence can fill its own instance the same way. It
// leaves m_Index alone and relies on the initial -1, so refilling a sequence that has already been
// stepped would also need a reset.
void Sequence::Fill(const char* name, std::vector<System::Object*> values)
{
    m_Name = System::String::New(name);
    m_Values = System::ArrayOf<System::Object*>::New(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        m_Values->At(static_cast<int32_t>(i)) = values[i];
}

void DisposableSequence::DisposeImpl()
{
    Note(m_Name->ToUtf8() + ":disposed");
}

// Hides Sequence::Make, because the object has to be created as the derived class for the runtime
// to see it as IDisposable.
DisposableSequence* DisposableSequence::Make(const char* name, std::vector<System::Object*> values)
{
    DisposableSequence* sequence = ro2ded::New<DisposableSequence>();
    sequence->Fill(name, std::move(values));
    return sequence;
}

// Adds just the dispose slot; the IEnumerator slots and the fields are registered by the parent,
// Sequence.
void DisposableSequence::DefineClass(ro2ded::ClassBuilder<DisposableSequence>& c)
{
    c.Name(script_test_classes::kGame, "", "DisposableSequence")
        .Parent<Sequence>()
        .Implements<System::IDisposable>()
        .Override(System::IDisposable::DisposeSlot, &DisposableSequence::DisposeImpl);
}

void Sequence::DefineClass(ro2ded::ClassBuilder<Sequence>& c)
{
    using System::Collections::IEnumerator;
    c.Name(script_test_classes::kGame, "", "Sequence")
        .Implements<IEnumerator>()
        .Field("m_Values", &Sequence::m_Values)
        .Field("m_Name", &Sequence::m_Name)
        .Field("m_Index", &Sequence::m_Index)
        .Override(IEnumerator::MoveNextSlot, &Sequence::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &Sequence::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &Sequence::ResetImpl);
}

// The note and the instance id are recorded before either flag is looked at, so an Awake that
// raises still counts as having run. Raising comes before disabling: with both flags set, the
// exception leaves the method and the behaviour is not disabled here.
void LifeCycleScript::Awake()
{
    Note("Awake");
    ScriptControl::s_AwokenIDs.push_back(GetNativeOrRaise<::Behaviour>(this).GetInstanceID());
    if (ScriptControl::s_AwakeThrows)
        ro2ded::RaiseArgumentException("awake failed");
    if (ScriptControl::s_AwakeDisables)
        GetNativeOrRaise<::Behaviour>(this).SetEnabled(false);
}

void LifeCycleScript::DefineClass(ro2ded::ClassBuilder<LifeCycleScript>& c)
{
    c.Name(script_test_classes::kGame, "", "LifeCycleScript")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("Awake", &LifeCycleScript::Awake)
        .Method("OnEnable", &LifeCycleScript::OnEnable)
        .Method("OnDisable", &LifeCycleScript::OnDisable)
        .Method("Start", &LifeCycleScript::Start)
        .Method("Update", &LifeCycleScript::Update)
        .Method("LateUpdate", &LifeCycleScript::LateUpdate)
        .Method("FixedUpdate", &LifeCycleScript::FixedUpdate)
        .Method("OnDestroy", &LifeCycleScript::OnDestroy);
}

void HiddenBaseScript::DefineClass(ro2ded::ClassBuilder<HiddenBaseScript>& c)
{
    c.Name(script_test_classes::kGame, "", "HiddenBaseScript")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("Update", &HiddenBaseScript::Update)
        .Method("LateUpdate", &HiddenBaseScript::LateUpdate);
}

// Both overloads are registered under the name Update, and the order matters: the parameterless
// one comes first because the first declared is the one expected to be called. LateUpdate is not
// repeated, so only the base's version exists for it.
void HidingScript::DefineClass(ro2ded::ClassBuilder<HidingScript>& c)
{
    c.Name(script_test_classes::kGame, "", "HidingScript")
        .Parent<HiddenBaseScript>()
        .Method("Update", &HidingScript::Update)
        .Method("Update", &HidingScript::UpdateWith);
}

void StartOnlyScript::DefineClass(ro2ded::ClassBuilder<StartOnlyScript>& c)
{
    c.Name(script_test_classes::kGame, "", "StartOnlyScript")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("Start", &StartOnlyScript::Start);
}

// Declared to return an enumerator yet returns null, so the caller gets a coroutine-shaped Update
// with no routine to run.
System::Collections::IEnumerator* CoroutineUpdateScript::Update()
{
    Note("CoroutineUpdate.Update");
    return nullptr;
}
void CoroutineUpdateScript::DefineClass(ro2ded::ClassBuilder<CoroutineUpdateScript>& c)
{
    c.Name(script_test_classes::kGame, "", "CoroutineUpdateScript")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("Update", &CoroutineUpdateScript::Update);
}

System::Collections::IEnumerator* CoroutineStartScript::Start()
{
    Note("CoroutineStart.Start");
    // The cast changes only the static type and checks nothing at run time, so the test must have
    // stored an object that implements IEnumerator, such as one from Sequence::Make. If s_Routine
    // was left unset, Start returns null.
    return reinterpret_cast<System::Collections::IEnumerator*>(ScriptControl::s_Routine);
}
void CoroutineStartScript::DefineClass(ro2ded::ClassBuilder<CoroutineStartScript>& c)
{
    c.Name(script_test_classes::kGame, "", "CoroutineStartScript")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("Start", &CoroutineStartScript::Start);
}

void AudioFilterScript::OnAudioFilterRead(System::ArrayOf<float>* data, int32_t channels)
{
    // A null block is noted with length -1, which keeps it distinct from an empty one: four
    // samples in two channels give AudioFilter:4:2, and null data gives AudioFilter:-1:2.
    Note("AudioFilter:" + std::to_string(data != nullptr ? data->get_Length() : -1) + ":" + std::to_string(channels));
    // Raised before the loop, so a failing filter leaves the samples unchanged.
    if (s_Throws)
        ro2ded::RaiseArgumentException("filter failed");
    // Works in place on the caller's array and does not clamp: 0.25 becomes 0.5, and 0.75 becomes
    // 1.5. Null data skips the loop.
    for (int32_t i = 0; data != nullptr && i < data->get_Length(); ++i)
        (*data)[i] *= 2.0f;
}
void AudioFilterScript::DefineClass(ro2ded::ClassBuilder<AudioFilterScript>& c)
{
    c.Name(script_test_classes::kGame, "", "AudioFilterScript")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("OnAudioFilterRead", &AudioFilterScript::OnAudioFilterRead);
}
// Its OnRenderImage takes a single RenderTexture, unlike the two-Texture form in
// RenderImageTextures. Both bodies are empty, so what differs is the registered signature.
void RenderImageOne::DefineClass(ro2ded::ClassBuilder<RenderImageOne>& c)
{
    c.Name(script_test_classes::kGame, "", "RenderImageOne")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("OnRenderImage", &RenderImageOne::OnRenderImage);
}
void RenderImageTextures::DefineClass(ro2ded::ClassBuilder<RenderImageTextures>& c)
{
    c.Name(script_test_classes::kGame, "", "RenderImageTextures")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("OnRenderImage", &RenderImageTextures::OnRenderImage);
}

void NoteRenderImage(const char* name, Texture* source, Texture* destination)
{
    // Resolves the managed texture to its native object to read the name. A texture without a
    // native object is written as null, just like a missing one, so an LDR effect with source A
    // and no destination notes LDR.OnRenderImage:A/null.
    auto nameOf = [](Texture* texture)
    {
        ::Object* native = GetNativeOrNull<::Object>(reinterpret_cast<ScriptingObjectPtr>(texture));
        return native != nullptr ? std::string(native->GetName()) : std::string("null");
    };
    Note(std::string(name) + ".OnRenderImage:" + nameOf(source) + "/" + nameOf(destination));
    if (ScriptControl::s_RenderImageThrows)
        ro2ded::RaiseArgumentException("effect failed");
}
void ImageEffectScript::DefineClass(ro2ded::ClassBuilder<ImageEffectScript>& c)
{
    c.Name(script_test_classes::kGame, "", "ImageEffectScript")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("Start", &ImageEffectScript::Start)
        .Method("OnRenderImage", &ImageEffectScript::OnRenderImage);
}
void RemoteBase::DefineClass(ro2ded::ClassBuilder<RemoteBase>& c)
{
    c.Name(script_test_classes::kGame, "", "RemoteBase")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("Fire", &RemoteBase::Fire)
        .MemberAttribute<DazazEngine::RPC>();
}
// An attribute belongs to the method registered just before it, so Aim is an RPC and Local, added
// afterwards, is not. Fire is marked in RemoteBase and reaches this class through the parent.
void RemoteScript::DefineClass(ro2ded::ClassBuilder<RemoteScript>& c)
{
    c.Name(script_test_classes::kGame, "", "RemoteScript")
        .Parent<RemoteBase>()
        .Method("Aim", &RemoteScript::Aim)
        .MemberAttribute<DazazEngine::RPC>()
        .Method("Local", &RemoteScript::Local);
}
void OpaqueImageEffect::DefineClass(ro2ded::ClassBuilder<OpaqueImageEffect>& c)
{
    c.Name(script_test_classes::kGame, "", "OpaqueImageEffect")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("OnRenderImage", &OpaqueImageEffect::OnRenderImage)
        .MemberAttribute<DazazEngine::ImageEffectOpaque>();
}
void LDRImageEffect::DefineClass(ro2ded::ClassBuilder<LDRImageEffect>& c)
{
    c.Name(script_test_classes::kGame, "", "LDRImageEffect")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("OnRenderImage", &LDRImageEffect::OnRenderImage)
        .MemberAttribute<DazazEngine::ImageEffectTransformsToLDR>();
}
// Both attributes follow the same Method call and so mark the one OnRenderImage, combining what
// OpaqueImageEffect and LDRImageEffect each carry alone.
void OpaqueLDRImageEffect::DefineClass(ro2ded::ClassBuilder<OpaqueLDRImageEffect>& c)
{
    c.Name(script_test_classes::kGame, "", "OpaqueLDRImageEffect")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("OnRenderImage", &OpaqueLDRImageEffect::OnRenderImage)
        .MemberAttribute<DazazEngine::ImageEffectTransformsToLDR>()
        .MemberAttribute<DazazEngine::ImageEffectOpaque>();
}

void Receiver::Ping()
{
    Note("Ping");
    if (::GameObject* gone = ScriptControl::s_PingUnregisters)
    {
        // Cleared before use so the request works once; a later Ping leaves the map alone unless
        // the test sets it again.
        ScriptControl::s_PingUnregisters = nullptr;
        // The id map is changed under the object lock, which is released at the end of this block,
        // before the deletion below can start.
        ScopedMutexLock lock(GetObjectLock());
        GetInstanceIDMap()->Erase(gone->GetInstanceID());
    }
    // This flag is not reset here, so it applies to each Ping until the test clears it. Deleting
    // the receiver's own game object is the last step, and nothing after it touches this object.
    if (ScriptControl::s_DestroyOnPing)
    {
        ::Object::Delete(&GetNativeOrRaise<::Behaviour>(this).GetGameObject());
    }
}
void Receiver::TakeFloat(float value)
{
    // Keeps one decimal digit as an integer to avoid float formatting in the journal. The cast
    // truncates toward zero: 2.5 is noted as 25 and 1.29 as 12.
    Note("TakeFloat:" + std::to_string(static_cast<int>(value * 10)));
}
void Receiver::TakeText(System::String* text)
{
    Note("TakeText:" + (text != nullptr ? text->ToUtf8() : std::string("null")));
}
System::Collections::IEnumerator* Receiver::Routine()
{
    Note("Routine");
    return reinterpret_cast<System::Collections::IEnumerator*>(ScriptControl::s_Routine);
}
void Receiver::DefineClass(ro2ded::ClassBuilder<Receiver>& c)
{
    c.Name(script_test_classes::kGame, "", "Receiver")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("Ping", &Receiver::Ping)
        .Method("TakeFloat", &Receiver::TakeFloat)
        .Method("TakeText", &Receiver::TakeText)
        .Method("Routine", &Receiver::Routine)
        .Method("Hit915927", &Receiver::Hit915927)
        .Method("Hit1000060", &Receiver::Hit1000060);
}
void HolderScript::DefineClass(ro2ded::ClassBuilder<HolderScript>& c)
{
    c.Name(script_test_classes::kGame, "", "HolderScript")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("m_Held", &HolderScript::m_Held)
        .Field("m_Array", &HolderScript::m_Array)
        .StaticField("s_Held", &HolderScript::s_Held);
}
// Reads the name at the time of the message, so the script must be attached to a game object. On
// an object called Cube, OnMouseDown gives Cube.Down and OnMouseUpAsButton gives Cube.Click.
void MouseReceiver::NoteMessage(const char* message)
{
    Note(get_gameObject()->get_name()->ToUtf8() + "." + message);
}
void MouseReceiver::DefineClass(ro2ded::ClassBuilder<MouseReceiver>& c)
{
    c.Name(script_test_classes::kGame, "", "MouseReceiver")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("OnMouseDown", &MouseReceiver::OnMouseDown)
        .Method("OnMouseDrag", &MouseReceiver::OnMouseDrag)
        .Method("OnMouseUp", &MouseReceiver::OnMouseUp)
        .Method("OnMouseUpAsButton", &MouseReceiver::OnMouseUpAsButton)
        .Method("OnMouseEnter", &MouseReceiver::OnMouseEnter)
        .Method("OnMouseOver", &MouseReceiver::OnMouseOver)
        .Method("OnMouseExit", &MouseReceiver::OnMouseExit);
}
// Starts the routine itself and returns nothing, whereas CoroutineStartScript hands its routine
// back to the caller. The note is written first, so it precedes whatever the routine journals once
// started from here.
void WaitingScript::Start()
{
    Note("Waiting.Start");
    MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(ScriptControl::s_Routine));
}
void WaitingScript::DefineClass(ro2ded::ClassBuilder<WaitingScript>& c)
{
    c.Name(script_test_classes::kGame, "", "WaitingScript")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("Start", &WaitingScript::Start);
}
void AbstractScript::DefineClass(ro2ded::ClassBuilder<AbstractScript>& c)
{
    c.Name(script_test_classes::kGame, "", "AbstractScript").Parent<DazazEngine::MonoBehaviour>().Abstract();
}

// The parameter lists matter more than the names: OnTestNoData and OnTestFloat both take an
// int32_t, and OnTestTwo takes two. Only OnTestInt and OnTestBool write the received value into
// their notes.
void MessageScript::DefineClass(ro2ded::ClassBuilder<MessageScript>& c)
{
    c.Name(script_test_classes::kGame, "", "MessageScript")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("OnTestInt", &MessageScript::OnTestInt)
        .Method("OnTestTwo", &MessageScript::OnTestTwo)
        .Method("OnTestNoData", &MessageScript::OnTestNoData)
        .Method("OnLevelWasLoaded", &MessageScript::OnLevelWasLoaded)
        .Method("OnTestBool", &MessageScript::OnTestBool)
        .Method("OnTestFloat", &MessageScript::OnTestFloat);
}

void ChildrenWatcher::DefineClass(ro2ded::ClassBuilder<ChildrenWatcher>& c)
{
    c.Name(script_test_classes::kGame, "", "ChildrenWatcher")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("OnTransformChildrenChanged", &ChildrenWatcher::OnTransformChildrenChanged);
}

void RenderObjectGUIScript::DefineClass(ro2ded::ClassBuilder<RenderObjectGUIScript>& c)
{
    c.Name(script_test_classes::kGame, "", "RenderObjectGUIScript")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("Start", &RenderObjectGUIScript::Start)
        .Method("OnRenderObject", &RenderObjectGUIScript::OnRenderObject)
        .Method("OnGUI", &RenderObjectGUIScript::OnGUI);
}

namespace Deep
{
// Shares its class name with ScriptTests::Receiver, which is registered with an empty namespace;
// the namespace Deep is what tells the two apart in the same assembly.
void Receiver::DefineClass(ro2ded::ClassBuilder<Receiver>& c)
{
    c.Name(script_test_classes::kGame, "Deep", "Receiver").Parent<DazazEngine::MonoBehaviour>();
}
} // namespace Deep

void DefineScriptTestClasses()
{
    ro2ded::DefineClasses<RenderTexture>();
}
} // namespace ScriptTests

namespace script_test_classes
{
// Passed to the runtime as the callback that defines the game assembly's classes. A new test
// script has to be added to this list as well as given a DefineClass. Where a base class is also
// listed, it stands before the class derived from it.
void DefineGameAssembly()
{
    using namespace ScriptTests;
    ro2ded::DefineClasses<
        Sequence, DisposableSequence, LifeCycleScript, StartOnlyScript, CoroutineUpdateScript, CoroutineStartScript,
        RenderImageOne, RenderImageTextures, Receiver, MessageScript, ChildrenWatcher, WaitingScript, AbstractScript,
        Deep::Receiver, HolderScript, MouseReceiver, ImageEffectScript, OpaqueImageEffect, LDRImageEffect, RemoteBase,
        RemoteScript, OpaqueLDRImageEffect, RenderObjectGUIScript, AudioFilterScript, HiddenBaseScript, HidingScript>();
}
// The global instance exists for its constructor, which runs during static initialization and
// hands over a function pointer without defining any class itself. kGame is a compile-time
// constant, so it is ready by then.
struct GameAssemblyRegistration
{
    GameAssemblyRegistration() { ro2ded::RegisterAssembly(kGame, &DefineGameAssembly); }
} gGameAssemblyRegistration;
} // namespace script_test_classes
