/*
 * Answers the engine calls behind a managed Animator from tables that a test fills in. The
 * constructor registers static functions for the layer, state and clip queries, and these find the
 * tables through a static pointer to the current double. A test makes its clips with MakeClip,
 * puts them with weights into the layers, and hands the animator to the code under test. A clip
 * query gives out ids instead of clips; a later call turns each id back into its clip by its place
 * in the list. As one pointer serves every call, one double may live at a time.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/Animator.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"

namespace skeletal_test_support
{
// Stands in for the engine's animator behind the managed Animator: the
// layer, state and clip queries a skeleton animator makes are answered from
// tables the test fills. Engine clips are managed clip wrappers over any
// native object (the name is that object's), with lengths from the table.
class AnimatorDouble
{
public:
    struct Clip
    {
        DazazEngine::AnimationClip* clip;
        float weight;
    };
    struct Layer
    {
        // A new layer has full weight, zeroed state infos and no clips, so a test sets just what
        // it needs.
        float weight = 1.0f;
        DazazEngine::AnimatorStateInfo current{};
        DazazEngine::AnimatorStateInfo next{};
        std::vector<Clip> currentClips;
        std::vector<Clip> nextClips;
    };

    AnimatorDouble()
    {
        // The registration is done once per process and outlives the double that made it. That
        // works because the registered functions are static and look up s_Current on each call.
        static bool registered = false;
        if (!registered)
        {
            RegisterScriptingInternalCall("DazazEngine.Animator::get_layerCount", &LayerCount);
            RegisterScriptingInternalCall("DazazEngine.Animator::GetLayerWeight", &LayerWeight);
            RegisterScriptingInternalCall("DazazEngine.Animator::GetCurrentAnimatorStateInfo", &CurrentState);
            RegisterScriptingInternalCall("DazazEngine.Animator::GetNextAnimatorStateInfo", &NextState);
            RegisterScriptingInternalCall("DazazEngine.Animator::GetCurrentAnimatorClipInfo", &CurrentClips);
            RegisterScriptingInternalCall("DazazEngine.Animator::GetNextAnimatorClipInfo", &NextClips);
            RegisterScriptingInternalCall("DazazEngine.AnimatorClipInfo::ClipInstanceToScriptingObject", &ClipOf);
            RegisterScriptingInternalCall("DazazEngine.AnimationClip::get_length", &ClipLength);
            registered = true;
        }
        s_Current = this;
        animator =
            Keep(static_cast<DazazEngine::Animator*>(ro2ded::AllocObject(ro2ded::ClassOf<DazazEngine::Animator>())));
    }
    // From here until another double is made, the registered calls have no tables to read and must
    // not be made.
    ~AnimatorDouble() { s_Current = nullptr; }
    AnimatorDouble(const AnimatorDouble&) = delete;
    AnimatorDouble& operator=(const AnimatorDouble&) = delete;

    // An engine clip named as the native object, of the given length.
    DazazEngine::AnimationClip* MakeClip(void* namedNative, float length)
    {
        auto* clip = Keep(static_cast<DazazEngine::AnimationClip*>(
            ro2ded::AllocObject(ro2ded::ClassOf<DazazEngine::AnimationClip>())));
        // The clip borrows the caller's native object, which has to outlive the clip's use;
        // nothing here frees it.
        clip->m_CachedPtr.m_value = namedNative;
        // The place in this list becomes the clip's id, so clips are appended and not removed or
        // reordered.
        clips.push_back(clip);
        lengths[clip] = length;
        return clip;
    }

    static DazazEngine::AnimatorStateInfo State(int32_t shortNameHash, float normalizedTime, bool loop)
    {
        DazazEngine::AnimatorStateInfo info{};
        info.m_NameHash = shortNameHash;
        info.m_NormalizedTime = normalizedTime;
        info.m_LoopFlag = loop ? 1 : 0;
        return info;
    }

    DazazEngine::Animator* animator = nullptr;
    std::vector<Layer> layers;
    // Goes up with each weight query for layer 0, so a test can tell whether the code under test
    // asked for it.
    int32_t queriedWeightOfLayer0 = 0;

private:
    std::vector<DazazEngine::AnimationClip*> clips;
    std::map<DazazEngine::AnimationClip*, float> lengths;

    static inline AnimatorDouble* s_Current = nullptr;

    static int32_t LayerCount(DazazEngine::Animator*) { return static_cast<int32_t>(s_Current->layers.size()); }
    static float LayerWeight(DazazEngine::Animator*, int32_t layer)
    {
        if (layer == 0)
            ++s_Current->queriedWeightOfLayer0;
        // at() throws for a layer the test has not filled in, so a wrong index stops the test
        // instead of reading stray memory.
        return s_Current->layers.at(layer).weight;
    }
    static DazazEngine::AnimatorStateInfo CurrentState(DazazEngine::Animator*, int32_t layer)
    {
        return s_Current->layers.at(layer).current;
    }
    static DazazEngine::AnimatorStateInfo NextState(DazazEngine::Animator*, int32_t layer)
    {
        return s_Current->layers.at(layer).next;
    }
    static System::ArrayOf<DazazEngine::AnimatorClipInfo>* Infos(const std::vector<Clip>& list)
    {
        auto* infos = System::ArrayOf<DazazEngine::AnimatorClipInfo>::New(static_cast<int32_t>(list.size()));
        for (size_t i = 0; i < list.size(); ++i)
        {
            // Instance ids are 1-based places in the clip list.
            int32_t id = 0;
            // The second clip made gets id 2, and ClipOf(2) reads clips[1]. A clip that did not
            // come from MakeClip keeps id 0, for which ClipOf throws.
            for (size_t c = 0; c < s_Current->clips.size(); ++c)
                if (s_Current->clips[c] == list[i].clip)
                    id = static_cast<int32_t>(c) + 1;
            infos->At(static_cast<int32_t>(i)) = DazazEngine::AnimatorClipInfo{id, list[i].weight};
        }
        return infos;
    }
    static System::ArrayOf<DazazEngine::AnimatorClipInfo>* CurrentClips(DazazEngine::Animator*, int32_t layer)
    {
        return Infos(s_Current->layers.at(layer).currentClips);
    }
    static System::ArrayOf<DazazEngine::AnimatorClipInfo>* NextClips(DazazEngine::Animator*, int32_t layer)
    {
        return Infos(s_Current->layers.at(layer).nextClips);
    }
    static DazazEngine::AnimationClip* ClipOf(int32_t id) { return s_Current->clips.at(id - 1); }
    // Looked up by the clip's pointer; at() throws for a clip without an entry instead of giving
    // length 0.
    static float ClipLength(DazazEngine::AnimationClip* clip) { return s_Current->lengths.at(clip); }
};
} // namespace skeletal_test_support
