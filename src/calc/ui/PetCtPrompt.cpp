#include "PetCtPrompt.h"

#include "base/ui/Captions.h"
#include "base/ui/InterfaceLanguage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbika::ui {

PetCtPrompt::PetCtPrompt(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_yes(new QPushButton(this))
    , m_no(new QPushButton(this))
{
    setObjectName(QStringLiteral("TForm2"));
    setModal(true);
    setFixedSize(373, 127);

    auto *first = new QLabel(this);
    first->setObjectName(QStringLiteral("Label1"));
    auto *second = new QLabel(this);
    second->setObjectName(QStringLiteral("Label2"));
    QFont bold = first->font();
    bold.setBold(true);
    first->setFont(bold);
    first->setWordWrap(true);

    m_yes->setObjectName(QStringLiteral("Button1"));
    m_no->setObjectName(QStringLiteral("Button2"));
    // Enter answers with the focused button, "No, cancel" unless another has the focus.
    m_yes->setAutoDefault(true);
    m_no->setDefault(true);
    m_no->setFocus();
    connect(m_yes, &QPushButton::clicked, this, [this] { done(Proceed); });
    connect(m_no, &QPushButton::clicked, this, [this] { done(Cancel); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addStretch();
    layout->addLayout(buttons);

    applyCaptions(this, petPromptCaptions(), FallbackLanguage);
}

bool PetCtPrompt::ask()
{
    m_no->setFocus();
    return exec() != Cancel;
}

void PetCtPrompt::applyLanguage(Language language)
{
    applyCaptions(this, petPromptCaptions(), language);
}

void PetCtPrompt::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        if (const std::optional<Language> language = interfaceLanguage())
            applyLanguage(*language);
    }
}

} // namespace orbika::ui
