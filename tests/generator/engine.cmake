# The generator engines' tests.
sonarith_add_test(generator_engine_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/NumericConversionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NoiseSynthesisTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PeriodicSynthesisTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SweepSynthesisTest.cpp
  LIBRARIES sonarith_generator)
