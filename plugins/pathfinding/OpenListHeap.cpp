#include "plugins/pathfinding/OpenListHeap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
void OpenListHeap::Tuple::DefineClass(ro2ded::ClassBuilder<Tuple>& c)
{
    c.NestedIn<OpenListHeap>("Tuple").Field("F", &Tuple::score);
}

OpenListHeap::OpenListHeap(int32_t capacity) : entries(System::ArrayOf<Tuple>::New(capacity)) {}

bool OpenListHeap::Push(PathNode* record)
{
    if (record == nullptr)
        ro2ded::RaiseArgumentNullException("node");
    Tuple* e = entries->Data();
    if (count == entries->get_Length())
    {
        const int32_t length = entries->get_Length();
        const int32_t grown =
            std::max(length + 4, static_cast<int32_t>(std::nearbyint(static_cast<float>(length) * growthFactor)));
        if (grown > kMaxLength)
        {
            if (!overflowed)
                GameLog::LogError(System::String::New(
                    "The open list of a search outgrew 262144 entries; the search fails. The graph may be too "
                    "large for one search."));
            overflowed = true;
            return false;
        }
        auto* larger = System::ArrayOf<Tuple>::New(grown);
        for (int32_t i = 0; i < length; ++i)
            larger->Data()[i] = e[i];
        entries = larger;
        e = entries->Data();
    }
    const uint32_t score = record->GetF();
    const uint32_t g = record->G;
    int32_t i = count;
    while (i > 0)
    {
        const int32_t p = (i - 1) / 4;
        if (score < e[p].score || (score == e[p].score && g > e[p].node->G))
        {
            e[i] = e[p];
            i = p;
        }
        else
            break;
    }
    e[i].score = score;
    e[i].node = record;
    ++count;
    return true;
}

PathNode* OpenListHeap::PopMin()
{
    Tuple* e = entries->Data();
    --count;
    PathNode* result = e[0].node;
    e[0] = e[count];
    int32_t i = 0;
    // Score, then G, as one key: the first child with the smallest key wins,
    // as the two comparisons in turn would choose. Selecting without
    // branches spares the mispredictions of data-dependent comparisons.
    auto key = [e](int32_t k) { return (static_cast<uint64_t>(e[k].score) << 32) | e[k].node->G; };
    for (;;)
    {
        int32_t best = i;
        uint64_t bestKey = key(i);
        const int32_t last = std::min(4 * i + 4, count - 1);
        for (int32_t c = 4 * i + 1; c <= last; ++c)
        {
            const uint64_t k = key(c);
            const bool smaller = k < bestKey;
            best = smaller ? c : best;
            bestKey = smaller ? k : bestKey;
        }
        if (best == i)
            break;
        const Tuple held = e[i];
        e[i] = e[best];
        e[best] = held;
        i = best;
    }
    return result;
}

PathNode* OpenListHeap::NodeAt(int32_t i)
{
    return entries->At(i).node;
}

void OpenListHeap::SetScoreAt(int32_t i, uint32_t score)
{
    entries->At(i).score = score;
}

void OpenListHeap::ReorderAll()
{
    Tuple* e = entries->Data();
    for (int32_t start = 1; start < count; ++start)
    {
        int32_t i = start;
        while (i > 0)
        {
            const int32_t p = (i - 1) / 4;
            if (e[i].score >= e[p].score)
                break;
            const Tuple held = e[i];
            e[i] = e[p];
            e[p] = held;
            i = p;
        }
    }
}

void OpenListHeap::CheckOrder()
{
    const Tuple* e = entries->Data();
    for (int32_t i = 1; i < count; ++i)
    {
        const int32_t p = (i - 1) / 4;
        if (e[p].score > e[i].score)
        {
            const std::string text = "Invalid state at " + std::to_string(i) + ":" + std::to_string(p) + " (" +
                                     std::to_string(e[p].score) + " > " + std::to_string(e[i].score) + ")";
            ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception", text.c_str());
        }
    }
}

void OpenListHeap::DefineClass(ro2ded::ClassBuilder<OpenListHeap>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "OpenListHeap")
        .Field("count", &OpenListHeap::count)
        .Field("growthFactor", &OpenListHeap::growthFactor)
        .Field("entries", &OpenListHeap::entries, ro2ded::kFieldPrivate)
        .Constructor<int32_t>()
        .Method("Clear", &OpenListHeap::Clear)
        .Method("ReorderAll", &OpenListHeap::ReorderAll)
        .Method("CheckOrder", &OpenListHeap::CheckOrder)
        .Method("SetScoreAt", &OpenListHeap::SetScoreAt);
}
} // namespace Pathfinding
