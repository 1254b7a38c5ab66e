/*
 * Answers which component classes a class requires, which it conflicts with, and whether it is
 * marked as allowing several instances. Constant rows of class names are resolved to type records
 * once, on the first lookup, and spread to subclasses for requirements and conflicts but not for
 * the multiple-instance list. The lookups share one heap-allocated set of tables, which lives
 * until DestroyComponentRequirementTables. Classes must be registered before the first lookup,
 * since names that are not found then are dropped and the tables are not filled a second time.
 */
#include "Runtime/BaseClasses/ComponentRequirementTables.h"

#include <algorithm>
#include <map>

#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/TypeRegistry.h"

namespace ComponentRequirementTablesDetail
{
// The standard map requires its allocator's value type to be a pair with a const key. The key is
// itself a pointer, hence the second const.
typedef std::pair<const TypeRecord* const, TypeRecordList> MapEntry;
typedef std::map<const TypeRecord*, TypeRecordList, std::less<const TypeRecord*>,
                 LabelAllocator<MapEntry, kMemResource>>
    TypeRecordMap;

// The state behind all lookups. Each list is kept sorted by record address and free of duplicates,
// which the binary searches depend on.
struct Tables
{
    // From a class to the classes it needs. A class without requirements has no entry, so a stored
    // list is never empty; the same holds for conflicting.
    TypeRecordMap required;
    TypeRecordMap conflicting;
    // A plain set of classes, without inheritance: a subclass counts only if its own name is
    // listed.
    TypeRecordList multipleInstance{kMemResource};
    // Created and destroyed with the others; nothing fills it.
    TypeRecordList unused{kMemResource};
    // Belongs to the tables and not to the file, so a newly created set starts unfilled and the
    // next lookup fills it.
    bool filled = false;
};

// Null before the first use and again after DestroyComponentRequirementTables.
Tables* gTables = nullptr;

typedef ComponentRequirementPair NamePair;

// (class, required class) in table order; a null class is one this build
// does not register, and a pair may repeat.
constexpr ComponentRequirementPair kRequiredPairs[] = {
    {"BillboardRenderer", "Transform"},
    {"Camera", "Transform"},
    {"FlareLayer", "Camera"},
    {nullptr, "Transform"},
    {"MeshFilter", "Transform"},
    {"SkinnedMeshRenderer", "Transform"},
    {"Renderer", "Transform"},
    {"TrailRenderer", "Transform"},
    {"LineRenderer", "Transform"},
    {"MeshRenderer", "Transform"},
    {"GUIElement", "Transform"},
    {"GUITexture", "Transform"},
    {"GUILayer", "Camera"},
    {"Light", "Transform"},
    {"SpriteRenderer", "Transform"},
    {"SpriteRenderer", "Transform"},
    {nullptr, "Transform"},
    {"ParticleSystem", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {nullptr, "Transform"},
    {"Rigidbody", "Transform"},
    {"Joint", "Rigidbody"},
    {nullptr, "Rigidbody"},
    {nullptr, "Rigidbody"},
    {nullptr, "Rigidbody"},
    {nullptr, "Rigidbody"},
    {nullptr, "Rigidbody"},
    {"ConstantForce", "Rigidbody"},
    {"Collider", "Transform"},
    {"BoxCollider", "Transform"},
    {"SphereCollider", "Transform"},
    {"MeshCollider", "Transform"},
    {"CapsuleCollider", "Transform"},
    {"CharacterController", "Transform"},
    {"Rigidbody2D", "Transform"},
    {"Collider2D", "Transform"},
    {"CircleCollider2D", "Transform"},
    {"BoxCollider2D", "Transform"},
    {"EdgeCollider2D", "Transform"},
    {"CapsuleCollider2D", "Transform"},
    {"CompositeCollider2D", "Rigidbody2D"},
    {"CompositeCollider2D", "Transform"},
    {"PolygonCollider2D", "Transform"},
    {"Joint2D", "Transform"},
    {"Joint2D", "Rigidbody2D"},
    {"AnchoredJoint2D", "Transform"},
    {"AnchoredJoint2D", "Rigidbody2D"},
    {"SpringJoint2D", "Transform"},
    {"SpringJoint2D", "Rigidbody2D"},
    {"DistanceJoint2D", "Transform"},
    {"DistanceJoint2D", "Rigidbody2D"},
    {"FrictionJoint2D", "Transform"},
    {"FrictionJoint2D", "Rigidbody2D"},
    {"HingeJoint2D", "Transform"},
    {"HingeJoint2D", "Rigidbody2D"},
    {"RelativeJoint2D", "Transform"},
    {"RelativeJoint2D", "Rigidbody2D"},
    {"SliderJoint2D", "Transform"},
    {"SliderJoint2D", "Rigidbody2D"},
    {"TargetJoint2D", "Transform"},
    {"TargetJoint2D", "Rigidbody2D"},
    {"FixedJoint2D", "Transform"},
    {"FixedJoint2D", "Rigidbody2D"},
    {"WheelJoint2D", "Transform"},
    {"WheelJoint2D", "Rigidbody2D"},
    {"ConstantForce2D", "Rigidbody2D"},
    {"WheelCollider", "Transform"},
    {"Cloth", "Transform"},
    {"Cloth", "SkinnedMeshRenderer"},
    {"AudioListener", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioReverbZone", "Transform"},
    {"AudioLowPassFilter", "AudioBehaviour"},
    {"AudioHighPassFilter", "AudioBehaviour"},
    {"AudioDistortionFilter", "AudioBehaviour"},
    {"AudioEchoFilter", "AudioBehaviour"},
    {"AudioChorusFilter", "AudioBehaviour"},
    {"AudioReverbFilter", "AudioBehaviour"},
    {nullptr, "Transform"},
    {"TextMesh", "Transform"},
    {"TextMesh", "MeshRenderer"},
    {"Canvas", "RectTransform"},
    {nullptr, "Transform"},
    {nullptr, "Transform"},
    {nullptr, "Transform"},
    {"ParticleAnimator", "Transform"},
    {nullptr, "Transform"},
};

// Conflict rows in the order they are applied: the class and its subclasses
// conflict with the other class.
constexpr NamePair kConflictsBeforeMultiple[] = {
    {"MeshFilter", "TextMesh"},         {"TextMesh", "MeshFilter"},       {"MeshFilter", "SpriteRenderer"},
    {"MeshRenderer", "SpriteRenderer"}, {"SpriteRenderer", "MeshFilter"}, {"SpriteRenderer", "MeshRenderer"},
    {"Rigidbody", "Rigidbody2D"},       {"Rigidbody", "Collider2D"},      {"Rigidbody", "Joint2D"},
    {"Collider", "Rigidbody2D"},        {"Collider", "Collider2D"},       {"Collider", "Joint2D"},
    {"Joint", "Rigidbody2D"},           {"Joint", "Collider2D"},          {"Joint", "Joint2D"},
    {"ConstantForce", "Rigidbody2D"},   {"ConstantForce", "Collider2D"},  {"ConstantForce", "Joint2D"},
};

// Each class is named by itself, since AddMultipleInstance adds no subclasses. The order of names
// has no effect, because insertion sorts.
constexpr const char* kMultipleInstance2D[] = {
    "SpringJoint2D",   "DistanceJoint2D", "FixedJoint2D",  "FrictionJoint2D", "HingeJoint2D",
    "RelativeJoint2D", "TargetJoint2D",   "SliderJoint2D", "WheelJoint2D",    "ConstantForce2D",
};

// A row works in one direction only, so the first twelve rows mirror the 2D rows of the array
// above: ("Rigidbody", "Collider2D") there needs ("Collider2D", "Rigidbody") here. The last row
// makes Effector2D and its subclasses conflict with Effector2D itself.
constexpr NamePair kConflictsAfterMultiple[] = {
    {"Rigidbody2D", "Rigidbody"},
    {"Rigidbody2D", "Collider"},
    {"Rigidbody2D", "Joint"},
    {"Rigidbody2D", "ConstantForce"},
    {"Collider2D", "Rigidbody"},
    {"Collider2D", "Collider"},
    {"Collider2D", "Joint"},
    {"Collider2D", "ConstantForce"},
    {"Joint2D", "Rigidbody"},
    {"Joint2D", "Collider"},
    {"Joint2D", "Joint"},
    {"Joint2D", "ConstantForce"},
    {"PhysicsUpdateBehaviour2D", "Rigidbody"},
    {"PhysicsUpdateBehaviour2D", "Collider"},
    {"PhysicsUpdateBehaviour2D", "Joint"},
    {"Effector2D", "Rigidbody"},
    {"Effector2D", "Collider"},
    {"Effector2D", "Effector2D"},
};

constexpr const char* kMultipleInstanceOthers[] = {
    "HingeJoint",       "FixedJoint",    "CharacterJoint", "ConfigurableJoint", "SpringJoint",       "AudioSource",
    "Skybox",           "MonoBehaviour", "BoxCollider",    "SphereCollider",    "CapsuleCollider",   "MeshCollider",
    "CircleCollider2D", "BoxCollider2D", "EdgeCollider2D", "PolygonCollider2D", "CapsuleCollider2D",
};

// The registered class of that name, or null.
const TypeRecord* FindRegistered(const char* name)
{
    // A null name, as in the rows for absent classes, ends here without touching the registry, so
    // callers can pass table names unchecked.
    TypeRegistry* registry = name != nullptr ? GetTypeRegistry() : nullptr;
    const TypeRecord* type = registry != nullptr ? registry->FindTypeByName(name) : nullptr;
    // A record can be known by name and still have no runtime index; it is treated like a missing
    // class.
    return type != nullptr && type->runtimeTypeIndex != kUndefinedRuntimeTypeIndex ? type : nullptr;
}

// With records at ascending addresses A, B and C, adding B to {A, C} stops at C and inserts before
// it, giving {A, B, C}. Adding B again finds it and changes nothing, which is why repeated rows do
// no harm.
void SortedInsert(TypeRecordList& list, const TypeRecord* type)
{
    auto at = std::lower_bound(list.begin(), list.end(), type);
    if (at == list.end() || *at != type)
        list.insert(at, type);
}

// Creates the entry on first use, with a list that carries the kMemResource label. The reference
// stays good while other classes are added, because map nodes do not move.
TypeRecordList& EntryOf(TypeRecordMap& map, const TypeRecord* type)
{
    auto at = map.find(type);
    if (at == map.end())
        at = map.emplace(type, TypeRecordList(kMemResource)).first;
    return at->second;
}

// Inserts other into the entries of type's subclasses, then of type itself.
void InsertForClassAndSubclasses(TypeRecordMap& map, const NamePair& pair)
{
    const TypeRecord* type = FindRegistered(pair.type);
    const TypeRecord* other = FindRegistered(pair.other);
    // A row counts only when both classes are registered; otherwise it is dropped whole and leaves
    // no empty entry.
    if (type == nullptr || other == nullptr)
        return;
    dynamic_array<const TypeRecord*> derived(kMemTempAlloc);
    // Only the first class of the pair is widened to its subclasses; the other is stored as named.
    // If BoxCollider derives from Collider, the row ("Collider", "Transform") also puts Transform
    // in BoxCollider's list, and the later row ("BoxCollider", "Transform") adds nothing.
    GetTypeRegistry()->FindAllDerivedClasses(type, derived, false);
    for (const TypeRecord* d : derived)
    {
        // The result may contain the class itself, which gets its entry after the loop.
        if (d != type)
            SortedInsert(EntryOf(map, d), other);
    }
    SortedInsert(EntryOf(map, type), other);
}

void AddMultipleInstance(TypeRecordList& list, const char* name)
{
    if (const TypeRecord* type = FindRegistered(name))
        SortedInsert(list, type);
}

// Null means that no row applied to the class. A list found here stays valid until the tables are
// destroyed, since they are filled only once.
const TypeRecordList* FindIn(const TypeRecordMap& map, const TypeRecord* type)
{
    auto at = map.find(type);
    return at != map.end() ? &at->second : nullptr;
}
} // namespace ComponentRequirementTablesDetail

// Returns the same static table on each call, so the caller must not free it. The count comes from
// the array's size and includes the rows with a null class, which a reader has to skip.
const TypePairTable* GetTypePairTable()
{
    static TypePairTable table;
    table.rows = ComponentRequirementTablesDetail::kRequiredPairs;
    table.count = sizeof(ComponentRequirementTablesDetail::kRequiredPairs) /
                  sizeof(ComponentRequirementTablesDetail::kRequiredPairs[0]);
    return &table;
}

// Does nothing if the tables exist. Calling it early is optional, because
// InitializeComponentRequirementTables calls it too.
void CreateComponentRequirementTables()
{
    using namespace ComponentRequirementTablesDetail;
    if (gTables == nullptr)
        gTables = RequireAllocation(NewWithLabel<Tables>(kMemResource), "the component requirement tables");
}

// Pointers returned by the Find functions end with the tables. Clearing gTables makes a second
// call harmless and lets a later lookup build the tables afresh.
void DestroyComponentRequirementTables()
{
    using namespace ComponentRequirementTablesDetail;
    if (gTables != nullptr)
        DeleteWithLabel(gTables, kMemResource);
    gTables = nullptr;
}

void InitializeComponentRequirementTables()
{
    using namespace ComponentRequirementTablesDetail;
    CreateComponentRequirementTables();
    Tables& tables = *gTables;
    // Each lookup comes through here, so after the first fill this test is nearly all it costs.
    if (tables.filled)
        return;
    tables.filled = true;
    tables.required.clear();
    tables.conflicting.clear();
    tables.multipleInstance.clear();

    const TypePairTable& required = *GetTypePairTable();
    for (UInt64 i = 0; i < required.count; ++i)
        InsertForClassAndSubclasses(tables.required, required.rows[i]);
    // Conflicts and multiple-instance names go to separate containers, and insertion sorts and
    // drops duplicates, so the order of these loops does not affect what a lookup finds.
    for (const NamePair& pair : kConflictsBeforeMultiple)
        InsertForClassAndSubclasses(tables.conflicting, pair);
    for (const char* name : kMultipleInstance2D)
        AddMultipleInstance(tables.multipleInstance, name);
    for (const NamePair& pair : kConflictsAfterMultiple)
        InsertForClassAndSubclasses(tables.conflicting, pair);
    for (const char* name : kMultipleInstanceOthers)
        AddMultipleInstance(tables.multipleInstance, name);
}

// The list is ordered by record address and not by table row, so callers must not read a priority
// into its order. It includes requirements inherited from base classes.
const TypeRecordList* FindRequiredComponents(const TypeRecord* type)
{
    using namespace ComponentRequirementTablesDetail;
    InitializeComponentRequirementTables();
    return FindIn(gTables->required, type);
}

// Gives the conflicts recorded for this class only. The reverse direction has to be looked up from
// the other class and exists only if a row states it.
const TypeRecordList* FindConflictingComponents(const TypeRecord* type)
{
    using namespace ComponentRequirementTablesDetail;
    InitializeComponentRequirementTables();
    return FindIn(gTables->conflicting, type);
}

// Matches the exact record, so a class derived from a listed one gives false unless it is listed
// too. The binary search must use the same address order as SortedInsert.
bool IsMultipleInstanceClass(const TypeRecord* type)
{
    using namespace ComponentRequirementTablesDetail;
    InitializeComponentRequirementTables();
    const TypeRecordList& list = gTables->multipleInstance;
    return std::binary_search(list.begin(), list.end(), type);
}
