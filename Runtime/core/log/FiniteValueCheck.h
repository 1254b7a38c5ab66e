#pragma once

// A NaN or an infinity handed to a setter spreads through everything that
// reads the value later (transforms, renderers, timers, simulations). Setters
// without a rule of their own for such values refuse them through these
// checks: they return true when every component is finite and otherwise log
// one warning, "<member> of '<object>' is left unchanged: (<values>) is not
// finite" ("<member> is left unchanged: ..." when there is no object name),
// and return false so that the caller keeps what it had. The warnings are
// bounded per member (LogRepeatAllowsKind), whatever object or values they
// name.
bool CheckFiniteValue(const char* member, const char* objectName, const float* components, int count,
                      int instanceID = 0);
bool CheckFiniteValue(const char* member, const char* objectName, const double* components, int count,
                      int instanceID = 0);

inline bool CheckFiniteValue(const char* member, const char* objectName, float value, int instanceID = 0)
{
    return CheckFiniteValue(member, objectName, &value, 1, instanceID);
}
inline bool CheckFiniteValue(const char* member, const char* objectName, double value, int instanceID = 0)
{
    return CheckFiniteValue(member, objectName, &value, 1, instanceID);
}
