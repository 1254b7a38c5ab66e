#pragma once

#include "Runtime/Animation/AnimationPlayable.h"

// Replays a stored pose. The controller playable freezes an interrupted
// transition with it: it asks for a capture of the next evaluated output and
// from then on this playable outputs that pose.
class AnimationPosePlayable : public AnimationPlayable
{
public:
    explicit AnimationPosePlayable(ScriptingClassPtr scriptClass = nullptr);
    ~AnimationPosePlayable() override;

    void BeforeDestroy() override;

    void AllocateImpl(const AnimationEvaluationConstant& constant) override;
    void Deallocate() override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationNodeOutputWrapper& output) override;
    void PostEvaluate(const AnimationEvaluationConstant& constant, ossira::PlayableNodeOutput* output) override;

    // The next post-evaluated output becomes the stored pose.
    void RequestCapture() { m_Capture = 1; }
    bool IsCapturePending() const { return m_Capture != 0; }
    void SetFootIK(bool on) { m_FootIK = on ? 1 : 0; }
    bool GetFootIK() const { return m_FootIK != 0; }
    const ossira::PlayableNodeOutput* GetStoredPose() const { return m_StoredPose; }

private:
    void FreeKeptPose();

    ossira::PlayableNodeOutput* m_StoredPose = nullptr;
    // A rebind deallocates and allocates again: the pose survives it when
    // the value layout stays the same (its values are copied over), so an interruption that reconnects
    // the mixer still blends from what was captured.
    ossira::PlayableNodeOutput* m_KeptPose = nullptr;
    const ossira::ValueArrayConstant* m_KeptLayout = nullptr;
    UInt8 m_KeptFlags = 0;
    const ossira::ValueArrayConstant* m_StoredLayout = nullptr;
    UInt8 m_StoredFlags = 0;
    UInt8 m_Capture = 0;
    UInt8 m_FootIK = 0;
};
