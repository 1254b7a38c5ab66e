#pragma once

#include <cstdint>
#include <string>

#include "platform/channel-sdk/cls_SUserExtraData.h"

class cls_SSDK;

// The login SDK's channel plug-in: it initialises TallyKit, asks it to log
// in and out and to report role data, and turns the notifications TallyKit
// posts into the facade's delegate calls. A successful TallyKit login is
// completed at the login SDK's own service with the account
// "<uid>_<channel id>" and the channel's token; the session text it answers
// is the token's ("sid-<token>"), absent without a token.
class SsdkChannelPlugin
{
public:
    explicit SsdkChannelPlugin(cls_SSDK& facade) : m_Facade(facade) {}
    ~SsdkChannelPlugin();

    void Init();
    void Login();
    void Logout();
    void SubmitRole(const cls_SUserExtraData& data);
    // Stops observing (tests).
    void Reset();

private:
    void Observe();
    void OnInit(bool failed);
    void OnLogin(bool failed);
    void OnLogout(bool failed);

    cls_SSDK& m_Facade;
    uint64_t m_Tokens[3] = {0, 0, 0};
};
