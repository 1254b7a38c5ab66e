// The native side of the managed NetworkView class.
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace NetworkViewBindings
{
namespace
{
NetworkView& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<NetworkView>(self);
}

ScriptingObjectPtr GetObserved(ScriptingObjectPtr self)
{
    Dazaz::Component* observed = Self(self).GetObserved();
    return observed != nullptr ? GetScriptingWrapper(observed) : nullptr;
}
// Null or a destroyed component observes nothing.
void SetObserved(ScriptingObjectPtr self, ScriptingObjectPtr observed)
{
    NetworkView& view = Self(self);
    view.SetObserved(GetNativeOrNull<Dazaz::Component>(observed));
}
int GetStateSynchronization(ScriptingObjectPtr self)
{
    return Self(self).GetStateSynchronization();
}
void SetStateSynchronization(ScriptingObjectPtr self, int mode)
{
    Self(self).SetStateSynchronization(mode);
}
void GetViewID(ScriptingObjectPtr self, NetworkViewID* out)
{
    const NetworkViewID id = Self(self).GetViewID();
    if (out != nullptr)
        *out = id;
}
void SetViewID(ScriptingObjectPtr self, const NetworkViewID* value)
{
    NetworkView& view = Self(self);
    if (value != nullptr)
        view.SetViewID(*value);
}

#define NETWORK_VIEW_CALL(name, function)                                                                              \
    {                                                                                                                  \
        "DazazEngine.NetworkView::" name, &function                                                                    \
    }
const ScriptingInternalCall kNetworkViewCalls[] = {
    NETWORK_VIEW_CALL("get_observed", GetObserved),
    NETWORK_VIEW_CALL("set_observed", SetObserved),
    NETWORK_VIEW_CALL("get_stateSynchronization", GetStateSynchronization),
    NETWORK_VIEW_CALL("set_stateSynchronization", SetStateSynchronization),
    NETWORK_VIEW_CALL("INTERNAL_get_viewID", GetViewID),
    NETWORK_VIEW_CALL("INTERNAL_set_viewID", SetViewID),
};
#undef NETWORK_VIEW_CALL
const InternalCallGroup kNetworkViewGroup("DazazEngine.NetworkView", kNetworkViewCalls);
} // namespace
} // namespace NetworkViewBindings
