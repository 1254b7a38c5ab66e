/*
 * Gives the manager tests their own names for the shared stored-objects file helpers and forwards
 * writing to them; standIns may be left out when a file holds real objects only.
 */
#pragma once

#include "tests/support/StoredObjectsFile.h"

// Files of managers in a chosen layout.
namespace settings_test
{
using ManagersFileLayout = stored_objects_file::FileLayout;
using StoredStandIn = stored_objects_file::StoredStandIn;
using ManagersFileReader = stored_objects_file::FileReader;

inline bool WriteManagersFile(const std::string& path, const ManagersFileLayout& layout,
                              const std::vector<std::pair<SInt64, Object*>>& objects,
                              const std::vector<StoredStandIn>& standIns = {})
{
    return stored_objects_file::WriteObjectsFile(path, layout, objects, standIns);
}
} // namespace settings_test
