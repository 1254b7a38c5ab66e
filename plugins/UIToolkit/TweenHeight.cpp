/*
 * Reads and writes a widget's height; the widget must not be null.
 */
#include "plugins/UIToolkit/TweenHeight.h"

#include "plugins/UIToolkit/UIWidget.h"

int32_t TweenHeight::Read(UIWidget* widget)
{
    return widget->get_height();
}

void TweenHeight::Write(UIWidget* widget, int32_t value)
{
    widget->set_height(value);
}
