/*
 * Gives each listed engine class and each plain message type a fixed index and a static TypeRecord
 * at a fixed address. The class table is constexpr, so names turn into indices during compilation:
 * FindEngineClassIndex answers -1 for a name outside the table, while EngineClassIndex stops the
 * build. One index selects both the row in kEntries and the record in gEngineClassRecords, so the
 * two arrays run in parallel. Plain types work the same way, with a PlainTypeIndex enumerator in
 * place of the name lookup. The accessors hand out addresses and read no record, so static
 * constructors can use them before the records are filled.
 */
#pragma once

#include <string_view>

#include "Runtime/core/Types.h"
#include "Runtime/core/object/TypeRecord.h"

// The engine's classes in registration order, with their persistent type ids
// and bases. The table owns every listed class's static TypeRecord, so any
// module can name any engine class's record before (or without) linking the
// class; each class's own code attaches its factory, size and hooks when it
// is built (IMPLEMENT_REGISTER_CLASS).

enum EngineClassFlags : UInt8
{
    // The values are bits and may be combined. MatchesEngineTable compares the whole byte for
    // equality, so the FLAGS argument of IMPLEMENT_REGISTER_CLASS must repeat the row's flags
    // exactly.
    kClassFlagNone = 0,
    // Makes MakeClassDescriptor install ProduceNothing as the factory in place of ProduceObject.
    kClassAbstract = 1,
    kClassSealed = 2,
};

// Which class hooks the class provides.
enum EngineClassHookFlags : UInt8
{
    // Bits again: a row with all three hooks holds 1 + 2 + 4 = 7, one with initialise and cleanup
    // holds 5. MatchesEngineTable does not compare this byte; MakeClassDescriptor finds the hooks
    // by looking at the class itself.
    kClassHookInitialize = 1,
    kClassHookPostInitialize = 2,
    kClassHookCleanup = 4,
};

// Kept an aggregate of literals so that the whole table is a compile-time constant and can be read
// from static constructors and static_asserts.
struct EngineClassEntry
{
    // The lookup key, without the namespace. It has to equal the TYPE_NAME given to REGISTER_CLASS
    // letter for letter, or the class is treated as unlisted.
    const char* name;
    // An empty string, not null, for a class without a namespace. MakeClassDescriptor stores this
    // pointer and the name's pointer as they are, which works because string literals live as long
    // as the program.
    const char* nameSpace;
    // Independent of the row's position: AssetBundle is at index 0 and has id 142. It also becomes
    // part of the symbol name gClassRegistration_<id>.
    SInt32 persistentTypeID;
    // Given by name because a base may stand further down: AssetBundle in row 0 names NamedObject
    // in row 1. A class's Super::kTypeName is compared with it at compile time.
    const char* baseName; // "Object" or another entry's name
    UInt8 flags;
    UInt8 hooks;
};

namespace EngineClassTableDetail
{
constexpr UInt8 A = kClassAbstract;
constexpr UInt8 S = kClassSealed;
constexpr UInt8 I = kClassHookInitialize;
constexpr UInt8 P = kClassHookPostInitialize;
constexpr UInt8 C = kClassHookCleanup;

// A row's position is the class's index, so inserting or moving a row renumbers the classes after
// it, and code compiled with the old order would pick the wrong records. Columns are name,
// namespace, id, base, flags, hooks. Row 4, for example, is Behaviour with id 8, base Component,
// flags 1 (abstract) and hooks 1 + 4 = 5.
inline constexpr EngineClassEntry kEntries[] = {
    {"AssetBundle", "", 142, "NamedObject", 0, 0},
    {"NamedObject", "", 130, "EditorExtension", A, 0},
    {"EditorExtension", "", 18, "Object", A, 0},
    {"AssetBundleManifest", "", 290, "NamedObject", 0, 0},
    {"Behaviour", "", 8, "Component", A, I | C},
    {"Component", "Dazaz", 2, "EditorExtension", 0, 0},
    {"BillboardAsset", "", 226, "NamedObject", S, 0},
    {"BillboardRenderer", "", 227, "Renderer", S, I | C},
    {"Renderer", "", 25, "Component", A, I | P | C},
    {"Camera", "", 20, "Behaviour", S, I | C},
    {"ComputeShader", "", 72, "NamedObject", 0, 0},
    {"GameObject", "", 1, "EditorExtension", 0, I | C},
    {"OcclusionArea", "", 192, "Component", 0, I | C},
    {"OcclusionPortal", "", 41, "Component", 0, 0},
    {"RenderSettings", "", 104, "LevelGameManager", 0, I | P | C},
    {"LevelGameManager", "", 3, "GameManager", A, 0},
    {"GameManager", "", 9, "Object", A, 0},
    {"QualitySettings", "", 47, "GlobalGameManager", 0, I | C},
    {"GlobalGameManager", "", 6, "GameManager", A, 0},
    {"MeshFilter", "", 33, "Component", 0, I | C},
    {"SkinnedMeshRenderer", "", 137, "Renderer", 0, I | C},
    {"Flare", "", 121, "NamedObject", 0, 0},
    {"LensFlare", "", 123, "Behaviour", 0, I | C},
    {"Projector", "", 119, "Behaviour", 0, I | C},
    {"Skybox", "", 45, "Behaviour", 0, 0},
    {"TrailRenderer", "", 96, "Renderer", 0, I | C},
    {"LineRenderer", "", 120, "Renderer", 0, I | C},
    {"LightProbes", "", 258, "NamedObject", 0, I | C},
    {"LightmapSettings", "", 157, "LevelGameManager", 0, 0},
    {"MeshRenderer", "", 23, "Renderer", S, I},
    {"GUIElement", "", 133, "Behaviour", A, 0},
    {"GUITexture", "", 131, "GUIElement", 0, I | C},
    {"GUILayer", "", 92, "Behaviour", 0, I | C},
    {"Light", "", 108, "Behaviour", S, I | C},
    {"LightProbeGroup", "", 220, "Behaviour", 0, 0},
    {"LightProbeProxyVolume", "", 259, "Behaviour", S, 0},
    {"LODGroup", "", 205, "Component", 0, I | C},
    {"Mesh", "", 43, "NamedObject", 0, 0},
    {"MonoBehaviour", "", 114, "Behaviour", S, I | C},
    {"ReflectionProbe", "", 215, "Behaviour", S, I | C},
    {"Shader", "", 48, "NamedObject", 0, 0},
    {"Material", "", 21, "NamedObject", 0, I | C},
    {"Sprite", "", 213, "NamedObject", 0, 0},
    {"SpriteRenderer", "", 212, "Renderer", S, I | C},
    {"ProceduralMaterial", "", 185, "Material", 0, I | P | C},
    {"ProceduralTexture", "", 186, "Texture", 0, 0},
    {"Texture", "", 27, "NamedObject", A, I | C},
    {"TextAsset", "", 49, "NamedObject", 0, 0},
    {"Texture2D", "", 28, "Texture", 0, I | C},
    {"Cubemap", "", 89, "Texture2D", 0, 0},
    {"Texture3D", "", 117, "Texture", 0, 0},
    {"Texture2DArray", "", 187, "Texture", 0, 0},
    {"CubemapArray", "", 188, "Texture", 0, 0},
    {"SparseTexture", "", 171, "Texture", 0, 0},
    {"RenderTexture", "", 84, "Texture", 0, 0},
    {"WindZone", "", 182, "Behaviour", 0, 0},
    {"Transform", "", 4, "Component", 0, I | C},
    {"RectTransform", "UI", 224, "Transform", S, I | C},
    {"ParticleSystem", "", 198, "Component", S, I | C},
    {"ParticleSystemRenderer", "", 199, "Renderer", S, I},
    {"Rigidbody", "", 54, "Component", S, I | C},
    {"Joint", "Dazaz", 57, "Component", A, 0},
    {"HingeJoint", "Dazaz", 59, "Joint", S, 0},
    {"SpringJoint", "Dazaz", 145, "Joint", S, 0},
    {"FixedJoint", "Dazaz", 138, "Joint", S, 0},
    {"CharacterJoint", "Dazaz", 144, "Joint", S, 0},
    {"ConfigurableJoint", "Dazaz", 153, "Joint", S, I | C},
    {"ConstantForce", "", 75, "Behaviour", 0, 0},
    {"Collider", "", 56, "Component", A, I | C},
    {"BoxCollider", "", 65, "Collider", S, 0},
    {"SphereCollider", "", 135, "Collider", S, 0},
    {"MeshCollider", "", 64, "Collider", S, I | C},
    {"CapsuleCollider", "", 136, "Collider", S, 0},
    {"PhysicMaterial", "", 134, "NamedObject", 0, I | C},
    {"CharacterController", "", 143, "Collider", S, I | C},
    {"Rigidbody2D", "", 50, "Component", S, I | C},
    {"Collider2D", "", 53, "Behaviour", A, I | C},
    {"CircleCollider2D", "", 58, "Collider2D", S, 0},
    {"BoxCollider2D", "", 61, "Collider2D", S, I},
    {"EdgeCollider2D", "", 68, "Collider2D", S, 0},
    {"CapsuleCollider2D", "", 70, "Collider2D", S, 0},
    {"CompositeCollider2D", "", 66, "Collider2D", 0, 0},
    {"PolygonCollider2D", "", 60, "Collider2D", S, I},
    {"Joint2D", "", 230, "Behaviour", A, I | C},
    {"AnchoredJoint2D", "", 229, "Joint2D", A, 0},
    {"SpringJoint2D", "", 231, "AnchoredJoint2D", S, 0},
    {"DistanceJoint2D", "", 232, "AnchoredJoint2D", S, 0},
    {"FrictionJoint2D", "", 256, "AnchoredJoint2D", S, 0},
    {"HingeJoint2D", "", 233, "AnchoredJoint2D", S, 0},
    {"RelativeJoint2D", "", 254, "Joint2D", S, 0},
    {"SliderJoint2D", "", 234, "AnchoredJoint2D", S, 0},
    {"TargetJoint2D", "", 257, "Joint2D", S, 0},
    {"FixedJoint2D", "", 255, "AnchoredJoint2D", S, 0},
    {"WheelJoint2D", "", 235, "AnchoredJoint2D", S, 0},
    {"PhysicsMaterial2D", "", 62, "NamedObject", 0, 0},
    {"PhysicsUpdateBehaviour2D", "", 246, "Behaviour", A, 0},
    {"ConstantForce2D", "", 247, "PhysicsUpdateBehaviour2D", S, 0},
    {"Effector2D", "", 248, "Behaviour", A, 0},
    {"AreaEffector2D", "", 249, "Effector2D", S, I | C},
    {"BuoyancyEffector2D", "", 253, "Effector2D", S, 0},
    {"PointEffector2D", "", 250, "Effector2D", S, 0},
    {"PlatformEffector2D", "", 251, "Effector2D", S, I | C},
    {"SurfaceEffector2D", "", 252, "Effector2D", S, 0},
    {"WheelCollider", "", 146, "Collider", S, I | C},
    {"Cloth", "Dazaz", 183, "Behaviour", S, 0},
    {"AudioClip", "", 83, "SampleClip", 0, I | C},
    {"SampleClip", "", 271, "NamedObject", 0, I | C},
    {"AudioBehaviour", "", 180, "Behaviour", A, 0},
    {"AudioListener", "", 81, "AudioBehaviour", 0, I | C},
    {"AudioSource", "", 82, "AudioBehaviour", 0, I | C},
    {"AudioReverbZone", "", 167, "Behaviour", 0, 0},
    {"AudioLowPassFilter", "", 169, "AudioFilter", 0, 0},
    {"AudioFilter", "", 181, "Behaviour", A, 0},
    {"AudioHighPassFilter", "", 165, "AudioFilter", 0, 0},
    {"AudioDistortionFilter", "", 170, "AudioFilter", 0, 0},
    {"AudioEchoFilter", "", 168, "AudioFilter", 0, 0},
    {"AudioChorusFilter", "", 166, "AudioFilter", 0, 0},
    {"AudioReverbFilter", "", 164, "AudioFilter", 0, 0},
    {"WebCamTexture", "", 158, "BaseVideoTexture", 0, I | C},
    {"BaseVideoTexture", "", 237, "Texture", A, 0},
    {"AnimatorOverrideController", "", 221, "RuntimeAnimatorController", 0, I | C},
    {"RuntimeAnimatorController", "", 93, "NamedObject", A, C},
    {"AnimationClip", "", 74, "Motion", 0, I | C},
    {"Motion", "", 207, "NamedObject", A, 0},
    {"Animation", "", 111, "Behaviour", S, I | C},
    {"Animator", "", 95, "Behaviour", 0, I | C},
    {"Avatar", "", 90, "NamedObject", 0, I | C},
    {"AvatarMask", "", 319, "NamedObject", 0, I | C},
    {"TerrainData", "", 156, "NamedObject", 0, I | C},
    {"Terrain", "", 218, "Behaviour", 0, I | C},
    {"GUIText", "TextRenderingPrivate", 132, "GUIElement", 0, 0},
    {"TextMesh", "TextRenderingPrivate", 102, "Component", 0, I | C},
    {"Font", "TextRendering", 128, "NamedObject", 0, I | C},
    {"Canvas", "UI", 223, "Behaviour", S, I | C},
    {"CanvasGroup", "UI", 225, "Behaviour", S, I | C},
    {"CanvasRenderer", "UI", 222, "Component", S, I | C},
    {"ParticleEmitter", "", 88, "Component", A, I | C},
    {"ParticleAnimator", "", 12, "Component", 0, I | C},
    {"AudioMixerGroup", "", 273, "NamedObject", 0, 0},
    {"FlareLayer", "", 124, "Behaviour", 0, 0},
    {"PreloadData", "", 150, "NamedObject", 0, 0},
    {"LowerResBlitTexture", "", 1480428607, "Texture", 0, 0},
    {"TimeManager", "", 5, "GlobalGameManager", 0, 0},
    {"AudioManager", "", 11, "GlobalGameManager", 0, I | C},
    {"InputManager", "", 13, "GlobalGameManager", 0, I | C},
    {"Physics2DSettings", "", 19, "GlobalGameManager", 0, I | C},
    {"GraphicsSettings", "", 30, "GlobalGameManager", 0, I | C},
    {"PhysicsManager", "", 55, "GlobalGameManager", 0, I | C},
    {"TagManager", "", 78, "GlobalGameManager", S, 0},
    {"ScriptMapper", "", 94, "GlobalGameManager", 0, 0},
    {"DelayedCallManager", "", 98, "GlobalGameManager", 0, 0},
    {"MonoScript", "", 115, "TextAsset", 0, 0},
    {"MonoManager", "", 116, "GlobalGameManager", 0, 0},
    {"PlayerSettings", "", 129, "GlobalGameManager", 0, I | P | C},
    {"BuildSettings", "", 141, "GlobalGameManager", 0, 0},
    {"ResourceManager", "", 147, "GlobalGameManager", 0, 0},
    {"NetworkManager", "", 149, "GlobalGameManager", 0, I | C},
    {"MasterServerInterface", "", 155, "GlobalGameManager", 0, 0},
    {"RuntimeInitializeOnLoadManager", "", 300, "GlobalGameManager", 0, I | C},
    {"CloudWebServicesManager", "", 301, "GlobalGameManager", 0, 0},
    {"DazazConnectSettings", "", 310, "GlobalGameManager", 0, 0},
    {"AnimatorController", "", 91, "RuntimeAnimatorController", 0, I},
};
} // namespace EngineClassTableDetail

// Taken from the array itself, because sizeof on the pointer kEngineClassTable would give the size
// of a pointer.
constexpr int kEngineClassCount = static_cast<int>(sizeof(EngineClassTableDetail::kEntries) / sizeof(EngineClassEntry));
// Adding or removing a row means changing this number too, so the table cannot grow or shrink by
// accident. Object has no row, hence FindEngineClassIndex("Object") is -1.
static_assert(kEngineClassCount == 162, "the engine registers 162 classes besides Object");

// The table under a public name, for code outside the detail namespace. It has the same indices
// but carries no length, so loops need kEngineClassCount.
inline constexpr const EngineClassEntry* kEngineClassTable = EngineClassTableDetail::kEntries;

// The table index of a class name, or -1. Usable at compile time.
constexpr int FindEngineClassIndex(std::string_view name)
{
    // A linear search in table order, where the first match wins. "Component" fails on rows 0 to 4
    // and returns 5.
    for (int i = 0; i < kEngineClassCount; ++i)
    {
        // The string_view comparison covers length and content, so "Joint" does not match
        // "Joint2D". Comparing two const char pointers would compare addresses instead.
        if (name == EngineClassTableDetail::kEntries[i].name)
            return i;
    }
    // Not an error here: REGISTER_CLASS passes the -1 on to ClassTypeRecordStorage, whose
    // specialisation gives the class a record of its own, and MatchesEngineTable accepts such a
    // class without a check.
    return -1;
}

// The index of a class that must be in the table (a compile error otherwise).
consteval int EngineClassIndex(std::string_view name)
{
    // Being consteval, this runs only in the compiler, so a misspelt name in ENGINE_CLASS_RECORD
    // cannot survive to run time and costs no search there.
    int index = FindEngineClassIndex(name);
    if (index < 0)
        throw "not an engine class"; // not a constant expression: stops the compilation
    // Reached only with an index from 0 to kEngineClassCount - 1, which keeps the subscript in
    // ENGINE_CLASS_RECORD inside the array.
    return index;
}

// The static records of the listed classes, in table order.
extern TypeRecord gEngineClassRecords[kEngineClassCount];

// The index is not checked. A result of FindEngineClassIndex has to be tested for -1 before it is
// passed here. The pointer refers to a static array element, so it stays the same for the whole
// run and is not to be freed.
inline TypeRecord* GetEngineClassRecord(int index)
{
    return &gEngineClassRecords[index];
}

// The record of an engine class by name, checked at compile time:
// ENGINE_CLASS_RECORD(Collider).
#define ENGINE_CLASS_RECORD(NAME) (&gEngineClassRecords[EngineClassIndex(#NAME)])

// The plain value types that engine messages carry, in registration order.
enum PlainTypeIndex
{
    // Each enumerator is a position in both kPlainTypeTable and gPlainTypeRecords, so a new type
    // needs its enumerator and its table row at the same place.
    kPlainTypeInt,
    kPlainTypeBool,
    kPlainTypeFloat,
    // Position and id are unrelated here too: void is at index 3 with id 100011.
    kPlainTypeVoid,
    kPlainTypePolygon2D,
    kPlainTypeVector3f,
    kPlainTypeAudioMixerLiveUpdateBool,
    kPlainTypeAudioMixerLiveUpdateFloat,
    kPlainTypeCollision,
    kPlainTypeCollision2D,
    kPlainTypeMonoObject,
    kPlainTypeRootMotionData,
    // Stays last: as numbering starts at 0, its value is the number of types, 12, and it sizes
    // both arrays.
    kPlainTypeCount
};

// Plain types have no base, flags or hooks in their table, just a name and an id.
struct PlainTypeEntry
{
    const char* name;
    SInt32 persistentTypeID;
};

// The explicit size rejects surplus rows, but a missing row would leave a null name and id 0 at
// the end, and the compiler does not notice rows in a different order from the enum.
// kPlainTypeCollision, for example, is 8 and must find {"Collision", 100004} in row 8.
inline constexpr PlainTypeEntry kPlainTypeTable[kPlainTypeCount] = {
    {"int", 100000},
    {"bool", 100001},
    {"float", 100002},
    {"void", 100011},
    {"Polygon2D", 100010},
    {"Vector3f", 100005},
    {"AudioMixerLiveUpdateBool", 100009},
    {"AudioMixerLiveUpdateFloat", 100008},
    {"Collision", 100004},
    {"Collision2D", 100007},
    {"MonoObject", 100003},
    {"RootMotionData", 100006},
};

// Separate from the class records, so a plain type index and a class index of the same value name
// different records.
extern TypeRecord gPlainTypeRecords[kPlainTypeCount];

// Expects a real type: kPlainTypeCount would give the address just past the last record. The enum
// parameter keeps a bare int, such as a class index, from being passed without a cast.
inline TypeRecord* GetPlainTypeRecord(PlainTypeIndex index)
{
    return &gPlainTypeRecords[index];
}
