#include "StagingPanel.h"

#include "base/ui/AnchoredCanvas.h"
#include "base/ui/Pictures.h"
#include "calc/CalculatorState.h"
#include "calc/ResultDisplay.h"
#include "calc/StageGroup.h"
#include "calc/ui/CalculationLogWindow.h"
#include "calc/ui/PetCtPrompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace orbika::ui {

namespace {

using Anchor = AnchoredCanvas::Anchor;
using TnmPart = CalculatorState::TnmPart;

// Tab reaches an option group at its selected option, as it does a group of radio buttons; the arrow keys move
// within the group and select as they go (QAbstractButton does that for the buttons of an exclusive group).
void makeTabStop(QAbstractButton *selected)
{
    for (QAbstractButton *button : selected->group()->buttons())
        button->setFocusPolicy(button == selected ? Qt::StrongFocus : Qt::ClickFocus);
}

void showTnmItem(QComboBox *list, const QString &item)
{
    if (list->currentText() != item)
        list->setCurrentIndex(item.isEmpty() ? -1 : list->findText(item, Qt::MatchExactly));
}

QChar decimalPoint()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? u'.' : point.at(0);
}

} // namespace

StagingPanel::StagingPanel(CalculatorState &state, AnchoredCanvas *canvas, QWidget *window)
    : QObject(window)
    , m_state(state)
    , m_canvas(canvas)
    , m_window(window)
{
    connect(&m_state, &CalculatorState::inputsChanged, this, &StagingPanel::showInputs);
    connect(&m_state, &CalculatorState::computed, this, &StagingPanel::showComputed);
}

QAbstractButton *StagingPanel::addOption(QWidget *parent, Group group, const char *name, const char *caption, int code,
                                         QRect geometry)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setProperty("role", QStringLiteral("option"));
    if (parent == m_canvas)
        m_canvas->place(button, geometry);
    else
        button->setGeometry(geometry);
    QButtonGroup *&buttons = m_groups[static_cast<int>(group)];
    if (!buttons) {
        buttons = new QButtonGroup(this);
        buttons->setExclusive(true);
        connect(buttons, &QButtonGroup::idClicked, this, [this, group](int id) { optionClicked(group, id); });
        connect(buttons, &QButtonGroup::idToggled, this, [this, group](int id, bool on) {
            if (on)
                m_state.setOption(group, id);
        });
        connect(buttons, &QButtonGroup::buttonToggled, this, [](QAbstractButton *b, bool on) {
            if (on)
                makeTabStop(b);
        });
    }
    buttons->addButton(button, code);
    if (code == m_state.inputs().code(group))
        button->setChecked(true);
    else if (QAbstractButton *selected = buttons->checkedButton())
        makeTabStop(selected);
    return button;
}

void StagingPanel::buildHeader()
{
    QLabel *idLabel = addLabel(m_canvas, "Label3", QStringLiteral("ID"), {15, 48, 22, 22}, "heading");
    m_id = new QLineEdit(m_canvas);
    m_id->setObjectName(QStringLiteral("edit_id"));
    m_canvas->place(m_id, {40, 45, 220, 28});
    idLabel->setBuddy(m_id);
    m_id->setAccessibleName(QStringLiteral("ID"));
    connect(m_id, &QLineEdit::textChanged, this, [this](const QString &id) { m_state.setId(id); });

    addLabel(m_canvas, "Label5", QStringLiteral("TNM"), {290, 41, 40, 18}, "heading");
    QLabel *link = addLabel(m_canvas, "Label6", QStringLiteral("(IASLC clas.)"), {330, 41, 110, 18}, "link");
    link->setCursor(Qt::PointingHandCursor);
    addLabel(m_canvas, "Label9", QString(), {290, 61, 145, 18}, "note");

    const struct
    {
        const char *header;
        const char *name;
        const QStringList &items;
        int x;
        TnmPart part;
        QComboBox **target;
    } lists[] = {{"T", "cb_t", tnmTItems(), 445, TnmPart::T, &m_t},
                 {"N", "cb_n", tnmNItems(), 515, TnmPart::N, &m_n},
                 {"M", "cb_m", tnmMItems(), 585, TnmPart::M, &m_m}};
    for (const auto &list : lists) {
        auto *header = addLabel(m_canvas, (QByteArray("lbl_") + list.name).constData(),
                                QString::fromLatin1(list.header), {list.x, 38, 62, 16}, "heading");
        header->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        auto *combo = new QComboBox(m_canvas);
        combo->setObjectName(QString::fromLatin1(list.name));
        combo->addItems(list.items);
        combo->setAccessibleName(QStringLiteral("%1 (TNM)").arg(QLatin1String(list.header)));
        m_canvas->place(combo, {list.x, 56, 62, 26});
        header->setBuddy(combo);
        connect(combo, &QComboBox::currentTextChanged, this,
                [this, part = list.part](const QString &text) { m_state.setTnm(part, text); });
        *list.target = combo;
    }
    m_t->setMaxVisibleItems(15);

    m_tnmOk = addLabel(m_canvas, "tnmok", QString(), {655, 56, 26, 26});
    m_tnmOk->setPixmap(tnmCheckMark());
    m_tnmOk->setAccessibleName(QStringLiteral("TNM complete"));
    m_tnmOk->hide();

    // Under the lists: the header row ends at y = 96, and a guest's shorter window must not show a sliver of it.
    m_stage = addLabel(m_canvas, "lbl_stage", QString(), {445, 82, 310, 14}, "stage");
    m_stage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void StagingPanel::buildInitialData()
{
    addLabel(m_canvas, "t1", QString(), {15, 100, 340, 22}, "column");

    constexpr int labelX = 15;
    constexpr int buttonX = 140;
    constexpr int step = 75;
    const QSize button(73, 33);
    auto at = [&](int column, int y) { return QRect(QPoint(buttonX + column * step, y), button); };

    addLabel(m_canvas, "tt1", QString(), {labelX, 130, 122, 33}, "group");
    addOption(m_canvas, Group::Location, "SpeedButton3", "", code::Peripheral, at(0, 130));
    addOption(m_canvas, Group::Location, "SpeedButton4", "", code::Central, at(1, 130));

    addLabel(m_canvas, "tt2", QString(), {labelX, 168, 122, 33}, "group");
    addOption(m_canvas, Group::Size, "SpeedButton5", "≤1cm", code::SizeUpTo1, at(0, 168));
    addOption(m_canvas, Group::Size, "SpeedButton1", "1.1-2cm", code::Size1To2, at(1, 168));
    addOption(m_canvas, Group::Size, "SpeedButton2", "2.1-3cm", code::Size2To3, at(2, 168));
    addOption(m_canvas, Group::Size, "SpeedButton6", "3.1-7cm", code::Size3To7, at(0, 203));
    addOption(m_canvas, Group::Size, "SpeedButton27", ">7cm", code::SizeOver7, at(1, 203));

    addLabel(m_canvas, "tt3", QString(), {labelX, 240, 122, 18}, "group");
    addLabel(m_canvas, "tt4", QString(), {labelX, 257, 122, 16}, "note");
    addOption(m_canvas, Group::PleuralContact, "SpeedButton9", "", code::No, at(0, 241));
    addOption(m_canvas, Group::PleuralContact, "SpeedButton10", "", code::Yes, at(1, 241));

    addLabel(m_canvas, "tt5", QString(), {labelX, 279, 122, 33}, "group");
    addOption(m_canvas, Group::Histology, "SpeedButton11", "", code::HistologyUnknown, at(0, 279));
    addOption(m_canvas, Group::Histology, "SpeedButton12", "ADK", code::Adk, at(1, 279));
    addOption(m_canvas, Group::Histology, "SpeedButton13", "", code::Squamous, at(2, 279));

    addLabel(m_canvas, "tt6", QString(), {labelX, 317, 122, 33}, "group");
    addOption(m_canvas, Group::Cea, "SpeedButton7", "", code::CeaUnknown, at(0, 317));
    addOption(m_canvas, Group::Cea, "SpeedButton8", "CEA <5", code::CeaBelow5, at(1, 317));
    addOption(m_canvas, Group::Cea, "SpeedButton14", "CEA ≥5", code::CeaAtLeast5, at(2, 317));

    addLabel(m_canvas, "tt7", QString(), {labelX, 354, 124, 18}, "group");
    // In two lines where it is wider than the group's name above it ("almeno 1, ..."), still clear of the result band.
    QLabel *hilarNote = addLabel(m_canvas, "tt8", QString(), {labelX, 371, 124, 30}, "note");
    hilarNote->setWordWrap(true);
    hilarNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    addOption(m_canvas, Group::HilarNodes, "SpeedButton15", "", code::No, at(0, 355));
    addOption(m_canvas, Group::HilarNodes, "SpeedButton16", "", code::Yes, at(1, 355));
}

void StagingPanel::buildPathway()
{
    addLabel(m_canvas, "t2", QString(), {395, 100, 210, 22}, "column");
    m_verbose = new QCheckBox(QStringLiteral("Verboso"), m_canvas);
    m_verbose->setObjectName(QStringLiteral("cb_verboso"));
    m_canvas->place(m_verbose, {620, 100, 115, 22});
    m_verbose->hide();
    connect(m_verbose, &QCheckBox::clicked, this, [this] {
        m_logWindow->show();
        m_logWindow->raise();
    });

    m_pathwayBar = new QFrame(m_canvas);
    m_pathwayBar->setObjectName(QStringLiteral("Shape1"));
    m_canvas->place(m_pathwayBar, {398, 130, 48, PathwayBarHeight});
    m_pathwayFill = new QFrame(m_pathwayBar);
    m_pathwayFill->setObjectName(QStringLiteral("sh_arrow"));
    m_pathwayFill->setGeometry(0, 0, 48, 0);

    const QSize headSize(64, 34);
    m_greenHead = addLabel(m_canvas, "Image2", QString(), {390, 313, 64, 34});
    m_greenHead->setPixmap(pathwayHead(QColor(0, 200, 0), headSize));
    m_greenHead->setAccessibleName(QStringLiteral("Work-up complete"));
    m_greyHead = addLabel(m_canvas, "Image1", QString(), {390, 313, 64, 34});
    m_greyHead->setPixmap(pathwayHead(QColor(0xb4, 0xb8, 0xbe), headSize));
    m_greyHead->setAccessibleName(QStringLiteral("Work-up not complete"));
    // Under the head, in two lines, clear of the result rows and the mediastinoscopy panel.
    QLabel *done = addLabel(m_canvas, "tt9", QString(), {378, 349, 80, 32}, "pathway");
    done->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    done->setWordWrap(true);

    constexpr int labelX = 458;
    constexpr int buttonX = 555;
    const QSize button(60, 33);
    auto at = [&](int column, int y) { return QRect(QPoint(buttonX + column * 62, y), button); };
    const struct
    {
        Group group;
        const char *label;
        const char *caption;
        const char *buttons[3];
        int y;
    } rows[] = {
        {Group::CtResult, "Label16", "", {"sb_tc0", "sb_tc1", "sb_tc2"}, 130},
        {Group::PetResult, "Label17", "PET-CT", {"sb_pc0", "SpeedButton25", "SpeedButton24"}, 184},
        {Group::TbnaResult, "Label18", "TBNA", {"sb_tbna0", "SpeedButton18", "SpeedButton19"}, 226},
        {Group::EbusResult, "Label19", "EBUS/EUS-NA", {"sb_ebus0", "SpeedButton21", "SpeedButton22"}, 268},
    };
    static const char *const results[] = {"N/A", "pos", "neg"};
    for (const auto &row : rows) {
        addLabel(m_canvas, row.label, QString::fromLatin1(row.caption), {labelX, row.y, 95, 33}, "group");
        for (int c = 0; c < 3; ++c)
            addOption(m_canvas, row.group, row.buttons[c], results[c], c + 1, at(c, row.y));
    }
    addLabel(m_canvas, "tt11", QString(), {labelX, 163, 290, 16}, "note");
    QLabel *note = addLabel(m_canvas, "Label8", QString(), {labelX, 306, 277, 22}, "framed");
    note->setAlignment(Qt::AlignCenter);

    m_mediastinoscopyPanel = new QFrame(m_canvas);
    m_mediastinoscopyPanel->setObjectName(QStringLiteral("panel_med"));
    m_canvas->place(m_mediastinoscopyPanel, {labelX, 336, 282, 62}, Anchor::TopLeft);
    addLabel(m_mediastinoscopyPanel, "Label10", QString(), {4, 4, 274, 18}, "group"); // clear of the frame
    for (int c = 0; c < 3; ++c) {
        static const char *const names[] = {"sb_med0", "sb_med1", "sb_med2"};
        addOption(m_mediastinoscopyPanel, Group::MediastinoscopyResult, names[c], results[c], c + 1,
                  QRect(buttonX - labelX + c * 62, 24, 60, 33));
    }
    m_mediastinoscopyPanel->hide();
}

void StagingPanel::buildWindows()
{
    m_petPrompt = new PetCtPrompt(m_window);
    m_logWindow = new CalculationLogWindow(m_window);
}

void StagingPanel::nameOptions()
{
    static constexpr std::pair<Group, const char *> groupCaptions[] = {{Group::Location, "tt1"},
                                                                       {Group::Size, "tt2"},
                                                                       {Group::PleuralContact, "tt3"},
                                                                       {Group::Histology, "tt5"},
                                                                       {Group::Cea, "tt6"},
                                                                       {Group::HilarNodes, "tt7"},
                                                                       {Group::CtResult, "Label16"},
                                                                       {Group::PetResult, "Label17"},
                                                                       {Group::TbnaResult, "Label18"},
                                                                       {Group::EbusResult, "Label19"},
                                                                       {Group::MediastinoscopyResult, "Label10"}};
    for (const auto &[group, name] : groupCaptions) {
        const QString caption = m_canvas->findChild<QLabel *>(QString::fromLatin1(name))->text();
        for (QAbstractButton *option : m_groups[static_cast<int>(group)]->buttons())
            option->setAccessibleName(QStringLiteral("%1: %2").arg(caption, option->text()));
    }
}

void StagingPanel::setLanguage(Language language)
{
    m_language = language;
    showStageGroup();
}

void StagingPanel::setMediastinoscopyVisible(bool visible)
{
    m_mediastinoscopyPanel->setVisible(visible);
}

bool StagingPanel::mediastinoscopyVisible() const
{
    return !m_mediastinoscopyPanel->isHidden();
}

void StagingPanel::setVerboseVisible(bool visible)
{
    m_verbose->setVisible(visible);
}

void StagingPanel::forgetId()
{
    // setText, not clear(): it also drops the undo history, so the next account cannot get this ID back with Ctrl+Z.
    m_id->setText(QString());
}

void StagingPanel::optionClicked(Group group, int code)
{
    // A needle-aspiration result without a PET-CT result asks for PET-CT first; a refusal puts the option back.
    if ((group == Group::TbnaResult || group == Group::EbusResult) && code != code::NotDone
        && m_state.inputs().petResult == code::NotDone && !m_petPrompt->ask())
        m_state.setOption(group, code::NotDone);
    m_state.recompute();
}

void StagingPanel::showInputs()
{
    const StagingInputs &in = m_state.inputs();
    for (int g = 0; g < GroupCount; ++g) {
        if (QAbstractButton *button = m_groups[g] ? m_groups[g]->button(in.code(static_cast<Group>(g))) : nullptr)
            button->setChecked(true);
    }
    if (m_id && m_id->text() != in.id)
        m_id->setText(in.id);
    if (!m_t)
        return;
    showTnmItem(m_t, in.tnmT);
    showTnmItem(m_n, in.tnmN);
    showTnmItem(m_m, in.tnmM);
    m_tnmOk->setVisible(checkTnm(in.tnmT, in.tnmN));
    showStageGroup();
}

void StagingPanel::showStageGroup()
{
    if (!m_language || !m_stage)
        return;
    const StagingInputs &in = m_state.inputs();
    const StageGroup stage = pathologicStageGroup(in);
    const QString label = stageGroupLabel(stage, *m_language);
    const QString note = stageGroupNote(stage, *m_language);
    m_stage->setText(label);
    m_stage->setAccessibleName(label);
    m_stage->setToolTip(note);
    m_stage->setAccessibleDescription(note);
}

void StagingPanel::showComputed()
{
    const PathwayIndicator pathway = pathwayIndicator(m_state.inputs(), m_pathwayBar->height());
    m_pathwayFill->setGeometry(0, 0, m_pathwayBar->width(), pathway.fillHeight);
    m_greyHead->setVisible(pathway.greyHeadVisible);
    const QChar point = decimalPoint();
    m_logWindow->setLines(estimateLog(m_state.trace(), m_verbose->isChecked(), point));
    m_logWindow->setChart(m_state.trace(), point);
}

} // namespace orbika::ui
