#pragma once
// Text rules of the catalogue lists' search, in their plain form.

#include <QAnyStringView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The text as UTF-16: a UTF-16 view as it is, Latin-1 widened into `buffer`.
QStringView Utf16(QAnyStringView texto, std::vector<char16_t>& buffer);

// Whether Texto holds every word of Palabras, each word taking an occurrence
// of its own: in order, the first occurrence of each word in what is left of
// the text is cut out (so two equal words need two occurrences, and the words
// may come in any order). Characters compared exactly; an empty word never
// occurs. No words: true.
bool ContieneTodas(QString Texto, const QStringList& Palabras);

// The key text's pieces between the '^' that join several keys.
QStringList PiezasClave(const QString& Clave);
