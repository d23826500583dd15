/*
 * Tells the user about trouble with the preferences file and fills in the defaults of a first run.
 * The unreadable file is reported before the defaults are written, and both notices can appear in
 * the same start.
 */
#include "app/StartupPreferences.h"

#include "app/FirstRunDefaults.h"
#include "ui/Preferences.h"
#include "ui/UserDialogs.h"

#include <QObject>
#include <QWidget>

void CompleteStartupPreferences(UserDialogs& dialogs, Preferences& preferences, QWidget& mainWindow, bool firstRun)
{
    // An empty keptAs means the file could not be moved aside, which picks the message that warns
    // of overwriting and gives the move error.
    if (const UnreadablePreferences& unreadable = preferences.unreadable(); unreadable.found)
        dialogs.showNotice(&mainWindow, QObject::tr("Settings Could Not Be Read"),
                           (unreadable.keptAs.isEmpty()
                                ? QObject::tr("Sonarith could not read its preferences file “%1”, nor move it aside "
                                              "(%2); it starts with its first-run settings and will write them over "
                                              "that file.")
                                      .arg(preferences.path(), unreadable.moveError)
                                : QObject::tr("Sonarith could not read its preferences file “%1”; it starts with its "
                                              "first-run settings. The file is kept as “%2”.")
                                      .arg(preferences.path(), unreadable.keptAs)));
    // The order of the two tests matters: WriteFirstRunDefaults replaces stored values, so it must
    // not run unless firstRun is true.
    if (firstRun && !WriteFirstRunDefaults(preferences))
        dialogs.showNotice(&mainWindow, QObject::tr("Settings Will Not Be Kept"),
                           QObject::tr("Sonarith cannot write its preferences to “%1”; what you set in this session "
                                       "will be lost when it quits.")
                               .arg(preferences.path()));
}
