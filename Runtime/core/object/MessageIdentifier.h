#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/TypeRecord.h"

// A named engine message ("OnDidAddComponent", ...), declared once as a
// static. Every declaration joins the global message list; start-up numbers
// the list (MessageHandler::Initialize), after which each message has its
// index.
class MessageIdentifier
{
public:
    enum Options
    {
        kNoOptions = 0,
        // Script components may receive the message.
        kSendToScripts = 1,
        // Carried and compared, not interpreted by the message system.
        kOptionBit2 = 4,
        // The message takes part in the GameObject message mask.
        kUseMessageMask = 8,
    };

    MessageIdentifier(const char* name, int options = kNoOptions, const TypeRecord* parameterType = nullptr,
                      const char* scriptParameterName = nullptr);
    // Leaves the global list (declarations are static; tests declare local ones).
    ~MessageIdentifier();
    MessageIdentifier(const MessageIdentifier&) = delete;
    MessageIdentifier& operator=(const MessageIdentifier&) = delete;

    const char* messageName;
    const char* scriptParameterName; // may be null
    int messageID;                   // -1 until numbered
    const TypeRecord* parameterType; // may be null
    int options;
};

typedef dynamic_array<MessageIdentifier*> MessageList;

// The global list, in declaration order until it is numbered, then in index
// order. Created on first use.
MessageList& GetMessageList();
// Null outside 0 .. count - 1.
MessageIdentifier* GetMessageByIndex(int index);
// The number of mask messages (indices 0 .. count - 1), known once numbered.
int GetMaskMessageCount();

// Checks the list for conflicting declarations of one name (logged; both
// stay), sorts it (mask messages first, then by name), numbers it in that
// order and returns the number of mask messages.
int AssignMessageIndices(MessageList& list);
