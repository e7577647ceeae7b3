#pragma once
// The QApplication of a widget test program, made on first use (with the
// offscreen platform unless QT_QPA_PLATFORM says otherwise) and kept until
// the program ends.

class QApplication;

QApplication& testApplication();
