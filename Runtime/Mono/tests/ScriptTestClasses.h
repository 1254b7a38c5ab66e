#pragma once

// Managed classes the script-behaviour tests need: stand-ins for engine
// classes the engine assembly does not have yet (in "DazazEngine.dll") and
// test scripts in "Assembly-CSharp.dll". Every script call appends
// "Class.Method" to a journal.

#include <string>
#include <vector>

#include "managed/engine/Component.h"
#include "managed/engine/Texture.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

class GameObject;

namespace ScriptTests
{
std::vector<std::string>& Journal();
void Note(const std::string& entry);

// The engine's support classes come from the engine assembly itself.
using DazazEngine::Coroutine;
using DazazEngine::WaitForEndOfFrame;
using DazazEngine::WaitForFixedUpdate;
using DazazEngine::WaitForSeconds;

// Stand-ins for engine classes the engine assembly does not have yet.
using DazazEngine::Texture;
struct RenderTexture : Texture
{
    static void DefineClass(ro2ded::ClassBuilder<RenderTexture>& c);
};

// An enumerator over a fixed list of yielded values; each MoveNext notes
// "<name>:<step>".
struct Sequence : System::Object
{
    System::ArrayOf<System::Object*>* m_Values = nullptr;
    System::String* m_Name = nullptr;
    int32_t m_Index = -1;
    bool MoveNextImpl();
    System::Object* get_CurrentImpl();
    void ResetImpl() { m_Index = -1; }
    static Sequence* Make(const char* name, std::vector<System::Object*> values);
    void Fill(const char* name, std::vector<System::Object*> values);
    static void DefineClass(ro2ded::ClassBuilder<Sequence>& c);
};

// A sequence that is IDisposable, as compiled iterators are: notes
// "<name>:disposed" when disposed.
struct DisposableSequence : Sequence
{
    void DisposeImpl();
    static DisposableSequence* Make(const char* name, std::vector<System::Object*> values);
    static void DefineClass(ro2ded::ClassBuilder<DisposableSequence>& c);
};

// What the next script call should return or do (set by the test).
struct ScriptControl
{
    static inline System::Object* s_Routine = nullptr;
    static inline bool s_AwakeDisables = false;
    static inline bool s_AwakeThrows = false;
    static inline bool s_DestroyOnPing = false;
    // Taken out of the object map by the next Ping, whoever receives it: to
    // lookups by id it is gone, as if destroyed, while its memory stays.
    static inline ::GameObject* s_PingUnregisters = nullptr;
    static inline bool s_RenderImageThrows = false;
    // Instance ids of the behaviours whose Awake ran, in order.
    static inline std::vector<int> s_AwokenIDs;
};

struct LifeCycleScript : DazazEngine::MonoBehaviour
{
    void Awake();
    void OnEnable() { Note("OnEnable"); }
    void OnDisable() { Note("OnDisable"); }
    void Start() { Note("Start"); }
    void Update() { Note("Update"); }
    void LateUpdate() { Note("LateUpdate"); }
    void FixedUpdate() { Note("FixedUpdate"); }
    void OnDestroy() { Note("OnDestroy"); }
    static void DefineClass(ro2ded::ClassBuilder<LifeCycleScript>& c);
};
// A derived script's Update hides its base's; of its own two Updates the
// first declared is the one called.
struct HiddenBaseScript : DazazEngine::MonoBehaviour
{
    void Update() { Note("base Update"); }
    void LateUpdate() { Note("base LateUpdate"); }
    static void DefineClass(ro2ded::ClassBuilder<HiddenBaseScript>& c);
};
struct HidingScript : HiddenBaseScript
{
    void Update() { Note("derived Update"); }
    void UpdateWith(int32_t) { Note("derived Update(int)"); }
    static void DefineClass(ro2ded::ClassBuilder<HidingScript>& c);
};
struct StartOnlyScript : DazazEngine::MonoBehaviour
{
    void Start() { Note("StartOnly.Start"); }
    static void DefineClass(ro2ded::ClassBuilder<StartOnlyScript>& c);
};
struct CoroutineUpdateScript : DazazEngine::MonoBehaviour
{
    System::Collections::IEnumerator* Update();
    static void DefineClass(ro2ded::ClassBuilder<CoroutineUpdateScript>& c);
};
struct CoroutineStartScript : DazazEngine::MonoBehaviour
{
    System::Collections::IEnumerator* Start();
    static void DefineClass(ro2ded::ClassBuilder<CoroutineStartScript>& c);
};
// Reads audio: doubles every sample, or raises when told to; notes each
// block as "AudioFilter:<length>:<channels>".
struct AudioFilterScript : DazazEngine::MonoBehaviour
{
    static inline bool s_Throws = false;
    void OnAudioFilterRead(System::ArrayOf<float>* data, int32_t channels);
    static void DefineClass(ro2ded::ClassBuilder<AudioFilterScript>& c);
};

struct RenderImageOne : DazazEngine::MonoBehaviour
{
    void OnRenderImage(RenderTexture*) {}
    static void DefineClass(ro2ded::ClassBuilder<RenderImageOne>& c);
};
struct RenderImageTextures : DazazEngine::MonoBehaviour
{
    void OnRenderImage(Texture*, Texture*) {}
    static void DefineClass(ro2ded::ClassBuilder<RenderImageTextures>& c);
};
// Image effects, one class per attribute set of OnRenderImage. Start notes
// "<name>.Start"; OnRenderImage notes "<name>.OnRenderImage:<source>/<destination>"
// with the engine textures' names ("null" for none), then throws when
// ScriptControl::s_RenderImageThrows is set.
void NoteRenderImage(const char* name, Texture* source, Texture* destination);
struct ImageEffectScript : DazazEngine::MonoBehaviour
{
    void Start() { Note("ImageEffect.Start"); }
    void OnRenderImage(Texture* source, Texture* destination) { NoteRenderImage("ImageEffect", source, destination); }
    static void DefineClass(ro2ded::ClassBuilder<ImageEffectScript>& c);
};
// Two methods callable remotely, one of them from its base.
struct RemoteBase : DazazEngine::MonoBehaviour
{
    void Fire() {}
    static void DefineClass(ro2ded::ClassBuilder<RemoteBase>& c);
};
struct RemoteScript : RemoteBase
{
    void Aim(int32_t) {}
    void Local() {}
    static void DefineClass(ro2ded::ClassBuilder<RemoteScript>& c);
};
struct OpaqueImageEffect : DazazEngine::MonoBehaviour
{
    void OnRenderImage(Texture* source, Texture* destination) { NoteRenderImage("Opaque", source, destination); }
    static void DefineClass(ro2ded::ClassBuilder<OpaqueImageEffect>& c);
};
struct LDRImageEffect : DazazEngine::MonoBehaviour
{
    void OnRenderImage(Texture* source, Texture* destination) { NoteRenderImage("LDR", source, destination); }
    static void DefineClass(ro2ded::ClassBuilder<LDRImageEffect>& c);
};
struct OpaqueLDRImageEffect : DazazEngine::MonoBehaviour
{
    void OnRenderImage(Texture* source, Texture* destination) { NoteRenderImage("OpaqueLDR", source, destination); }
    static void DefineClass(ro2ded::ClassBuilder<OpaqueLDRImageEffect>& c);
};
// Draws after the cameras and has an immediate-mode GUI.
struct RenderObjectGUIScript : DazazEngine::MonoBehaviour
{
    void Start() { Note("RenderObjectGUI.Start"); }
    void OnRenderObject() { Note("OnRenderObject"); }
    void OnGUI() { Note("OnGUI"); }
    static void DefineClass(ro2ded::ClassBuilder<RenderObjectGUIScript>& c);
};
// Receives messages and runs coroutines by name.
struct Receiver : DazazEngine::MonoBehaviour
{
    void Ping();
    void TakeFloat(float value);
    void TakeText(System::String* text);
    System::Collections::IEnumerator* Routine();
    void Hit915927() { Note("Hit915927"); }
    void Hit1000060() { Note("Hit1000060"); }
    static void DefineClass(ro2ded::ClassBuilder<Receiver>& c);
};
// Notes each pointer message as "<game object name>.<message>".
struct MouseReceiver : DazazEngine::MonoBehaviour
{
    void NoteMessage(const char* message);
    void OnMouseDown() { NoteMessage("Down"); }
    void OnMouseDrag() { NoteMessage("Drag"); }
    void OnMouseUp() { NoteMessage("Up"); }
    void OnMouseUpAsButton() { NoteMessage("Click"); }
    void OnMouseEnter() { NoteMessage("Enter"); }
    void OnMouseOver() { NoteMessage("Over"); }
    void OnMouseExit() { NoteMessage("Exit"); }
    static void DefineClass(ro2ded::ClassBuilder<MouseReceiver>& c);
};
// Starts a coroutine from Start through the managed member; the coroutine
// yields ScriptControl::s_Routine's values.
struct WaitingScript : DazazEngine::MonoBehaviour
{
    void Start();
    static void DefineClass(ro2ded::ClassBuilder<WaitingScript>& c);
};
// Holds engine objects in a field, in an array and in a static field.
struct HolderScript : DazazEngine::MonoBehaviour
{
    DazazEngine::Object* m_Held = nullptr;
    System::ArrayOf<DazazEngine::Object*>* m_Array = nullptr;
    static inline DazazEngine::Object* s_Held = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<HolderScript>& c);
};
// A script class that cannot be instantiated.
struct AbstractScript : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<AbstractScript>& c);
};

// Handlers of engine messages sent to scripts.
struct MessageScript : DazazEngine::MonoBehaviour
{
    void OnTestInt(int32_t value) { Note("OnTestInt:" + std::to_string(value)); }
    void OnTestTwo(int32_t, int32_t) { Note("OnTestTwo"); }
    void OnTestNoData(int32_t) { Note("OnTestNoData"); }
    void OnLevelWasLoaded(int32_t) { Note("OnLevelWasLoaded"); }
    void OnTestBool(bool value) { Note(std::string("OnTestBool:") + (value ? "true" : "false")); }
    void OnTestFloat(int32_t) { Note("OnTestFloat"); }
    static void DefineClass(ro2ded::ClassBuilder<MessageScript>& c);
};
// Notes when its game object's children change.
struct ChildrenWatcher : DazazEngine::MonoBehaviour
{
    void OnTransformChildrenChanged() { Note("OnTransformChildrenChanged"); }
    static void DefineClass(ro2ded::ClassBuilder<ChildrenWatcher>& c);
};
namespace Deep
{
struct Receiver : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<Receiver>& c);
};
} // namespace Deep

void DefineScriptTestClasses();
} // namespace ScriptTests
