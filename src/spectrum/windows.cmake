# The spectrum window (Qt): its controller, its plot view, its layout and its keys.
add_library(sonarith_spectrum_windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SpectrumController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpectrumPreferences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpectrumView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpectrumWindow.ui)
set_target_properties(sonarith_spectrum_windows PROPERTIES AUTOMOC ON AUTOUIC ON)
target_link_libraries(sonarith_spectrum_windows PUBLIC sonarith_ui sonarith_spectrum sonarith_audio Qt6::Widgets)
# SpectrumController.h includes the generated ui_SpectrumWindow.h, so its users see where it is.
target_include_directories(sonarith_spectrum_windows PUBLIC
  ${CMAKE_CURRENT_BINARY_DIR}/sonarith_spectrum_windows_autogen/include)
