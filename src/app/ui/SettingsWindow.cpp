#include "SettingsWindow.h"

#include "app/FileAssociation.h"
#include "app/ProxyPasswordProtection.h"
#include "base/ui/Captions.h"
#include "base/ui/InterfaceLanguage.h"
#include "base/ui/Dialogs.h"
#include "app/ui/Messages.h"
#include "calc/Estimate.h"
#include "calc/NumberFormat.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProxyStyle>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orbika::ui {

namespace {

struct AccuracyRow
{
    const char *caption;
    const char *sensitivity;
    const char *specificity;
    const char *positive;
    const char *negative;
    const char *inverted;
};

constexpr AccuracyRow rows[] = {
    {"TC", "se_se_tc", "se_sp_tc", "l_tc_p", "l_tc_m", "l_tc_inv"},
    {"TBNA", "se_se_tbna", "se_sp_tbna", "l_tbna_p", "l_tbna_m", "l_tbna_inv"},
    {"EBUS/EUS", "se_se_ebus", "se_sp_ebus", "l_ebus_p", "l_ebus_m", "l_ebus_inv"},
    {"PET (LN <1cm)", "se_se_pet1", "se_sp_pet1", "l_pet1_p", "l_pet1_m", "l_pet1_inv"},
    {"PET (LN \u22651cm)", "se_se_pet2", "se_sp_pet2", "l_pet2_p", "l_pet2_m", "l_pet2_inv"},
};

QSpinBox *spinBox(QWidget *parent, const char *name, int maximum, int digits)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(1, maximum);
    box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    box->setKeyboardTracking(true);
    box->findChild<QLineEdit *>()->setMaxLength(digits);
    return box;
}

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A password field that shows "*" for each character. A style sheet rule cannot do it: the field reads the character
// once, when it is created, before its echo mode makes a rule for password fields apply.
class AsteriskPasswordStyle : public QProxyStyle
{
public:
    // Over the program's own style, Fusion: the field looks like every other field.
    AsteriskPasswordStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

TestAccuracy *accuracyAt(TestAccuracies &a, int row)
{
    TestAccuracy *all[] = {&a.ct, &a.tbna, &a.ebus, &a.petSmall, &a.petLarge};
    return all[row];
}

} // namespace

SettingsWindow::SettingsWindow(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("TForm3"));
    setModal(true);

    // Likelihood ratios
    auto *ratios = new QWidget;
    ratios->setObjectName(QStringLiteral("TabSheet1"));
    auto *grid = new QGridLayout(ratios);
    QLabel *heading = label(ratios, "Label10", QString());
    heading->setProperty("role", QStringLiteral("column"));
    grid->addWidget(heading, 0, 0, 1, 5);
    grid->addWidget(label(ratios, "Label1", QString()), 1, 1);
    grid->addWidget(label(ratios, "Label2", QString()), 1, 2);
    grid->addWidget(label(ratios, "Label3", QStringLiteral("LR+")), 1, 3);
    grid->addWidget(label(ratios, "Label4", QStringLiteral("LR-")), 1, 4);
    for (int r = 0; r < 5; ++r) {
        const AccuracyRow &row = rows[r];
        QLabel *caption = label(ratios, nullptr, QString::fromUtf8(row.caption));
        caption->setProperty("role", QStringLiteral("group"));
        grid->addWidget(caption, r + 2, 0);
        for (int c = 0; c < 2; ++c) {
            QSpinBox *box = spinBox(ratios, c == 0 ? row.sensitivity : row.specificity, 99, 2);
            m_accuracy[2 * r + c] = box;
            grid->addWidget(box, r + 2, 1 + c);
            connect(box, &QSpinBox::valueChanged, this, &SettingsWindow::refreshLikelihoodRatios);
            QLabel *ratio = label(ratios, c == 0 ? row.positive : row.negative, QStringLiteral("..."));
            m_ratio[2 * r + c] = ratio;
            grid->addWidget(ratio, r + 2, 3 + c);
        }
        // Empty until the pair turns the test upside down; the width is kept so that nothing moves then.
        QLabel *mark = label(ratios, row.inverted, QString());
        mark->setProperty("role", QStringLiteral("warningMark"));
        mark->setFixedWidth(20);
        m_inverted[r] = mark;
        grid->addWidget(mark, r + 2, 5);
    }
    m_invertedNote = label(ratios, "lbl_inverted", QString());
    m_invertedNote->setWordWrap(true);
    m_invertedNote->setProperty("role", QStringLiteral("warning"));
    m_invertedNote->hide();
    grid->addWidget(m_invertedNote, 7, 0, 1, 6);
    QLabel *warning = label(ratios, "Label7", QString());
    warning->setWordWrap(true);
    warning->setProperty("role", QStringLiteral("note"));
    grid->addWidget(warning, 8, 0, 1, 6);
    m_activate = new QCheckBox(ratios);
    m_activate->setObjectName(QStringLiteral("CheckBox1"));
    grid->addWidget(m_activate, 9, 0, 1, 2);
    m_reset = new QPushButton(ratios);
    m_reset->setObjectName(QStringLiteral("Button3"));
    m_reset->setEnabled(false);
    grid->addWidget(m_reset, 9, 2, 1, 4);
    // Once enabled, the reset button stays so for the run.
    connect(m_activate, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_reset->setEnabled(true);
    });
    connect(m_reset, &QPushButton::clicked, this, &SettingsWindow::resetLocalSettings);
    grid->setRowStretch(10, 1);
    m_tabs->addTab(ratios, QStringLiteral("Likelihood ratios"));

    // Proxy
    auto *proxy = new QWidget;
    proxy->setObjectName(QStringLiteral("TabSheet2"));
    auto *form = new QGridLayout(proxy);
    QLabel *proxyHeading = label(proxy, "Label11", QStringLiteral("Proxy"));
    proxyHeading->setProperty("role", QStringLiteral("column"));
    form->addWidget(proxyHeading, 0, 0, 1, 2);
    QLabel *note = label(proxy, "Label12", QStringLiteral("FTP over HTTP/1.1"));
    note->setProperty("role", QStringLiteral("note"));
    form->addWidget(note, 1, 0, 1, 2);
    m_proxy = new QCheckBox(QStringLiteral("Enable Proxy"), proxy);
    m_proxy->setObjectName(QStringLiteral("proxyCB"));
    form->addWidget(m_proxy, 2, 0, 1, 2);
    m_host = new QLineEdit(proxy);
    m_host->setObjectName(QStringLiteral("ed_p_host"));
    m_port = spinBox(proxy, "se_port", 9999, 4);
    m_port->setValue(21);
    m_user = new QLineEdit(proxy);
    m_user->setObjectName(QStringLiteral("ed_p_user"));
    m_password = new QLineEdit(proxy);
    m_password->setObjectName(QStringLiteral("ed_p_pwd"));
    m_password->setEchoMode(QLineEdit::Password);
    // Owned by the window, whose tabs (and the field with them) go first.
    auto *asterisks = new AsteriskPasswordStyle;
    asterisks->setParent(this);
    m_password->setStyle(asterisks);
    int row = 3;
    for (auto [caption, field] :
         {std::pair{"Host", static_cast<QWidget *>(m_host)}, std::pair{"Port", static_cast<QWidget *>(m_port)},
          std::pair{"Username", static_cast<QWidget *>(m_user)},
          std::pair{"Password", static_cast<QWidget *>(m_password)}}) {
        QLabel *l = label(proxy, nullptr, QString::fromLatin1(caption));
        l->setBuddy(field);
        form->addWidget(l, row, 0);
        form->addWidget(field, row, 1);
        ++row;
    }
    form->setRowStretch(row, 1);
    m_tabs->addTab(proxy, QStringLiteral("Proxy"));

    // Admin
    auto *admin = new QWidget;
    admin->setObjectName(QStringLiteral("TabSheet3"));
    auto *tools = new QVBoxLayout(admin);
    QLabel *adminHeading = label(admin, "Label13", QStringLiteral("Admin Tools"));
    adminHeading->setProperty("role", QStringLiteral("column"));
    tools->addWidget(adminHeading);
    const QIcon shield = style()->standardIcon(QStyle::SP_VistaShield);
    auto *claim = new QPushButton(shield, QStringLiteral("   Claim <.eod> file extension via RegEdit"), admin);
    claim->setObjectName(QStringLiteral("Button4"));
    connect(claim, &QPushButton::clicked, this, &SettingsWindow::claimFileExtension);
    auto *terminate = new QPushButton(shield, QStringLiteral("   Reset settings and terminate program"), admin);
    terminate->setObjectName(QStringLiteral("Button5"));
    connect(terminate, &QPushButton::clicked, this, &SettingsWindow::resetAndTerminate);
    tools->addWidget(claim);
    tools->addWidget(terminate);
    tools->addStretch();
    m_tabs->addTab(admin, QStringLiteral("Admin"));

    auto *save = new QPushButton(this);
    save->setObjectName(QStringLiteral("Button2"));
    connect(save, &QPushButton::clicked, this, &SettingsWindow::saveLocalSettings);
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("Button1"));
    connect(close, &QPushButton::clicked, this, [this] { closeWith(QDialog::Rejected); });

    // Enter presses the focused button; elsewhere the default "Reset local settings", once it is enabled.
    for (QPushButton *button : {claim, terminate, save, close})
        button->setAutoDefault(true);
    // Only now is the button inside the dialog, which must know it as its default.
    m_reset->setDefault(true);
    // Ctrl+Tab turns the pages (QTabWidget's own); Ctrl+PgDown and Ctrl+PgUp as well.
    for (auto [key, step] : {std::pair{Qt::Key_PageDown, 1}, std::pair{Qt::Key_PageUp, -1}}) {
        auto *turn = new QShortcut(QKeySequence(Qt::CTRL | key), m_tabs);
        turn->setContext(Qt::WidgetWithChildrenShortcut);
        connect(turn, &QShortcut::activated, this, [this, step = step] {
            m_tabs->setCurrentIndex((m_tabs->currentIndex() + step + m_tabs->count()) % m_tabs->count());
        });
    }
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->widget(i)->setAccessibleName(m_tabs->tabText(i));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    setFixedSize(520, 430);

    // Every change goes back at once: the estimate and the transfers use the values as they stand, saved or not.
    auto handBack = [this] { emit settingsEdited(settings()); };
    for (QSpinBox *box : m_accuracy)
        connect(box, &QSpinBox::valueChanged, this, handBack);
    connect(m_proxy, &QCheckBox::toggled, this, handBack);
    connect(m_port, &QSpinBox::valueChanged, this, handBack);
    for (QLineEdit *line : {m_host, m_user, m_password})
        connect(line, &QLineEdit::textChanged, this, handBack);

    setSettings(LocalSettings{});
    applyLanguage(FallbackLanguage);
    m_accuracy[0]->setFocus();
}

LocalSettings SettingsWindow::settings() const
{
    LocalSettings s;
    s.accuracies = accuracies();
    s.proxy.enabled = m_proxy->isChecked();
    s.proxy.host = m_host->text();
    s.proxy.port = m_port->value();
    s.proxy.user = m_user->text();
    s.proxy.password = m_password->text();
    return s;
}

void SettingsWindow::setSettings(const LocalSettings &s)
{
    TestAccuracies a = s.accuracies;
    for (int r = 0; r < 5; ++r) {
        const TestAccuracy *accuracy = accuracyAt(a, r);
        m_accuracy[2 * r]->setValue(accuracy->sensitivity);
        m_accuracy[2 * r + 1]->setValue(accuracy->specificity);
    }
    m_proxy->setChecked(s.proxy.enabled);
    m_host->setText(s.proxy.host);
    m_port->setValue(s.proxy.port);
    m_user->setText(s.proxy.user);
    m_password->setText(s.proxy.password);
    emit settingsEdited(settings()); // as the controls took them, in their ranges
}

TestAccuracies SettingsWindow::accuracies() const
{
    TestAccuracies a;
    for (int r = 0; r < 5; ++r) {
        TestAccuracy *accuracy = accuracyAt(a, r);
        accuracy->sensitivity = m_accuracy[2 * r]->value();
        accuracy->specificity = m_accuracy[2 * r + 1]->value();
    }
    return a;
}

bool SettingsWindow::proxyEnabled() const
{
    return m_proxy->isChecked();
}

void SettingsWindow::applyLanguage(Language language)
{
    m_language = language;
    applyCaptions(this, settingsWindowCaptions(), language);
    // Each accuracy box is named by its row and column captions ("TBNA Specificity").
    const QString columns[] = {findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                               findChild<QLabel *>(QStringLiteral("Label2"))->text()};
    for (int i = 0; i < 10; ++i)
        m_accuracy[i]->setAccessibleName(
            QStringLiteral("%1 %2").arg(QString::fromUtf8(rows[i / 2].caption), columns[i % 2]));
    markInvertedTests();
}

bool SettingsWindow::isInverted(int row) const
{
    return m_accuracy[2 * row]->value() + m_accuracy[2 * row + 1]->value() <= 100;
}

QStringList SettingsWindow::invertedTests() const
{
    QStringList tests;
    for (int r = 0; r < 5; ++r) {
        if (isInverted(r))
            tests << QString::fromUtf8(rows[r].caption);
    }
    return tests;
}

// Saving stays allowed: a clinic may mean such values, but it should not keep them without knowing what they do.
void SettingsWindow::markInvertedTests()
{
    const QString reason = UiTexts::text(m_language, QT_TRID_NOOP("txt_accuracy_inverted"));
    for (int r = 0; r < 5; ++r) {
        const QString caption = QString::fromUtf8(rows[r].caption);
        const bool inverted = isInverted(r);
        const QString why = inverted ? reason.arg(caption) : QString();
        for (QSpinBox *box : {m_accuracy[2 * r], m_accuracy[2 * r + 1]}) {
            if (box->property("inverted").toBool() != inverted) {
                box->setProperty("inverted", inverted); // the style sheet gives the box another background
                box->style()->unpolish(box);
                box->style()->polish(box);
            }
            box->setToolTip(why);
            box->setAccessibleDescription(why);
        }
        QLabel *mark = m_inverted[r];
        mark->setText(inverted ? QStringLiteral("\u26a0") : QString());
        mark->setToolTip(why);
        mark->setAccessibleName(why);
    }
    const QStringList tests = invertedTests();
    m_invertedNote->setText(
        tests.isEmpty() ? QString() : QStringLiteral("\u26a0 %1").arg(reason.arg(tests.join(QStringLiteral(", ")))));
    m_invertedNote->setVisible(!tests.isEmpty());
}

void SettingsWindow::refreshLikelihoodRatios()
{
    const QString decimalPoint = QLocale().decimalPoint();
    const QChar point = decimalPoint.isEmpty() ? u'.' : decimalPoint.at(0);
    for (int r = 0; r < 5; ++r) {
        const int se = m_accuracy[2 * r]->value();
        const int sp = m_accuracy[2 * r + 1]->value();
        m_ratio[2 * r]->setText(formatGeneral(likelihoodRatioPositive(se, sp, 3), point));
        m_ratio[2 * r + 1]->setText(formatGeneral(likelihoodRatioNegative(se, sp, 3), point));
    }
    markInvertedTests();
}

bool SettingsWindow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        refreshLikelihoodRatios();
    return QDialog::event(e);
}

void SettingsWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        if (const std::optional<Language> language = interfaceLanguage())
            applyLanguage(*language);
    }
}

void SettingsWindow::saveLocalSettings()
{
    const ProxyPasswordProtection protection(m_keyFolder.isEmpty() ? ProxyPasswordProtection::defaultKeyFolder()
                                                                   : m_keyFolder);
    const SettingsWriteResult written = writeLocalSettings(m_path, settings(), &protection);
    if (!written.ok()) {
        Dialogs::error(this, settingsWriteMessage(m_language, m_path, written));
        closeWith(QDialog::Accepted);
        return;
    }
    if (m_status)
        m_status(QStringLiteral("Settaggi locali salvati."));
    closeWith(QDialog::Rejected);
}

void SettingsWindow::reject()
{
    closeWith(QDialog::Rejected);
}

void SettingsWindow::closeWith(int result)
{
    if (m_proxy->isChecked() && m_status && m_proxyText)
        m_status(m_proxyText());
    done(result);
}

void SettingsWindow::resetLocalSettings()
{
    if (QFile::exists(m_path)) {
        if (!mayEndProgram())
            return;
        QFile::remove(m_path);
        Dialogs::inform(this, QStringLiteral("File impostazioni locali eliminato. Il programma verrà chiuso."));
        endProgram();
        return;
    }
    Dialogs::inform(this, QStringLiteral("File impostazioni locali non presente."));
}

void SettingsWindow::resetAndTerminate()
{
    if (!mayEndProgram())
        return;
    if (QFile::exists(m_path))
        QFile::remove(m_path);
    endProgram();
}

void SettingsWindow::claimFileExtension()
{
    orbika::claimFileExtension(QCoreApplication::applicationFilePath());
}

void SettingsWindow::endProgram()
{
    // No close questions; the windows' own clean-up still runs when main() unwinds.
    done(QDialog::Rejected);
    QCoreApplication::exit(0);
}

} // namespace orbika::ui
