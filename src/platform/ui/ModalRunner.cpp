#include "platform/ui/ModalRunner.h"

#include <QDialog>

namespace {
ModalHook currentHook;
}

int runModal(QDialog& dialog)
{
    if (!currentHook)
        return dialog.exec();
    // The hook may run code that shows further dialogs; keep it alive while
    // it runs even if it replaces itself.
    const ModalHook hook = currentHook;
    const int result = hook(dialog);
    dialog.setResult(result);
    return result;
}

ModalHook setModalHook(ModalHook hook)
{
    ModalHook previous = std::move(currentHook);
    currentHook = std::move(hook);
    return previous;
}
