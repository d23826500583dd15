#pragma once

#include <QLoggingCategory>

// The application's diagnostic log goes through this category, so QT_LOGGING_RULES
// (for example "sonarith.info=false") can filter it.
Q_DECLARE_LOGGING_CATEGORY(sonarithLog)

// Routes sonarith::Log() through the category.
void InstallQtLogSink();
