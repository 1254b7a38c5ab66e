/*
 * Turns the input manager's current keys, mouse movement or joystick position into one axis value
 * per frame, and reads and writes the axis settings. Update first undoes the inversion left from
 * the previous frame, computes the value by the axis type, then inverts again. Key axes build on
 * the previous value, so they ramp over several frames; mouse and joystick axes are computed
 * afresh.
 */
#include "Runtime/Input/InputAxis.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNameMap.h"
#include "Runtime/core/object/IntegerHash.h"
#include "Runtime/serialize/ObjectSerialize.h"

UInt32 HashAxisName(const char* name)
{
    return FNV1aTextHash(name);
}

InputAxis::InputAxis()
    : nameHash(HashAxisName("")), positiveButton(0), negativeButton(0), altPositiveButton(0), altNegativeButton(0),
      joyNum(0), type(kKeyOrButton), value(0.0f), rawValue(0.0f), axis(0), gravity(0.0f), dead(0.001f),
      sensitivity(0.1f), snap(false), invert(false)
{
}

InputAxis::InputAxis(const char* name) : InputAxis()
{
    SetName(name);
}

void InputAxis::SetName(const char* name)
{
    m_Name = name;
    // Name and hash change together, because lookups compare the hash before the name.
    nameHash = HashAxisName(m_Name.c_str());
}

void InputAxis::UpdateKeys(const InputManager& input, float deltaTime)
{
    const bool pos = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
    const bool neg = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
    rawValue = 0.0f;
    // Opposite keys cancel out: the raw value is 0 and the smoothed value holds where it was.
    if (pos && neg)
        return;
    if (pos)
    {
        // With snap, a change of direction spends this frame on going to 0, and the ramp starts
        // with the next one; the raw value is 1 at once.
        if (snap && value < 0.0f)
            value = 0.0f;
        else
        {
            // With sensitivity 3, gravity 3 and a delta of 0.1, a value of -0.9 first becomes -0.6
            // and, still below 0, then -0.3.
            value += deltaTime * sensitivity;
            // Still on the negative side: gravity helps the way back.
            if (value < 0.0f)
                value += deltaTime * gravity;
        }
        // Written as a negation so that NaN, which fails every comparison, also ends up as 1.
        if (!(value < 1.0f))
            value = 1.0f;
        rawValue = 1.0f;
    }
    else if (neg)
    {
        if (snap && value > 0.0f)
            value = 0.0f;
        else
        {
            value -= deltaTime * sensitivity;
            if (value > 0.0f)
                value -= deltaTime * gravity;
        }
        if (!(value > -1.0f))
            value = -1.0f;
        rawValue = -1.0f;
    }
    else if (gravity != 0.0f)
    {
        if (value > 0.0f)
        {
            value -= gravity * deltaTime;
            if (value < 0.0f)
                value = 0.0f;
        }
        else if (value < 0.0f)
        {
            value += gravity * deltaTime;
            if (value > 0.0f)
                value = 0.0f;
        }
    }
}

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // The stored value is the inverted one; undo last frame's inversion.
    if (invert)
        value = -value;

    switch (type)
    {
    case kKeyOrButton:
        UpdateKeys(input, deltaTime);
        break;
    case kMouseMovement:
    {
        float m;
        switch (axis)
        {
        case 0:
            m = input.GetMouseDelta().x;
            break;
        case 1:
            m = input.GetMouseDelta().y;
            break;
        case 3:
            m = input.GetMouseScrollDelta().x;
            break;
        default:
            m = input.GetMouseScrollDelta().y;
            break;
        }
        rawValue = m;
        value = m * sensitivity;
        break;
    }
    case kJoystickAxis:
    {
        const float j = input.GetJoystickPosition(joyNum, axis);
        rawValue = j;
        // The range outside the dead zone is stretched to start at 0, which avoids a jump at its
        // edge: with dead at 0.19, a v of 0.595 gives 0.405 / 0.81 = 0.5, and 1 still gives 1.
        const float v = j * sensitivity;
        if (v > 1.0f)
            value = 1.0f;
        else if (v < -1.0f)
            value = -1.0f;
        else if (-dead < v && v < dead)
            value = 0.0f;
        else if (v > 0.0f)
            value = (v - dead) / (1.0f - dead);
        else
            value = -((-v - dead) / (1.0f - dead));
        break;
    }
    default:
        break;
    }

    // Applied last, so the ramps and clamps above work on values that are not inverted.
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

namespace
{
// Buttons are key codes in memory and key names in the file; a name that is
// empty or unknown reads back as no key.
template <class TransferFunction> void TransferKey(TransferFunction& transfer, int& code, const char* name)
{
    core::string text(KeyToString(code), kMemString);
    transfer.Transfer(text, name);
    // When not reading, the code stays untouched and just its text goes out.
    if constexpr (TransferFunction::kIsReading)
        code = StringToKey(text.c_str());
}
} // namespace

template <class TransferFunction> void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    TRANSFER(m_Name);
    // The hash is not stored, so it is rebuilt from the name just read; a stale one would hide the
    // axis from lookups by name.
    if constexpr (TransferFunction::kIsReading)
        nameHash = HashAxisName(m_Name.c_str());
    TRANSFER(descriptiveName);
    TRANSFER(descriptiveNegativeName);
    TransferKey(transfer, negativeButton, "negativeButton");
    TransferKey(transfer, positiveButton, "positiveButton");
    TransferKey(transfer, altNegativeButton, "altNegativeButton");
    TransferKey(transfer, altPositiveButton, "altPositiveButton");
    TRANSFER(gravity);
    TRANSFER(dead);
    TRANSFER(sensitivity);
    TRANSFER(snap);
    TRANSFER(invert);
    // Follows the two bools, so that the integers after them start on an aligned position.
    transfer.Align();
    TRANSFER(type);
    TRANSFER(axis);
    TRANSFER(joyNum);
}

// The template's body is in this source file, so the transfer types used elsewhere need their
// instances made here.
template void InputAxis::Transfer(BinaryWriteTransfer&);
template void InputAxis::Transfer(BinaryReadTransfer&);
template void InputAxis::Transfer(SwappedBinaryReadTransfer&);
template void InputAxis::Transfer(PPtrRemapTransfer&);
template void InputAxis::Transfer(TypeTreeBuildTransfer&);
template void InputAxis::Transfer(TypeTreeReadTransfer&);
