#include "ui/UserDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

QString NativeDialogs::saveFileName(QWidget* parent, const QString& message, const QString& filter,
                                    const QString& suffix, const QString& proposedName)
{
    QFileDialog dialog(parent, message, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString NativeDialogs::openFileName(QWidget* parent, const QString& message)
{
    return QFileDialog::getOpenFileName(parent, message);
}

void NativeDialogs::showError(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text);
}
