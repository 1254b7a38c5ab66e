// The typed get-component forms of game objects and components reach the
// engine through the fast-path call, which writes its answer into the slot
// just before the address it is handed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managed/engine/Component.h"
#include "managed/engine/Transform.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/SwappedInternalCalls.h"

namespace component_query_tests
{
Ro2DedObject* g_Answer = nullptr;
std::vector<std::string> g_Asked;

template <const char* Who> void AnswerThroughSlot(Ro2DedObject*, System::Type*, void* end)
{
    g_Asked.push_back(Who);
    *reinterpret_cast<Ro2DedObject**>(static_cast<char*>(end) - sizeof(void*)) = g_Answer;
}
constexpr char kGameObject[] = "GameObject";
constexpr char kComponent[] = "Component";

class ComponentQueryTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        g_Answer = nullptr;
        g_Asked.clear();
    }
};

TEST_F(ComponentQueryTest, TypedGetComponentReadsTheFastPathSlot)
{
    DazazEngine::Transform* transform = Managed(Make("holder"));
    DazazEngine::GameObject* gameObject = transform->get_gameObject();
    // The real engine body: the slot holds the transform's wrapper.
    EXPECT_EQ(transform, gameObject->GetComponent<DazazEngine::Transform>());
    EXPECT_EQ(transform, transform->GetComponent<DazazEngine::Transform>());

    SwappedInternalCalls swapped;
    swapped.Swap("DazazEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)",
                 &AnswerThroughSlot<kGameObject>);
    swapped.Swap("DazazEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)",
                 &AnswerThroughSlot<kComponent>);
    g_Answer = reinterpret_cast<Ro2DedObject*>(transform);
    EXPECT_EQ(transform, gameObject->GetComponent<DazazEngine::Transform>());
    EXPECT_EQ(transform, transform->GetComponent<DazazEngine::Transform>());
    g_Answer = nullptr;
    EXPECT_EQ(nullptr, transform->GetComponent<DazazEngine::Transform>());
    EXPECT_EQ((std::vector<std::string>{kGameObject, kComponent, kComponent}), g_Asked);
}
} // namespace component_query_tests
