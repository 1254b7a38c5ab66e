/*
 * Forwards the script properties of a network view to the engine and registers them for scripts.
 * An accessor hands its view to a call object in NetworkViewCalls, which is identified by the text
 * of a managed signature. No value is kept here, so a getter asks the engine again each time. The
 * two DefineClass functions tie the managed names to the enum values and accessors.
 */
#include "managed/engine/NetworkView.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace NetworkViewCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Adjacent literals join: NETWORK_VIEW_CALL("get_observed()") becomes
// "DazazEngine.NetworkView::get_observed()". The argument therefore has to be a literal, not a
// variable.
#define NETWORK_VIEW_CALL(name) "DazazEngine.NetworkView::" name
Call<Component*(NetworkView*)> getObserved(NETWORK_VIEW_CALL("get_observed()"));
Call<void(NetworkView*, Component*)> setObserved(NETWORK_VIEW_CALL("set_observed(DazazEngine.Component)"));
Call<NetworkStateSynchronization(NetworkView*)>
    getStateSynchronization(NETWORK_VIEW_CALL("get_stateSynchronization()"));
// The view is listed and sent by its mode: only the three modes mean one.
ro2ded::CheckedInternalCall<void(NetworkView*, NetworkStateSynchronization)>
    setStateSynchronization(NETWORK_VIEW_CALL("set_stateSynchronization(DazazEngine.NetworkStateSynchronization)"),
                            "[enum DazazEngine.NetworkStateSynchronization]");
// The id crosses by address in both directions, as the & in the signature text says; get_viewID
// and set_viewID turn that into a plain result and argument.
Call<void(NetworkView*, NetworkViewID*)>
    getViewID(NETWORK_VIEW_CALL("INTERNAL_get_viewID(DazazEngine.NetworkViewID&)"));
Call<void(NetworkView*, NetworkViewID*)>
    setViewID(NETWORK_VIEW_CALL("INTERNAL_set_viewID(DazazEngine.NetworkViewID&)"));
#undef NETWORK_VIEW_CALL
} // namespace NetworkViewCalls

Component* NetworkView::get_observed()
{
    return NetworkViewCalls::getObserved(this);
}

void NetworkView::set_observed(Component* value)
{
    NetworkViewCalls::setObserved(this, value);
}

NetworkStateSynchronization NetworkView::get_stateSynchronization()
{
    return NetworkViewCalls::getStateSynchronization(this);
}

void NetworkView::set_stateSynchronization(NetworkStateSynchronization value)
{
    NetworkViewCalls::setStateSynchronization(this, value);
}

NetworkViewID NetworkView::get_viewID()
{
    NetworkViewID value;
    NetworkViewCalls::getViewID(this, &value);
    return value;
}

void NetworkView::set_viewID(NetworkViewID value)
{
    // The address is that of this method's own copy, so the caller's id cannot change through the
    // call.
    NetworkViewCalls::setViewID(this, &value);
}

void DefineClass(ro2ded::ClassBuilder<NetworkStateSynchronization>& c)
{
    // The numbers come from the enum itself, so a changed constant needs no second edit here.
    c.Name(kEngineAssembly, kEngineNamespace, "NetworkStateSynchronization")
        .Value("Off", NetworkStateSynchronization::Off)
        .Value("ReliableDeltaCompressed", NetworkStateSynchronization::ReliableDeltaCompressed)
        .Value("Unreliable", NetworkStateSynchronization::Unreliable);
}

void NetworkView::DefineClass(ro2ded::ClassBuilder<NetworkView>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "NetworkView")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_observed", &NetworkView::get_observed)
        .Method("set_observed", &NetworkView::set_observed)
        .Method("get_stateSynchronization", &NetworkView::get_stateSynchronization)
        .Method("set_stateSynchronization", &NetworkView::set_stateSynchronization)
        .Method("get_viewID", &NetworkView::get_viewID)
        .Method("set_viewID", &NetworkView::set_viewID);
}
} // namespace DazazEngine
