include(GoogleTest)
find_package(GTest REQUIRED)

# quillon_add_test(name [GUI] SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable; every test runs headless (offscreen Qt platform). GUI gives the test a
# QApplication (for widgets); without it a QCoreApplication. A test that skips itself is reported by
# CTest as skipped, never as passed.
function(quillon_add_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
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
endfunction()
