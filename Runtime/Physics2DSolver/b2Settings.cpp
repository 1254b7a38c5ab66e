/*
 * Defines the process-wide settings record and connects the solver's heap memory to the engine's
 * labelled allocator and its log text to standard output.
 */
#include "Runtime/Physics2DSolver/b2Settings.h"

#include <stdarg.h>
#include <stdio.h>

#include "Runtime/core/memory/MemorySystem.h"

b2SolverSettings b2_solverSettings;

void* b2Alloc(int32 size)
{
    // The solver does not check its blocks.
    return RequireAllocation(AllocateWithLabel(static_cast<size_t>(size), 16, kMemPhysics2D), "the 2D physics solver");
}

void b2Free(void* mem)
{
    FreeWithLabel(mem, kMemPhysics2D);
}

void b2Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}
