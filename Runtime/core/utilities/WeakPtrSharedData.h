#pragma once

#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/threads/ThreadSharedObject.h"

// The reference-counted block through which weak pointers observe their
// target. The target creates it (reference count 1) and keeps it; each target
// type derives a block that adds the pointer to its target, which the target
// clears when it goes away. Released with ThreadSharedObject::Release under
// the stored label.
class WeakPtrSharedData : public ThreadSharedObject
{
public:
    explicit WeakPtrSharedData(MemoryLabel label) : m_Label(label) {}

    virtual void* GetTarget() const = 0;

    MemoryLabel GetMemoryLabel() const { return m_Label; }

    // Drops one reference; the last frees the block under its label.
    void Release() { ThreadSharedObject::Release(this, m_Label); }

private:
    MemoryLabel m_Label;
};
