# The waterfall window (Qt): its controller, the image view, the scales beside it, its keys.
add_library(sonarith_waterfall_windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/WaterfallController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WaterfallPreferences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WaterfallScaleViews.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WaterfallView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WaterfallWindow.ui)
set_target_properties(sonarith_waterfall_windows PROPERTIES AUTOMOC ON AUTOUIC ON)
target_link_libraries(sonarith_waterfall_windows PUBLIC sonarith_ui sonarith_waterfall sonarith_audio Qt6::Widgets)
# WaterfallController.h includes the generated ui_WaterfallWindow.h, so its users see where it is.
target_include_directories(sonarith_waterfall_windows PUBLIC
  ${CMAKE_CURRENT_BINARY_DIR}/sonarith_waterfall_windows_autogen/include)
