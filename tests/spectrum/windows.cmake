# The spectrum window, under Qt's offscreen platform.
sonarith_add_test(spectrum_window_tests OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpectrumWindowTest.cpp
  LIBRARIES app_test_support)
