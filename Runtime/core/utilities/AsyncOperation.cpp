#include "Runtime/core/utilities/AsyncOperation.h"

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PPtr.h"

AsyncOperation::AsyncOperation() : m_Completion(nullptr), m_Cleanup(nullptr), m_UserData(nullptr), m_Target(0) {}

// An operation torn down without completing still owes its coroutine's
// clean-up (which frees what the registration holds): a subclass that did not
// run CleanupCoroutine itself gets it here; one that did has nothing left.
AsyncOperation::~AsyncOperation()
{
    CleanupCoroutine();
}

void* AsyncOperation::operator new(size_t size)
{
    return RequireAllocation(AllocateWithLabel(size, 16, kMemDefault), "an asynchronous operation");
}

void AsyncOperation::operator delete(void* pointer)
{
    FreeWithLabel(pointer, kMemDefault);
}

void AsyncOperation::SetCompletion(CompletionFunction completion, Object* target, void* userData,
                                   CleanupFunction cleanup)
{
    m_Completion = completion;
    m_Cleanup = cleanup;
    m_UserData = userData;
    m_Target = target != nullptr ? target->GetInstanceID() : 0;
}

void AsyncOperation::InvokeCompletion()
{
    if (m_Completion == nullptr)
        return;
    CompletionFunction completion = m_Completion;
    // Cleared first, so that a completion that ends up here again runs nothing.
    m_Completion = nullptr;
    if (Object* target = PPtr<Object>::Dereference(m_Target))
        completion(target, m_UserData);
    if (m_Cleanup != nullptr)
        m_Cleanup(m_UserData);
}

void AsyncOperation::CancelCompletion()
{
    if (m_Completion == nullptr)
        return;
    m_Completion = nullptr;
    if (m_Cleanup != nullptr)
        m_Cleanup(m_UserData);
}
