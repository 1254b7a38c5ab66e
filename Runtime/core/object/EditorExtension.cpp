/*
 * Registers EditorExtension as abstract under id 18 and defines its destructor.
 */
#include "Runtime/core/object/EditorExtension.h"

IMPLEMENT_REGISTER_CLASS(EditorExtension, 18, kClassAbstract);

EditorExtension::~EditorExtension() {}
