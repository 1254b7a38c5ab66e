/*
 * Registers GUIElement as an abstract class and adds no construction work beyond Behaviour's.
 */
#include "Runtime/Text/GUIElement.h"

#include "Runtime/core/object/ClassRegistration.h"

IMPLEMENT_REGISTER_CLASS(GUIElement, 133, kClassAbstract);

GUIElement::GUIElement(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

GUIElement::~GUIElement() = default;
