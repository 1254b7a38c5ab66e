#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/core/threads/AtomicQueue.h"
#include "Runtime/core/threads/AtomicStack.h"

namespace
{
uintptr_t PayloadOf(const AtomicNode* node)
{
    return reinterpret_cast<uintptr_t>(node->data[0]);
}

void SetPayload(AtomicNode* node, uintptr_t value)
{
    // Atomic: a queue consumer that lost a race may still read a node that
    // is filled again.
    __atomic_store_n(&node->data[0], reinterpret_cast<void*>(value), __ATOMIC_RELAXED);
    __atomic_store_n(&node->data[1], reinterpret_cast<void*>(~value), __ATOMIC_RELAXED);
    __atomic_store_n(&node->data[2], reinterpret_cast<void*>(value * 3), __ATOMIC_RELAXED);
}

bool PayloadIsWhole(const AtomicNode* node)
{
    uintptr_t value = PayloadOf(node);
    return reinterpret_cast<uintptr_t>(node->data[1]) == ~value &&
           reinterpret_cast<uintptr_t>(node->data[2]) == value * 3;
}
} // namespace

TEST(AtomicStack, IsLastInFirstOutAndCountsChanges)
{
    AtomicStack* stack = AtomicStack::Create();
    ASSERT_NE(nullptr, stack);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(stack) % 16);
    AtomicNode nodes[3];
    for (AtomicNode& node : nodes)
        stack->Push(&node);
    EXPECT_EQ(3u, stack->GetTag());
    EXPECT_EQ(&nodes[2], stack->Pop());
    EXPECT_EQ(&nodes[1], stack->Pop());
    EXPECT_EQ(&nodes[0], stack->Pop());
    EXPECT_EQ(6u, stack->GetTag());

    // An empty pop changes nothing; an empty PopAll still counts.
    EXPECT_EQ(nullptr, stack->Pop());
    EXPECT_EQ(6u, stack->GetTag());
    EXPECT_EQ(nullptr, stack->PopAll());
    EXPECT_EQ(7u, stack->GetTag());
    AtomicStack::Destroy(stack);
}

TEST(AtomicStack, PushRangeAndPopAllHandOverWholeChains)
{
    AtomicStack stack;
    AtomicNode a, b, c;
    a.SetNext(&b);
    b.SetNext(nullptr);
    stack.Push(&c);
    stack.PushRange(&a, &b);
    AtomicNode* chain = stack.PopAll();
    ASSERT_EQ(&a, chain);
    EXPECT_EQ(&b, a.Next());
    EXPECT_EQ(&c, b.Next());
    EXPECT_EQ(nullptr, c.Next());
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(AtomicStack, PushWithLinkWritesTheOldTopIntoTheChosenField)
{
    struct Element
    {
        int value;
        AtomicNode* link;
    };
    AtomicStack stack;
    AtomicNode first;
    stack.Push(&first);
    Element element{7, nullptr};
    stack.PushWithLink(&element, &element.link);
    EXPECT_EQ(&first, element.link);
    EXPECT_EQ(reinterpret_cast<AtomicNode*>(&element), stack.PopAll());
}

TEST(AtomicStack, SurvivesManyPushersAndPoppers)
{
    // Nodes circulate between the threads through the stack; a lost or
    // duplicated node shows up in the final count.
    const int kNodes = 512;
    const int kThreads = 6;
    const int kRounds = 40000;
    std::vector<AtomicNode> nodes(kNodes);
    AtomicStack stack;
    for (AtomicNode& node : nodes)
        stack.Push(&node);

    std::vector<std::thread> threads;
    std::atomic<long> pops{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                AtomicNode* held[8];
                for (int round = 0; round < kRounds; ++round)
                {
                    int count = 0;
                    for (; count < 8; ++count)
                        if ((held[count] = stack.Pop()) == nullptr)
                            break;
                    pops += count;
                    for (int i = 0; i < count; ++i)
                        stack.Push(held[i]);
                }
            });
    for (std::thread& thread : threads)
        thread.join();

    std::vector<AtomicNode*> seen;
    for (AtomicNode* node = stack.PopAll(); node != nullptr; node = node->Next())
        seen.push_back(node);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(kNodes, static_cast<int>(seen.size()));
    EXPECT_EQ(seen.end(), std::adjacent_find(seen.begin(), seen.end()));
    EXPECT_GT(pops.load(), 0);
}

TEST(AtomicStack, PopRunTakesTheTopRunInOneStep)
{
    // Payload 1 marks one run; the run ends at the limit, at the first node
    // outside it, or at the bottom.
    AtomicStack stack;
    AtomicNode nodes[6];
    const uintptr_t runs[6] = {2, 1, 1, 1, 1, 1}; // bottom first
    for (int i = 0; i < 6; ++i)
    {
        SetPayload(&nodes[i], runs[i]);
        stack.Push(&nodes[i]);
    }
    auto sameRun = [](AtomicNode* top, AtomicNode* node) { return PayloadOf(node) == PayloadOf(top); };
    struct Case
    {
        int limit;
        AtomicNode* first;
        AtomicNode* last;
        int count;
    };
    const Case cases[] = {
        {3, &nodes[5], &nodes[3], 3}, // the limit
        {8, &nodes[2], &nodes[1], 2}, // the node of another run
        {8, &nodes[0], &nodes[0], 1}, // the bottom
    };
    UInt64 tag = stack.GetTag();
    for (const Case& c : cases)
    {
        AtomicNode* last = nullptr;
        int count = 0;
        AtomicNode* first = stack.PopRun([&](AtomicNode*) { return c.limit; }, sameRun, &last, &count);
        EXPECT_EQ(c.first, first);
        EXPECT_EQ(c.last, last);
        EXPECT_EQ(c.count, count);
        EXPECT_EQ(++tag, stack.GetTag());
    }
    AtomicNode* last = nullptr;
    int count = 0;
    EXPECT_EQ(nullptr, stack.PopRun([](AtomicNode*) { return 4; }, sameRun, &last, &count));
    EXPECT_EQ(tag, stack.GetTag());
}

TEST(AtomicStack, PopRunSurvivesManyPushersAndPoppers)
{
    // Threads take runs and give them back as ranges; a run read from a chain
    // that changed meanwhile would lose or duplicate nodes.
    const int kNodes = 256;
    const int kThreads = 6;
    const int kRounds = 30000;
    std::vector<AtomicNode> nodes(kNodes);
    AtomicStack stack;
    for (int i = 0; i < kNodes; ++i)
    {
        SetPayload(&nodes[i], i % 3);
        stack.Push(&nodes[i]);
    }
    std::vector<std::thread> threads;
    std::atomic<int> broken{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < kRounds; ++round)
                {
                    AtomicNode* last;
                    int count;
                    AtomicNode* first =
                        stack.PopRun([&](AtomicNode*) { return 1 + (round + t) % 6; },
                                     [](AtomicNode*, AtomicNode* node) { return PayloadOf(node) != 2; }, &last, &count);
                    if (first == nullptr)
                        continue;
                    int walked = 1;
                    for (AtomicNode* node = first; node != last; node = node->Next())
                    {
                        if (!PayloadIsWhole(node) || (node != first && PayloadOf(node) == 2))
                            broken++;
                        ++walked;
                    }
                    if (walked != count)
                        broken++;
                    stack.PushRange(first, last);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    std::vector<AtomicNode*> seen;
    for (AtomicNode* node = stack.PopAll(); node != nullptr; node = node->Next())
        seen.push_back(node);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(0, broken.load());
    EXPECT_EQ(kNodes, static_cast<int>(seen.size()));
    EXPECT_EQ(seen.end(), std::adjacent_find(seen.begin(), seen.end()));
}

TEST(AtomicQueue, IsFirstInFirstOutAndHandsBackTheOldDummy)
{
    AtomicQueue* queue = AtomicQueue::Create();
    ASSERT_NE(nullptr, queue);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(nullptr, queue->Dequeue());

    const int n = 4;
    AtomicNode nodes[n];
    for (int i = 0; i < n; ++i)
    {
        SetPayload(&nodes[i], 100 + i);
        queue->Enqueue(&nodes[i]);
    }
    std::vector<AtomicNode*> returned;
    for (int i = 0; i < n; ++i)
    {
        AtomicNode* node = queue->Dequeue();
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(100u + i, PayloadOf(node));
        EXPECT_TRUE(PayloadIsWhole(node));
        returned.push_back(node);
    }
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(nullptr, queue->Dequeue());
    // The last node enqueued stays in the queue as its dummy; the first n - 1
    // came back together with the original dummy.
    for (int i = 0; i < n - 1; ++i)
        EXPECT_NE(returned.end(), std::find(returned.begin(), returned.end(), &nodes[i]));
    EXPECT_EQ(returned.end(), std::find(returned.begin(), returned.end(), &nodes[n - 1]));

    // Destroy frees the dummy, which must then be the queue's own memory:
    // hand the original dummy back in place of the last node.
    AtomicNode* originalDummy = nullptr;
    for (AtomicNode* node : returned)
        if (node < &nodes[0] || node > &nodes[n - 1])
            originalDummy = node;
    ASSERT_NE(nullptr, originalDummy);
    queue->Enqueue(originalDummy);
    AtomicNode* last = queue->Dequeue();
    EXPECT_EQ(&nodes[n - 1], last);
    AtomicQueue::Destroy(queue);
}

TEST(AtomicQueue, EnqueueRangeAppendsAChain)
{
    AtomicQueue* queue = AtomicQueue::Create();
    AtomicNode a, b, c;
    SetPayload(&a, 1);
    SetPayload(&b, 2);
    SetPayload(&c, 3);
    a.SetNext(&b);
    queue->EnqueueRange(&a, &b);
    queue->Enqueue(&c);
    uintptr_t order[3];
    AtomicNode* spare[3];
    for (int i = 0; i < 3; ++i)
    {
        spare[i] = queue->Dequeue();
        ASSERT_NE(nullptr, spare[i]);
        order[i] = PayloadOf(spare[i]);
    }
    EXPECT_EQ(1u, order[0]);
    EXPECT_EQ(2u, order[1]);
    EXPECT_EQ(3u, order[2]);
    // c is the dummy now; put the queue's own first dummy back so that
    // Destroy frees memory of the queue.
    queue->Enqueue(spare[0]);
    EXPECT_EQ(&c, queue->Dequeue());
    AtomicQueue::Destroy(queue);
}

TEST(AtomicQueue, SurvivesManyProducersAndConsumers)
{
    // Producers take free nodes from a stack, stamp them and enqueue them;
    // consumers dequeue, check the stamp and recycle the returned node. Every
    // stamp must arrive exactly once and in order per producer.
    const int kProducers = 3;
    const int kConsumers = 3;
    const int kPerProducer = 60000;
    std::vector<AtomicNode> pool(1024);
    AtomicStack freeNodes;
    for (AtomicNode& node : pool)
        freeNodes.Push(&node);
    AtomicQueue* queue = AtomicQueue::Create();

    std::vector<std::vector<int>> lastSeen(kConsumers, std::vector<int>(kProducers, -1));
    std::vector<std::atomic<int>> received(kProducers);
    for (std::atomic<int>& count : received)
        count = 0;
    std::atomic<int> producersDone{0};
    std::atomic<bool> orderBroken{false};
    std::atomic<bool> tornPayload{false};

    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back(
            [&, p]
            {
                for (int i = 0; i < kPerProducer; ++i)
                {
                    AtomicNode* node;
                    while ((node = freeNodes.Pop()) == nullptr)
                        std::this_thread::yield();
                    SetPayload(node, (static_cast<uintptr_t>(p) << 32) | static_cast<uintptr_t>(i));
                    queue->Enqueue(node);
                }
                producersDone++;
            });
    for (int c = 0; c < kConsumers; ++c)
        threads.emplace_back(
            [&, c]
            {
                for (;;)
                {
                    AtomicNode* node = queue->Dequeue();
                    if (node == nullptr)
                    {
                        if (producersDone.load() == kProducers && queue->IsEmpty())
                            break;
                        std::this_thread::yield();
                        continue;
                    }
                    if (!PayloadIsWhole(node))
                        tornPayload = true;
                    uintptr_t value = PayloadOf(node);
                    int producer = static_cast<int>(value >> 32);
                    int index = static_cast<int>(value & 0xFFFFFFFF);
                    // One consumer sees each producer's elements in order.
                    if (index <= lastSeen[c][producer])
                        orderBroken = true;
                    lastSeen[c][producer] = index;
                    received[producer]++;
                    freeNodes.Push(node);
                }
            });
    for (std::thread& thread : threads)
        thread.join();

    for (int p = 0; p < kProducers; ++p)
        EXPECT_EQ(kPerProducer, received[p].load()) << "producer " << p;
    EXPECT_FALSE(orderBroken.load());
    EXPECT_FALSE(tornPayload.load());
    EXPECT_TRUE(queue->IsEmpty());

    // The queue's own first dummy went round with the pool's nodes. Put it
    // back in as the dummy, so that Destroy frees the queue's memory.
    AtomicNode* ownDummy = nullptr;
    int freeCount = 0;
    for (AtomicNode* node = freeNodes.PopAll(); node != nullptr; node = node->Next(), ++freeCount)
        if (node < pool.data() || node >= pool.data() + pool.size())
            ownDummy = node;
    EXPECT_EQ(static_cast<int>(pool.size()), freeCount);
    ASSERT_NE(nullptr, ownDummy);
    queue->Enqueue(ownDummy);
    ASSERT_NE(nullptr, queue->Dequeue());
    AtomicQueue::Destroy(queue);
}

namespace
{
// An element whose link word comes after its payload, the shape
// EnqueueWithLink is for.
struct LinkedItem
{
    AtomicNode node; // its next stays null; the payload words are the queue's copy
    AtomicNode* link;
};

LinkedItem* NextItem(const LinkedItem& item)
{
    return reinterpret_cast<LinkedItem*>(__atomic_load_n(&item.link, __ATOMIC_ACQUIRE));
}
} // namespace

TEST(AtomicQueue, EnqueueWithLinkChainsElementsThroughTheirOwnLinkWords)
{
    // Several producers append at once; the chain from the queue's dummy
    // through the link words must hold every element once, each producer's
    // in its order, and a plain Enqueue afterwards goes into the last link.
    const int kProducers = 4;
    const int kPerProducer = 20000;
    std::vector<LinkedItem> items(kProducers * kPerProducer);
    for (size_t i = 0; i < items.size(); ++i)
    {
        items[i].node.SetNext(nullptr);
        SetPayload(&items[i].node, i);
        items[i].link = reinterpret_cast<AtomicNode*>(uintptr_t(0xDEAD));
    }
    AtomicQueue* queue = AtomicQueue::Create();
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back(
            [&, p]
            {
                for (int i = 0; i < kPerProducer; ++i)
                {
                    LinkedItem& item = items[size_t(p) * kPerProducer + i];
                    queue->EnqueueWithLink(&item, &item.link);
                }
            });
    for (std::thread& producer : producers)
        producer.join();
    ASSERT_FALSE(queue->IsEmpty());

    // The dummy's own first word links to the first element: one Dequeue
    // hands back the dummy with that element's payload.
    AtomicNode* dummy = queue->Dequeue();
    ASSERT_NE(nullptr, dummy);
    ASSERT_TRUE(PayloadIsWhole(dummy));
    const uintptr_t first = PayloadOf(dummy);
    ASSERT_LT(first, items.size());

    std::vector<int> seen(items.size(), 0);
    std::vector<int> lastIndex(kProducers, -1);
    bool orderBroken = false;
    size_t count = 0;
    const LinkedItem* last = nullptr;
    for (const LinkedItem* item = &items[first]; item != nullptr && count <= items.size(); item = NextItem(*item))
    {
        const size_t at = static_cast<size_t>(item - items.data());
        ASSERT_LT(at, items.size()) << "a link word holds something other than an element";
        seen[at]++;
        const int producer = static_cast<int>(at / kPerProducer);
        const int index = static_cast<int>(at % kPerProducer);
        if (index <= lastIndex[producer])
            orderBroken = true;
        lastIndex[producer] = index;
        last = item;
        ++count;
    }
    EXPECT_EQ(items.size(), count);
    EXPECT_EQ(items.size(), static_cast<size_t>(std::count(seen.begin(), seen.end(), 1)));
    EXPECT_FALSE(orderBroken);
    ASSERT_NE(nullptr, last);

    // The tail is the last element's link word: a plain node lands there.
    // Hand the queue's own dummy back that way, so that Destroy frees it.
    queue->Enqueue(dummy);
    EXPECT_EQ(dummy, last->link);
    AtomicQueue::Destroy(queue);
}

TEST(TaggedWord, EachOperationChangesThePairAsOne)
{
    int a = 0, b = 0;
    struct Case
    {
        const char* name;
        // Runs the operation on {a, 7}; answers the pointer it
        // returned (or handed out).
        void* (*run)(AtomicTaggedWord& word, void* a, void* b, bool& result);
        bool result;
        // Pointers as 0: null, 1: a, 2: b.
        int returned;
        int endPointer;
        UInt64 endTag;
    };
    auto exchange = [](AtomicTaggedWord& word, void*, void*, bool& result) -> void*
    {
        result = true;
        return TaggedWord::ExchangeNull(word, 9);
    };
    auto replaceSameTag = [](AtomicTaggedWord& word, void*, void* b, bool& result) -> void*
    {
        void* old = nullptr;
        result = TaggedWord::ReplacePointerIfTag(word, b, old, 7);
        return old;
    };
    auto replaceOtherTag = [](AtomicTaggedWord& word, void*, void* b, bool& result) -> void*
    {
        void* old = nullptr;
        result = TaggedWord::ReplacePointerIfTag(word, b, old, 8);
        return old;
    };
    auto takeMatching = [](AtomicTaggedWord& word, void* a, void*, bool& result) -> void*
    {
        result = true;
        return TaggedWord::TakeIfUnchanged(word, a, 7);
    };
    auto takeOtherPointer = [](AtomicTaggedWord& word, void*, void* b, bool& result) -> void*
    {
        result = true;
        return TaggedWord::TakeIfUnchanged(word, b, 7);
    };
    auto takeOtherTag = [](AtomicTaggedWord& word, void* a, void*, bool& result) -> void*
    {
        result = true;
        return TaggedWord::TakeIfUnchanged(word, a, 6);
    };
    auto loadPointer = [](AtomicTaggedWord& word, void*, void*, bool& result) -> void*
    {
        result = true;
        return TaggedWord::LoadPointer(word);
    };
    const Case kCases[] = {
        {"ExchangeNull keeps the given tag", exchange, true, 1, 0, 9},
        {"ReplacePointerIfTag with the tag", replaceSameTag, true, 1, 2, 7},
        {"ReplacePointerIfTag with another tag", replaceOtherTag, false, 0, 1, 7},
        {"TakeIfUnchanged on the same pair", takeMatching, true, 1, 0, 8},
        {"TakeIfUnchanged on another pointer", takeOtherPointer, true, 0, 1, 7},
        {"TakeIfUnchanged on another tag", takeOtherTag, true, 0, 1, 7},
        {"LoadPointer leaves the pair", loadPointer, true, 1, 1, 7},
    };
    void* const byIndex[] = {nullptr, &a, &b};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        AtomicTaggedWord word;
        TaggedWord::Store(word, &a, 7);
        bool result = false;
        void* returned = c.run(word, &a, &b, result);
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(byIndex[c.returned], returned);
        UInt64 tag = 0;
        EXPECT_EQ(byIndex[c.endPointer], TaggedWord::LoadAcquire(word, tag));
        EXPECT_EQ(c.endTag, tag);
    }
}

TEST(TaggedWord, RacingChangesLoseNothing)
{
    // Every thread swaps its own pointers into one word while the tag holds:
    // each pointer that was in the word is handed out exactly once, whatever
    // the interleaving. Then all race to take one pair: one thread wins.
    const int kThreads = 4;
    const int kPerThread = 20000;
    std::vector<char> marks(size_t(kThreads) * kPerThread + 1);
    AtomicTaggedWord word;
    TaggedWord::Store(word, &marks[0], 5);
    std::vector<std::vector<void*>> handedOut(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kPerThread; ++i)
                {
                    void* old = nullptr;
                    if (TaggedWord::ReplacePointerIfTag(word, &marks[1 + size_t(t) * kPerThread + i], old, 5))
                        handedOut[t].push_back(old);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    threads.clear();

    std::vector<int> count(marks.size(), 0);
    size_t total = 0;
    for (const std::vector<void*>& list : handedOut)
        for (void* old : list)
        {
            count[static_cast<char*>(old) - marks.data()]++;
            ++total;
        }
    UInt64 tag = 0;
    char* inWord = static_cast<char*>(TaggedWord::LoadAcquire(word, tag));
    EXPECT_EQ(5u, tag);
    count[inWord - marks.data()]++;
    EXPECT_EQ(size_t(kThreads) * kPerThread, total);
    EXPECT_EQ(marks.size(), static_cast<size_t>(std::count(count.begin(), count.end(), 1)));

    std::atomic<int> winners{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                if (TaggedWord::TakeIfUnchanged(word, inWord, 5) == inWord)
                    winners++;
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1, winners.load());
    EXPECT_EQ(nullptr, TaggedWord::LoadAcquire(word, tag));
    EXPECT_EQ(6u, tag);
    EXPECT_EQ(nullptr, TaggedWord::ExchangeNull(word, 0));
}
