/*
 * Defines what the two link test classes serialize and registers them under their class IDs. The
 * references pass through Transfer next to the values, so code that works on serialized data meets
 * them there.
 */
#include "Runtime/BaseClasses/tests/LinkTestClasses.h"

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/MessageHandler.h"

template <class TransferFunction> void LinkComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // lastAwake and childrenChanged are not transferred, so they stay per-instance records outside
    // the serialized data.
    TRANSFER(m_Value);
    TRANSFER(m_Target);
    TRANSFER(m_Other);
}
IMPLEMENT_OBJECT_SERIALIZE(LinkComponent)
IMPLEMENT_REGISTER_CLASS(LinkComponent, 9841, kClassFlagNone);

void LinkComponent::InitializeClass()
{
    RegisterMessageHandler<&LinkComponent::OnTransformChildrenChanged>(kOnTransformChildrenChanged);
}

template <class TransferFunction> void LinkAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    TRANSFER(m_Target);
}
IMPLEMENT_OBJECT_SERIALIZE(LinkAsset)
IMPLEMENT_REGISTER_CLASS(LinkAsset, 9842, kClassFlagNone);
