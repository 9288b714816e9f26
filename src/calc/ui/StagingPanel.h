#pragma once

#include "base/UiTexts.h"
#include "calc/StagingInputs.h"

#include <QObject>

#include <array>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRect;
class QWidget;

namespace orbika {
class CalculatorState;
}

namespace orbika::ui {

class AnchoredCanvas;
class CalculationLogWindow;
class PetCtPrompt;

// The calculator's inputs on the main window: the ID and the pathologic TNM lists of the header row, the initial
// data, the staging pathway with its indicator, and the two windows that belong to them (the PET-CT prompt and the
// calculation log). The controls write to the state as they change; the state's changes come back to the controls.
// An option click runs the estimate.
class StagingPanel : public QObject
{
    Q_OBJECT
public:
    StagingPanel(CalculatorState &state, AnchoredCanvas *canvas, QWidget *window);

    // The regions, built one by one so that the window can place its own controls between them.
    void buildHeader();
    void buildInitialData();
    void buildPathway();
    // The prompt and the log window, made once the main window's controls exist.
    void buildWindows();

    // A screen reader announces an option with its group's caption ("TBNA: pos"); after every change of captions.
    void nameOptions();
    // The language of the stage group beside the TNM lists; before the first one it shows nothing.
    void setLanguage(Language language);

    void setMediastinoscopyVisible(bool visible);
    bool mediastinoscopyVisible() const;
    void setVerboseVisible(bool visible);
    // Empties the ID field together with its undo history, so that the next account cannot get it back.
    void forgetId();

    PetCtPrompt *petCtPrompt() const { return m_petPrompt; }
    CalculationLogWindow *logWindow() const { return m_logWindow; }

private:
    QAbstractButton *addOption(QWidget *parent, Group group, const char *name, const char *caption, int code,
                               QRect geometry);
    void optionClicked(Group group, int code);
    void showInputs();
    void showStageGroup();
    void showComputed();

    CalculatorState &m_state;
    AnchoredCanvas *m_canvas;
    QWidget *m_window;
    std::optional<Language> m_language;
    std::array<QButtonGroup *, GroupCount> m_groups{};
    QLineEdit *m_id = nullptr;
    QComboBox *m_t = nullptr;
    QComboBox *m_n = nullptr;
    QComboBox *m_m = nullptr;
    QLabel *m_tnmOk = nullptr;
    QLabel *m_stage = nullptr;
    QCheckBox *m_verbose = nullptr;
    QFrame *m_pathwayBar = nullptr;
    QFrame *m_pathwayFill = nullptr;
    QLabel *m_greyHead = nullptr;
    QLabel *m_greenHead = nullptr;
    QFrame *m_mediastinoscopyPanel = nullptr;
    PetCtPrompt *m_petPrompt = nullptr;
    CalculationLogWindow *m_logWindow = nullptr;
};

} // namespace orbika::ui
