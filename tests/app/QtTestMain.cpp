// The main of the GUI test programs: GoogleTest inside a QApplication on Qt's offscreen
// platform, with the built-in loopback as the only sound device unless the caller chose.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SONARITH_AUDIO"))
        qputenv("SONARITH_AUDIO", "loopback");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
