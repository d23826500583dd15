# The generator and sweep windows (Qt).
sonarith_add_windows_library(sonarith_generator_windows
  SOURCES
    ChannelPreferences.cpp
    RecordingActions.cpp
    SettingsFileActions.cpp
    StatusLine.cpp
    WindowControl.cpp
    WindowView.cpp
    SweepController.cpp
    SweepWindow.ui
  LIBRARIES sonarith_generator sonarith_recorder)
