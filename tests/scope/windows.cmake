# The scope window and its plot, under Qt's offscreen platform.
sonarith_add_test(scope_window_tests OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScopeViewTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ScopeWindowTest.cpp
  LIBRARIES app_test_support)
