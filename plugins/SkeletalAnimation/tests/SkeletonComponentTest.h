#pragma once

#include <string>
#include <vector>

#include "Runtime/Misc/TextAsset.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "plugins/SkeletalAnimation/AtlasAsset.h"
#include "plugins/SkeletalAnimation/SkeletonAnimation.h"
#include "plugins/SkeletalAnimation/SkeletonDataAsset.h"
#include "plugins/SkeletalAnimation/tests/SkeletalMaterialTest.h"
#include "tests/support/ScriptGameObjects.h"

namespace skeletal_test_support
{
// Two atlas pages, A (regions a1, a2) and B (region b1), each region 2x2.
inline const char* const kComponentAtlas = "\nA.png\nsize: 8,8\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                                           "a1\n rotate: false\n xy: 0, 0\n size: 2, 2\n orig: 2, 2\n offset: 0, 0\n"
                                           " index: -1\n"
                                           "a2\n rotate: false\n xy: 4, 0\n size: 2, 2\n orig: 2, 2\n offset: 0, 0\n"
                                           " index: -1\n"
                                           "\nB.png\nsize: 8,8\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                                           "b1\n rotate: false\n xy: 0, 0\n size: 2, 2\n orig: 2, 2\n offset: 0, 0\n"
                                           " index: -1\n";

// Four slots s0..s3 on one root bone; every slot may show a1, a2 or b1 (s0
// a1, s1 b1, s2 a1 at setup, s3 empty); a skin "alt" gives s3 its own a2;
// "turn" rotates the root by 90 degrees over one second.
inline std::string ComponentSkeletonJson()
{
    std::string json = R"({"bones": [{"name": "root"}], "slots": [)"
                       R"({"name": "s0", "bone": "root", "attachment": "a1"},)"
                       R"({"name": "s1", "bone": "root", "attachment": "b1"},)"
                       R"({"name": "s2", "bone": "root", "attachment": "a1"},)"
                       R"({"name": "s3", "bone": "root"}], "skins": {"default": {)";
    for (int slot = 0; slot < 4; ++slot)
    {
        json += (slot > 0 ? ", \"s" : "\"s") + std::to_string(slot) + "\": {";
        json += R"("a1": {"width": 2, "height": 2}, "a2": {"width": 2, "height": 2}, "b1": {"width": 2, "height": 2}})";
    }
    json +=
        R"(}, "alt": {"s3": {"a2": {"x": 4, "width": 2, "height": 2}}}}, )"
        R"("animations": {"turn": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},)"
        R"( "still": {}}})";
    return json;
}

// Skeleton components on the recording device: a data asset over the
// component skeleton and atlas, page materials A and B, game objects made
// by the test and destroyed after it.
class SkeletonComponentTest : public SkeletalMaterialTest
{
protected:
    void SetUp() override
    {
        SkeletalMaterialTest::SetUp();
        m_A = MaterialWithTexture("A", 8);
        m_B = MaterialWithTexture("B", 8);
        auto* materials = System::ArrayOf<DazazEngine::Material*>::New(2);
        materials->Data()[0] = m_A;
        materials->Data()[1] = m_B;
        m_Atlas = Keep(AtlasAsset::CreateRuntimeInstance(Text("component.atlas", kComponentAtlas), materials, true));
        m_Asset = Keep(
            SkeletonDataAsset::CreateRuntimeInstance(Text("component", ComponentSkeletonJson()), m_Atlas, false, 1.0f));
        m_Made.push_back(m_Atlas);
        m_Made.push_back(m_Asset);
    }
    void TearDown() override
    {
        DestroyAllScriptGameObjects();
        for (::TextAsset* text : m_Texts)
            ::Object::Delete(text);
        SkeletalMaterialTest::TearDown();
    }

    DazazEngine::TextAsset* Text(const char* name, const std::string& content)
    {
        ::TextAsset* asset = CreateObject<::TextAsset>();
        asset->SetName(name);
        asset->SetScriptTextDefault(core::string(content.c_str()));
        m_Texts.push_back(asset);
        return static_cast<DazazEngine::TextAsset*>(GetScriptingWrapper(asset));
    }

    template <typename T> T* Component(SkeletonDataAsset* asset)
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(S("skeleton"));
        return Keep(SkeletonRenderer::AddSkeletonComponent<T>(go, asset));
    }

    // Shows the named attachments on s0..s3 (null: nothing).
    static void Show(Skeleton* skeleton, std::initializer_list<const char*> names)
    {
        int32_t i = 0;
        for (const char* name : names)
        {
            char slot[4] = {'s', static_cast<char>('0' + i++), 0, 0};
            skeleton->SetAttachment(S(slot), name != nullptr ? S(name) : nullptr);
        }
    }

    DazazEngine::Material* m_A = nullptr;
    DazazEngine::Material* m_B = nullptr;
    AtlasAsset* m_Atlas = nullptr;
    SkeletonDataAsset* m_Asset = nullptr;
    std::vector<::TextAsset*> m_Texts;
};
} // namespace skeletal_test_support
