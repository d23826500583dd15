# The generator engines' tests.
sonarith_add_test(generator_engine_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/NumericConversionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NoiseSynthesisTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PeriodicSynthesisTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RenderCycleTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SweepSynthesisTest.cpp
  LIBRARIES sonarith_generator sonarith_test_support)

# The hand-off of a phase reset to a render thread that is running.
find_package(Threads REQUIRED)
sonarith_add_test(generator_handoff_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PhaseResetHandoffTest.cpp
  LIBRARIES sonarith_generator sonarith_test_support Threads::Threads
  LABELS tsan)
