/*
 * Registers GraphicsSettings with number 30 and QualitySettings with number 47.
 */
#include "Classes/SettingsStandIns/GraphicsSettings.h"

#include "Runtime/core/object/ClassRegistration.h"

IMPLEMENT_REGISTER_CLASS(GraphicsSettings, 30, 0);
IMPLEMENT_REGISTER_CLASS(QualitySettings, 47, 0);
