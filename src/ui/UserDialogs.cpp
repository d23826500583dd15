/*
 * Puts file questions and messages to the user through Qt. Saving and opening share one helper
 * that differs by accept mode and blocks in exec until the user answers. An error blocks too,
 * while a notice is shown without waiting and frees itself when closed.
 */
#include "ui/UserDialogs.h"

#include "ui/FileNameIcons.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

QString AskFile(QWidget* parent, const FileQuestion& question, QFileDialog::AcceptMode mode)
{
    // Qt's own dialog, where the desktop offers none, lists the files by their names only.
    FileNameIcons icons;
    // Declared after the icon provider, so it is destroyed first: the dialog keeps just a pointer
    // to the provider.
    QFileDialog dialog(parent, question.message, question.folder, question.filter);
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(question.suffix);
    if (!question.proposedName.isEmpty())
        dialog.selectFile(question.proposedName);
    // Cancelling and accepting without a file both end as the empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString NativeDialogs::saveFileName(QWidget* parent, const FileQuestion& question)
{
    return AskFile(parent, question, QFileDialog::AcceptSave);
}

QString NativeDialogs::openFileName(QWidget* parent, const FileQuestion& question)
{
    return AskFile(parent, question, QFileDialog::AcceptOpen);
}

void NativeDialogs::showError(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text);
}

void NativeDialogs::showNotice(QWidget* parent, const QString& title, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}
