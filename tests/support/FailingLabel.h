#pragma once

#include "Runtime/core/memory/MemorySystem.h"

// Test helper: while alive, every allocation under the label fails as it does
// when its allocator runs out of memory (the memory system must be running).
class ScopedFailingLabel
{
public:
    explicit ScopedFailingLabel(MemoryLabel label) : m_Label(label)
    {
        GetMemorySystem().SetLabelFailsForTests(m_Label, true);
    }
    ~ScopedFailingLabel() { GetMemorySystem().SetLabelFailsForTests(m_Label, false); }
    ScopedFailingLabel(const ScopedFailingLabel&) = delete;
    ScopedFailingLabel& operator=(const ScopedFailingLabel&) = delete;

private:
    MemoryLabel m_Label;
};
