/*
 * Instantiates the allocator here, matching the header's extern template declaration.
 */
#include "Runtime/core/memory/DazazDefaultAllocator.h"

template class DazazDefaultAllocator<LowLevelAllocator>;
