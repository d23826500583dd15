#pragma once

#include <QObject>
#include <QVariant>

// A control's or menu item's tag: the number its action tells it by. 0 when it has none.
inline void SetTag(QObject& object, int tag)
{
    object.setProperty("tag", tag);
}

inline int Tag(const QObject& object)
{
    return object.property("tag").toInt();
}
