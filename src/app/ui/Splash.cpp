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
    , m_password(new QPushButton(QStringLiteral("Password"), this))
    , m_note(new QLabel(this))
    , m_tagline(new QLabel(this))
{
    setObjectName(QStringLiteral("Tsplash"));
    setWindowTitle(QString());
    setAccessibleName(QStringLiteral("ORBIKA"));
    setFixedSize(513, 309);

    auto *strip = new QLabel(this);
    strip->setObjectName(QStringLiteral("Image2"));
    strip->setGeometry(QRect(QPoint(0, 0), SplashStripSize));
    strip->setPixmap(splashStrip(SplashStripSize));
    strip->setAccessibleName(QStringLiteral("Orbika"));

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(QRect(QPoint(110, 110), SplashLogoSize));
    logo->setPixmap(orbikaLogo(SplashLogoSize));
    logo->setAccessibleName(QStringLiteral("Orbika logo"));
    auto *name = new QLabel(QStringLiteral("ORBIKA"), this);
    name->setObjectName(QStringLiteral("lbl_name"));
    name->setProperty("role", QStringLiteral("logoName"));
    name->setGeometry(206, 112, 280, 46);
    m_tagline->setObjectName(QStringLiteral("lbl_tagline"));
    m_tagline->setProperty("role", QStringLiteral("logoTagline"));
    m_tagline->setGeometry(208, 160, 290, 20);

    auto *prompt = new QLabel(QStringLiteral("Please choose a language:"), this);
    prompt->setObjectName(QStringLiteral("Label1"));
    prompt->setProperty("role", QStringLiteral("hint"));
    prompt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    prompt->setGeometry(150, 14, 230, 24);
    prompt->setBuddy(m_language);

    m_language->setObjectName(QStringLiteral("cb_lang"));
    m_language->addItems({QStringLiteral("Italiano"), QStringLiteral("English")});
    m_language->setCurrentIndex(0);
    m_language->setGeometry(388, 12, 110, 28);

    m_note->setObjectName(QStringLiteral("lbl_note"));
    m_note->setProperty("role", QStringLiteral("hint"));
    m_note->setTextFormat(Qt::PlainText); // a file name may hold "<"
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_note->setGeometry(80, 212, 420, 44);
    m_note->hide();

    m_password->setObjectName(QStringLiteral("Button2"));
    // Enter on a focused "Password" signs in; elsewhere it is "Ok".
    m_password->setAutoDefault(true);
    m_password->setGeometry(300, 264, 96, 30);
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    ok->setGeometry(404, 264, 96, 30);

    connect(ok, &QPushButton::clicked, this, &Splash::guestRequested);
    connect(m_password, &QPushButton::clicked, this, &Splash::signInRequested);
    connect(m_language, &QComboBox::currentIndexChanged, this, &Splash::showTexts);
    showTexts();
}

void Splash::showTexts()
{
    m_tagline->setText(UiTexts::text(language(), "txt_splash_tagline"));
    if (!m_password->isEnabled())
        m_password->setToolTip(UiTexts::text(language(), "txt_sign_in_unavailable"));
}

Language Splash::language() const
{
    return m_language->currentIndex() == 0 ? Language::Italian : Language::English;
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
