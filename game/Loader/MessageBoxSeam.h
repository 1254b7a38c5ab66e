#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Delegate.h"

namespace System
{
struct String;
}

struct DialogAction : ro2ded::DelegateType<DialogAction, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<DialogAction>& c);
};

// The modal message box of the UI (message, confirm action, optional cancel
// action, message pivot 3 left or 4 centred, two button labels). The loader
// and the start-up show their dialogs through this table, which the game's
// utilities fill with the UI's message box when they register (the loader
// sits below the UI); without an entry the message is logged as an error and
// no button will ever be pressed. Tests install one that records and
// answers.
struct MessageBoxSeam
{
    void (*Show)(System::String* message, DialogAction* onConfirm, DialogAction* onCancel, int32_t pivot,
                 System::String* confirmLabel, System::String* cancelLabel) = nullptr;

    static MessageBoxSeam& Current()
    {
        static MessageBoxSeam seam;
        return seam;
    }

    // Shows the dialog through the current entry, or logs it as an error.
    static void ShowDialog(System::String* message, DialogAction* onConfirm, DialogAction* onCancel, int32_t pivot,
                           const char* confirmLabel, const char* cancelLabel);
};
