# The oscilloscope window (Qt).
add_library(sonarith_scope_windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ScaledSlider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScopeController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScopeView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScopeWindowKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScopeWindow.ui)
set_target_properties(sonarith_scope_windows PROPERTIES AUTOMOC ON AUTOUIC ON)
target_link_libraries(sonarith_scope_windows PUBLIC sonarith_ui sonarith_scope sonarith_audio Qt6::Widgets)
# ScopeController.h includes the generated ui_ScopeWindow.h, so its users see where it is.
target_include_directories(sonarith_scope_windows PUBLIC
  ${CMAKE_CURRENT_BINARY_DIR}/sonarith_scope_windows_autogen/include)
