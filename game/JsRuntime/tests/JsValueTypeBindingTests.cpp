// Script code over the engine's small value types through the generated
// binding: layer masks, curve keys, content hashes, collision contacts and an
// animator's clip infos are boxed values a script builds, reads and hands back.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsBindingTest.h"
#include "managed/engine/Animator.h"
#include "managed/engine/Physics.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/InternalCallStandIn.h"
#include "tests/support/ObjectWorld.h"

namespace js_value_type_binding_tests
{
// Each test runs script text through Eval and reads the outcome through Text as one joined string,
// so a single comparison checks several values and their order. Variables a script declares stay
// available to the later calls of the same test, which is why the setup scripts must run before
// the reads.
class JsValueTypeBindingTest : public JsBindingTest
{
};

TEST_F(JsValueTypeBindingTest, AScriptKeepsALayerMaskAndNamesItsLayers)
{
    // The context's tag manager is swapped for a fresh one, so the layer names seen here are not
    // those of whatever manager was set before. At the end the former manager goes back before the
    // new one is deleted, so the context never points at a deleted object.
    TagManager* before = GetTagManagerPtr();
    TagManager* tags = CreateObject<TagManager>();
    tags->RegisterDefaultLayer(8, "Ground");
    SetManagerPtrInContext(kTagManager, tags);
    ASSERT_TRUE(Eval("var mask = new DazazEngine.LayerMask(); var before = mask.value; mask.value = 5;"));
    EXPECT_EQ("0,5", Text("[before, mask.value].join(',')"));
    // GetMask sets one bit per known name: Ground is layer 8 and gives 256, Default is layer 0 and
    // gives 1, together 257. The unknown name adds nothing there, while NameToLayer answers it
    // with -1.
    EXPECT_EQ("Ground,8,-1,257",
              Text("[DazazEngine.LayerMask.LayerToName(8), DazazEngine.LayerMask.NameToLayer('Ground'),"
                   " DazazEngine.LayerMask.NameToLayer('NoSuchLayer'),"
                   " DazazEngine.LayerMask.GetMask(['Ground', 'NoSuchLayer', 'Default'])].join(',')"));
    SetManagerPtrInContext(kTagManager, before);
    Object::Delete(tags);
}

TEST_F(JsValueTypeBindingTest, AScriptBuildsKeysAndPutsThemOnACurve)
{
    // The keys go in against their time order on purpose. Key b (time 2) enters an empty curve at
    // index 0, then a (time 0) is placed before it and gets index 0 as well, so both calls return
    // 0.
    ASSERT_TRUE(Eval("var curve = new DazazEngine.AnimationCurve();"
                     "var a = new DazazEngine.Keyframe(0, 1);"
                     "var b = new DazazEngine.Keyframe(2, 5, 0.5, 0.25);"
                     "var empty = new DazazEngine.Keyframe();"
                     "b.outTangent = 0.75;"
                     "var ia = curve.AddKey(b); var ib = curve.AddKey(a);"));
    EXPECT_EQ("0,1,0,0|2,5,0.5,0.75|0,0", Text("[a.time, a.value, a.inTangent, a.outTangent].join(',') + '|' +"
                                               " [b.time, b.value, b.inTangent, b.outTangent].join(',') + '|' +"
                                               " [empty.time, empty.value].join(',')"));
    // Keys go in time order; the copy read back holds the script's values.
    EXPECT_EQ("0,0,2,0,2,5,0.75", Text("[ia, ib, curve.length].concat(curve.keys.map(function (k) { return k.time; }))"
                                       ".concat([curve.keys[1].value, curve.keys[1].outTangent]).join(',')"));
    // Moving the last key to time 4 leaves it last, so MoveKey returns 1. Assigning keys replaces
    // the whole set, and with one key left the curve evaluates to that key's value, 2.
    ASSERT_TRUE(Eval("var moved = new DazazEngine.Keyframe(4, 3); var im = curve.MoveKey(1, moved);"
                     "curve.keys = [new DazazEngine.Keyframe(1, 2)];"));
    EXPECT_EQ("1,1,1,2", Text("[im, curve.length, curve.keys[0].time, curve.Evaluate(1)].join(',')"));
}

TEST_F(JsValueTypeBindingTest, AScriptParsesComparesAndPrintsHashes)
{
    ASSERT_TRUE(Eval("var h = new DazazEngine.Hash128(1, 2, 3, 0x80000000);"
                     "var p = DazazEngine.Hash128.Parse(h.ToString());"
                     "var zero = new DazazEngine.Hash128();"));
    // Each part prints its lowest byte first, so 1 becomes 01000000 and 0x80000000 becomes
    // 00000080. The parsed hash is a separate object, so the equality holds by value and not by
    // identity.
    EXPECT_EQ("01000000020000000300000000000080,true,false,true,false",
              Text("[h.ToString(), h.isValid, zero.isValid, DazazEngine.Hash128.op_Equality(h, p),"
                   " DazazEngine.Hash128.op_Inequality(h, p)].join(',')"));
    EXPECT_EQ("true,true",
              Text("[DazazEngine.Hash128.op_Inequality(h, zero), h.GetHashCode() === p.GetHashCode()].join(',')"));
    // A text with other characters reads them as 0, never fails.
    EXPECT_EQ("0a000000000000000000000000000000", Text("DazazEngine.Hash128.Parse('0aZZ').ToString()"));
}

// Numbers cross into integer parameters by the integer conversions, never
// refused: an int parameter (PlayerPrefs.SetInt) truncates toward zero and
// saturates to 32 bits, NaN, null and undefined giving 0; an unsigned one
// (each part of a Hash128) takes the 32 bits of a whole number in the int32
// range and saturates any other to 0 .. 4294967295.
TEST_F(JsValueTypeBindingTest, NumbersCrossIntoIntegerParametersByTheIntegerConversions)
{
    // The two columns differ where signed and unsigned rules part. As a hash part -1 is whole and
    // in the int32 range, so its bits ffffffff stay, while -1.5 is not whole and saturates to 0.
    // 2147483648 fits the unsigned range and keeps its value, and 300 is 0x12c, printed as
    // 2c010000.
    const struct
    {
        const char* value;
        const char* setInt;   // what GetInt reads back
        const char* hashPart; // the part's four bytes, lowest first
    } cases[] = {
        {"3e10", "2147483647", "ffffffff"},
        {"-3e10", "-2147483648", "00000000"},
        {"2147483648", "2147483647", "00000080"},
        {"-2147483648", "-2147483648", "00000080"},
        {"Math.pow(2, 32)", "2147483647", "ffffffff"},
        {"5e9", "2147483647", "ffffffff"},
        {"1e30", "2147483647", "ffffffff"},
        {"-1", "-1", "ffffffff"},
        {"-1.5", "-1", "00000000"},
        {"1.5", "1", "01000000"},
        {"3.99", "3", "03000000"},
        {"-3.99", "-3", "00000000"},
        {"300", "300", "2c010000"},
        {"NaN", "0", "00000000"},
        {"null", "0", "00000000"},
        {"undefined", "0", "00000000"},
        {"true", "1", "01000000"},
    };
    for (const auto& c : cases)
    {
        // The value is pasted into the script as source text, which lets a row hold an expression
        // such as Math.pow(2, 32) or undefined.
        const std::string value = c.value;
        // The fallback 7 is a result no row expects, so a SetInt that stored nothing would show up
        // as a mismatch.
        EXPECT_EQ(c.setInt, Text("(function(){ DazazEngine.PlayerPrefs.SetInt('converted', " + value +
                                 "); return DazazEngine.PlayerPrefs.GetInt('converted', 7); })()"))
            << "SetInt(" << value << ")";
        // The other three parts are 0 and print as 24 zeros, so only the first eight digits depend
        // on the row.
        EXPECT_EQ(std::string(c.hashPart) + std::string(24, '0'),
                  Text("new DazazEngine.Hash128(" + value + ", 0, 0, 0).ToString()"))
            << "Hash128(" << value << ")";
    }
    ASSERT_TRUE(Eval("DazazEngine.PlayerPrefs.DeleteKey('converted');"));
}

TEST_F(JsValueTypeBindingTest, AScriptReadsTheContactsOfACollision)
{
    auto* hit = ro2ded::New<DazazEngine::Collision>();
    // The second contact gets a separation and nothing else, and no collider is set on either, so
    // the script must read the untouched references as null.
    hit->m_Contacts = System::ArrayOf<DazazEngine::ContactPoint>::New(2);
    hit->m_Contacts->At(0).m_Point = DazazEngine::Vector3{1.0f, 2.0f, 3.0f};
    hit->m_Contacts->At(0).m_Normal = DazazEngine::Vector3{0.0f, 1.0f, 0.0f};
    hit->m_Contacts->At(0).m_Separation = 0.5f;
    hit->m_Contacts->At(1).m_Separation = -1.5f;
    // Setting the property under this name is what lets the scripts below refer to the native
    // collision as hit.
    JsNativeApi::SetProperty(0, System::String::New("hit"), JsRuntime::CreateJsObjectFor(2, hit));
    ASSERT_TRUE(Eval("var cs = hit.contacts;"));
    EXPECT_EQ("2,1,2,3,1,0.5,-1.5,true,true",
              Text("[cs.length, cs[0].point.x, cs[0].point.y, cs[0].point.z, cs[0].normal.y, cs[0].separation,"
                   " cs[1].separation, cs[0].thisCollider == null, cs[1].otherCollider == null].join(',')"));
    EXPECT_EQ("0", Text("new DazazEngine.ContactPoint().separation"));
}

// Borrowed from the running test's local array, so it may be read only while that test's scope
// lasts.
DazazEngine::AnimatorClipInfo* gClipInfos = nullptr;
int32_t gClipInfoCount = 0;
// Starts at a layer the test never asks for, so finding 1 here proves that the script's argument
// arrived.
int32_t gAskedLayer = -1;

// Takes its data from the globals above because a plain function pointer carries no state. Each
// call fills a new array with copies, so the returned array is separate from the test's own.
System::ArrayOf<DazazEngine::AnimatorClipInfo>* CurrentClipInfo(DazazEngine::Animator*, int32_t layer)
{
    gAskedLayer = layer;
    auto* infos = System::ArrayOf<DazazEngine::AnimatorClipInfo>::New(gClipInfoCount);
    for (int32_t i = 0; i < gClipInfoCount; ++i)
        infos->At(i) = gClipInfos[i];
    return infos;
}

TEST_F(JsValueTypeBindingTest, AScriptReadsTheClipsAnAnimatorPlays)
{
    ::AnimationClip* clip = CreateObject<::AnimationClip>();
    clip->SetLegacy(true);
    // A clip info names its clip by instance id, not by pointer. Id 0 names no object, so the
    // second entry's clip reads as null while its weight still arrives.
    DazazEngine::AnimatorClipInfo infos[2] = {{clip->GetInstanceID(), 0.75f}, {0, 0.25f}};
    gClipInfos = infos;
    gClipInfoCount = 2;
    InternalCallStandIn current{"DazazEngine.Animator::GetCurrentAnimatorClipInfo(System.Int32)", &CurrentClipInfo};
    ASSERT_TRUE(Eval("var go = new DazazEngine.GameObject('runner');"
                     "var animator = ScriptComponentApi.AddComponent(go, 'DazazEngine.Animator');"
                     "var infos = animator.GetCurrentAnimatorClipInfo(1);"));
    EXPECT_EQ("2,true,0.75,true,0.25,0",
              Text("[infos.length, infos[0].clip.legacy, infos[0].weight, infos[1].clip == null, infos[1].weight,"
                   " new DazazEngine.AnimatorClipInfo().weight].join(',')"));
    EXPECT_EQ(1, gAskedLayer);
    ASSERT_TRUE(Eval("DazazEngine.Object.Destroy(go);"));
    Object::Delete(clip);
}
} // namespace js_value_type_binding_tests
