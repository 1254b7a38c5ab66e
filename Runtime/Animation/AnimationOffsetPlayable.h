#pragma once

#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

// A node that carries a root offset for its input: a position and a
// rotation that scripts set and read. It evaluates its input as the base
// node does.
class AnimationOffsetPlayable : public AnimationPlayable
{
public:
    explicit AnimationOffsetPlayable(ScriptingClassPtr scriptClass = nullptr);

    ScriptingClassPtr GetScriptClass() const override;
    bool IsOfScriptClass(ScriptingClassPtr klass) const override;

    // The position keeps a 16-byte slot.
    Vector3f m_Position = Vector3f::zero;
    float m_PositionPadding = 0.0f;
    Quaternionf m_Rotation = Quaternionf::identity;
};
