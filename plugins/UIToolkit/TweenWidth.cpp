/*
 * Supplies the width access that the shared size tweener works through.
 */
#include "plugins/UIToolkit/TweenWidth.h"

#include "plugins/UIToolkit/UIWidget.h"

int32_t TweenWidth::Read(UIWidget* widget)
{
    return widget->get_width();
}

void TweenWidth::Write(UIWidget* widget, int32_t value)
{
    widget->set_width(value);
}
