#pragma once

#include "Runtime/core/modules/IAnimationBinding.h"

// The binding of a class whose animatable values are plain numbers behind a
// getter and a setter: each property path is registered once, curves bind
// by the path's CRC-32, and the first registered path of a hash wins.
class GenericPropertyBinding : public IAnimationBinding
{
public:
    static constexpr UInt32 kMaxProperties = 16;

    typedef float (*Getter)(Object* target, const AnimationBoundCurve& bound);
    typedef void (*Setter)(Object* target, const AnimationBoundCurve& bound, float value);

    // Appends a property; past kMaxProperties it is refused with a logged
    // error and false.
    bool Register(const char* path, const AnimationValueKind* valueType, Getter getter, Setter setter);
    UInt32 GetCount() const { return m_Count; }

    float GetFloatValue(const AnimationBoundCurve& bound) const override;
    void SetFloatValue(const AnimationBoundCurve& bound, float value) const override;
    bool GenerateBinding(const char* attribute, bool pptrCurve, AnimationGenericBinding& outBinding) const override;
    const AnimationValueKind* ResolveBoundIndex(const AnimationGenericBinding& binding,
                                                UInt32& outIndex) const override;

private:
    // The index of the first property with the hash, or -1.
    int Find(UInt32 hash) const;

    UInt32 m_Hashes[kMaxProperties] = {};
    Getter m_Getters[kMaxProperties] = {};
    Setter m_Setters[kMaxProperties] = {};
    const AnimationValueKind* m_ValueTypes[kMaxProperties] = {};
    UInt32 m_Count = 0;
};
