# The measurement window (Qt). It keeps its runs in the command line's JSON and response table.
sonarith_add_windows_library(sonarith_measure_windows
  SOURCES
    Calibration.cpp
    MeasurementController.cpp
    MeasurementResult.cpp
    MeasurementStore.cpp
    MeasurementTest.cpp
    MeasurementView.cpp
    MeasurementWindow.ui
    MeasurementWindowKeys.cpp
    ResponseDrawing.cpp
    ResponseSmoothing.cpp
  LIBRARIES sonarith_measure)
