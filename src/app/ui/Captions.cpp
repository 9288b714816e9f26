#include "Captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace orbika::ui {

void applyCaptions(QWidget *root, std::span<const Caption> captions, std::optional<Language> language)
{
    for (const Caption &caption : captions) {
        const QString text = language ? caption.text(*language) : caption.designText();
        const QString name = QString::fromLatin1(caption.control);
        if (name == QLatin1String("window")) {
            root->setWindowTitle(text);
            continue;
        }
        const QList<QObject *> matches = root->findChildren<QObject *>(name);
        Q_ASSERT_X(!matches.isEmpty(), "applyCaptions", caption.control);
        for (QObject *object : matches) {
            if (auto *menu = qobject_cast<QMenu *>(object))
                menu->setTitle(text);
            else if (auto *action = qobject_cast<QAction *>(object))
                action->setText(text);
            else if (auto *button = qobject_cast<QAbstractButton *>(object))
                button->setText(text);
            else if (auto *label = qobject_cast<QLabel *>(object))
                label->setText(text);
        }
    }
}

} // namespace orbika::ui
