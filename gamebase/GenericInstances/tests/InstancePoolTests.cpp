// The instance pool and the double buffer: a bounded free stack that resets
// what it is given and never hands an instance out twice, and two instances
// handed out alternately.
#include <gtest/gtest.h>

#include "gamebase/GenericInstances/GameGenericInstances.h"
#include "tests/support/ManagedRaise.h"

namespace instance_pool_tests
{
struct Entry : System::Object
{
    int32_t resets = 0;
    void ResetImpl() { ++resets; }
    static void DefineClass(ro2ded::ClassBuilder<Entry>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "PoolTestEntry")
            .Implements<Poolable>()
            .Override(Poolable::ResetSlot, &Entry::ResetImpl);
    }
};

struct Plain : System::Object
{
    int32_t value = 5;
    static void DefineClass(ro2ded::ClassBuilder<Plain>& c) { c.Name("Assembly-CSharp.dll", "", "PoolTestPlain"); }
};

TEST(InstancePool, KeepsAtMostMaxFreeAndResetsEverything)
{
    auto* pool = ro2ded::New<InstancePool<Entry>>(4, 1);
    EXPECT_EQ(0, pool->get_Count());
    Entry* fresh = pool->Obtain();
    EXPECT_NE(nullptr, fresh);
    EXPECT_EQ(0, pool->get_Count());

    Entry* a = ro2ded::New<Entry>();
    Entry* b = ro2ded::New<Entry>();
    pool->Free(a);
    pool->Free(b);
    EXPECT_EQ(1, pool->get_Count());
    EXPECT_EQ(1, pool->get_Peak());
    EXPECT_EQ(1, a->resets);
    EXPECT_EQ(1, b->resets);
    EXPECT_EQ(a, pool->Obtain());
    Entry* next = pool->Obtain();
    EXPECT_NE(a, next);
    EXPECT_NE(b, next);

    pool->Free(a);
    pool->Clear();
    pool->Free(b);
    EXPECT_EQ(1, pool->get_Count());
    EXPECT_EQ(1, pool->get_Peak());

    ManagedRaise raised = ManagedRaiseOf([&] { pool->Free(nullptr); });
    EXPECT_EQ("System.ArgumentNullException", raised.className);
    EXPECT_EQ(1, pool->get_Count());

    auto* plainPool = ro2ded::New<InstancePool<Plain>>(2, 4);
    Plain* plain = ro2ded::New<Plain>();
    plain->value = 9;
    plainPool->Free(plain);
    EXPECT_EQ(9, plain->value);
}

TEST(InstancePool, SecondFreeOfAFreeInstanceIsIgnored)
{
    auto* pool = ro2ded::New<InstancePool<Entry>>(4, 8);
    Entry* a = ro2ded::New<Entry>();
    pool->Free(a);
    pool->Free(a);
    EXPECT_EQ(1, pool->get_Count());
    EXPECT_EQ(1, a->resets);
    EXPECT_EQ(a, pool->Obtain());
    EXPECT_NE(a, pool->Obtain()); // never handed out twice
    pool->Free(a);                // obtained again, so it may come back
    EXPECT_EQ(1, pool->get_Count());
}

TEST(DoubleBuffer, AlternatesFromTheFirst)
{
    auto* buffer = ro2ded::New<DoubleBuffer<Plain>>();
    Plain* first = buffer->GetNext();
    Plain* second = buffer->GetNext();
    EXPECT_NE(first, second);
    EXPECT_EQ(buffer->first, first);
    EXPECT_EQ(first, buffer->GetNext());
}
} // namespace instance_pool_tests
