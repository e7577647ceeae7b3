#pragma once
// Windows, buttons, date pickers and actions carry a free integer "Tag", as
// the forms of the ERP world do: module numbers on actions, F-key numbers on
// toolbar buttons, first/last day of month on date pickers. It is kept as a
// dynamic property so that any QObject can carry one; unset reads as 0.
#include <QObject>
#include <QVariant>

inline int tagOf(const QObject* o)
{
    return o ? o->property("Tag").toInt() : 0;
}

inline void setTag(QObject* o, int tag)
{
    o->setProperty("Tag", tag);
}
