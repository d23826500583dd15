/*
 * Asks and tells the user through Qt's own dialogs. The file questions and showError return only
 * once the user has closed the dialog, while showNotice returns at once.
 */
#include "ui/UserDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

QString NativeDialogs::saveFileName(QWidget* parent, const FileQuestion& question)
{
    // The static getSaveFileName takes no default suffix, so the dialog is set up by hand.
    QFileDialog dialog(parent, question.message, question.folder, question.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(question.suffix);
    if (!question.proposedName.isEmpty())
        dialog.selectFile(question.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString NativeDialogs::openFileName(QWidget* parent, const FileQuestion& question)
{
    return QFileDialog::getOpenFileName(parent, question.message, question.folder, question.filter);
}

void NativeDialogs::showError(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text);
}

void NativeDialogs::showNotice(QWidget* parent, const QString& title, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    // Nothing waits for the box, so it frees itself when closed, or goes with its parent if that
    // is destroyed first.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}
