#pragma once

#include <QKeyEvent>

namespace orbika::ui {

// The keys that open a control's menu from the keyboard, as a right click does: the Menu key and Shift+F10.
inline bool opensMenu(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
}

} // namespace orbika::ui
