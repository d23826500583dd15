# The generator and sweep windows (Qt).
add_library(sonarith_generator_windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/StatusLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SweepController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SweepWindow.ui)
set_target_properties(sonarith_generator_windows PROPERTIES AUTOMOC ON AUTOUIC ON)
target_link_libraries(sonarith_generator_windows PUBLIC
  sonarith_ui sonarith_generator sonarith_recorder sonarith_audio Qt6::Widgets)
# SweepController.h includes the generated ui_SweepWindow.h, so its users see where it is.
target_include_directories(sonarith_generator_windows PUBLIC
  ${CMAKE_CURRENT_BINARY_DIR}/sonarith_generator_windows_autogen/include)
