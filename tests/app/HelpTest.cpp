#include "AppTestSupport.h"

#include "ui/HelpDocument.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the user's viewer: records what the desktop was asked to open.
class OpenedUrls final : public QObject {
    Q_OBJECT

public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST(HelpTest, TheHelpItemOpensTheRenderedManual)
{
    const QString document = FindHelpDocument();
    ASSERT_FALSE(document.isEmpty()) << "the build renders the help document";
    EXPECT_EQ(QFileInfo(document).fileName(), QStringLiteral("Sonarith Docs.pdf"));
    EXPECT_GT(QFileInfo(document).size(), 10000);

    AppFixture fixture;
    fixture.Start();
    OpenedUrls viewer;
    fixture.MenuItem(QStringLiteral("Sonarith &Help"))->trigger();
    ASSERT_EQ(viewer.urls.size(), 1);
    EXPECT_EQ(viewer.urls[0], QUrl::fromLocalFile(document));
}

} // namespace

#include "HelpTest.moc"
