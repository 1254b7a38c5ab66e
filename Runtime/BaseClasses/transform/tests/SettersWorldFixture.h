/*
 * Provides a probe component that logs transform messages and a fixture that builds transform
 * trees and inspects their storage. Probes and the hierarchy-change callback append to two static
 * lists, which outlive a test and are therefore emptied in SetUp. A test builds nodes through the
 * fixture, registers systems and marks interest in a tree, changes something, then compares the
 * lists, the change bits or the whole storage with what it expects.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/tests/GameObjectTestSupport.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/transform/tests/TransformReference.h"

// Everything the transform messages deliver, in order: "name:Message" or
// "name:OnTransformChanged:flags".
inline std::vector<std::string>& SettersProbeEvents()
{
    // A local static of an inline function is one object for the whole program, so every source
    // file that includes this header sees the same list.
    static std::vector<std::string> events;
    return events;
}

// A component that listens to the transform messages of its game object.
class SettersProbe : public Dazaz::Component
{
    REGISTER_CLASS(SettersProbe, Component);

public:
    SettersProbe(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}

    void OnTransformChanged(int flags)
    {
        // The event is recorded and the flags stored before the hook runs. Events that the hook
        // itself causes therefore come later in the list, and the hook can read lastFlags.
        Record("OnTransformChanged:" + std::to_string(flags));
        lastFlags = flags;
        if (onChanged != nullptr)
            onChanged(*this);
    }
    void OnBeforeTransformParentChanged() { Record("OnBeforeTransformParentChanged"); }
    void OnTransformParentChanged() { Record("OnTransformParentChanged"); }
    void OnTransformChildrenChanged() { Record("OnTransformChildrenChanged"); }
    // Runs the hook without recording an event, so a test can act in the middle of a deactivation
    // without changing the expected event list.
    void Deactivate(DeactivateOperation operation) override
    {
        if (onDeactivate != nullptr)
            onDeactivate(*this);
    }

    void Record(const std::string& what)
    {
        // The name is read when the event arrives, so the probe must be attached to a game object
        // by then.
        SettersProbeEvents().push_back(std::string(GetGameObject().GetName()) + ":" + what);
    }

    // -1 means that no change message has arrived yet.
    int lastFlags = -1;
    // Plain function pointers take only functions and lambdas without captures; userData is the
    // way to hand a hook its state.
    void (*onChanged)(SettersProbe&) = nullptr;
    void (*onDeactivate)(SettersProbe&) = nullptr;
    void* userData = nullptr;
};

// A world of game objects with transforms; tree building helpers and
// registered change systems for the checks.
class SettersWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld(
            [](TypeRegistry& registry) { RegisterTestClass<SettersProbe>(registry, 9861); },
            []
            {
                RegisterMessageHandler<&SettersProbe::OnTransformChanged>(kOnTransformChanged);
                RegisterMessageHandler<&SettersProbe::OnBeforeTransformParentChanged>(kOnBeforeTransformParentChanged);
                RegisterMessageHandler<&SettersProbe::OnTransformParentChanged>(kOnTransformParentChanged);
                RegisterMessageHandler<&SettersProbe::OnTransformChildrenChanged>(kOnTransformChildrenChanged);
            });
        // Emptied only after the world has started, so nothing recorded during start-up reaches
        // the test.
        SettersProbeEvents().clear();
        s_HierarchyEvents.clear();
    }
    void TearDown() override
    {
        objects.DeleteAll();
        StopObjectWorld();
    }

    // A game object with a transform, optionally listening, under parent.
    Transform* Make(const char* name, Transform* parent = nullptr, bool listen = false)
    {
        GameObject* go = objects.Make(name);
        if (listen)
        {
            // The probe is attached before SetParent below, so it is already listening when its
            // node gets a parent.
            SettersProbe* probe = CreateObject<SettersProbe>();
            go->AddComponentInternal(probe);
        }
        Transform* t = go->GetTransform();
        if (parent != nullptr)
        {
            EXPECT_TRUE(t->SetParent(parent, false));
        }
        return t;
    }
    SettersProbe* ProbeOf(Transform* t) { return t->GetGameObject().QueryComponent<SettersProbe>(); }

    // Checks the node storage of t's whole tree against the logical links.
    static ::testing::AssertionResult TreeIsConsistent(Transform* anyNode)
    {
        Transform& root = anyNode->GetRoot();
        TransformHierarchy* h = root.GetHierarchy();
        // A tree's root must sit in slot 0 and be the only start of the chain, marked by a parent
        // index of -1.
        if (h == nullptr || root.GetNodeIndex() != 0 || h->parentIndices[0] != -1)
            return ::testing::AssertionFailure() << "root not at slot 0";
        std::vector<Transform*> preorder;
        CollectPreOrder(root, preorder);
        const std::vector<SInt32> chain = ChainOrder(*h);
        // The lengths are compared first, because the loop below indexes both lists with the same
        // i.
        if (chain.size() != preorder.size() || h->GetCount() != preorder.size())
            return ::testing::AssertionFailure() << "chain has " << chain.size() << " nodes, tree " << preorder.size();
        for (size_t i = 0; i < chain.size(); ++i)
        {
            Transform* t = preorder[i];
            const SInt32 k = chain[i];
            // The binding is checked both ways: the transform names its hierarchy and slot, and
            // that slot points back to the transform. Slot numbers need not follow the depth-first
            // order; only the chain must.
            if (t->GetHierarchy() != h || t->GetNodeIndex() != k || h->transforms[k] != t)
                return ::testing::AssertionFailure() << "node " << i << " bound wrongly";
            const SInt32 parentSlot = t->GetParent() != nullptr ? t->GetParent()->GetNodeIndex() : -1;
            if (h->parentIndices[k] != parentSlot)
                return ::testing::AssertionFailure() << "parent index of node " << i;
        }
        if (!SubtreeSizesConsistent(*h))
            return ::testing::AssertionFailure() << "subtree sizes";
        // Each slot is either in use or on the free chain: with a capacity of 8 and 5 nodes the
        // free chain must have 3 entries.
        if (FreeChainLength(*h) != int(h->capacity - h->GetCount()))
            return ::testing::AssertionFailure() << "free chain";
        return ::testing::AssertionSuccess();
    }

    static void CollectPreOrder(Transform& t, std::vector<Transform*>& out)
    {
        out.push_back(&t);
        for (int i = 0; i < t.GetChildrenCount(); ++i)
            CollectPreOrder(t.GetChild(i), out);
    }

    // A hierarchy-change system recording (kind, node name) pairs.
    static SInt32 RegisterHierarchySystem(UInt32 kinds)
    {
        return TransformHierarchyChangeDispatch::Get()->RegisterSystem(kinds, &OnHierarchyChanged);
    }
    static void OnHierarchyChanged(const TransformAccess* items, unsigned count)
    {
        // Names are resolved during the call, while the slots still belong to the reported nodes.
        for (unsigned i = 0; i < count; ++i)
            s_HierarchyEvents.push_back(items[i].hierarchy->transforms[items[i].index]->GetName());
    }
    // Interest of a system (of either dispatcher) in every node of t's tree.
    static void SetInterestInTree(Transform* t, SInt32 changeSystem, SInt32 hierarchySystem)
    {
        // Collection starts at the root, so passing a leaf still covers the whole tree.
        std::vector<Transform*> all;
        CollectPreOrder(t->GetRoot(), all);
        for (Transform* n : all)
        {
            // A negative index leaves that dispatcher out, so a test can set interest for one of
            // the two only.
            if (changeSystem >= 0)
                TransformChangeDispatch::Get()->SetSystemInterested(*n->GetHierarchy(), n->GetNodeIndex(), changeSystem,
                                                                    true);
            if (hierarchySystem >= 0)
                TransformHierarchyChangeDispatch::Get()->SetSystemInterested(*n->GetHierarchy(), n->GetNodeIndex(),
                                                                             hierarchySystem, true);
        }
    }
    static bool Changed(Transform* t, SInt32 system)
    {
        // The bit number is the system's index, so system must be 0 to 31: with changes 0b110,
        // system 1 reads as changed and system 0 does not.
        return (t->GetHierarchy()->systemChanged[t->GetNodeIndex()] >> system) & 1u;
    }
    static void ClearChanges(Transform* t)
    {
        TransformHierarchy& h = *t->GetHierarchy();
        // The has-changed bit is kept, because it is state of the node and not a change waiting
        // for a gather.
        const UInt32 keep = TransformChangeDispatch::Get()->GetHasChangedSystemMask();
        // Goes over the capacity and not the count, since used slots can lie anywhere in the
        // block.
        for (UInt32 k = 0; k < h.capacity; ++k)
            h.systemChanged[k] &= keep;
        h.combinedSystemChanged &= keep;
        // With only the has-changed bit left there is nothing to gather, so the hierarchy must not
        // stay queued.
        if (h.queueIndex >= 0)
            TransformChangeDispatch::Get()->RemoveHierarchyFromQueue(h);
    }

    // Being inline, the static member can be defined here in the header without a separate
    // definition in a source file.
    static inline std::vector<std::string> s_HierarchyEvents;
    GameObjectFactory objects;
};
