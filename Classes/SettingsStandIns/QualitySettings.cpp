/*
 * Registers QualitySettings with the object system, using number 47.
 */
#include "Classes/SettingsStandIns/QualitySettings.h"

#include "Runtime/core/object/ClassRegistration.h"

IMPLEMENT_REGISTER_CLASS(QualitySettings, 47, 0);
