#pragma once

#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"

// The objects to load before a scene or an asset bundle's content, and the
// names of the asset bundles that content depends on.
class PreloadData : public NamedObject
{
    REGISTER_CLASS(PreloadData, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    PreloadData(MemoryLabel label, ObjectCreationMode mode);
    ~PreloadData() override;

    bool SkipInReferenceScan() const override { return true; }

    dynamic_array<PPtr<Object>> m_Assets;
    std::vector<core::string> m_Dependencies;
};
