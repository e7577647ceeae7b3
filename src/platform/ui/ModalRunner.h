#pragma once
// Every modal dialog of the program is shown through runModal, so that a test
// can take the dialog instead, fill it and accept or cancel it.

#include <functional>

class QDialog;

using ModalHook = std::function<int(QDialog&)>;

// Shows the dialog modally and returns its result (QDialog::Accepted or
// QDialog::Rejected, or what done() was given). With a hook installed the
// hook gets the dialog instead and its return value becomes the result.
int runModal(QDialog& dialog);

// Installs a hook (an empty function removes it); returns the previous one.
ModalHook setModalHook(ModalHook hook);
