/*
 * Keeps one block of packed, zero-terminated texts and finds the block's own copy of a given text,
 * so that equal common texts can share one address. The constructor walks the block once and files
 * a pointer to each text under its hash in a fixed set of buckets; lookups then hash the query the
 * same way and search a single bucket. The table owns its bucket arrays but not the characters,
 * which are static data. The table object comes from a static holder that is reached through a
 * function, so callers ask for the current pointer and must handle null outside the table's
 * lifetime.
 */
#include "Runtime/core/strings/CommonStringTable.h"

#include <cstdint>
#include <cstring>

#include "Runtime/core/init/StaticObjectHolder.h"

// The string literal's own terminator is the final empty text.
const char kCommonStringBlock[kCommonStringBlockSize] = "AABB\0"
                                                        "AnimationClip\0"
                                                        "AnimationCurve\0"
                                                        "AnimationState\0"
                                                        "Array\0"
                                                        "Base\0"
                                                        "BitField\0"
                                                        "bitset\0"
                                                        "bool\0"
                                                        "char\0"
                                                        "ColorRGBA\0"
                                                        "Component\0"
                                                        "data\0"
                                                        "deque\0"
                                                        "double\0"
                                                        "dynamic_array\0"
                                                        "FastPropertyName\0"
                                                        "first\0"
                                                        "float\0"
                                                        "Font\0"
                                                        "GameObject\0"
                                                        "Generic Mono\0"
                                                        "GradientNEW\0"
                                                        "GUID\0"
                                                        "GUIStyle\0"
                                                        "int\0"
                                                        "list\0"
                                                        "long long\0"
                                                        "map\0"
                                                        "Matrix4x4f\0"
                                                        "MdFour\0"
                                                        "MonoBehaviour\0"
                                                        "MonoScript\0"
                                                        "m_ByteSize\0"
                                                        "m_Curve\0"
                                                        "m_EditorClassIdentifier\0"
                                                        "m_EditorHideFlags\0"
                                                        "m_Enabled\0"
                                                        "m_ExtensionPtr\0"
                                                        "m_GameObject\0"
                                                        "m_Index\0"
                                                        "m_IsArray\0"
                                                        "m_IsStatic\0"
                                                        "m_MetaFlag\0"
                                                        "m_Name\0"
                                                        "m_ObjectHideFlags\0"
                                                        "m_PrefabInternal\0"
                                                        "m_PrefabParentObject\0"
                                                        "m_Script\0"
                                                        "m_StaticEditorFlags\0"
                                                        "m_Type\0"
                                                        "m_Version\0"
                                                        "Object\0"
                                                        "pair\0"
                                                        "PPtr<Component>\0"
                                                        "PPtr<GameObject>\0"
                                                        "PPtr<Material>\0"
                                                        "PPtr<MonoBehaviour>\0"
                                                        "PPtr<MonoScript>\0"
                                                        "PPtr<Object>\0"
                                                        "PPtr<Prefab>\0"
                                                        "PPtr<Sprite>\0"
                                                        "PPtr<TextAsset>\0"
                                                        "PPtr<Texture>\0"
                                                        "PPtr<Texture2D>\0"
                                                        "PPtr<Transform>\0"
                                                        "Prefab\0"
                                                        "Quaternionf\0"
                                                        "Rectf\0"
                                                        "RectInt\0"
                                                        "RectOffset\0"
                                                        "second\0"
                                                        "set\0"
                                                        "short\0"
                                                        "size\0"
                                                        "SInt16\0"
                                                        "SInt32\0"
                                                        "SInt64\0"
                                                        "SInt8\0"
                                                        "staticvector\0"
                                                        "string\0"
                                                        "TextAsset\0"
                                                        "TextMesh\0"
                                                        "Texture\0"
                                                        "Texture2D\0"
                                                        "Transform\0"
                                                        "TypelessData\0"
                                                        "UInt16\0"
                                                        "UInt32\0"
                                                        "UInt64\0"
                                                        "UInt8\0"
                                                        "unsigned int\0"
                                                        "unsigned long long\0"
                                                        "unsigned short\0"
                                                        "vector\0"
                                                        "Vector2f\0"
                                                        "Vector3f\0"
                                                        "Vector4f\0"
                                                        "m_ScriptingClassIdentifier\0"
                                                        "Gradient\0"
                                                        "Type*\0";

namespace
{
// Built on first use so that units assigning names from their static
// constructors find the holder (empty until start-up).
StaticObjectHolder<CommonStringTable>& GetCommonStringTableHolder()
{
    // A function-local static is constructed once, by whichever call gets here first, so the order
    // in which units run their static constructors does not matter. This builds the holder and not
    // the table: until the table is created at init, the holder has nothing to hand out.
    static StaticObjectHolder<CommonStringTable> holder(kMemString, nullptr, nullptr, kStaticObjectCreateAtInit, 0);
    return holder;
}

// Calls the function during this unit's own static initialization, so the holder exists even if no
// other unit has asked for it by then. If one has, this merely binds to the same object. Nothing
// reads the name, hence the attribute.
[[maybe_unused]] StaticObjectHolder<CommonStringTable>& gCommonStringTableHolder = GetCommonStringTableHolder();
} // namespace

// Tests the address and never reads the characters, so null or a dangling pointer gives a plain
// answer, and an equal text stored elsewhere is false. An address in the middle of a text counts
// as well: block + 1, which reads "ABB", is true.
bool IsCommonString(const char* text)
{
    // Compared as integers because ordering pointers into different arrays with < has no specified
    // result in C++.
    uintptr_t address = reinterpret_cast<uintptr_t>(text);
    uintptr_t begin = reinterpret_cast<uintptr_t>(kCommonStringBlock);
    // Half-open range: offset 1057, the empty text, is inside and offset 1058 is outside.
    return address >= begin && address < begin + kCommonStringBlockSize;
}

// Reads text at once, so it must not be null. The constructor and Find both depend on this
// function: a change to it moves entries and queries together, but hashes kept from an earlier
// build would no longer match.
UInt32 HashCommonString(const char* text)
{
    UInt32 hash = 2166136261u;
    // Read as unsigned char so that bytes above 127 are not sign-extended, which would flip the
    // upper 24 bits of the hash on platforms where char is signed.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
    {
        // The xor comes before the multiplication; swapping them gives a different hash. The
        // product wraps modulo 2^32, which is well defined for unsigned values.
        hash ^= *p;
        hash *= 16777619u;
    }
    // The empty text skips the loop and returns the start value 2166136261, which puts it in
    // bucket 1 of 20.
    return hash;
}

CommonStringTable::CommonStringTable() : m_Label(kMemString)
{
    // The label is set before the first push_back, so it is in place when the buckets start to
    // allocate.
    for (dynamic_array<Entry>& bucket : m_Buckets)
        bucket.set_memory_label(m_Label);
    // Steps from text to text by length plus terminator: "AABB" at offset 0 leads to offset 5,
    // "AnimationClip", then to 19. The empty text at offset 1057 advances by one to 1058 and ends
    // the loop. The size constant has to match the literal, since zero padding after a shorter one
    // would be filed as further empty texts.
    for (const char* text = kCommonStringBlock; text < kCommonStringBlock + kCommonStringBlockSize;
         text += strlen(text) + 1)
    {
        UInt32 hash = HashCommonString(text);
        // The entry keeps the full hash beside the pointer, so Find can reject most bucket
        // neighbours without comparing characters.
        m_Buckets[hash % kBucketCount].push_back(Entry{hash, text});
    }
    // No entries are added after this point, so spare capacity would be wasted.
    for (dynamic_array<Entry>& bucket : m_Buckets)
        bucket.shrink_to_fit();
}

const char* CommonStringTable::Find(const char* text) const
{
    // Must come first: null is not in the block and would otherwise be dereferenced by the hash.
    if (text == nullptr)
        return nullptr;
    // Already a built-in pointer, so neither hashing nor a search is needed.
    if (IsCommonString(text))
        return text;
    UInt32 hash = HashCommonString(text);
    for (const Entry& entry : m_Buckets[hash % kBucketCount])
    {
        // Bucket neighbours share just the remainder modulo 20, so the full hash is compared
        // first; strcmp then settles the case of two different texts with the same hash.
        if (entry.hash == hash && strcmp(entry.text, text) == 0)
            return entry.text;
    }
    return nullptr;
}

CommonStringTable* GetCommonStringTable()
{
    // Asks the holder on each call instead of caching the pointer, because the answer changes when
    // the table is created and destroyed.
    return GetCommonStringTableHolder().Get();
}
