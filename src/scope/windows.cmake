# The oscilloscope window (Qt).
sonarith_add_windows_library(sonarith_scope_windows
  SOURCES
    ScaledSlider.cpp
    ScopeController.cpp
    ScopeView.cpp
    ScopeWindowKeys.cpp
    ScopeWindow.ui
  LIBRARIES sonarith_scope)
