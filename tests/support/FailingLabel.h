#pragma once

#include <climits>

#include "Runtime/core/memory/MemorySystem.h"

// Test helper: while alive, every allocation under the label fails as it does
// when its allocator runs out of memory (the memory system must be running);
// with passedFirst, the first that many requests still succeed, and with
// failingCount only that many fail, so that a test can make one given step
// of a sequence fail.
class ScopedFailingLabel
{
public:
    explicit ScopedFailingLabel(MemoryLabel label, int passedFirst = 0, int failingCount = INT_MAX) : m_Label(label)
    {
        GetMemorySystem().SetLabelFailsForTests(m_Label, true, passedFirst, failingCount);
    }
    ~ScopedFailingLabel() { GetMemorySystem().SetLabelFailsForTests(m_Label, false); }
    ScopedFailingLabel(const ScopedFailingLabel&) = delete;
    ScopedFailingLabel& operator=(const ScopedFailingLabel&) = delete;

private:
    MemoryLabel m_Label;
};
