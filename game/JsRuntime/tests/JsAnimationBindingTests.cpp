// Script code driving a legacy animation through the generated binding: the
// component plays, cross-fades and queues its clips by name, its states come
// back as one script object each, and a mode that is none of its values is
// refused before it reaches the component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "game/JsRuntime/tests/JsBindingTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"

namespace js_animation_binding_tests
{
class JsAnimationBindingTest : public JsBindingTest
{
protected:
    void SetUp() override
    {
        JsBindingTest::SetUp();
        go = CreateObject<GameObject>();
        go->SetName("dancer");
        go->AddComponentInternal(CreateObject<Transform>());
        animation = CreateObject<::Animation>();
        go->AddComponentInternal(animation);
        for (const char* name : {"walk", "wave"})
        {
            ::AnimationClip* clip = CreateObject<::AnimationClip>();
            clip->SetName(name);
            clip->SetLegacy(true);
            AnimationCurve curve;
            curve.AddKey(Keyframe(0.0f, 0.0f));
            curve.AddKey(Keyframe(2.0f, 4.0f));
            clip->SetCurve("", Transform::GetClassTypeRecord(), kInstanceIDNone, "m_LocalPosition.x", &curve);
            animation->GetClips().push_back(PPtr<::AnimationClip>(clip));
            clips.push_back(clip);
        }
        go->Activate();
    }
    void TearDown() override
    {
        DestroyGameObjectHierarchy(*go);
        for (::AnimationClip* clip : clips)
            Object::Delete(clip);
        JsBindingTest::TearDown();
    }

    GameObject* go = nullptr;
    ::Animation* animation = nullptr;
    std::vector<::AnimationClip*> clips;
};

TEST_F(JsAnimationBindingTest, AScriptPlaysFadesAndQueuesClipsByName)
{
    ASSERT_TRUE(Eval("var a = DazazEngine.GameObject.Find('dancer').transform.GetComponent('Animation');"
                     "var played = a.Play('walk'); var walk = a.get_Item('walk');"));
    EXPECT_EQ("true,true,true,2,walk,2", Text("[played, a.isPlaying, a.IsPlaying('walk'), a.GetClipCount(),"
                                              " walk.name, walk.length].join(',')"));
    // One script object per state, whichever way it is reached.
    EXPECT_EQ("true", Text("String(a.get_Item('walk') === walk)"));
    EXPECT_EQ("true", Text("String(a.get_Item('jump') == null && a.GetClip('jump') == null)"));

    ASSERT_TRUE(Eval("walk.speed = 2; walk.time = 0.5; walk.weight = 0.25; walk.layer = 3;"
                     " walk.blendMode = DazazEngine.AnimationBlendMode.Additive;"));
    EXPECT_EQ("2,0.5,0.25,3,1", Text("[walk.speed, walk.time, walk.weight, walk.layer, walk.blendMode].join(',')"));

    ASSERT_TRUE(Eval("a.CrossFade('wave', 0); var queued = a.PlayQueued('walk', DazazEngine.QueueMode.PlayNow);"));
    EXPECT_EQ("true,false", Text("[a.IsPlaying('wave'), walk.enabled].join(',')"));
    EXPECT_EQ("walk - Queued Clone", Text("queued.name"));
    ASSERT_TRUE(Eval("a.Stop();"));
    EXPECT_FALSE(animation->IsPlaying());

    ASSERT_TRUE(Eval("a.cullingType = DazazEngine.AnimationCullingType.AlwaysAnimate; a.playAutomatically = false;"));
    EXPECT_EQ(0, int(animation->GetCullingType()));
    EXPECT_FALSE(animation->GetPlayAutomatically());
}

TEST_F(JsAnimationBindingTest, ModesThatAreNoneOfTheirValuesAreRefused)
{
    ASSERT_TRUE(Eval("var a = DazazEngine.GameObject.Find('dancer').transform.GetComponent('Animation');"));
    LogCapture log;
    EXPECT_EQ("false", Text("String(a.Play('walk', 3))"));
    EXPECT_EQ("true", Text("String(a.PlayQueued('wave', 7) == null)"));
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_EQ(1, log.CountMessages("Animation.Play(mode): 3 is not", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("Animation.PlayQueued(queue): 7 is not", kLogTypeWarning));
}
} // namespace js_animation_binding_tests

namespace js_animation_binding_tests
{
// A member of a component the script destroyed names the member and the
// destroyed object, not a bare NullReferenceException.
TEST_F(JsAnimationBindingTest, AMemberOfADestroyedComponentNamesItAndTheObject)
{
    ASSERT_TRUE(Eval("var a = DazazEngine.GameObject.Find('dancer').transform.GetComponent('Animation');"
                     "DazazEngine.Object.DestroyImmediate(a);"
                     "function failure(call) { try { call(); return 'none'; } catch (e) { return String(e); } }"));
    animation = nullptr;
    const struct
    {
        const char* call;
        const char* text;
    } cases[] = {
        {"a.Play('walk')", "Animation.Play: this Animation was destroyed and can no longer be used"},
        {"a.isPlaying", "Animation: reading a property: this Animation was destroyed"},
        {"a.wrapMode = 2", "Animation: setting a property: this Animation was destroyed"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        const std::string text = Text(std::string("failure(function () { return ") + c.call + "; })");
        EXPECT_NE(std::string::npos, text.find(c.text)) << c.call << ": " << text;
    }
}
} // namespace js_animation_binding_tests

namespace js_animation_binding_tests
{
// A null reference or null argument raised inside a bound member reaches the
// script with the member and the argument it may come from, the exception and
// its message kept, and no native frame.
TEST_F(JsAnimationBindingTest, ANullRaisedInsideAMemberNamesTheMemberAndTheArgument)
{
    ASSERT_TRUE(Eval("var dancer = DazazEngine.GameObject.Find('dancer');"
                     "var gone = new DazazEngine.GameObject('gone'); DazazEngine.Object.DestroyImmediate(gone);"
                     "function failure(call) { try { call(); return 'none'; } catch (e) { return String(e); } }"));
    const struct
    {
        const char* call;
        const char* text;
        bool nullRaised = true; // a binding's own refusal keeps its frames
    } cases[] = {
        {"DazazEngine.Object.Instantiate(gone)", "Object.Instantiate: argument 1 is a destroyed GameObject: "},
        {"DazazEngine.Object.Instantiate(dancer, new DazazEngine.Vector3(0, 0, 0), undefined)",
         "Object.Instantiate: argument 3 is undefined: "},
        {"dancer.transform.GetComponent(GameLog)",
         "System.ArgumentException: Component.GetComponent: argument 1 names 'GameLog', which resolves to no type "
         "scripts may use (taken as none): Type cannot be null."},
        {"(function () { var b = new DazazEngine.ComputeBuffer(4, 4); b.Release(); b.GetData([0, 0, 0, 0]); })()",
         "System.NullReferenceException: ComputeBuffer.GetData: this ComputeBuffer holds no native record (it was "
         "disposed or released): GetRef"},
        {"new DazazEngine.ComputeBuffer(4, 4).GetData({})",
         "ComputeBuffer.GetData: argument 'data' is an object with no length, not an array", false},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        const std::string text = Text(std::string("failure(function () { return ") + c.call + "; })");
        EXPECT_NE(std::string::npos, text.find(c.text)) << c.call << ": " << text;
        if (c.nullRaised)
        {
            EXPECT_EQ(std::string::npos, text.find(" at ro2ded::")) << c.call << ": " << text;
        }
    }
}
} // namespace js_animation_binding_tests

namespace js_animation_binding_tests
{
// A script error's text crosses whole: a NUL in its message is written as \0
// with everything after it, rather than ending the line there.
TEST_F(JsAnimationBindingTest, AScriptErrorWithANulKeepsEveryCharacterOfItsMessage)
{
    LogCapture log;
    EXPECT_FALSE(Eval("throw new Error('before\\u0000after\\u0000end');"));
    EXPECT_EQ(1, log.CountMessages("Error: before\\0after\\0end", kLogTypeError))
        << (log.messages.empty() ? std::string() : log.messages.front().text);
    EXPECT_FALSE(Eval("throw 'thrown\\u0000text';"));
    EXPECT_EQ(1, log.CountMessages("thrown\\0text", kLogTypeError));
}
} // namespace js_animation_binding_tests
