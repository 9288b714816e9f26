#include "Splash.h"

#include "app/ui/Artwork.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace orbika::ui {

Splash::Splash(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_language(new QComboBox(this))
    , m_password(new QPushButton(this))
    , m_note(new QLabel(this))
    , m_tagline(new QLabel(this))
{
    // Built in two passes. First the widgets, their places and their looks; then their texts, pictures and
    // accessible names. The first text, like a default button or a list, asks Qt's accessibility for the session
    // bus, which the start-up looks up on another thread meanwhile (StartupPreload): the first pass runs while it
    // does.
    setObjectName(QStringLiteral("Tsplash"));
    setWindowTitle(QString());
    setFixedSize(513, 309);

    auto *strip = new QLabel(this);
    strip->setObjectName(QStringLiteral("Image2"));
    strip->setGeometry(QRect(QPoint(0, 0), SplashStripSize));

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(QRect(QPoint(110, 110), SplashLogoSize));
    auto *name = new QLabel(this);
    name->setObjectName(QStringLiteral("lbl_name"));
    name->setProperty("role", QStringLiteral("logoName"));
    name->setGeometry(206, 112, 280, 46);
    m_tagline->setObjectName(QStringLiteral("lbl_tagline"));
    m_tagline->setProperty("role", QStringLiteral("logoTagline"));
    m_tagline->setGeometry(208, 160, 290, 20);

    auto *prompt = new QLabel(this);
    prompt->setObjectName(QStringLiteral("Label1"));
    prompt->setProperty("role", QStringLiteral("hint"));
    prompt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    prompt->setGeometry(150, 14, 230, 24);
    prompt->setBuddy(m_language);

    m_language->setObjectName(QStringLiteral("cb_lang"));
    m_language->setGeometry(388, 12, 110, 28);

    m_note->setObjectName(QStringLiteral("lbl_note"));
    m_note->setProperty("role", QStringLiteral("hint"));
    m_note->setTextFormat(Qt::PlainText); // a file name may hold "<"
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_note->setGeometry(80, 212, 420, 44);
    m_note->hide();

    m_password->setObjectName(QStringLiteral("Button2"));
    m_password->setGeometry(300, 264, 96, 30);
    auto *ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(404, 264, 96, 30);
    // Polished with the style sheet; the language box last, since polishing it makes its list, which asks for
    // accessibility.
    const std::initializer_list<QWidget *> firstPolished = {strip,  logo,   name,       m_tagline,
                                                            prompt, m_note, m_password, ok};
    for (QWidget *widget : firstPolished)
        widget->ensurePolished();
    ensurePolished();

    strip->setPixmap(splashStrip(SplashStripSize));
    logo->setPixmap(orbikaLogo(SplashLogoSize));
    setAccessibleName(QStringLiteral("ORBIKA"));
    strip->setAccessibleName(QStringLiteral("Orbika"));
    logo->setAccessibleName(QStringLiteral("Orbika logo"));
    name->setText(QStringLiteral("ORBIKA"));
    prompt->setText(QStringLiteral("Please choose a language:"));
    for (const Language language : allLanguages())
        m_language->addItem(languageCaption(language));
    m_language->setCurrentIndex(0);
    m_password->setText(QStringLiteral("Password"));
    // Enter on a focused "Password" signs in; elsewhere it is "Ok".
    m_password->setAutoDefault(true);
    ok->setDefault(true);
    ok->setText(QStringLiteral("Ok"));

    connect(ok, &QPushButton::clicked, this, &Splash::guestRequested);
    connect(m_password, &QPushButton::clicked, this, &Splash::signInRequested);
    connect(m_language, &QComboBox::currentIndexChanged, this, &Splash::showTexts);
    showTexts();
}

void Splash::showTexts()
{
    m_tagline->setText(UiTexts::text(language(), QT_TRID_NOOP("txt_splash_tagline")));
    if (!m_password->isEnabled())
        m_password->setToolTip(UiTexts::text(language(), QT_TRID_NOOP("txt_sign_in_unavailable")));
}

Language Splash::language() const
{
    const int row = m_language->currentIndex();
    return row >= 0 ? Language(static_cast<std::size_t>(row)) : Language::English;
}

void Splash::setSignInAvailable(bool available)
{
    m_password->setEnabled(available);
    m_password->setToolTip(QString());
    showTexts();
}

void Splash::setNote(const QString &text, const QString &toolTip)
{
    m_note->setText(text);
    m_note->setToolTip(toolTip);
    m_note->setVisible(!text.isEmpty());
}

QString Splash::note() const
{
    return m_note->text();
}

void Splash::closeEvent(QCloseEvent *event)
{
    event->accept();
    QCoreApplication::quit();
}

void Splash::keyPressEvent(QKeyEvent *event)
{
    // Escape would only hide the window and leave the program running unseen.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orbika::ui
