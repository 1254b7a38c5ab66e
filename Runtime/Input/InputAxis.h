#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/serialize/SerializeTraits.h"

class InputManager;

// One named virtual axis: keys, the mouse or a joystick axis combined into a
// value between -1 and 1 with its own response. Several axes may share a
// name; queries by name combine them.
class InputAxis
{
public:
    DECLARE_SERIALIZE(InputAxis)

    enum AxisType
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
    };

    InputAxis();
    explicit InputAxis(const char* name);
    virtual ~InputAxis() {}
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;

    // One frame's response to the manager's current state; deltaTime is the
    // time manager's active delta.
    virtual void Update(const InputManager& input, float deltaTime);

    const core::string& GetName() const { return m_Name; }
    UInt32 GetNameHash() const { return nameHash; }
    void SetName(const char* name);

private:
    core::string m_Name;
    UInt32 nameHash;

public:
    core::string descriptiveName;
    core::string descriptiveNegativeName;
    int positiveButton;
    int negativeButton;
    int altPositiveButton;
    int altNegativeButton;
    // 0 all joysticks combined, 1-11 one joystick.
    int joyNum;
    int type;
    float value;
    float rawValue;
    // The mouse quantity or joystick axis read.
    int axis;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;

private:
    void UpdateKeys(const InputManager& input, float deltaTime);
};

// 32-bit FNV-1a of a name, as axes keep it.
UInt32 HashAxisName(const char* name);
