#pragma once

#include <memory>
#include <string>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/tests/Physics2DSettingsInSlot.h"
#include "plugins/SkeletalAnimation/tests/SkeletonComponentTest.h"
#include "tests/support/SettableTimeManager.h"

namespace skeletal_test_support
{
// Bones root, hip (2, 3), turned 30 degrees, and arm (1, 0) on the hip,
// turned 10 degrees with scale (2, 0.5), inheriting no parent rotation.
// Slot "base" (root) has the bounding box "floor"; slot "body" (hip) has
// boxes b1, b2 in the default skin, b3 in skin "extra", and the region a1.
// "bend" turns the hip from 0 to 90 degrees over one second.
inline std::string SceneSkeletonJson()
{
    return R"({"bones": [{"name": "root"},)"
           R"( {"name": "hip", "parent": "root", "x": 2, "y": 3, "rotation": 30},)"
           R"( {"name": "arm", "parent": "hip", "x": 1, "rotation": 10, "scaleX": 2, "scaleY": 0.5,)"
           R"(  "transform": "noRotationOrReflection"}],)"
           R"( "slots": [{"name": "base", "bone": "root", "attachment": "floor"},)"
           R"( {"name": "body", "bone": "hip", "attachment": "b1"}],)"
           R"( "skins": {"default": {"base": {"floor": {"type": "boundingbox", "vertexCount": 4,)"
           R"(   "vertices": [-5, -1, 5, -1, 5, 0, -5, 0]}},)"
           R"(  "body": {"b1": {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 1, 0, 0, 1]},)"
           R"(   "b2": {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 2, 0, 0, 2]},)"
           R"(   "a1": {"width": 2, "height": 2}}},)"
           R"(  "extra": {"body": {"b3": {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 3, 0, 0, 3]}}}},)"
           R"( "animations": {"bend": {"bones": {"hip": {"rotate": [{"time": 0, "angle": 0},)"
           R"(  {"time": 1, "angle": 90}]}}}}})";
}

// A SkeletonAnimation of the scene skeleton on the scripted clock, with the
// 3D physics manager and the 2D settings in their slots.
class SkeletonSceneTest : public SkeletonComponentTest
{
protected:
    void SetUp() override
    {
        SkeletonComponentTest::SetUp();
        InitializePhysics2DModule();
        m_Settings2D = StartPhysics2DSettings();
        m_Physics = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, m_Physics);
        m_Physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
        m_Time = std::make_unique<SettableTimeManager>();
        m_SceneAsset =
            Keep(SkeletonDataAsset::CreateRuntimeInstance(Text("scene", SceneSkeletonJson()), m_Atlas, false, 1.0f));
        m_Made.push_back(m_SceneAsset);
        m_Animation = Component<SkeletonAnimation>(m_SceneAsset);
    }
    void TearDown() override
    {
        m_Time.reset();
        SkeletonComponentTest::TearDown();
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        ::Object::Delete(m_Physics);
        StopPhysics2DSettings(m_Settings2D);
        CleanupPhysics2DModule();
    }
    void Frame(double dt = 0.1)
    {
        m_Time->Frame(dt);
        m_World.Frame();
    }
    Skeleton* SkeletonOf() { return m_Animation->skeleton; }
    Bone* BoneNamed(const char* name) { return SkeletonOf()->FindBone(S(name)); }
    DazazEngine::GameObject* Owner() { return m_Animation->get_gameObject(); }

    Physics2DSettings* m_Settings2D = nullptr;
    PhysicsManager* m_Physics = nullptr;
    std::unique_ptr<SettableTimeManager> m_Time;
    SkeletonDataAsset* m_SceneAsset = nullptr;
    SkeletonAnimation* m_Animation = nullptr;
};
} // namespace skeletal_test_support
