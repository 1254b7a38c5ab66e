// Feeds bytes to the graph collection's loading, replacing and additive: the
// archive container, the manifest and settings JSON, the node index table,
// the graphs' node data and the node references. Refusals are logged
// warnings; anything else is a finding.
#include <cstddef>
#include <cstdint>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "fuzz/FuzzManagedRuntime.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/SearchContext.h"

namespace graph_data_fuzzer
{
struct World
{
    Pathfinding::AstarPath* astar = nullptr;
    Pathfinding::GraphData* data = nullptr;

    World()
    {
        GetInitCleanupRegistry().RunInitializers();
        fuzz_managed_runtime::Start();
        using namespace Pathfinding;
        astar = ro2ded::New<AstarPath>();
        data = ro2ded::New<GraphData>();
        astar->data = data;
        AstarPath::active = astar;
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
        AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, ro2ded::New<SearchContext>(0, 1));
        data->FindGraphTypes();
    }
};
} // namespace graph_data_fuzzer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static graph_data_fuzzer::World world;
    System::ArrayOf<uint8_t>* input = fuzz_managed_runtime::InputBytes(bytes, size);
    if (input == nullptr)
        return 0;
    Pathfinding::GraphData* data = world.data;
    data->DeserializeGraphs(input);
    data->DeserializeGraphsAdditive(input);
    // Whatever loaded is dropped again, so one input's graphs do not pile up.
    data->ClearGraphs();
    data->backupBytes = nullptr;
    return 0;
}
