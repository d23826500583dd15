# The measurement window (Qt). It writes the command line's JSON and response table, whose
# number texts come from the tool's JSON writer.
sonarith_add_windows_library(sonarith_measure_windows
  SOURCES
    Calibration.cpp
    FloatWav.cpp
    MeasurementController.cpp
    MeasurementResult.cpp
    MeasurementStore.cpp
    MeasurementTest.cpp
    MeasurementView.cpp
    MeasurementWindow.ui
    MeasurementWindowKeys.cpp
    ResponseDrawing.cpp
    ResponseSmoothing.cpp
    ResponseTable.cpp
    ../cli/measure/JsonWriter.cpp
  LIBRARIES sonarith_measure)
