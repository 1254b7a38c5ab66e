/*
 * Passes a dialog on to the installed message box, turning the plain button labels into managed
 * strings on the way.
 */
#include "game/Loader/MessageBoxSeam.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

void MessageBoxSeam::ShowDialog(System::String* message, DialogAction* onConfirm, DialogAction* onCancel, int32_t pivot,
                                const char* confirmLabel, const char* cancelLabel)
{
    // Looked up at each call and not kept, so a box installed later serves the next dialog.
    const MessageBoxSeam& box = Current();
    if (box.Show == nullptr)
    {
        GameLog::LogError(System::String::New("No message box for: " + ro2ded::ToUtf8(message)));
        return;
    }
    box.Show(message, onConfirm, onCancel, pivot, System::String::New(confirmLabel), System::String::New(cancelLabel));
}

void DialogAction::DefineClass(ro2ded::ClassBuilder<DialogAction>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "DialogAction");
}
