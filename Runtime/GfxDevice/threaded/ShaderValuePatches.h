#pragma once

#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

class GpuProgram;
class GpuProgramParameters;

// The stage a program serves: 6 for a program that holds the vertex and
// fragment stages together, else the slot it is bound to.
int GetGpuProgramStageType(const GpuProgram& program, int slot);

// Patches of one prepared-values block, offsets relative to the block.
class ShaderValuePatchCollector
{
public:
    void Add(DisplayListPatchKind kind, const DisplayListPatch& patch) { m_Patches.Add(kind, patch); }
    void MarkUnpatchable() { m_Unpatchable = true; }
    // Moves the patches to 'tables' with 'base' added to their offsets;
    // false when some value could not be made patchable.
    bool AppendTo(DisplayListPatchTables& tables, UInt64 base) const;

private:
    DisplayListPatchTables m_Patches;
    bool m_Unpatchable = false;
};

// Prepares a program's values from a sheet (then the global sheet, then the
// built-ins) and, given a collector, notes where each value sits so it can be
// fetched again.
void PrepareValuesWithPatches(const GpuProgramParameters& params, const ShaderPropertySheet* sheet,
                              const ShaderPropertySheet* globalSheet, dynamic_array<UInt8>& out,
                              ShaderValuePatchCollector* collector);
