#pragma once

#include <cstdint>

namespace net
{
// The kit's own message ids (first byte of a packet). Ids from 127 on are
// free for the application.
enum MessageId : uint8_t
{
    kIdUnconnectedPing = 1,
    kIdRpc = 11,
    kIdConnectionAccepted = 14,
    kIdConnectionAttemptFailed = 15,
    kIdAlreadyConnected = 16,
    kIdNewIncomingConnection = 17,
    kIdNoFreeIncomingConnections = 18,
    kIdDisconnectionNotification = 19,
    kIdConnectionLost = 20,
    kIdRsaPublicKeyMismatch = 21,
    kIdConnectionBanned = 22,
    kIdInvalidPassword = 23,
    kIdModifiedPacket = 26,
    kIdTimestamp = 27,
    kIdPong = 28,
    kIdNatTargetNotConnected = 69,
    kIdNatTargetUnresponsive = 70,
    kIdNatConnectionToTargetLost = 71,
    kIdNatAlreadyInProgress = 72,
    kIdNatPunchthroughFailed = 73,
    kIdNatPunchthroughSucceeded = 74,
    kIdDatabaseQueryReply = 78,
    kIdDatabaseUnknownTable = 79,
    kIdDatabaseIncorrectPassword = 80,
    kIdNatTypeDetectionResult = 108,
    kIdUserPacketEnum = 127,
};

// Sending parameters.
enum PacketPriority
{
    kImmediatePriority = 0,
    kHighPriority = 1,
    kMediumPriority = 2,
    kLowPriority = 3,
};

enum PacketReliability
{
    kUnreliable = 0,
    kUnreliableSequenced = 1,
    kReliable = 2,
    kReliableOrdered = 3,
};
} // namespace net
