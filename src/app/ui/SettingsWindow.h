#pragma once

#include "app/LocalSettings.h"
#include "base/UiTexts.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace orbika::ui {

// The settings window `TForm3`: the test accuracies with their likelihood ratios, the HTTP proxy, and two
// administrative tools. It edits a copy of the local settings and hands every change back (settingsEdited).
class SettingsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsWindow(QWidget *parent = nullptr);

    LocalSettings settings() const;
    void setSettings(const LocalSettings &settings); // values are brought into their ranges
    TestAccuracies accuracies() const;
    bool proxyEnabled() const;

    // Where the settings file lives, and how the window reaches the main window's status line.
    void setSettingsPath(const QString &path) { m_path = path; }
    QString settingsPath() const { return m_path; }
    void setProxyKeyFolder(const QString &folder) { m_keyFolder = folder; }
    void setStatusSink(std::function<void(const QString &)> sink) { m_status = std::move(sink); }
    // The text shown once the proxy is on ("PROXY enabled." in the language in force).
    void setProxyEnabledText(std::function<QString()> text) { m_proxyText = std::move(text); }
    // Asked before a reset ends the program; false keeps the program, and the settings, as they are.
    void setEndGuard(std::function<bool()> guard) { m_endGuard = std::move(guard); }

    void applyLanguage(Language language);
    void refreshLikelihoodRatios();
    // The tests whose sensitivity and specificity add up to 100 or less: their LR+ is at most 1 and their LR- at
    // least 1, so a result moves the estimate the wrong way or not at all. They may still be saved.
    QStringList invertedTests() const;

    void saveLocalSettings();
    void resetLocalSettings();
    void resetAndTerminate();
    void claimFileExtension();

    // Escape or the window manager's close: the same as "Close".
    void reject() override;

signals:
    void settingsEdited(const LocalSettings &settings);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool isInverted(int row) const;
    void markInvertedTests();
    void closeWith(int result);
    bool mayEndProgram() const { return !m_endGuard || m_endGuard(); }
    void endProgram();

    QTabWidget *m_tabs;
    std::array<QSpinBox *, 10> m_accuracy{};
    std::array<QLabel *, 10> m_ratio{};
    std::array<QLabel *, 5> m_inverted{}; // the mark beside each pair
    QLabel *m_invertedNote = nullptr;
    QCheckBox *m_proxy;
    QLineEdit *m_host;
    QSpinBox *m_port;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QCheckBox *m_activate;
    QPushButton *m_reset;
    QString m_path;
    QString m_keyFolder;
    Language m_language = FallbackLanguage;
    std::function<void(const QString &)> m_status;
    std::function<QString()> m_proxyText;
    std::function<bool()> m_endGuard;
};

} // namespace orbika::ui
