# mosk_add_tests(<target> [EACH_CASE] [TEST_PREFIX <prefix>] [TEST_FILTER <gtest filter>]
#                [DISCOVERY_TIMEOUT <s>] [PROPERTIES <test properties>...])
#
# Registers a GoogleTest program with ctest. By default the program is one ctest test,
# `<prefix><target>`: its cases run one after another in one process. A process per case would
# cost about a second of sanitizer, loader and Qt start-up each, which on a small machine was
# most of the test stage. A TIMEOUT in PROPERTIES is the time one case may take when each case
# is a test; a whole program may take MOSK_TEST_PROGRAM_TIMEOUT.
#
# With EACH_CASE, or for every program with MOSK_TEST_EACH_CASE on, every case is a ctest test
# of its own process (gtest_discover_tests), which `ctest -R <Suite.Case>` can pick out. The
# programs whose cases each need a fresh X server take EACH_CASE: their test main starts one
# server per process.
option(MOSK_TEST_EACH_CASE "Make every GoogleTest case a ctest test of its own process" OFF)
set(MOSK_TEST_PROGRAM_TIMEOUT 1200 CACHE STRING "The most seconds a whole test program may take")

function(mosk_add_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "EACH_CASE" "TEST_PREFIX;TEST_FILTER;DISCOVERY_TIMEOUT" "PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "mosk_add_tests(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(arg_EACH_CASE OR MOSK_TEST_EACH_CASE)
    set(discovery)
    foreach(key TEST_PREFIX TEST_FILTER DISCOVERY_TIMEOUT)
      if(DEFINED arg_${key})
        list(APPEND discovery ${key} "${arg_${key}}")
      endif()
    endforeach()
    gtest_discover_tests(${target} ${discovery} PROPERTIES ${arg_PROPERTIES})
    return()
  endif()

  set(name "${arg_TEST_PREFIX}${target}")
  set(command ${target})
  if(DEFINED arg_TEST_FILTER)
    list(APPEND command "--gtest_filter=${arg_TEST_FILTER}")
  endif()
  add_test(NAME ${name} COMMAND ${command} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(arg_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${arg_PROPERTIES})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${MOSK_TEST_PROGRAM_TIMEOUT})
endfunction()
