#include "Runtime/core/object/MessageIdentifier.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace
{
// Plain pointers, constant-initialised: declarations in any unit's static
// constructors may come first, and no destructor runs at exit.
MessageList* gMessageList = nullptr;
int gMaskMessageCount = 0;

void FreeMessageList(void*)
{
    DeleteWithLabel(gMessageList, kMemPermanent);
    gMessageList = nullptr;
}

bool SameText(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return strcmp(a, b) == 0;
}
} // namespace

MessageList& GetMessageList()
{
    if (gMessageList == nullptr)
    {
        gMessageList = RequireAllocation(NewWithLabel<MessageList>(kMemPermanent, kMemDynamicArray), "the MessageList");
        RegisterInitCleanup(nullptr, &FreeMessageList, 0);
    }
    return *gMessageList;
}

MessageIdentifier::MessageIdentifier(const char* name, int options, const TypeRecord* parameterType,
                                     const char* scriptParameterName)
    : messageName(name), scriptParameterName(scriptParameterName), messageID(-1), parameterType(parameterType),
      options(options)
{
    GetMessageList().push_back(this);
}

MessageIdentifier::~MessageIdentifier()
{
    if (gMessageList == nullptr)
        return;
    MessageList& list = *gMessageList;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == this)
        {
            list.erase(list.begin() + i);
            return;
        }
    }
}

MessageIdentifier* GetMessageByIndex(int index)
{
    if (gMessageList == nullptr || index < 0 || static_cast<size_t>(index) >= gMessageList->size())
        return nullptr;
    return (*gMessageList)[index];
}

int GetMaskMessageCount()
{
    return gMaskMessageCount;
}

int AssignMessageIndices(MessageList& list)
{
    // Compare every later declaration of a name with the first one.
    for (size_t i = 0; i < list.size(); ++i)
    {
        const MessageIdentifier* later = list[i];
        for (size_t j = 0; j < i; ++j)
        {
            const MessageIdentifier* first = list[j];
            if (!SameText(first->messageName, later->messageName))
                continue;
            if (first->parameterType != later->parameterType ||
                !SameText(first->scriptParameterName, later->scriptParameterName))
            {
                char text[512];
                snprintf(text, sizeof(text),
                         "There are conflicting definitions of the message: %s. The parameter of one message has to "
                         "be the same across all definitions of that message.",
                         later->messageName);
                LogMessage(text, 0, __FILE__, __LINE__, kLogModeError, 0);
            }
            if (first->options != later->options)
            {
                char text[512];
                snprintf(text, sizeof(text), "There are conflicting options of the message: %s", later->messageName);
                LogMessage(text, 0, __FILE__, __LINE__, kLogModeError, 0);
            }
            break;
        }
    }

    std::stable_sort(list.begin(), list.end(),
                     [](const MessageIdentifier* a, const MessageIdentifier* b)
                     {
                         bool aMask = (a->options & MessageIdentifier::kUseMessageMask) != 0;
                         bool bMask = (b->options & MessageIdentifier::kUseMessageMask) != 0;
                         if (aMask != bMask)
                             return aMask;
                         return strcmp(a->messageName, b->messageName) < 0;
                     });

    int maskCount = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        list[i]->messageID = static_cast<int>(i);
        if ((list[i]->options & MessageIdentifier::kUseMessageMask) != 0)
            ++maskCount;
    }
    if (&list == gMessageList)
        gMaskMessageCount = maskCount;
    return maskCount;
}
