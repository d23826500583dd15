# The measurement window, under Qt's offscreen platform, on the built-in loopback.
sonarith_add_test(measurement_window_tests OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window/MeasurementWindowTest.cpp
  LIBRARIES app_test_support)
