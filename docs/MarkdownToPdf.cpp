// Build-time tool: renders the Markdown user manual into the help PDF.
//   sonarith-markdown-to-pdf MANUAL.md OUTPUT.pdf TITLE
// Images in the manual are found relative to the manual's folder.

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

namespace {

constexpr int kResolution = 300;
constexpr qreal kMarginMillimetres = 20;
constexpr qreal kBodyPointSize = 10.5;

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: %s MANUAL.md OUTPUT.pdf TITLE\n", argv[0]);
        return 2;
    }
    const QString manualPath = arguments[1];
    const QString outputPath = arguments[2];

    QFile manual(manualPath);
    if (!manual.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qUtf8Printable(manualPath));
        return 1;
    }

    QTextDocument document;
    document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(manualPath).absolutePath() + QLatin1Char('/')));
    QFont body = document.defaultFont();
    body.setPointSizeF(kBodyPointSize);
    document.setDefaultFont(body);
    document.setMarkdown(QString::fromUtf8(manual.readAll()));

    QPdfWriter writer(outputPath);
    writer.setTitle(arguments[3]);
    writer.setCreator(QStringLiteral("Sonarith"));
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMillimetres, kMarginMillimetres,
                                               kMarginMillimetres, kMarginMillimetres),
                                     QPageLayout::Millimeter));
    document.print(&writer);
    if (!QFileInfo(outputPath).isFile()) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(outputPath));
        return 1;
    }
    return 0;
}
