#pragma once

#include "Runtime/core/Types.h"

// Transfer flags: the first field of every backend. Bits other than these are
// carried through unchanged for the callers that set them.
enum TransferFlags
{
    kTransferNone = 0,
    // References are stored as (file ID, path ID) through the persistent manager.
    kSerializeForFile = 0x1,
    // Type-tree building leaves nodes marked kIgnoreIndexMetaFlag unnumbered.
    kTransferIgnoreMarkedIndices = 0x20,
    // Managed serialization callbacks are skipped.
    kDontInvokeScriptCallbacks = 0x80,
    // The stored data has the other byte order.
    kSwapEndianess = 0x200,
    // Components leave their owner reference out.
    kIgnoreOwnerReference = 0x4000,
    // References that must become objects during a read are preallocated.
    kThreadedSerialization = 0x800000,
};

// Meta flags: per field, stored in the type tree.
enum TransferMetaFlags
{
    kNoTransferMetaFlags = 0,
    // The field is not shown for editing (the members of references, names).
    kHideInEditorMask = 0x1,
    // The reference is followed when dependencies are collected.
    kFollowReferenceMetaFlag = 0x40,
    // The node gets no index when the building flags contain 0x20.
    kIgnoreIndexMetaFlag = 0x1000,
    // The field's data is followed by padding to a multiple of 4.
    kAlignBytesFlag = 0x4000,
    // The node or a descendant carries kAlignBytesFlag.
    kAnyChildUsesAlignBytesFlag = 0x8000,
};

// The target platform of writes made by the running player itself.
const SInt32 kTargetPlatformRunningPlayer = -2;
