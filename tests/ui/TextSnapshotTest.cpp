// Every text the program shows, in Italian and in English, against the snapshots in tests/data/texts: the splash,
// the main window as a guest, a user and an administrator see it, the windows its menus and buttons open, the
// messages of the usual paths and of their failures, Qt's own dialogs, and the transfer window's log against a local
// FTP server. The texts are read from the windows as a user meets them (and from the dialogs' test seam), never from
// the program's table of texts, so the snapshots hold whichever way the texts are produced.
//
// A difference fails with the first lines that differ; the whole text is written beside the test binary (see the
// failure) for `diff -u`. To accept a change on purpose, run the tests with ORBIKA_UPDATE_GOLDEN=1 in the
// environment: they write the snapshots into the source tree instead of comparing, and `git diff` shows the change.
//
// Each snapshot is sorted by control within a window, so the order in which controls are built does not matter;
// controls are named by their window and their objectName (Qt's own parts and unnamed controls by their class, under
// the nearest named control), marked "(hidden)" where the user cannot see them and "(disabled)" where they are
// greyed. Line breaks, tabs and invisible characters are written as escapes, so "\n\r" pairs show. Paths of
// temporary folders and of the test data, today's date and the moment in an upload's name are written as
// placeholders; numbers and dates are read in the C locale.

#include "DatabaseTextReference.h"
#include "app/Accounts.h"
#include "app/Installation.h"
#include "base/ui/Dialogs.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Shell.h"
#include "app/ui/Splash.h"
#include "reports/DatabaseFile.h"
#include "reports/ReportText.h"
#include "sync/ServerTransfers.h"
#include "sync/ui/TransferRunner.h"
#include "sync/ui/TransferWindow.h"

#include "GuiTestBase.h"
#include "LocalServers.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextEdit>
#include <QTextItem>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <functional>
#include <memory>
#include <set>

using namespace orbika;
using namespace orbika::ui;
using namespace orbika::testsupport;

namespace {

// ------------------------------------------------------------------------------------------ the languages

// A language as the user picks it: its place in the splash's box and its item in the main window's menu.
struct Tongue
{
    const char *code;
    int splashIndex;
    const char *menuItem;
};
const Tongue Italian{"it", 0, "Italiano1"};
const Tongue English{"en", 1, "English1"};
void PrintTo(const Tongue &tongue, std::ostream *os)
{
    *os << tongue.code;
}
const Tongue &otherThan(const Tongue &tongue)
{
    return tongue.splashIndex == Italian.splashIndex ? English : Italian;
}

// ------------------------------------------------------------------------------------------ writing texts down

// One text on one line: backslash escapes for line breaks, tabs, quotes and every character that does not show
// (control and format characters, spaces other than the plain one), so "\n\r" pairs and stray blanks stay visible.
QString escaped(const QString &text)
{
    QString out;
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case U'\\': out += QStringLiteral("\\\\"); continue;
        case U'"': out += QStringLiteral("\\\""); continue;
        case U'\n': out += QStringLiteral("\\n"); continue;
        case U'\r': out += QStringLiteral("\\r"); continue;
        case U'\t': out += QStringLiteral("\\t"); continue;
        default: break;
        }
        const auto category = QChar::category(c);
        const bool invisible = !QChar::isPrint(c) || category == QChar::Other_Format
            || (category == QChar::Separator_Space && c != U' ') || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph;
        if (invisible)
            out += QStringLiteral("\\u{%1}").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

// What varies from run to run or machine to machine, replaced by a placeholder.
class Placeholders
{
public:
    void add(const QString &value, const QString &placeholder)
    {
        if (!value.isEmpty())
            m_values.push_back({value, placeholder});
        // The longest first: a folder inside another one is replaced whole.
        std::sort(m_values.begin(), m_values.end(),
                  [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    }
    QString apply(QString text) const
    {
        for (const auto &[value, placeholder] : m_values)
            text.replace(value, placeholder);
        // An upload's name holds the moment it was made; libcurl's errors name the port and the time taken.
        static const QRegularExpression moment(QStringLiteral("_\\d{8}_\\d{6}"));
        static const QRegularExpression port(QStringLiteral("\\b127\\.0\\.0\\.1 port \\d+"));
        static const QRegularExpression after(QStringLiteral("\\bafter \\d+ ms"));
        text.replace(moment, QStringLiteral("_<moment>"));
        text.replace(port, QStringLiteral("127.0.0.1 port <port>"));
        text.replace(after, QStringLiteral("after <n> ms"));
        return text;
    }

private:
    std::vector<std::pair<QString, QString>> m_values;
};

// A snapshot: sections in the order the test makes them, the lines of a window sorted within their section.
class Snapshot
{
public:
    explicit Snapshot(const Placeholders &placeholders)
        : m_placeholders(placeholders)
    {
    }
    void section(const QString &title) { m_lines << QString() << QStringLiteral("## ") + title; }
    // `key property = "text"`.
    void line(const QString &key, const QString &property, const QString &text)
    {
        m_lines << key + u' ' + property + QStringLiteral(" = \"") + escaped(m_placeholders.apply(text)) + u'"';
    }
    void lines(QStringList sorted)
    {
        sorted.sort();
        m_lines << sorted;
    }
    QString text() const { return m_lines.join(u'\n') + u'\n'; }
    const Placeholders &placeholders() const { return m_placeholders; }

private:
    const Placeholders &m_placeholders;
    QStringList m_lines;
};

// ------------------------------------------------------------------------------------------ reading windows

bool ownName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

QString windowKey(const QWidget *window)
{
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                          : window->objectName();
}

// A control by its window and its own name, wherever it sits inside the window. Qt's own parts and unnamed controls
// go under the nearest control with a name of its own.
QString keyOf(const QObject *object, const QWidget *window)
{
    if (object == window || !object->parent())
        return windowKey(window);
    if (ownName(object->objectName()))
        return windowKey(window) + u'/' + object->objectName();
    const QString own =
        object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className()) : object->objectName();
    return keyOf(object->parent(), window) + u'/' + own;
}

// Whether a user can reach an action: it is visible, and so is the menu that holds it, up to the menu bar or a menu
// of its own (the report list's).
bool reachable(const QAction *action)
{
    if (!action->isVisible())
        return false;
    for (const QObject *holder : action->associatedObjects()) {
        if (const auto *menu = qobject_cast<const QMenu *>(holder))
            return reachable(menu->menuAction());
    }
    return true;
}

QString actionState(const QAction *action)
{
    QString state;
    if (!reachable(action))
        state += QStringLiteral(" (hidden)");
    if (!action->isEnabled())
        state += QStringLiteral(" (disabled)");
    return state;
}

void describeAction(Snapshot &snapshot, QStringList &out, const QAction *action, const QWidget *window)
{
    if (action->isSeparator() || action->menu())
        return; // a submenu is written as its menu
    const QString key = keyOf(action, window);
    const QString state = actionState(action);
    const auto add = [&](const char *property, const QString &text) {
        if (!text.isEmpty())
            out << key + u' ' + QLatin1String(property) + QStringLiteral(" = \"")
                    + escaped(snapshot.placeholders().apply(text)) + u'"' + state;
    };
    add("text", action->text());
    QStringList shortcuts;
    for (const QKeySequence &shortcut : action->shortcuts())
        shortcuts << shortcut.toString(QKeySequence::NativeText);
    add("shortcut", shortcuts.join(QStringLiteral(", ")));
    // Without a tool tip of its own, an action offers its text.
    QAction plain;
    plain.setText(action->text());
    if (action->toolTip() != plain.toolTip())
        add("toolTip", action->toolTip());
    add("statusTip", action->statusTip());
    add("whatsThis", action->whatsThis());
}

void describeWidget(Snapshot &snapshot, QStringList &out, QWidget *widget, const QWidget *window)
{
    // A tab bar's scroll buttons, hidden while the tabs fit, keep the names Qt gave them in the language its texts
    // had when the bar was made: nobody meets them.
    if (qobject_cast<const QTabBar *>(widget->parentWidget()) && !widget->isVisibleTo(widget->parentWidget()))
        return;
    const QString key = keyOf(widget, window);
    QString state;
    auto *menu = qobject_cast<QMenu *>(widget);
    if (menu) {
        state = actionState(menu->menuAction());
    } else {
        if (widget != window && !widget->isVisibleTo(const_cast<QWidget *>(window)))
            state += QStringLiteral(" (hidden)");
        if (!widget->isEnabled())
            state += QStringLiteral(" (disabled)");
    }
    const auto add = [&](const QString &property, const QString &text) {
        if (!text.isEmpty())
            out << key + u' ' + property + QStringLiteral(" = \"") + escaped(snapshot.placeholders().apply(text)) + u'"'
                    + state;
    };
    const auto addLines = [&](const QString &text) {
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i)
            out << key + QStringLiteral(" line %1 = \"").arg(i + 1, 3, 10, QLatin1Char('0'))
                    + escaped(snapshot.placeholders().apply(lines[i])) + u'"' + state;
    };

    if (widget == window)
        out << key + QStringLiteral(" windowTitle = \"") + escaped(snapshot.placeholders().apply(widget->windowTitle()))
                + u'"';
    add(QStringLiteral("accessibleName"), widget->accessibleName());
    add(QStringLiteral("accessibleDescription"), widget->accessibleDescription());
    add(QStringLiteral("toolTip"), widget->toolTip());
    add(QStringLiteral("statusTip"), widget->statusTip());
    add(QStringLiteral("whatsThis"), widget->whatsThis());

    if (menu) {
        add(QStringLiteral("title"), menu->title());
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        add(QStringLiteral("text"), label->text());
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        add(QStringLiteral("text"), button->text());
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        // A password field shows its mask, never the password.
        add(QStringLiteral("text"), edit->echoMode() == QLineEdit::Normal ? edit->text() : edit->displayText());
        add(QStringLiteral("placeholderText"), edit->placeholderText());
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        if (!plain->toPlainText().isEmpty())
            addLines(plain->toPlainText());
        add(QStringLiteral("placeholderText"), plain->placeholderText());
    } else if (auto *rich = qobject_cast<QTextEdit *>(widget)) {
        if (!rich->toPlainText().isEmpty())
            addLines(rich->toPlainText());
        add(QStringLiteral("placeholderText"), rich->placeholderText());
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            add(QStringLiteral("item %1").arg(i + 1, 2, 10, QLatin1Char('0')), combo->itemText(i));
        add(QStringLiteral("currentText"), combo->currentText());
        add(QStringLiteral("placeholderText"), combo->placeholderText());
    } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            add(QStringLiteral("tab %1").arg(i + 1), tabs->tabText(i));
            add(QStringLiteral("tab %1 toolTip").arg(i + 1), tabs->tabToolTip(i));
        }
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        add(QStringLiteral("title"), group->title());
    } else if (auto *bar = qobject_cast<QProgressBar *>(widget)) {
        if (bar->isTextVisible())
            add(QStringLiteral("text"), bar->text());
    } else if (auto *list = qobject_cast<QListWidget *>(widget); list && state.isEmpty()) {
        for (int i = 0; i < list->count(); ++i) {
            add(QStringLiteral("item %1").arg(i + 1, 2, 10, QLatin1Char('0')), list->item(i)->text());
            add(QStringLiteral("item %1 toolTip").arg(i + 1, 2, 10, QLatin1Char('0')), list->item(i)->toolTip());
        }
    }
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
        add(QStringLiteral("specialValueText"), spin->specialValueText());
    if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
        add(QStringLiteral("prefix"), spin->prefix());
        add(QStringLiteral("suffix"), spin->suffix());
    }
}

// The controls and actions of `window`: not those of other windows it owns (its dialogs), but its menus.
void collect(QObject *object, const QWidget *window, QList<QObject *> &found)
{
    for (QObject *child : object->children()) {
        const auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget->isWindow() && !qobject_cast<const QMenu *>(widget))
            continue;
        found << child;
        collect(child, window, found);
    }
}

// Every text of a window, one line each.
QStringList windowLines(Snapshot &snapshot, QWidget *window)
{
    QList<QObject *> objects{window};
    collect(window, window, objects);
    QStringList out;
    for (QObject *object : objects) {
        if (auto *widget = qobject_cast<QWidget *>(object))
            describeWidget(snapshot, out, widget, window);
        else if (const auto *action = qobject_cast<const QAction *>(object))
            describeAction(snapshot, out, action, window);
    }
    out.removeDuplicates();
    return out;
}

void describeWindow(Snapshot &snapshot, QWidget *window, const QString &title)
{
    snapshot.section(title);
    snapshot.lines(windowLines(snapshot, window));
}

// Records the texts a widget paints (a chart, the entries of the report list): a paint device whose engine keeps
// the text of every text item and draws nothing.
class TextRecorder : public QPaintDevice
{
public:
    explicit TextRecorder(QSize size)
        : m_size(size)
    {
    }
    ~TextRecorder() override = default;
    QStringList texts() const { return m_engine.texts; }
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const int dpi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / (dpi * 10);
        case PdmHeightMM: return m_size.height() * 254 / (dpi * 10);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return dpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine()
            : QPaintEngine(QPaintEngine::AllFeatures)
        {
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override { }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override { }
        void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override { }
        void drawPath(const QPainterPath &) override { }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override { }
        void drawRects(const QRectF *, int) override { }
        void drawRects(const QRect *, int) override { }
        void drawLines(const QLineF *, int) override { }
        void drawLines(const QLine *, int) override { }
        void drawEllipse(const QRectF &) override { }
        void drawPoints(const QPointF *, int) override { }
        void drawTextItem(const QPointF &, const QTextItem &item) override { texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }

        QStringList texts;
    };

    QSize m_size;
    mutable Engine m_engine;
};

void describePainting(Snapshot &snapshot, QWidget *widget, const QString &title)
{
    snapshot.section(title);
    TextRecorder recorder(widget->size());
    widget->render(&recorder);
    QStringList out;
    for (const QString &text : recorder.texts())
        out << QStringLiteral("painted = \"") + escaped(snapshot.placeholders().apply(text)) + u'"';
    snapshot.lines(out);
}

// ------------------------------------------------------------------------------------------ windows that wait

// Answers the modal windows that open while `action` runs (message boxes, Qt's dialogs, the program's own dialogs),
// one answer each in order, from inside their event loops; an answer reads its window and must close it.
void withModals(const std::function<void()> &action, std::vector<std::function<void(QWidget *)>> answers)
{
    std::size_t next = 0;
    QList<QPointer<QWidget>> answered;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || next >= answers.size() || answered.contains(modal))
            return;
        answered << modal;
        answers[next++](modal);
    });
    poll.start();
    action();
    poll.stop();
    EXPECT_EQ(next, answers.size()) << "fewer windows opened than expected";
}
void withModal(const std::function<void()> &action, const std::function<void(QWidget *)> &answer)
{
    withModals(action, {answer});
}

void click(const QObject *root, const char *name)
{
    if (auto *button = child<QAbstractButton>(root, name))
        button->click();
}

void trigger(const QObject *root, const char *name)
{
    if (auto *action = child<QAction>(root, name))
        action->trigger();
}

// ------------------------------------------------------------------------------------------ comparing

// The lines that only one side has, in the order of a longest common sequence of lines, each under the heading of
// its section: the first of them, as many as a reader takes in.
std::string lineDiff(const QStringList &was, const QStringList &is)
{
    const auto n = static_cast<std::size_t>(was.size());
    const auto m = static_cast<std::size_t>(is.size());
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common[i][j] = was[qsizetype(i)] == is[qsizetype(j)] ? common[i + 1][j + 1] + 1
                                                                 : std::max(common[i + 1][j], common[i][j + 1]);
    constexpr int Shown = 24;
    std::string out;
    int changes = 0;
    QString heading;
    QString headingShown;
    const auto note = [&](char sign, std::size_t line, const QString &text) {
        if (++changes > Shown)
            return;
        if (heading != headingShown) {
            out += heading.toStdString() + '\n';
            headingShown = heading;
        }
        out += sign + QStringLiteral("%1: ").arg(line + 1).toStdString() + text.toStdString() + '\n';
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && was[qsizetype(i)] == is[qsizetype(j)]) {
            if (was[qsizetype(i)].startsWith(QLatin1String("## ")))
                heading = was[qsizetype(i)];
            ++i;
            ++j;
        } else if (j == m || (i < n && common[i + 1][j] >= common[i][j + 1])) {
            note('-', i, was[qsizetype(i)]);
            ++i;
        } else {
            note('+', j, is[qsizetype(j)]);
            ++j;
        }
    }
    if (changes > Shown)
        out += QStringLiteral("... and %1 more lines that differ\n").arg(changes - Shown).toStdString();
    return out;
}

// ------------------------------------------------------------------------------------------ the installation

const QByteArray ScramblerKey = "k3x9q1m7v0b5t2wz";

struct Person
{
    const char *name;
    const char *role;
    const char *email;
    bool verbose;
    const char *password;
};
const Person Admin{"Admin", "admin", "admin@example.org", true, "admin-pass"};
const Person User7{"User7", "user", "", false, "user7-pass"};
const Person Omega{"\u03a9mega", "user", "", false, "omega-pass"};

// Reports of the account `user`, each at least `size` bytes long.
QList<QByteArray> reportsOf(const char *user, int count, int size = 0)
{
    QList<QByteArray> entries;
    for (int i = 1; i <= count; ++i) {
        QByteArray entry =
            "<id_>" + QByteArray(user) + '-' + QByteArray::number(i) + "<user>" + QByteArray(user) + "<c01_>2<c02_>1";
        if (entry.size() < size)
            entry += "<note>" + QByteArray(size - entry.size(), 'x');
        entries << entry;
    }
    return entries;
}

class SnapshotFixture : public ShellTestBase
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShellTestBase::SetUp());
        WindowTransferView::setPauseFactor(0);
        m_placeholders.add(folder.path(), QStringLiteral("<tmp>"));
        m_placeholders.add(QDir(folder.path()).canonicalPath(), QStringLiteral("<tmp>"));
        m_placeholders.add(QStringLiteral(ORBIKA_TEST_DATA), QStringLiteral("<data>"));
        m_placeholders.add(shortDateToday(), QStringLiteral("<today>"));
        // A port that answers, for the connection check.
        ASSERT_TRUE(m_probe.listen(QHostAddress::LocalHost));
    }
    void TearDown() override
    {
        ShellTestBase::TearDown();
        WindowTransferView::setPauseFactor(1);
    }

    QString path(const QString &relative) const { return folder.filePath(relative); }

    // An installation folder with its orbika.ini and the accounts of `people`; `server` lines go to [server].
    QString installation(const QString &name, const std::vector<Person> &people, const QString &server = {})
    {
        const QString home = path(name);
        QDir().mkpath(home);
        QByteArray ini = "[server]\n";
        ini += server.isEmpty()
            ? QStringLiteral("ftpHost = 127.0.0.1\nftpPort = %1\nftpUser = orbika\ndbRoot = /DB/\nftpTls = off\n")
                  .arg(closedPort())
                  .toUtf8()
            : server.toUtf8();
        ini += "siteUrl = https://project.example.org/\ndeveloperSiteUrl = https://dev.example.org/\n";
        ini += QStringLiteral("publicProbeHost = 127.0.0.1\nsiteProbeHost = 127.0.0.1\ndbProbeHost = 127.0.0.1\n"
                              "probePort = %1\n")
                   .arg(m_probe.serverPort())
                   .toUtf8();
        ini += "[scrambler]\nkey = " + ScramblerKey + '\n';
        write(home + QStringLiteral("/orbika.ini"), ini);
        QByteArray accounts;
        for (const Person &p : people)
            accounts += QByteArray(p.name) + ':' + p.role + ':' + p.email + ':' + (p.verbose ? "1" : "0") + ':'
                + cheapHash(p.password) + '\n';
        if (!people.empty())
            write(home + QStringLiteral("/accounts"), accounts);
        return home;
    }

    // The program started on an installation, the splash's language box set to `language`.
    void start(const QString &installationFolder, const Tongue &language, const QString &settingsPath = {},
               const QString &databaseFile = {}, const QString &keyFolder = {})
    {
        Shell::Setup setup = shellSetup(loadInstallation({installationFolder}));
        if (!settingsPath.isEmpty())
            setup.settingsPath = settingsPath;
        if (!keyFolder.isEmpty())
            setup.proxyKeyFolder = keyFolder;
        setup.databaseFile = databaseFile;
        makeShell(std::move(setup)).start();
        // Before the first pass of the event loop: the installation's problem, if any, shows in this language.
        child<QComboBox>(splash(), "cb_lang")->setCurrentIndex(language.splashIndex);
        QCoreApplication::processEvents();
    }

    QWidget *splash() const { return shell->splash(); }

    // Enters as a guest (nullptr) or signs in with the splash's "Password", and waits until the main window is
    // active and has read the local settings.
    QWidget *enter(const Person *person)
    {
        if (person) {
            Dialogs::queueInput(QString::fromLatin1(person->password));
            click(splash(), "Button2");
        } else {
            click(splash(), "Button1");
        }
        EXPECT_TRUE(QTest::qWaitForWindowActive(main()));
        waitForSettings();
        return main();
    }
    // The main window reads the local settings a second after it is made.
    void waitForSettings() const
    {
        const auto *status = child<QLabel>(main(), "lbl_status");
        // A file that cannot be read leaves "Pronto." and says why in a message instead.
        const qsizetype messages = Dialogs::shown().size();
        EXPECT_TRUE(QTest::qWaitFor(
            [status, messages] {
                return status->text() != QLatin1String("Pronto.") || Dialogs::shown().size() > messages;
            },
            5000));
    }
    void useLanguage(const Tongue &language) const
    {
        trigger(main(), language.menuItem);
        QCoreApplication::processEvents();
    }

    QString status() const { return child<QLabel>(main(), "lbl_status")->text(); }
    void setId(const QString &id) const { child<QLineEdit>(main(), "edit_id")->setText(id); }
    void selectFirstReport() const
    {
        auto *list = child<QListView>(main(), "DB");
        list->setCurrentIndex(list->model()->index(0, 0));
    }

    // `language`: "it" or "en", or empty for texts in no language of their own.
    void expectSnapshot(const QString &family, const QString &language, const Snapshot &snapshot) const;

    QTcpServer m_probe;
    Placeholders m_placeholders;
};

void SnapshotFixture::expectSnapshot(const QString &family, const QString &language, const Snapshot &snapshot) const
{
    const QString name = family + (language.isEmpty() ? QString() : u'.' + language) + QStringLiteral(".txt");
    const QString golden = QStringLiteral(ORBIKA_TEST_DATA "/texts/") + name;
    const QString header =
        QStringLiteral("# The texts Orbika shows: %1%2. Written by tests/ui/TextSnapshotTest.cpp;\n"
                       "# after a change on purpose, rewrite it with ORBIKA_UPDATE_GOLDEN=1 and review git diff.\n")
            .arg(family, language.isEmpty() ? QString() : QStringLiteral(", language ") + language);
    const QByteArray actual = (header + snapshot.text()).toUtf8();

    if (qEnvironmentVariableIsSet("ORBIKA_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(golden).absolutePath());
        write(golden, actual);
        return;
    }
    QFile file(golden);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly))
        << golden.toStdString() << " is missing: run the test with ORBIKA_UPDATE_GOLDEN=1";
    const QByteArray expected = file.readAll();
    if (expected == actual)
        return;

    const QString written = QDir::current().filePath(QStringLiteral("texts-actual/") + name);
    QDir().mkpath(QFileInfo(written).absolutePath());
    write(written, actual);
    const std::string diff = lineDiff(QString::fromUtf8(expected).split(u'\n'), QString::fromUtf8(actual).split(u'\n'));
    ADD_FAILURE() << "the texts differ from " << golden.toStdString() << " (- expected, + shown):\n"
                  << diff << "whole text: diff -u " << golden.toStdString() << ' ' << written.toStdString();
}

class TextSnapshotTest : public SnapshotFixture, public ::testing::WithParamInterface<Tongue>
{
protected:
    const Tongue &tongue() const { return GetParam(); }
    void expectSnapshot(const QString &family, const Snapshot &snapshot) const
    {
        SnapshotFixture::expectSnapshot(family, QLatin1String(tongue().code), snapshot);
    }
};

std::string tongueName(const ::testing::TestParamInfo<Tongue> &info)
{
    return info.param.splashIndex == Italian.splashIndex ? "Italian" : "English";
}

// Texts that depend on the system's regional settings (the decimal point, the date) or its language (the
// system's reasons for a failed file operation) are read as in the C locale.
class NeutralLocale : public ::testing::Environment
{
public:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_MESSAGES, "C");
    }
};
[[maybe_unused]] const auto *const neutralLocale = ::testing::AddGlobalTestEnvironment(new NeutralLocale);

// ------------------------------------------------------------------------------------------ the splash

// The splash with and without accounts, its language box switched both ways, the note about a database given on the
// command line, what is wrong with the installation's files, and a wrong password.
TEST_P(TextSnapshotTest, Splash)
{
    Snapshot snapshot(m_placeholders);
    const QString ready = installation(QStringLiteral("ready"), {Admin, User7});

    start(ready, otherThan(tongue()));
    child<QComboBox>(splash(), "cb_lang")->setCurrentIndex(tongue().splashIndex);
    describeWindow(snapshot, splash(), QStringLiteral("splash, switched to this language"));

    const auto record = [&snapshot](const QString &title) {
        snapshot.section(title);
        const QStringList shown = Dialogs::shown();
        for (qsizetype i = 0; i < shown.size(); ++i)
            snapshot.line(QStringLiteral("message"), QString::number(i + 1), shown[i]);
        Dialogs::resetTestState();
    };

    Dialogs::queueInput(QStringLiteral("not the password"));
    click(splash(), "Button2");
    record(QStringLiteral("sign-in with a wrong password"));

    const QString database = path(QStringLiteral("casi <7>.eod"));
    start(ready, tongue(), {}, database);
    describeWindow(snapshot, splash(), QStringLiteral("splash with a database from the command line"));
    enter(nullptr);
    record(QStringLiteral("the database from the command line, for a guest"));

    // What can be wrong with the installation's files.
    const QString empty = path(QStringLiteral("empty"));
    QDir().mkpath(empty);
    const QString badConfig = installation(QStringLiteral("bad-config"), {Admin});
    write(badConfig + QStringLiteral("/orbika.ini"), "[server]\nftpPort = 70000\n");
    const QString noAccounts = installation(QStringLiteral("no-accounts"), {});
    const QString badAccounts = installation(QStringLiteral("bad-accounts"), {Admin});
    ASSERT_TRUE(QFile::remove(badAccounts + QStringLiteral("/accounts")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORBIKA_TEST_DATA "/DuplicateAccountName.accounts"),
                            badAccounts + QStringLiteral("/accounts")));
    const struct
    {
        const char *what;
        QString folder;
    } problems[] = {{"no installation configuration", empty},
                    {"an installation configuration that cannot be used", badConfig},
                    {"no accounts file", noAccounts},
                    {"an accounts file that cannot be used", badAccounts}};
    for (const auto &problem : problems) {
        Dialogs::resetTestState();
        start(problem.folder, tongue());
        record(QString::fromLatin1(problem.what));
    }
    // Nobody can sign in: the splash says why, and so does its note about a database.
    start(empty, tongue(), {}, database);
    Dialogs::resetTestState();
    describeWindow(snapshot, splash(),
                   QStringLiteral("splash without accounts, with a database from the command line"));
    enter(nullptr);
    record(QStringLiteral("the database from the command line, without accounts"));

    expectSnapshot(QStringLiteral("splash"), snapshot);
}

// ------------------------------------------------------------------------------------------ the windows

// The main window as each role sees it, and the windows it opens: settings, terms, report import, the PET-CT prompt,
// the calculation log with its chart; the report list's entries; every text of the result band and of the stage
// group beside the TNM lists.
TEST_P(TextSnapshotTest, Windows)
{
    Snapshot snapshot(m_placeholders);
    const QString ready = installation(QStringLiteral("ready"), {Admin, User7});
    const QString customSettings = path(QStringLiteral("custom.nfo"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORBIKA_TEST_DATA "/CustomSettings.nfo"), customSettings));
    const struct
    {
        const char *role;
        const Person *person;
        QString settings; // the local settings decide the status line
    } roles[] = {
        {"guest", nullptr, QString()},
        {"user", &User7, customSettings},
        {"administrator", &Admin, QStringLiteral(ORBIKA_TEST_DATA "/TruncatedSettings.nfo")},
    };
    for (const auto &role : roles) {
        SCOPED_TRACE(role.role);
        const QString prefix = QString::fromLatin1(role.role) + QStringLiteral(": ");
        start(ready, tongue(), role.settings);
        QWidget *window = enter(role.person);
        describeWindow(snapshot, window, prefix + QStringLiteral("main window"));

        const auto describeModal = [&snapshot, &prefix](const char *what, const char *closeWith) {
            return [&snapshot, prefix, what, closeWith](QWidget *modal) {
                describeWindow(snapshot, modal, prefix + QLatin1String(what));
                click(modal, closeWith);
            };
        };
        withModal([&] { trigger(window, "m4"); }, describeModal("settings", "Button1"));
        withModal([&] { trigger(window, "r1"); }, describeModal("terms of use", "Button1"));
        withModal([&] { click(window, "SpeedButton18"); }, describeModal("PET-CT prompt", "Button2"));
        if (!role.person)
            continue;
        withModal([&] { trigger(window, "m2"); }, describeModal("report import", "Button3"));

        // Two reports in the list: one with a stage group, one with a positive mediastinoscopy.
        setId(QStringLiteral("Caso <1>"));
        child<QComboBox>(window, "cb_t")->setCurrentText(QStringLiteral("1a"));
        child<QComboBox>(window, "cb_n")->setCurrentText(QStringLiteral("0"));
        trigger(window, "mmm1");
        setId(QStringLiteral("caso 2"));
        click(window, "sb_med1");
        trigger(window, "mmm1");
        auto *list = child<QListView>(window, "DB");
        describePainting(snapshot, list->viewport(), prefix + QStringLiteral("report list"));
        snapshot.section(prefix + QStringLiteral("report list, tool tips"));
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QRect entry = list->visualRect(list->model()->index(row, 0));
            QHelpEvent help(QEvent::ToolTip, entry.center(), list->viewport()->mapToGlobal(entry.center()));
            QCoreApplication::sendEvent(list->viewport(), &help);
            snapshot.line(QStringLiteral("entry"), QString::number(row + 1), QToolTip::text());
            QToolTip::hideText();
        }
        describeWindow(snapshot, window, prefix + QStringLiteral("main window with two reports"));
    }

    // The administrator's calculation log, verbose, and its chart.
    click(main(), "cb_verboso");
    click(main(), "sb_tc1");
    QWidget *log = child(main(), "TForm9");
    describeWindow(snapshot, log, QStringLiteral("administrator: calculation log"));
    describePainting(snapshot, child(log, "chart"), QStringLiteral("administrator: chart of the estimate"));

    // The result band for each kind of result, reached by the options.
    snapshot.section(QStringLiteral("result band"));
    click(main(), "b1");
    const struct
    {
        const char *what;
        std::vector<const char *> options;
    } results[] = {
        {"as reset", {}},
        {"CT positive", {"sb_tc1"}},
        {"CT positive, PET-CT positive, TBNA negative", {"sb_tc1", "SpeedButton25", "SpeedButton19"}},
        {"mediastinoscopy positive", {"sb_med1"}},
        {"mediastinoscopy negative", {"sb_med2"}},
    };
    for (const auto &result : results) {
        click(main(), "b1");
        for (const char *option : result.options)
            click(main(), option);
        const QString key = QString::fromLatin1(result.what);
        for (const char *name : {"lbl_titolo", "lbl_testo"})
            snapshot.line(key, QString::fromLatin1(name), child<QLabel>(main(), name)->text());
        snapshot.line(key, QStringLiteral("sha_back/Label1"),
                      child<QLabel>(child(main(), "sha_back"), "Label1")->text());
    }

    // Every stage group and note the TNM lists can give.
    snapshot.section(QStringLiteral("stage group of the TNM lists"));
    auto *t = child<QComboBox>(main(), "cb_t");
    auto *n = child<QComboBox>(main(), "cb_n");
    auto *m = child<QComboBox>(main(), "cb_m");
    const auto *stage = child<QLabel>(main(), "lbl_stage");
    std::set<QString> seen;
    QStringList stages;
    for (int ti = 0; ti < t->count(); ++ti) {
        t->setCurrentIndex(ti);
        for (int ni = 0; ni < n->count(); ++ni) {
            n->setCurrentIndex(ni);
            for (int mi = 0; mi < m->count(); ++mi) {
                m->setCurrentIndex(mi);
                const QString line =
                    QStringLiteral("stage = \"%1\" note = \"%2\" accessible = \"%3\" / \"%4\"")
                        .arg(escaped(stage->text()), escaped(stage->toolTip()), escaped(stage->accessibleName()),
                             escaped(stage->accessibleDescription()));
                if (seen.insert(line).second)
                    stages << line;
            }
        }
    }
    snapshot.lines(stages);

    expectSnapshot(QStringLiteral("windows"), snapshot);
}

// The windows after the language is switched in the main window's menu: the status line, the splash and what was
// built before keep the language they had where they do so today.
TEST_P(TextSnapshotTest, LanguageSwitch)
{
    Snapshot snapshot(m_placeholders);
    start(installation(QStringLiteral("ready"), {Admin, User7}), otherThan(tongue()));
    QWidget *window = enter(&Admin);
    setId(QStringLiteral("caso 1"));
    trigger(window, "mmm1");
    click(window, "cb_verboso");
    useLanguage(tongue());
    describeWindow(snapshot, window, QStringLiteral("main window"));
    describeWindow(snapshot, child(window, "TForm9"), QStringLiteral("calculation log"));
    describePainting(snapshot, child(child(window, "TForm9"), "chart"), QStringLiteral("chart of the estimate"));
    describePainting(snapshot, child<QListView>(window, "DB")->viewport(), QStringLiteral("report list"));
    withModal([&] { trigger(window, "m4"); },
              [&](QWidget *modal) {
                  describeWindow(snapshot, modal, QStringLiteral("settings"));
                  click(modal, "Button1");
              });
    withModal([&] { click(window, "SpeedButton21"); },
              [&](QWidget *modal) {
                  describeWindow(snapshot, modal, QStringLiteral("PET-CT prompt"));
                  click(modal, "Button2");
              });

    // Signed out, the splash is back in its own language.
    Dialogs::queueConfirm(true);
    trigger(window, "Login1");
    describeWindow(snapshot, splash(), QStringLiteral("splash after sign-out"));

    expectSnapshot(QStringLiteral("language-switch"), snapshot);
}

// ------------------------------------------------------------------------------------------ messages

// The messages, prompts, status texts and busy texts of the main window's and the settings window's paths, as the
// dialogs' test seam records them.
class MessagesRecorder
{
public:
    MessagesRecorder(Snapshot &snapshot, std::function<QString()> status)
        : m_snapshot(snapshot)
        , m_status(std::move(status))
    {
    }

    void step(const QString &title, const std::function<void()> &action)
    {
        Dialogs::resetTestState();
        QStringList busy;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&busy] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *progress = qobject_cast<QProgressDialog *>(widget);
                if (!progress || !progress->isVisible())
                    continue;
                const QString seen = progress->windowTitle() + u'\n' + progress->labelText();
                if (!busy.contains(seen))
                    busy << seen;
            }
        });
        poll.start();
        action();
        poll.stop();
        m_snapshot.section(title);
        const QStringList shown = Dialogs::shown();
        for (qsizetype i = 0; i < shown.size(); ++i)
            m_snapshot.line(QStringLiteral("message"), QString::number(i + 1), shown[i]);
        for (const QString &seen : busy) {
            m_snapshot.line(QStringLiteral("busy"), QStringLiteral("windowTitle"), seen.section(u'\n', 0, 0));
            m_snapshot.line(QStringLiteral("busy"), QStringLiteral("label"), seen.section(u'\n', 1));
        }
        if (m_status)
            m_snapshot.line(QStringLiteral("status"), QStringLiteral("line"), m_status());
    }

private:
    Snapshot &m_snapshot;
    std::function<QString()> m_status;
};

TEST_P(TextSnapshotTest, Messages)
{
    Snapshot snapshot(m_placeholders);
    // The local settings and the proxy password's key go where no folder can be made.
    write(path(QStringLiteral("blocker")), "a file, not a folder");
    start(installation(QStringLiteral("ready"), {Admin, User7, Omega}), tongue(),
          path(QStringLiteral("blocker/settaggi.nfo")), {}, path(QStringLiteral("blocker/keys")));
    QWidget *window = enter(&Admin);
    MessagesRecorder record(snapshot, [this] { return status(); });
    const auto file = [this](const char *name) { return path(QString::fromLatin1(name)); };

    // The report list.
    record.step(QStringLiteral("append without an ID"), [&] { trigger(window, "mmm1"); });
    setId(QStringLiteral("caso <1>"));
    record.step(QStringLiteral("overwrite without a selection"), [&] { trigger(window, "mmm5"); });
    record.step(QStringLiteral("append"), [&] { trigger(window, "mmm1"); });
    snapshot.line(QStringLiteral("count"), QStringLiteral("Label7"), child<QLabel>(window, "Label7")->text());
    selectFirstReport();
    record.step(QStringLiteral("overwrite, answered No"), [&] {
        Dialogs::queueConfirm(false);
        trigger(window, "mmm5");
    });
    record.step(QStringLiteral("overwrite, answered Yes"), [&] {
        Dialogs::queueConfirm(true);
        trigger(window, "mmm5");
    });

    // Exchange of reports.
    record.step(QStringLiteral("copy the report"), [&] { trigger(window, "m6"); });
    const QString code = QGuiApplication::clipboard()->text();
    record.step(QStringLiteral("save the report as a text file"), [&] {
        Dialogs::queueFile(file("rep.txt"));
        trigger(window, "m7");
    });
    snapshot.line(QStringLiteral("save dialog"), QStringLiteral("proposed"), Dialogs::lastProposedFile());
    record.step(QStringLiteral("save the report into a folder that is not there"), [&] {
        Dialogs::queueFile(file("none/rep.txt"));
        trigger(window, "m7");
    });
    setId(QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1"));
    record.step(QStringLiteral("copy a report whose ID a report cannot carry"), [&] { trigger(window, "m6"); });
    const auto import = [&](const QString &text) {
        withModal([&] { trigger(window, "m2"); },
                  [&](QWidget *modal) {
                      child<QPlainTextEdit>(modal, "Memo")->setPlainText(text);
                      click(modal, "Button2");
                  });
    };
    record.step(QStringLiteral("import a text that is not a report code"), [&] { import(QStringLiteral("xyz")); });
    record.step(QStringLiteral("import a report code"), [&] { import(code); });
    setId(QString());
    record.step(QStringLiteral("send without an ID"), [&] { trigger(window, "rep1"); });
    setId(QStringLiteral("caso 1"));
    record.step(QStringLiteral("send"), [&] { trigger(window, "rep1"); });

    // The administrator's items.
    record.step(QStringLiteral("Test res, not a number"), [&] {
        Dialogs::queueInput(QStringLiteral("abc"));
        trigger(window, "test_res_menu");
    });
    record.step(QStringLiteral("check the connection"), [&] { trigger(window, "Checkconnection1"); });

    // The database and the server's commands, answered No before any transfer starts.
    record.step(QStringLiteral("clear, answered No"), [&] { trigger(window, "nnn6"); });
    write(file("two-users.orb"), databaseText(reportsOf("user7", 2) + reportsOf("user8", 1)));
    record.step(QStringLiteral("load a database of two users, giving up the unsaved work"), [&] {
        Dialogs::queueConfirm(true);
        Dialogs::queueFile(file("two-users.orb"));
        trigger(window, "nnn4");
    });
    snapshot.line(QStringLiteral("count"), QStringLiteral("Label7"), child<QLabel>(window, "Label7")->text());
    record.step(QStringLiteral("upload the database of two users, answered No"), [&] { trigger(window, "nnn1"); });
    record.step(QStringLiteral("download, answered No"), [&] { trigger(window, "nnn2"); });
    setId(QStringLiteral("caso 3"));
    trigger(window, "mmm1");
    record.step(QStringLiteral("download with unsaved changes, answered No"), [&] { trigger(window, "nnn2"); });
    record.step(QStringLiteral("load with unsaved changes, answered No"), [&] { trigger(window, "nnn4"); });
    record.step(QStringLiteral("consolidate with unsaved changes, answered No"), [&] { trigger(window, "hhh2"); });
    record.step(QStringLiteral("wipe, answered No"), [&] { trigger(window, "Azzerratuttiidatabase1"); });
    record.step(QStringLiteral("sign out with unsaved changes, answered No"), [&] { trigger(window, "Login1"); });
    record.step(QStringLiteral("clear, answered Yes"), [&] {
        Dialogs::queueConfirm(true);
        trigger(window, "nnn6");
    });
    record.step(QStringLiteral("sign out, answered No"), [&] { trigger(window, "Login1"); });
    record.step(QStringLiteral("upload an empty database"), [&] {
        Dialogs::queueConfirm(true);
        trigger(window, "nnn1");
    });

    // Database files that cannot be loaded or written.
    write(file("notes.txt"), "<id_>x<end!>\r\n");
    write(file("odd.eod"), "not a database of ours");
    QDir().mkpath(file("folder.orb"));
    const struct
    {
        const char *what;
        QString path;
    } loads[] = {
        {"load a file that is not there", file("missing.orb")},
        {"load a file without a database's name", file("notes.txt")},
        {"load a scrambled file of another installation", file("odd.eod")},
        {"load a folder", file("folder.orb")},
        {"load a database with characters a report cannot hold",
         QStringLiteral(ORBIKA_TEST_DATA "/Utf8MarkGreekId.orb")},
    };
    for (const auto &load : loads) {
        record.step(QString::fromLatin1(load.what), [&] {
            Dialogs::queueFile(load.path);
            trigger(window, "nnn4");
        });
    }
    record.step(QStringLiteral("save the database into a folder that is not there"), [&] {
        Dialogs::queueFile(file("none/db.eod"));
        trigger(window, "nnn3");
    });
    record.step(QStringLiteral("export into a folder that is not there"), [&] {
        Dialogs::queueFile(file("none/db.csv"));
        trigger(window, "nnn5");
    });

    // Big files show a busy window while they are read, written or exported.
    write(file("big.orb"), databaseText(reportsOf("user7", 21000, 220)));
    record.step(QStringLiteral("load a big database"), [&] {
        Dialogs::queueFile(file("big.orb"));
        trigger(window, "nnn4");
    });
    record.step(QStringLiteral("save a big database"), [&] {
        Dialogs::queueFile(file("big.eod"));
        trigger(window, "nnn3");
    });
    record.step(QStringLiteral("export a big database"), [&] {
        Dialogs::queueFile(file("big.csv"));
        trigger(window, "nnn5");
    });

    // The settings window: its own save and reset.
    const auto settings = [&](const std::function<void(QWidget *)> &edit, const char *button) {
        withModal([&] { trigger(window, "m4"); },
                  [&](QWidget *modal) {
                      edit(modal);
                      click(modal, button);
                      if (modal->isVisible())
                          click(modal, "Button1");
                  });
    };
    record.step(QStringLiteral("settings: reset without a settings file"),
                [&] { settings([](QWidget *modal) { click(modal, "CheckBox1"); }, "Button3"); });
    record.step(QStringLiteral("settings: a proxy host the file cannot hold"), [&] {
        settings([](QWidget *modal) { child<QLineEdit>(modal, "ed_p_host")->setText(QStringLiteral("proxy-\u03a9")); },
                 "Button2");
    });
    record.step(QStringLiteral("settings: a proxy password that cannot be protected"), [&] {
        settings(
            [](QWidget *modal) {
                child<QLineEdit>(modal, "ed_p_host")->setText(QStringLiteral("proxy.local"));
                child<QLineEdit>(modal, "ed_p_pwd")->setText(QStringLiteral("pw"));
            },
            "Button2");
    });
    record.step(QStringLiteral("settings: a place where no file can be written"), [&] {
        settings([](QWidget *modal) { child<QLineEdit>(modal, "ed_p_pwd")->setText(QString()); }, "Button2");
    });

    // An account whose name a report cannot carry.
    Dialogs::queueConfirm(true);
    trigger(window, "Login1");
    enter(&Omega);
    setId(QStringLiteral("caso 1"));
    record.step(QStringLiteral("copy a report of an account whose name a report cannot carry"),
                [&] { trigger(window, "m6"); });

    // What the local settings file can hold at start, each read by a new start.
    QDir().mkpath(file("settings-folder"));
    const struct
    {
        const char *what;
        QString path;
    } starts[] = {
        {"start: settings with a value that is not a number",
         QStringLiteral(ORBIKA_TEST_DATA "/NonNumberSettings.nfo")},
        {"start: settings with a proxy password that cannot be opened",
         QStringLiteral(ORBIKA_TEST_DATA "/LostKeySettings.nfo")},
        {"start: settings that are a folder", file("settings-folder")},
        {"start: settings cut short", QStringLiteral(ORBIKA_TEST_DATA "/TruncatedSettings.nfo")},
        {"start: settings with the proxy on", QStringLiteral(ORBIKA_TEST_DATA "/CustomSettings.nfo")},
    };
    for (const auto &at : starts) {
        record.step(QString::fromLatin1(at.what), [&] {
            start(installation(QStringLiteral("ready"), {Admin}), tongue(), at.path);
            enter(nullptr);
        });
    }

    expectSnapshot(QStringLiteral("messages"), snapshot);
}

// ------------------------------------------------------------------------------------------ Qt's dialogs

// The message boxes, input boxes and file dialogs as they show, with Qt's own buttons and labels in the language.
TEST_P(TextSnapshotTest, QtDialogs)
{
    Snapshot snapshot(m_placeholders);
    start(installation(QStringLiteral("ready"), {Admin}), tongue());
    Dialogs::setTestMode(false);
    Dialogs::resetTestState();

    const auto describe = [&snapshot](const QString &title) {
        return [&snapshot, title](QWidget *modal) {
            describeWindow(snapshot, modal, title);
            qobject_cast<QDialog *>(modal)->reject();
        };
    };
    const auto answer = [&snapshot](const QString &title, const QString &typed) {
        return [&snapshot, title, typed](QWidget *modal) {
            describeWindow(snapshot, modal, title);
            auto *input = qobject_cast<QInputDialog *>(modal);
            ASSERT_NE(input, nullptr);
            input->setTextValue(typed);
            input->accept();
        };
    };
    const auto describeFiles = [&snapshot](const QString &title) {
        return [&snapshot, title](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            // Not the folder it lists, which is this machine's.
            snapshot.section(title);
            QStringList out;
            const QString key = windowKey(dialog);
            out << key + QStringLiteral(" windowTitle = \"") + escaped(dialog->windowTitle()) + u'"';
            const std::pair<QFileDialog::DialogLabel, const char *> labels[] = {{QFileDialog::LookIn, "lookIn"},
                                                                                {QFileDialog::FileName, "fileName"},
                                                                                {QFileDialog::FileType, "fileType"},
                                                                                {QFileDialog::Accept, "accept"},
                                                                                {QFileDialog::Reject, "reject"}};
            for (const auto &[label, name] : labels)
                out << key + QStringLiteral(" label ") + QLatin1String(name) + QStringLiteral(" = \"")
                        + escaped(dialog->labelText(label)) + u'"';
            const QStringList filters = dialog->nameFilters();
            for (qsizetype i = 0; i < filters.size(); ++i)
                out << key + QStringLiteral(" filter %1 = \"").arg(i + 1) + escaped(filters[i]) + u'"';
            if (const auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                out << key + QStringLiteral(" fileName = \"") + escaped(name->text()) + u'"';
            for (const QToolButton *button : dialog->findChildren<QToolButton *>())
                if (!button->toolTip().isEmpty())
                    out << key + u'/' + button->objectName() + QStringLiteral(" toolTip = \"")
                            + escaped(button->toolTip()) + u'"';
            snapshot.lines(out);
            dialog->reject();
        };
    };

    withModals([&] { click(splash(), "Button2"); },
               {answer(QStringLiteral("sign-in"), QStringLiteral("not the password")),
                describe(QStringLiteral("wrong password"))});
    withModal([&] { click(splash(), "Button2"); },
              answer(QStringLiteral("sign-in, again"), QString::fromLatin1(Admin.password)));
    EXPECT_TRUE(QTest::qWaitForWindowActive(main()));
    waitForSettings();
    QWidget *window = main();

    withModals([&] { trigger(window, "test_res_menu"); },
               {answer(QStringLiteral("Test res"), QStringLiteral("abc")), describe(QStringLiteral("not a number"))});
    withModals([&] { trigger(window, "nnn1"); },
               {[&](QWidget *modal) {
                    describeWindow(snapshot, modal, QStringLiteral("upload question"));
                    qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Yes)->click();
                },
                describe(QStringLiteral("empty database"))});
    setId(QStringLiteral("Caso 1"));
    trigger(window, "mmm1");
    withModal([&] { trigger(window, "nnn6"); }, describe(QStringLiteral("clear question")));
    withModal([&] { window->close(); }, describe(QStringLiteral("close question")));
    withModal([&] { trigger(window, "nnn3"); }, describeFiles(QStringLiteral("save the database")));
    // The report appended above is unsaved still: the load asks first.
    withModals([&] { trigger(window, "nnn4"); },
               {[&](QWidget *modal) {
                    describeWindow(snapshot, modal, QStringLiteral("load question"));
                    qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Yes)->click();
                },
                describeFiles(QStringLiteral("load a database"))});
    withModal([&] { trigger(window, "nnn5"); }, describeFiles(QStringLiteral("export")));
    withModal([&] { trigger(window, "m7"); }, describeFiles(QStringLiteral("save the report as a text file")));

    expectSnapshot(QStringLiteral("qt-dialogs"), snapshot);
}

// ------------------------------------------------------------------------------------------ transfers

// The transfer window and the messages of every server command against a local FTP server: a download with nothing
// on the server, an upload, a download, a consolidation that leaves out an unreadable folder, a wipe, and an upload
// and a download that fail.
TEST_P(TextSnapshotTest, Transfers)
{
    if (const QString reason = FtpServer::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    auto server = std::make_unique<FtpServer>();
    ASSERT_GT(server->port(), 0) << server->failure().toStdString();
    for (const QString &name : consolidationFolders() + QStringList{QStringLiteral("ADMIN")})
        ASSERT_TRUE(server->mkpath(QStringLiteral("DB/") + name));
    m_placeholders.add(server->path(), QStringLiteral("<server>"));

    Snapshot snapshot(m_placeholders);
    const auto serverLines = [](const LocalFtpServer &ftp) {
        return QStringLiteral("ftpHost = 127.0.0.1\nftpPort = %1\nftpUser = %2\nftpPassword = %3\ndbRoot = %4/\n"
                              "ftpTls = off\n")
            .arg(ftp.port())
            .arg(ftp.user(), ftp.password(), ftp.remotePath(QStringLiteral("DB")));
    };
    start(installation(QStringLiteral("ready"), {Admin}, serverLines(*server)), tongue());
    QWidget *window = enter(&Admin);
    QDir().mkpath(path(QStringLiteral("transfer")));
    shell->mainWindow()->serverCommands()->setTransferFolder(path(QStringLiteral("transfer")));
    QWidget *transfers = shell->transferWindow();
    MessagesRecorder record(snapshot, [this] { return status(); });
    // The log grows from one transfer to the next until a download starts it afresh: each step shows the lines of the
    // window that changed.
    QStringList before;
    const auto step = [&](const QString &title, const std::function<void()> &action) {
        record.step(title, action);
        const QStringList now = windowLines(snapshot, transfers);
        QStringList changed;
        for (const QString &line : now)
            if (!before.contains(line))
                changed << line;
        before = now;
        snapshot.section(title + QStringLiteral(": transfer window, what changed"));
        snapshot.lines(changed);
        snapshot.line(QStringLiteral("log"), QStringLiteral("lines"),
                      QString::number(now.filter(QStringLiteral("/Memo1 line ")).size()));
        click(transfers, "Button4");
    };

    step(QStringLiteral("download with nothing on the server"), [&] { trigger(window, "nnn2"); });
    setId(QStringLiteral("caso 1"));
    trigger(window, "mmm1");
    step(QStringLiteral("upload"), [&] {
        Dialogs::queueConfirm(true);
        trigger(window, "nnn1");
    });
    step(QStringLiteral("download"), [&] {
        Dialogs::queueConfirm(true);
        trigger(window, "nnn2");
    });
    ASSERT_TRUE(server->write(QStringLiteral("DB/USER5/USER5_20210101_000000.EOD"), "kq3"));
    ASSERT_TRUE(server->write(QStringLiteral("DB/USER9/USER9_20210101_000000.EOD"),
                              scrambledDatabaseText(reportsOf("user9", 2), ScramblerKey)));
    step(QStringLiteral("consolidation leaving out an unreadable folder"), [&] { trigger(window, "hhh2"); });
    step(QStringLiteral("wipe"), [&] {
        Dialogs::queueConfirm(true);
        trigger(window, "Azzerratuttiidatabase1");
    });
    // A name the server lists but will not give, and that no upload gets: a folder that sorts as the newest database.
    ASSERT_TRUE(server->mkpath(QStringLiteral("DB/ADMIN/ADMIN_LATEST.EOD")));
    step(QStringLiteral("download of a newest file that the server will not give"), [&] {
        Dialogs::queueConfirm(true);
        trigger(window, "nnn2");
    });
    ASSERT_TRUE(QDir(server->path(QStringLiteral("DB/ADMIN"))).removeRecursively());
    step(QStringLiteral("upload into a folder that is not there"), [&] {
        Dialogs::queueConfirm(true);
        Dialogs::queueConfirm(true);
        trigger(window, "nnn1");
    });
    step(QStringLiteral("download from a folder that is not there"), [&] {
        Dialogs::queueConfirm(true);
        trigger(window, "nnn2");
    });

    // Through an HTTP proxy that refuses every tunnel, set in the settings window and kept for the session without
    // saving. The window's port box takes no port above 9999.
    QTcpServer proxy;
    for (quint16 port = 8000; port < 10000 && !proxy.isListening(); ++port)
        proxy.listen(QHostAddress::LocalHost, port);
    ASSERT_TRUE(proxy.isListening());
    QObject::connect(&proxy, &QTcpServer::newConnection, [&proxy] {
        while (QTcpSocket *socket = proxy.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->setProperty("request", socket->property("request").toByteArray() + socket->readAll());
                if (socket->property("request").toByteArray().contains("\r\n\r\n")) {
                    socket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
                    socket->disconnectFromHost();
                }
            });
        }
    });
    withModal([&] { trigger(window, "m4"); },
              [&](QWidget *settings) {
                  child<QAbstractButton>(settings, "proxyCB")->setChecked(true);
                  child<QLineEdit>(settings, "ed_p_host")->setText(QStringLiteral("127.0.0.1"));
                  child<QSpinBox>(settings, "se_port")->setValue(proxy.serverPort());
                  click(settings, "Button1");
              });
    step(QStringLiteral("download through a proxy that refuses"), [&] {
        Dialogs::queueConfirm(true);
        trigger(window, "nnn2");
    });
    step(QStringLiteral("upload through a proxy that refuses"), [&] {
        Dialogs::queueConfirm(true);
        Dialogs::queueConfirm(true);
        trigger(window, "nnn1");
    });

    // A server that goes away in the middle of an upload.
    FtpServer::Options dying;
    dying.dieOnCommand = QStringLiteral("STOR");
    server = std::make_unique<FtpServer>(dying);
    ASSERT_GT(server->port(), 0) << server->failure().toStdString();
    ASSERT_TRUE(server->mkpath(QStringLiteral("DB/ADMIN")));
    start(installation(QStringLiteral("dying"), {Admin}, serverLines(*server)), tongue());
    window = enter(&Admin);
    shell->mainWindow()->serverCommands()->setTransferFolder(path(QStringLiteral("transfer")));
    setId(QStringLiteral("caso 1"));
    trigger(window, "mmm1");
    record.step(QStringLiteral("upload cut off by the server"), [&] {
        Dialogs::queueConfirm(true);
        trigger(window, "nnn1");
    });

    expectSnapshot(QStringLiteral("transfers"), snapshot);
}

// ------------------------------------------------------------------------------------------ before any language

// The main window as it is built, before its first activation applies a language: the captions it was designed
// with, which a window that the desktop does not activate at once shows.
class DesignTextsTest : public SnapshotFixture
{
};

TEST_F(DesignTextsTest, MainWindowBeforeALanguageIsApplied)
{
    Snapshot snapshot(m_placeholders);
    start(installation(QStringLiteral("ready"), {Admin}), Italian);
    describeWindow(snapshot, main(), QStringLiteral("main window as built"));
    expectSnapshot(QStringLiteral("design"), QString(), snapshot);
}

INSTANTIATE_TEST_SUITE_P(Languages, TextSnapshotTest, ::testing::Values(Italian, English), tongueName);

} // namespace
