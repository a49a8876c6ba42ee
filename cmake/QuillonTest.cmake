include(GoogleTest)
find_package(GTest REQUIRED)

# quillon_add_test(name [GUI] [BOTH_ENGINES [POSTGRES_TESTS filter] [POSTGRES_SHARDS n]] SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable; every test runs headless (offscreen Qt platform). GUI gives the test a
# QApplication (for widgets); without it a QCoreApplication. A test that skips itself is reported by
# CTest as skipped, never as passed.
# BOTH_ENGINES adds one more CTest entry, "<name>.postgres": the same program (its tests matching the
# GoogleTest filter POSTGRES_TESTS, all when not given) with QUILLON_DATABASE=postgres, so the test
# main starts one PostgreSQL server for the run and gives each test a fresh database of it. The
# entry fails, loudly, when PostgreSQL cannot start. POSTGRES_SHARDS n splits a long one into n entries
# "<name>.postgres.<i>" that run side by side, each with its own server and a share of the tests.
function(quillon_add_test name)
  cmake_parse_arguments(T "GUI;BOTH_ENGINES" "POSTGRES_TESTS;POSTGRES_SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE quillon_testmain_gui)
  else()
    target_link_libraries(${name} PRIVATE quillon_testmain)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} quillon_testsupport GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    NO_PRETTY_VALUES
    PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUILLON_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUILLON_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
               TIMEOUT 300)
  if(T_BOTH_ENGINES)
    if(NOT T_POSTGRES_TESTS)
      set(T_POSTGRES_TESTS "*")
    endif()
    set(environment "QUILLON_DATABASE=postgres;QT_QPA_PLATFORM=offscreen;QUILLON_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUILLON_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
    if(NOT T_POSTGRES_SHARDS)
      add_test(NAME ${name}.postgres COMMAND ${name} --gtest_filter=${T_POSTGRES_TESTS} --gtest_brief=1)
      set_tests_properties(${name}.postgres PROPERTIES ENVIRONMENT "${environment}" LABELS postgres TIMEOUT 900)
    else()
      math(EXPR last "${T_POSTGRES_SHARDS} - 1")
      foreach(shard RANGE ${last})
        add_test(NAME ${name}.postgres.${shard} COMMAND ${name} --gtest_filter=${T_POSTGRES_TESTS} --gtest_brief=1)
        set_tests_properties(${name}.postgres.${shard} PROPERTIES
          ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${T_POSTGRES_SHARDS};GTEST_SHARD_INDEX=${shard}"
          LABELS postgres TIMEOUT 900)
      endforeach()
    endif()
  endif()
endfunction()
