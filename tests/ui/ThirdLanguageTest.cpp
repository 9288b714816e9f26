// A language the program does not ship, added as a third would be: a row of the table and its catalogue (the
// English file with every translation marked "[zz] ", compiled into this test's resources). Every place that offers
// or reads a language finds it with nothing else changed.

#include "GuiTestBase.h"
#include "app/cli/Cli.h"
#include "app/ui/QtTranslations.h"
#include "app/ui/Splash.h"
#include "base/Languages.h"
#include "base/UiTexts.h"
#include "base/ui/InterfaceLanguage.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace orbika;
using namespace orbika::ui;
using orbika::testsupport::ShellTestBase;

namespace {

Language throwawayLanguage()
{
    static const Language added =
        addLanguage({QLatin1StringView("zz"), "Zedese \u017Ea", QLatin1StringView(), QLatin1StringView("zz")});
    return added;
}

struct CliRun
{
    int code;
    QString out;
    QString err;
};

CliRun cli(const QStringList &args)
{
    QBuffer in;
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    const int code = runCli(args, in, out, err);
    return {code, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
}

class ThirdLanguageTest : public ShellTestBase
{
protected:
    void SetUp() override
    {
        zz = throwawayLanguage();
        ShellTestBase::SetUp();
        makeShell(shellSetup()).start();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        shell.reset();
        useQtTexts(Language::English);
        ShellTestBase::TearDown();
    }

    Language zz = Language::English;
};

TEST_F(ThirdLanguageTest, RowAndCatalogueMakeALanguage)
{
    EXPECT_EQ(allLanguages(), (QList<Language>{Language::Italian, Language::English, zz}));
    EXPECT_EQ(languageCode(zz), QLatin1StringView("zz"));
    EXPECT_EQ(languageOfCliValue(u"zz"), zz);
    EXPECT_EQ(UiTexts::text(zz, "cap.main.Label10"), "[zz] Mediastinoscopy (or VATS)");
    // The program's own languages read their catalogues as before.
    EXPECT_EQ(UiTexts::text(Language::Italian, "cap.main.Label10"), "MEDIASTINOSCOPIA (o VATS)");
}

// The splash's box offers it after the program's own; choosing it shows the splash's texts in it and leaves Qt's
// texts English, since it has no translation of Qt.
TEST_F(ThirdLanguageTest, SplashOffersItAndSpeaksIt)
{
    QComboBox *box = shell->splash()->languageBox();
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), "Italiano");
    EXPECT_EQ(box->itemText(1), "English");
    EXPECT_EQ(box->itemText(2), "Zedese \u017Ea");
    box->setCurrentIndex(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(shell->splash()->language(), zz);
    EXPECT_EQ(shell->splash()->findChild<QLabel *>("lbl_tagline")->text(), "[zz] Mediastinal staging of lung cancer");
    EXPECT_EQ(qtTextsLanguage(), Language::English);
}

// Started from the splash in it, the main window applies it at its first activation; its Language menu lists it and
// switches to it and back.
TEST_F(ThirdLanguageTest, MainWindowStartsInItAndItsMenuSwitchesToIt)
{
    shell->splash()->languageBox()->setCurrentIndex(2);
    guest();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main()));
    EXPECT_EQ(interfaceLanguage(), zz);
    auto *label = main()->findChild<QLabel *>("Label10");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "[zz] Mediastinoscopy (or VATS)");

    auto *menu = main()->findChild<QMenu *>("Language");
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (const QAction *action : menu->actions())
        items << action->objectName() + '=' + action->text();
    EXPECT_EQ(items, (QStringList{"Italiano1=Italiano", "English1=English", "Zedese \u017Ea1=Zedese \u017Ea"}));

    menu->actions()[0]->trigger();
    EXPECT_EQ(label->text(), "MEDIASTINOSCOPIA (o VATS)");
    menu->actions()[2]->trigger();
    EXPECT_EQ(interfaceLanguage(), zz);
    EXPECT_EQ(label->text(), "[zz] Mediastinoscopy (or VATS)");
    EXPECT_EQ(qtTextsLanguage(), Language::English);
}

// --lang takes its value, the help lists it, and the refusal of another value names it.
TEST_F(ThirdLanguageTest, CliLangTakesIt)
{
    const CliRun help = cli({"help"});
    EXPECT_TRUE(help.out.contains("[--lang en|it|zz]")) << help.out.toStdString();

    const CliRun refused = cli({"estimate", "--lang", "xx", "<end!>"});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.contains("--lang takes en, it or zz, not 'xx'")) << refused.err.toStdString();

    const CliRun estimate = cli({"estimate", "--lang", "zz", "<c07_>2<end!>"});
    ASSERT_EQ(estimate.code, 0) << estimate.err.toStdString();
    EXPECT_TRUE(estimate.out.contains("Title: [zz] ")) << estimate.out.toStdString();
}

} // namespace
