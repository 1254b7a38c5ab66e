#pragma once

class MessageIdentifier;
struct MessageData;

// Sends the message to every game object active at the call. The receivers
// are collected first, so a handler may activate, deactivate or destroy game
// objects: a destroyed or deactivated one is skipped, a newly activated one
// is not reached.
void SendMessageToAllGameObjects(const MessageIdentifier& message, MessageData& data);
