# The spectrum window (Qt): its controller, its plot view, its layout and its keys.
sonarith_add_windows_library(sonarith_spectrum_windows
  SOURCES
    SpectrumController.cpp
    SpectrumPreferences.cpp
    SpectrumView.cpp
    SpectrumWindow.ui
  LIBRARIES sonarith_spectrum)
