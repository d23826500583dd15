#pragma once

#include <QFileIconProvider>

// Icons and type names for the files a dialog lists, told by their names alone. The usual
// provider reads each file's first bytes to tell its type, and reading a file such as one in
// /proc can block for good, freezing the dialog and the application with it.
class FileNameIcons final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};
