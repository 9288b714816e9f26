// What the windows draw, with the program's style sheet, in both languages and at 100 % and 200 % scale: texts
// that fit their fixed places, and the custom-painted result square on whole device pixels.

#include "GuiTestBase.h"
#include "app/ui/Artwork.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SettingsWindow.h"
#include "app/ui/Shell.h"
#include "app/ui/Splash.h"
#include "app/ui/Style.h"
#include "app/ui/TermsWindow.h"
#include "calc/ui/CalculationLogWindow.h"
#include "calc/ui/PetCtPrompt.h"
#include "calc/ui/ResultSquare.h"
#include "reports/ui/ImportWindow.h"
#include "sync/ui/TransferWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace orbika;
using namespace orbika::ui;
using orbika::testsupport::GuiTestBase;

namespace {

class WindowDrawingTest : public GuiTestBase
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GuiTestBase::SetUp());
        ASSERT_TRUE(applyOrbikaStyle(*qApp));
    }
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        GuiTestBase::TearDown();
    }
};

// Every label and button of a window shows its text whole: one line within its width, or wrapped lines within its
// height. Most stand at fixed design rectangles, and the dialogs have fixed sizes that their layouts must fit in.
void expectTextsFit(QWidget *window)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || !label->isVisibleTo(window) || label->window() != window)
            continue;
        SCOPED_TRACE(label->objectName().toStdString() + ": " + label->text().toStdString());
        if (label->wordWrap())
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
        else
            EXPECT_LE(label->sizeHint().width(), label->width());
    }
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->text().isEmpty() || !button->isVisibleTo(window) || button->window() != window)
            continue;
        SCOPED_TRACE(button->objectName().toStdString() + ": " + button->text().toStdString());
        EXPECT_LE(button->sizeHint().width(), button->width());
        EXPECT_LE(button->sizeHint().height(), button->height());
    }
}

} // namespace

TEST_F(WindowDrawingTest, TextsFitInEveryWindowInBothLanguages)
{
    Shell shell({});
    MainWindow *main = shell.mainWindow();
    main->applyRole(roleConfiguration(UserRole::Admin, QStringLiteral("Admin"), true));
    auto *tabs = shell.settingsWindow()->findChild<QTabWidget *>();
    const QList<QWidget *> windows{shell.splash(),
                                   main,
                                   main->staging()->petCtPrompt(),
                                   main->reportList()->importWindow(),
                                   main->staging()->logWindow(),
                                   shell.settingsWindow(),
                                   shell.termsWindow(),
                                   shell.transferWindow()};
    for (QWidget *window : windows)
        window->show();
    for (Language language : {Language::Italian, Language::English}) {
        SCOPED_TRACE(language == Language::Italian ? "Italian" : "English");
        main->applyLanguage(language);
        main->reportList()->refreshReportCount();
        main->calculator().recompute();
        for (QWidget *window : windows) {
            SCOPED_TRACE(window->objectName().toStdString());
            for (int tab = 0; tab < (window == shell.settingsWindow() ? tabs->count() : 1); ++tab) {
                tabs->setCurrentIndex(tab);
                QCoreApplication::processEvents();
                expectTextsFit(window);
            }
        }
    }
    for (QWidget *window : windows)
        window->hide();
}

// A chosen option is drawn bold on its fixed-size button; its caption must still show whole, not cut at the frame.
TEST_F(WindowDrawingTest, ChosenOptionCaptionsShowWhole)
{
    MainWindow window;
    window.applyRole(roleConfiguration(UserRole::User, QStringLiteral("User7")));
    window.show();
    for (Language language : {Language::Italian, Language::English}) {
        window.applyLanguage(language);
        for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
            if (button->property("role").toString() != QLatin1String("option"))
                continue;
            SCOPED_TRACE(button->text().toStdString());
            button->setChecked(true);
            QCoreApplication::processEvents();
            const QImage image = button->grab().toImage();
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect text = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            ASSERT_GT(text.left(), 1);
            // The text is cut at the edges of its place: there, only the background may show.
            const QRgb background = image.pixel(text.left() - 1, image.height() / 2);
            for (int y = text.top(); y <= text.bottom(); ++y) {
                for (int x : {text.left(), text.right()})
                    ASSERT_EQ(image.pixel(x, y), background) << "at " << x << "," << y;
            }
        }
    }
}

// The default button's thicker frame must not eat into its text: a focused button of a dialog becomes the default,
// and its text would lose the foot of "g" and "p" ("Claim ... via RegEdit").
TEST_F(WindowDrawingTest, DefaultButtonKeepsItsTextRoom)
{
    QPushButton button(QStringLiteral("RegEdit"));
    button.resize(button.sizeHint());
    button.show();
    auto textPlace = [&button] {
        QStyleOptionButton option;
        option.initFrom(&button);
        if (button.isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    };
    const QRect plain = textPlace();
    button.setDefault(true);
    EXPECT_EQ(textPlace(), plain);
    EXPECT_GE(plain.height(), button.fontMetrics().height());
}

// The square's one-pixel frame lies on its edge at every pixel ratio: no strip of the fill outside it, as thick on
// the right and bottom as on the left and top.
TEST_F(WindowDrawingTest, ResultSquareFrameOnItsEdgeAtEveryPixelRatio)
{
    ResultSquare square;
    square.resize(97, 65);
    square.setColour(Qt::red);
    for (int ratio : {1, 2}) {
        SCOPED_TRACE(ratio);
        QImage image(square.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        square.render(&image);
        const QRgb fill = image.pixel(image.width() / 2, image.height() / 2);
        ASSERT_EQ(fill, QColor(Qt::red).rgba());
        const int w = image.width();
        const int h = image.height();
        for (int i = 0; i < ratio; ++i) {
            EXPECT_NE(image.pixel(i, h / 2), fill) << "left " << i;
            EXPECT_NE(image.pixel(w - 1 - i, h / 2), fill) << "right " << i;
            EXPECT_NE(image.pixel(w / 2, i), fill) << "top " << i;
            EXPECT_NE(image.pixel(w / 2, h - 1 - i), fill) << "bottom " << i;
        }
        EXPECT_EQ(image.pixel(ratio, h / 2), fill);
        EXPECT_EQ(image.pixel(w - 1 - ratio, h / 2), fill);
        EXPECT_EQ(image.pixel(w / 2, ratio), fill);
        EXPECT_EQ(image.pixel(w / 2, h - 1 - ratio), fill);
    }
}

// The splash's pictures drawn ahead on another thread at start-up are the very pixels drawn on the spot; drawn
// ahead at another pixel ratio than the screen's, they are not used.
TEST_F(WindowDrawingTest, SplashPicturesDrawnAheadMatchThoseDrawnOnTheSpot)
{
    const QImage strip = splashStrip(SplashStripSize).toImage();
    const QImage logo = orbikaLogo(SplashLogoSize).toImage();
    ASSERT_EQ(strip.deviceIndependentSize(), QSizeF(SplashStripSize));
    for (const qreal ratio : {qApp->devicePixelRatio(), qApp->devicePixelRatio() + 1}) {
        SCOPED_TRACE(ratio);
        std::thread([ratio] { prepareSplashArtwork(ratio); }).join();
        EXPECT_EQ(splashStrip(SplashStripSize).toImage(), strip);
        EXPECT_EQ(orbikaLogo(SplashLogoSize).toImage(), logo);
    }
}
