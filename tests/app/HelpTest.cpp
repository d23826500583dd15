/*
 * Checks where help ends up: in the external viewer, in a window of the application, or in an
 * error message. The first two tests start the whole application and trigger its menu item. The
 * parameterized one builds a HelpDocument on two temporary folders and goes through combinations
 * of present files and viewer behaviour. A scripted opener stands in for the viewer and records
 * what it was handed, whether or not it accepts.
 */
#include "AppTestSupport.h"

#include "ui/HelpDocument.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

// The rendered manual in the build tree, which the help item hands to the viewer.
QString BuildTreeFile(const char* name)
{
    // canonicalFilePath is empty for a file that does not exist, so a caller can test the result
    // for presence as well as compare it.
    return QFileInfo(QDir(HelpFolders().constLast()).filePath(QLatin1String(name))).canonicalFilePath();
}

TEST(HelpTest, TheHelpItemHandsTheRenderedManualToTheViewer)
{
    const QString document = BuildTreeFile(kHelpDocumentName);
    ASSERT_FALSE(document.isEmpty()) << "the build renders the help document";
    EXPECT_GT(QFileInfo(document).size(), 10000);

    AppFixture fixture;
    fixture.Start();
    fixture.MenuItem(QStringLiteral("Sonarith &Help"))->trigger();
    EXPECT_EQ(fixture.helpViewer.opened, QStringList{document});
    EXPECT_EQ(fixture.app().help().manualWindow(), nullptr);
}

// No viewer took the document: the same manual opens in a window of the application, with
// its pictures, and that window carries the menus as every window does.
TEST(HelpTest, WithoutAViewerTheManualOpensInTheApplication)
{
    AppFixture fixture;
    fixture.helpViewer.opens = false;
    fixture.Start();
    fixture.MenuItem(QStringLiteral("Sonarith &Help"))->trigger();
    // The viewer is asked first even though it will refuse; the window is the second choice.
    ASSERT_EQ(fixture.helpViewer.opened.size(), 1);
    QMainWindow* window = fixture.app().help().manualWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    const auto* browser = qobject_cast<QTextBrowser*>(window->centralWidget());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(BuildTreeFile(kHelpManualName)));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("The generator window")));
    // The picture is named relative to the manual, so a resource that is not null shows that the
    // browser found it next to the source file.
    EXPECT_FALSE(browser->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("generator-window.png")))
                     .isNull());
    EXPECT_TRUE(AppFixture::MenuItemIn(*window, QStringLiteral("Sonarith &Help")));
    EXPECT_TRUE(fixture.dialogs.errors.isEmpty());
}

// Which of the help files are there, and whether the viewer takes the document.
struct HelpCase {
    const char* name;
    bool document;
    bool manual;
    bool viewerOpens;
    // The three flags above set the case up; from here on they are what is expected. told means
    // that an error message was shown.
    bool viewerAsked;
    bool manualWindow;
    bool told;
};

class HelpFallbackTest : public testing::TestWithParam<HelpCase> {};

TEST_P(HelpFallbackTest, HelpAlwaysAnswers)
{
    const HelpCase& c = GetParam();
    QTemporaryDir installed;
    QTemporaryDir elsewhere;
    // An ASSERT returns from the function it stands in, here just the lambda, which is why the
    // lambda returns nothing.
    const auto put = [](const QTemporaryDir& folder, const char* name) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# Sonarith\n\nThe manual.\n");
    };
    if (c.document)
        put(installed, kHelpDocumentName);
    if (c.manual)
        put(elsewhere, kHelpManualName); // the second folder counts as well as the first
    // Dialogs and viewer come before the HelpDocument that is given them, so they are destroyed
    // after it.
    ScriptedDialogs dialogs;
    ScriptedOpener viewer;
    viewer.opens = c.viewerOpens;
    HelpDocument help({installed.path(), elsewhere.path()}, viewer, dialogs);
    help.show(nullptr);

    EXPECT_EQ(!viewer.opened.isEmpty(), c.viewerAsked);
    EXPECT_EQ(help.manualWindow() != nullptr, c.manualWindow);
    // Stops the test on a wrong count, before errors[0] is read.
    ASSERT_EQ(dialogs.errors.size(), c.told ? 1 : 0);
    if (c.told) { // where the document should be
        EXPECT_TRUE(dialogs.errors[0].contains(QDir(installed.path()).filePath(QLatin1String(kHelpDocumentName))))
            << qPrintable(dialogs.errors[0]);
    }
}

// NoDocument has a willing viewer that is still not asked, as there is nothing to hand it, and the
// manual window opens instead. NoViewerAndNoManual goes the whole way: the document is offered,
// refused, no manual is found, and the user is told.
INSTANTIATE_TEST_SUITE_P(
    Files, HelpFallbackTest,
    testing::Values(HelpCase{"ViewerTakesTheDocument", true, true, true, true, false, false},
                    HelpCase{"NoViewer", true, true, false, true, true, false},
                    HelpCase{"NoDocument", false, true, true, false, true, false},
                    HelpCase{"NoViewerAndNoManual", true, false, false, true, false, true},
                    HelpCase{"NothingThere", false, false, true, false, false, true}),
    [](const testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

} // namespace
