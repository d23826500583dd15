# The waterfall window (Qt): its controller, the image view, the scales beside it, its keys.
sonarith_add_windows_library(sonarith_waterfall_windows
  SOURCES
    WaterfallController.cpp
    WaterfallPreferences.cpp
    WaterfallScaleViews.cpp
    WaterfallView.cpp
    WaterfallWindow.ui
  LIBRARIES sonarith_waterfall)
