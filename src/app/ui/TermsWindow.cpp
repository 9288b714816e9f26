#include "TermsWindow.h"

#include "app/ui/Artwork.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbika::ui {

namespace {

const char termsText[] =
    "Licenza d'uso di Orbika\n"
    "\n"
    "1. Orbika è uno strumento di ricerca. Stima la probabilità di interessamento dei linfonodi mediastinici a "
    "partire dai dati inseriti dall'utente, con regole e rapporti di verosimiglianza tratti dalla letteratura. "
    "Non è un dispositivo medico e non sostituisce il giudizio clinico.\n"
    "\n"
    "2. Le stime non devono essere usate come unico fondamento di decisioni diagnostiche o terapeutiche. "
    "L'utente resta il solo responsabile dell'uso che ne fa.\n"
    "\n"
    "3. I reperti raccolti con Orbika non devono contenere dati che identifichino il paziente. L'utente si "
    "impegna a usare identificativi anonimi e a trattare i dati secondo le norme sulla protezione dei dati "
    "personali in vigore.\n"
    "\n"
    "4. I database inviati al server del progetto sono usati solo per gli scopi di ricerca del progetto.\n"
    "\n"
    "5. Il programma è fornito \"così com'è\", senza garanzie di alcun tipo. Gli autori non rispondono di danni "
    "derivanti dal suo uso.\n"
    "\n"
    "Chi non accetta queste condizioni non può usare il programma.\n";

} // namespace

TermsWindow::TermsWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Tform_licenza"));
    setWindowTitle(QStringLiteral("Licenza d'uso"));
    setModal(true);
    setFixedSize(637, 455);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setPixmap(orbikaLogo({64, 64}));
    logo->setAccessibleName(QStringLiteral("Orbika logo"));
    auto *name = new QLabel(QStringLiteral("ORBIKA"), this);
    name->setObjectName(QStringLiteral("lbl_name"));
    name->setProperty("role", QStringLiteral("logoName"));
    auto *version = new QLabel(QStringLiteral("v1.66"), this);
    version->setObjectName(QStringLiteral("lbl_ver"));
    version->setProperty("role", QStringLiteral("version"));

    auto *terms = new QPlainTextEdit(this);
    terms->setObjectName(QStringLiteral("Memo1"));
    terms->setReadOnly(true);
    terms->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard); // a caret to read by
    terms->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    terms->setPlainText(QString::fromUtf8(termsText));
    terms->setAccessibleName(QStringLiteral("Licenza d'uso"));

    auto *credit1 = new QLabel(QStringLiteral("Sviluppo a cura di"), this);
    credit1->setObjectName(QStringLiteral("Label1"));
    auto *credit2 = new QLabel(QStringLiteral("Orbika Project"), this);
    credit2->setObjectName(QStringLiteral("Label2"));
    for (QLabel *credit : {credit1, credit2})
        credit->setProperty("role", QStringLiteral("credit"));

    auto *decline = new QPushButton(QStringLiteral("Non accetto"), this);
    decline->setObjectName(QStringLiteral("Button2"));
    // Enter on a focused "Non accetto" declines; elsewhere it is "Accetto".
    decline->setAutoDefault(true);
    auto *accept = new QPushButton(QStringLiteral("Accetto"), this);
    accept->setObjectName(QStringLiteral("Button1"));
    accept->setDefault(true);
    QFont bold = accept->font();
    bold.setBold(true);
    accept->setFont(bold);
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(decline, &QPushButton::clicked, this, &TermsWindow::decline);

    auto *top = new QHBoxLayout;
    top->addWidget(logo);
    top->addWidget(name);
    top->addWidget(version, 0, Qt::AlignBottom);
    top->addStretch();
    auto *credits = new QVBoxLayout;
    credits->addWidget(credit1);
    credits->addWidget(credit2);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(credits);
    bottom->addStretch();
    bottom->addWidget(decline);
    bottom->addWidget(accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(terms, 1);
    layout->addLayout(bottom);
}

void TermsWindow::decline()
{
    if (m_endGuard && !m_endGuard())
        return;
    done(QDialog::Rejected);
    QCoreApplication::exit(0);
}

} // namespace orbika::ui
