#include "Captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace orbika::ui {

namespace {

// Whether `object` is part of `root` itself rather than of another window that `root` happens to own (the
// windows share control names such as Label1).
bool belongsTo(const QObject *object, const QObject *root)
{
    for (const QObject *p = object; p; p = p->parent()) {
        if (p == root)
            return true;
        const auto *widget = qobject_cast<const QWidget *>(p);
        if (widget && widget->isWindow() && !qobject_cast<const QMenu *>(widget))
            return false;
    }
    return false;
}

// An option button keeps its design size in both languages. A chosen option is drawn bold: a caption too wide for
// the button in bold ("Squamocel.") is drawn a pixel size smaller, as many times as it takes to show whole.
void fitOptionCaption(QAbstractButton *button)
{
    if (button->property("role").toString() != QLatin1String("option"))
        return;
    button->setStyleSheet(QString());
    button->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(button);
    // A pixel to spare at either side, for the edges of the glyphs that antialiasing spreads.
    const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width() - 2;
    QFont bold = button->font();
    bold.setBold(true);
    const int designSize = QFontInfo(bold).pixelSize();
    int size = designSize;
    while (size > 8 && QFontMetrics(bold).horizontalAdvance(button->text()) > room)
        bold.setPixelSize(--size);
    if (size != designSize)
        button->setStyleSheet(QStringLiteral("font-size: %1px;").arg(size));
}

} // namespace

void applyCaptions(QWidget *root, std::span<const Caption> captions, std::optional<Language> language)
{
    for (const Caption &caption : captions) {
        const QString text = language ? caption.text(*language) : caption.designText();
        const QString name = QString::fromLatin1(caption.control);
        if (name == QLatin1String("window")) {
            root->setWindowTitle(text);
            continue;
        }
        QList<QObject *> matches = root->findChildren<QObject *>(name);
        matches.removeIf([root](const QObject *object) { return !belongsTo(object, root); });
        Q_ASSERT_X(!matches.isEmpty(), "applyCaptions", caption.control);
        for (QObject *object : matches) {
            if (auto *menu = qobject_cast<QMenu *>(object)) {
                menu->setTitle(text);
            } else if (auto *action = qobject_cast<QAction *>(object)) {
                action->setText(text);
            } else if (auto *button = qobject_cast<QAbstractButton *>(object)) {
                button->setText(text);
                fitOptionCaption(button);
            } else if (auto *label = qobject_cast<QLabel *>(object)) {
                label->setText(text);
            }
        }
    }
}

} // namespace orbika::ui
