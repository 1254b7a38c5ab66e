#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/Net/ConnectionSettings.h"
#include "game/Net/GameMessages.h"
#include "game/Net/HandshakeMessages.h"
#include "game/Net/NetClient.h"
#include "game/Net/NetEvent.h"
#include "game/Net/NetLog.h"
#include "game/Net/NetMessage.h"
#include "game/Net/NetMessage51.h"
#include "game/Net/Rc4Cipher.h"
#include "game/Net/StopwatchRegistry.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace game_net
{
void DefineGameNetClasses()
{
    ro2ded::DefineClasses<ConnectionSettingsSource, ConnectionSettings, NetContext>();
    ro2ded::DefineClasses<StopwatchRegistry, Rc4Cipher, NetLog, NetMessage, NetEvent, NetEventQueue, FrameBudget>();
    ro2ded::DefineClasses<HandshakeRequestMessage, HandshakeReplyMessage, CloseNoticeMessage, HeartbeatMessage,
                          HeartbeatReply, NoticeRequest, ServerNotice, HelloRequest, HelloReply, LoginRequest,
                          LoginReply>();
    ro2ded::DefineClasses<RouteInfo, BroadcastInfo, RoutedDataOut, RoutedDataIn, BroadcastData, NetMessage51,
                          NetMessage52, NetMessage52Entry>();
    ro2ded::DefineClasses<NetClient, NetSendItem, NetNoticeCallback, NetDataCallback, NetActionCallback,
                          NetEntryCallback, NetIntCallback, NetSendCallback>();
}

void RegisterGameNetClasses(void*)
{
    ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameNetClasses);
}

const InitCleanupRegistration kRegistration(&RegisterGameNetClasses, nullptr, 0);
} // namespace game_net
