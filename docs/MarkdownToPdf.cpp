// Build-time tool: renders the Markdown user manual into the help PDF.
//   sonarith-markdown-to-pdf MANUAL.md OUTPUT.pdf TITLE
// Images in the manual are found relative to the manual's folder.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kResolution = 300;
constexpr qreal kMarginMillimetres = 20;
constexpr qreal kBodyPointSize = 10.5;
// Screenshots are shown at this share of their pixel size, and never wider than the text.
constexpr qreal kImageScale = 0.75;
constexpr qreal kMaxImageWidth = 520;

// Loads every image the manual shows from its folder and gives it a width that fits the page.
// Returns false when an image is missing.
bool PlaceImages(QTextDocument& document, const QDir& folder)
{
    bool complete = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            QTextImageFormat image = format.toImageFormat();
            const QImage picture(folder.filePath(image.name()));
            if (picture.isNull()) {
                std::fprintf(stderr, "cannot read the image %s\n", qUtf8Printable(image.name()));
                complete = false;
                continue;
            }
            document.addResource(QTextDocument::ImageResource, QUrl(image.name()), picture);
            const qreal width = std::min(picture.width() * kImageScale, kMaxImageWidth);
            image.setWidth(width);
            image.setHeight(width * picture.height() / picture.width());
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.fragment().position());
            cursor.setPosition(fragment.fragment().position() + fragment.fragment().length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
    return complete;
}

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
    QFont body = document.defaultFont();
    body.setPointSizeF(kBodyPointSize);
    document.setDefaultFont(body);
    document.setMarkdown(QString::fromUtf8(manual.readAll()));
    if (!PlaceImages(document, QFileInfo(manualPath).absoluteDir()))
        return 1;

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
