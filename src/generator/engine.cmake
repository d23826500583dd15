# The generator's engines: bank, synthesizers, noise, sweep, render cycle, settings file.
# Plain C++, no Qt: the command-line tool and the desktop application both link it.
add_library(sonarith_generator STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FirstRunChannels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Generator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MersenneTwister.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NoiseSynthesis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RampOscillators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderCycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SineTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SweepSynthesis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableOscillators.cpp)
target_include_directories(sonarith_generator PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(sonarith_generator PUBLIC sonarith_recorder sonarith_base)
