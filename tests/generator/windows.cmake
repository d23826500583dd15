# The generator and sweep windows, under Qt's offscreen platform.
sonarith_add_test(generator_window_tests OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChannelPreferencesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/GeneratorWindowTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StatusLineTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SweepWindowTest.cpp
  LIBRARIES app_test_support)
