# vx_add_suite_tests(<test program> [<suite>=<seconds>...]): one CTest test for each GoogleTest suite of the
# program, which runs the suite's tests in one process ("<suite>", run as --gtest_filter=<suite>.*). A test
# process of the sanitizer build takes a good part of a second to start and check its leaks at exit, far
# more than most tests, so a process per suite rather than per test keeps the run short. The suites are
# listed after each link, as the program is; the suites given with their seconds are given that cost, so
# that a parallel run starts them first instead of waiting on one of them at its end. Each test carries the
# program's name as its label, so that a run can pick the suites of some programs (ctest -L).
#
# Each test also tells what share of a core it keeps busy, in thirds ("corethirds" of RESOURCE_GROUPS): three,
# but one for the suites of a program given as WAITING, which drive another program on a screen and spend
# most of their time waiting on it (the program they drive, its X server and their own reading of the screen
# keep about a third of a core busy between them). A run given a resource file of three thirds a core
# (scripts/test) thus runs three on-screen suites a core beside the others instead of leaving the cores idle
# while they wait; without one, ctest -j alone decides.
#
# Run as a script (cmake -P) it does the listing: -D PROGRAM=<path> -D OUTPUT=<file> -D WORKING=<folder>
# -D LONG=<suite>=<seconds>,... -D THIRDS=<1 or 3> writes the add_test lines of the program's suites to
# OUTPUT.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  set(ENV{VX_TEST} 1)
  string(REPLACE "," ";" LONG "${LONG}")
  get_filename_component(label "${PROGRAM}" NAME)
  execute_process(COMMAND "${PROGRAM}" --gtest_list_tests WORKING_DIRECTORY "${WORKING}" TIMEOUT 60
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "${PROGRAM} did not list its tests (${result}):\n${errors}")
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "")
  set(names "")
  foreach(line IN LISTS lines)
    # A suite's line starts in the first column: "Suite." or "Prefix/Suite/Type.  # TypeParam = ...".
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      if(suite IN_LIST names)
        continue()
      endif()
      list(APPEND names "${suite}")
      set(cost 0)
      foreach(entry IN LISTS LONG)
        if(entry MATCHES "^(.*)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL suite)
          set(cost ${CMAKE_MATCH_2})
        endif()
      endforeach()
      string(APPEND script
             "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
             "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING}]==]"
             " ENVIRONMENT VX_TEST=1 TIMEOUT 600 COST ${cost} LABELS ${label}"
             " RESOURCE_GROUPS corethirds:${THIRDS})\n")
    endif()
  endforeach()
  foreach(entry IN LISTS LONG)
    string(REGEX REPLACE "=.*" "" suite "${entry}")
    if(NOT suite IN_LIST names)
      message(FATAL_ERROR "${PROGRAM} has no suite ${suite}")
    endif()
  endforeach()
  file(WRITE "${OUTPUT}" "${script}")
  return()
endif()

function(vx_add_suite_tests program)
  cmake_parse_arguments(PARSE_ARGV 1 suites "WAITING" "" "")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${program}_suites.cmake")
  string(REPLACE ";" "," long "${suites_UNPARSED_ARGUMENTS}")
  set(thirds 3)
  if(suites_WAITING)
    set(thirds 1)
  endif()
  add_custom_command(
    TARGET ${program} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -D "PROGRAM=$<TARGET_FILE:${program}>" -D "OUTPUT=${output}"
            -D "WORKING=${CMAKE_CURRENT_BINARY_DIR}" -D "LONG=${long}" -D "THIRDS=${thirds}" -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    VERBATIM)
  # A program that has not been built yet has no suites listed; ctest then runs one test in its place, named
  # <program>_NOT_BUILT, which fails for want of its program instead of the suites going missing unseen.
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/${program}_include.cmake"
       "if(EXISTS [==[${output}]==])\n  include([==[${output}]==])\nelse()\n"
       "  add_test([==[${program}_NOT_BUILT]==] [==[${program}_NOT_BUILT]==])\n"
       "  set_tests_properties([==[${program}_NOT_BUILT]==] PROPERTIES LABELS ${program})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/${program}_include.cmake")
endfunction()
