/*
 * Maps property paths to getter and setter pairs kept in parallel arrays that share one index.
 * Register fills the next slot, GenerateBinding turns a path into its hash, ResolveBoundIndex
 * turns that hash into the slot index, and the float accessors use the index directly. The
 * attribute word therefore holds a hash in a generic binding but an index in a bound curve.
 */
#include "Runtime/core/modules/GenericPropertyBinding.h"

#include <cstring>

#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
UInt32 PathHash(const char* path)
{
    // The terminating zero is not hashed; path must not be null.
    return CRC32End(CRC32Update(CRC32Begin(), path, strlen(path)));
}
} // namespace

bool GenericPropertyBinding::Register(const char* path, const AnimationValueKind* valueType, Getter getter,
                                      Setter setter)
{
    if (m_Count >= kMaxProperties)
    {
        ErrorString(FormatString("A generic property binding holds at most %u properties; \"%s\" is not registered",
                                 kMaxProperties, path)
                        .c_str());
        return false;
    }
    // A repeated path still takes a slot, which Find, scanning from 0, never reaches.
    m_Hashes[m_Count] = PathHash(path);
    m_Getters[m_Count] = getter;
    m_Setters[m_Count] = setter;
    m_ValueTypes[m_Count] = valueType;
    ++m_Count;
    return true;
}

int GenericPropertyBinding::Find(UInt32 hash) const
{
    for (UInt32 i = 0; i < m_Count; ++i)
        if (m_Hashes[i] == hash)
            return int(i);
    return -1;
}

// The bound record carries the property index that ResolveBoundIndex gave.
float GenericPropertyBinding::GetFloatValue(const AnimationBoundCurve& bound) const
{
    return bound.attribute < m_Count ? m_Getters[bound.attribute](bound.targetObject, bound) : 0.0f;
}

void GenericPropertyBinding::SetFloatValue(const AnimationBoundCurve& bound, float value) const
{
    // With three properties registered, indices 0 to 2 are written and 3 is ignored.
    if (bound.attribute < m_Count)
        m_Setters[bound.attribute](bound.targetObject, bound, value);
}

bool GenericPropertyBinding::GenerateBinding(const char* attribute, bool pptrCurve,
                                             AnimationGenericBinding& outBinding) const
{
    if (pptrCurve || attribute == nullptr)
        return false;
    const UInt32 hash = PathHash(attribute);
    if (Find(hash) < 0)
        return false;
    outBinding.attribute = hash;
    return true;
}

const AnimationValueKind* GenericPropertyBinding::ResolveBoundIndex(const AnimationGenericBinding& binding,
                                                                    UInt32& outIndex) const
{
    const int index = Find(binding.attribute);
    if (index < 0 || binding.isPPtrCurve)
        return nullptr;
    outIndex = UInt32(index);
    // A null valueType given to Register reads as unbound here, although outIndex is already set.
    return m_ValueTypes[index];
}
