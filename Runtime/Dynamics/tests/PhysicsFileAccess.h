#pragma once

#include "tests/support/StoredObjectsFile.h"

// Physics settings files: the default layout with type trees.
namespace physics_file
{
using StoredStandIn = stored_objects_file::StoredStandIn;
using FileReader = stored_objects_file::FileReader;

inline bool WriteObjectsFile(const std::string& path, const std::vector<std::pair<SInt64, Object*>>& objects,
                             const std::vector<StoredStandIn>& standIns = {})
{
    return stored_objects_file::WriteObjectsFile(path, stored_objects_file::FileLayout{}, objects, standIns);
}
} // namespace physics_file
