#include "Captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QByteArray>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTranslator>
#include <QWidget>

#include <utility>

namespace orbika::ui {

namespace {

// What the main window's controls read as it was designed, before any language is applied, where that differs from
// the Italian caption. Not a language of its own: the moment between the window's making and its first activation.
constexpr std::pair<const char *, const char *> designCaptions[] = {
    {"cap.main.Label2", "Nuovo reperto"},   {"cap.main.Risorse1", "Risorse"},
    {"cap.main.t2", "Percorso stadiativo"}, {"cap.main.Label9", "Stadio Patologico"},
    {"cap.main.SpeedButton13", "Squamoso"}, {"cap.main.Label8", "Risultati dei tests riferiti al mediastino"},
};

QString designCaption(const QByteArray &id)
{
    for (const auto &[caption, text] : designCaptions) {
        if (id == caption)
            return QString::fromUtf8(text);
    }
    return textCatalog(FallbackLanguage).translate(nullptr, id.constData());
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

// Visits the objects under `object` that are part of its window rather than of another window it owns; its menus
// are part of it.
template <typename Visit> void visitOwnObjects(const QObject *object, const Visit &visit)
{
    for (QObject *child : object->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (widget && widget->isWindow() && !qobject_cast<const QMenu *>(widget))
            continue;
        visit(child);
        visitOwnObjects(child, visit);
    }
}

void setCaption(QObject *object, const QString &text)
{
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

} // namespace

CaptionSet mainWindowCaptions()
{
    return {"main"};
}

CaptionSet settingsWindowCaptions()
{
    return {"settings"};
}

CaptionSet petPromptCaptions()
{
    return {"petct"};
}

void applyCaptions(QWidget *root, CaptionSet captions, std::optional<Language> language)
{
    const QByteArray prefix = QByteArrayLiteral("cap.") + captions.window + '.';
    const auto caption = [&prefix, language](QStringView control) {
        const QByteArray id = prefix + control.toLatin1();
        return language ? textCatalog(*language).translate(nullptr, id.constData()) : designCaption(id);
    };
    if (const QString title = caption(u"window"); !title.isNull())
        root->setWindowTitle(title);
    visitOwnObjects(root, [&caption](QObject *object) {
        if (object->objectName().isEmpty())
            return;
        if (const QString text = caption(object->objectName()); !text.isNull())
            setCaption(object, text);
    });
}

} // namespace orbika::ui
