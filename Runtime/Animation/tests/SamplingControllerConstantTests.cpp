// The sampling controller: one valid layer, state machine and state named
// after the clip, the animator's parameters kept, and every block it made
// returned on destruction, also when an allocation fails half-way.
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/SamplingControllerConstant.h"
#include "Runtime/Animation/ossira/animation/BlendTree.h"
#include "Runtime/Animation/ossira/animation/StateMachine.h"
#include "Runtime/Animation/ossira/human/HumanBodyTables.h"
#include "Runtime/Animation/tests/ControllerTestBuilder.h"

namespace SamplingControllerConstantTests
{
using namespace ControllerTestBuilder;

// Counts live blocks; refuses every allocation after the first `budget`.
class CountingAllocator : public ossira::memory::Allocator
{
public:
    // The budget check comes before both counters, so a refused request changes neither of them.
    // With a budget of 2 the first two requests get blocks, and the third and later ones get null.
    void* Allocate(size_t size, size_t alignment) override
    {
        if (allocations >= budget)
            return nullptr;
        ++allocations;
        ++live;
        return heap.Allocate(size, alignment);
    }
    void Deallocate(void* pointer) override
    {
        // Freeing null is allowed and frees nothing.
        if (pointer == nullptr)
            return;
        --live;
        heap.Deallocate(pointer);
    }
    ossira::memory::OssiraAllocator heap{kMemAnimation};
    // Counts granted requests and never goes down, so freeing a block does not give budget back.
    // After a full build it is the number of blocks that build needs.
    int allocations = 0;
    int live = 0;
    int budget = 1 << 30;
};

class SamplingControllerConstantTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddParameters(source, arena);
        // Both clips carry the same name, so the ids that come from the name can be compared
        // across two separate clip objects.
        clip->SetName("Wave");
        other->SetName("Wave");
    }
    void TearDown() override
    {
        // The cleanup runs here because the unique_ptrs delete the clips later, when the fixture
        // itself is destroyed.
        clip->CleanupBeforeDestroy();
        other->CleanupBeforeDestroy();
    }
    // Reads the first state of the first state machine without checking any count, so the constant
    // must be non-null and hold both.
    ossira::StateConstant* StateOf(const ossira::ControllerConstant* constant)
    {
        return constant->m_StateMachineArray.Get()[0]->m_StateConstantArray.Get()[0].Get();
    }

    ossira::memory::ChainedAllocator arena{4096, kMemAnimation};
    ossira::ControllerConstant source;
    std::unique_ptr<AnimationClip> clip = std::make_unique<AnimationClip>(kMemTempAlloc, kCreateObjectDefault);
    std::unique_ptr<AnimationClip> other = std::make_unique<AnimationClip>(kMemTempAlloc, kCreateObjectDefault);
    CountingAllocator allocator;
};

TEST_F(SamplingControllerConstantTest, PlaysTheClipAloneUnderTheAnimatorsParameters)
{
    ossira::ControllerConstant* constant = CreateSamplingControllerConstant(*clip, &source, allocator);
    // ASSERT stops the test here and at the two counts below, because the code after them follows
    // pointers and indexes the arrays.
    ASSERT_NE(nullptr, constant);
    ASSERT_EQ(1u, constant->m_LayerCount);
    ASSERT_EQ(1u, constant->m_StateMachineCount);
    const ossira::LayerConstant* layer = constant->m_LayerArray.Get()[0].Get();
    EXPECT_EQ(0u, layer->m_StateMachineIndex);
    EXPECT_EQ(0u, layer->m_StateMachineMotionSetIndex);
    EXPECT_TRUE(layer->m_SkeletonMask.IsNull());
    EXPECT_EQ(ossira::human::HumanPoseMaskFull().word1, layer->m_BodyMask.word1);
    const ossira::StateMachineConstant* machine = constant->m_StateMachineArray.Get()[0].Get();
    EXPECT_EQ(1u, machine->m_MotionSetCount);
    EXPECT_EQ(0u, machine->m_AnyStateTransitionConstantCount);
    const ossira::StateConstant* state = StateOf(constant);
    EXPECT_EQ(NameID("Wave"), state->m_NameID);
    // The full path id equals the plain name id, so no layer or machine name is put in front of
    // the state's name.
    EXPECT_EQ(NameID("Wave"), state->m_FullPathID);
    EXPECT_TRUE(state->m_Loop);
    EXPECT_TRUE(state->m_WriteDefaultValues);
    const ossira::BlendTreeNodeConstant* node = state->m_BlendTreeConstantArray.Get()[0]->m_NodeArray.Get()[0].Get();
    EXPECT_EQ(0u, node->m_ClipID);
    EXPECT_EQ(1.0f, node->m_Duration);
    EXPECT_EQ(ossira::kBlendNoParameter, node->m_BlendEventID);
    // The runtime's own checks accept it.
    core::string fault;
    EXPECT_TRUE(ossira::ControllerConstantValidate(constant, 1, &fault)) << fault.c_str();

    // Parameters keep their order, types and defaults.
    const ossira::ValueArrayConstant* values = constant->m_Values.Get();
    // The counts must match before the loop, since it uses one count to index both arrays.
    ASSERT_EQ(source.m_Values->m_Count, values->m_Count);
    for (UInt32 i = 0; i < values->m_Count; ++i)
    {
        EXPECT_EQ(source.m_Values->m_ValueArray[i].m_ID, values->m_ValueArray[i].m_ID);
        EXPECT_EQ(source.m_Values->m_ValueArray[i].m_Type, values->m_ValueArray[i].m_Type);
        EXPECT_EQ(source.m_Values->m_ValueArray[i].m_Index, values->m_ValueArray[i].m_Index);
    }
    // Nothing in this test sets these defaults; they have to arrive from the source that
    // AddParameters filled in SetUp.
    EXPECT_EQ(0.25f, constant->m_DefaultValues->m_FloatValues[0]);
    EXPECT_EQ(2, constant->m_DefaultValues->m_IntValues[0]);
    EXPECT_TRUE(constant->m_DefaultValues->m_BoolValues[1]);

    // Two clips of one name give the same state ids.
    ossira::ControllerConstant* second = CreateSamplingControllerConstant(*other, &source, allocator);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(StateOf(constant)->m_FullPathID, StateOf(second)->m_FullPathID);
    // Both constants share one allocator, so the live count reaches zero only when each has given
    // back its own blocks.
    DestroySamplingControllerConstant(second, allocator);
    DestroySamplingControllerConstant(constant, allocator);
    EXPECT_EQ(0, allocator.live);
    // Destroying null has to be accepted, which lets a caller pass on the result of a failed build
    // without a check.
    DestroySamplingControllerConstant(nullptr, allocator);
}

TEST_F(SamplingControllerConstantTest, AFailedAllocationReturnsNullAndKeepsNothing)
{
    CountingAllocator probe;
    // A build and destroy with the default budget measures how many blocks one complete build
    // requests.
    DestroySamplingControllerConstant(CreateSamplingControllerConstant(*clip, &source, probe), probe);
    // At least two blocks are needed for the loop to reach a half-way failure: with 2, budget 0
    // fails on the first request and budget 1 fails with one block already taken.
    ASSERT_GT(probe.allocations, 1);
    // Budget n makes request n + 1 fail, so the loop puts the failure at each request of the build
    // in turn.
    for (int budget = 0; budget < probe.allocations; ++budget)
    {
        SCOPED_TRACE(budget);
        CountingAllocator limited;
        limited.budget = budget;
        EXPECT_EQ(nullptr, CreateSamplingControllerConstant(*clip, &source, limited));
        EXPECT_EQ(0, limited.live);
    }
}
} // namespace SamplingControllerConstantTests
