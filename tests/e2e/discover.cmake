# cmake -D SUITE=path/tst_x -D OUTPUT=tst_x_scenarios.cmake -D WINDOW_MANAGERS="openbox;xfwm4"
#       -D TEST_ENV_LIST=cmake/test-env.list -P discover.cmake
# Writes the CTest entries of a suite from its own list of scenarios
# (`SUITE -scenarios`: a line a test function, its name and its labels): for
# each scenario e2e_NAME, labelled e2e (and wine where the suite says so),
# then for each window manager e2e_WM_NAME of the scenarios labelled wm.
# Qt Test's own -functions list must name the same functions: a scenario the
# list misses would never run.
cmake_minimum_required(VERSION 3.25)
foreach(var SUITE OUTPUT WINDOW_MANAGERS TEST_ENV_LIST)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "discover.cmake needs -D ${var}=...")
    endif()
endforeach()
# A sanitized build of the suite reports Qt's one-time allocations at exit.
set(ENV{ASAN_OPTIONS} detect_leaks=0)

function(run_suite argument out)
    execute_process(COMMAND "${SUITE}" ${argument} OUTPUT_VARIABLE text ERROR_VARIABLE errors
        RESULT_VARIABLE status TIMEOUT 60)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${SUITE} ${argument} failed (${status}): ${errors}")
    endif()
    string(REGEX REPLACE "\n$" "" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

run_suite(-scenarios listed)
run_suite(-functions functions)
set(names)
foreach(line IN LISTS listed)
    string(REGEX MATCH "^[A-Za-z_][A-Za-z0-9_]*" name "${line}")
    list(APPEND names ${name})
endforeach()
set(expected)
foreach(line IN LISTS functions)
    string(REGEX REPLACE "\\(\\)$" "" name "${line}")
    list(APPEND expected ${name})
endforeach()
if(NOT names STREQUAL expected)
    message(FATAL_ERROR "${SUITE}: -scenarios lists \"${names}\", Qt Test's -functions \"${expected}\"")
endif()

# The harness builds every child's environment itself (tests/e2e/child.h);
# what the allow-list sets, it runs under too.
file(STRINGS "${TEST_ENV_LIST}" settings REGEX "^[A-Z_][A-Z0-9_]*=")
set(properties "TIMEOUT 300 ENVIRONMENT \"${settings}")
set(plain)
set(managed)
foreach(line IN LISTS listed)
    string(REPLACE " " ";" words "${line}")
    list(POP_FRONT words name)
    set(labels e2e)
    if(wine IN_LIST words)
        list(APPEND labels wine)
    endif()
    string(APPEND plain "add_test(e2e_${name} \"${SUITE}\" ${name})\n"
        "set_tests_properties(e2e_${name} PROPERTIES LABELS \"${labels}\" ${properties}\")\n")
    if(wm IN_LIST words)
        list(APPEND managed ${name})
    endif()
endforeach()
foreach(wm IN LISTS WINDOW_MANAGERS)
    foreach(name IN LISTS managed)
        string(APPEND plain "add_test(e2e_${wm}_${name} \"${SUITE}\" ${name})\n"
            "set_tests_properties(e2e_${wm}_${name} PROPERTIES LABELS \"e2e;wm\" "
            "${properties};KALOVIN_E2E_WM=${wm}\")\n")
    endforeach()
endforeach()
file(WRITE "${OUTPUT}" "# Written by discover.cmake from ${SUITE} -scenarios\n${plain}")
