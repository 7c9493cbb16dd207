# Every test starts through build/test-env (from test-env.in), in an
# environment built from an allow-list: nothing of the session that runs
# ctest reaches it by accident. CTest's ENVIRONMENT property only adds to the
# session's variables, so the tests name what they need here instead.

# The system's programs, and the CMake and Ninja this build uses, wherever
# they are (the packaging tests configure and build a tree of their own).
set(KALOVIN_TEST_PATH)
foreach(tool ${CMAKE_COMMAND} ${CMAKE_MAKE_PROGRAM})
    get_filename_component(tool_dir ${tool} DIRECTORY)
    list(APPEND KALOVIN_TEST_PATH ${tool_dir})
endforeach()
list(APPEND KALOVIN_TEST_PATH /usr/bin /bin /usr/sbin /sbin)
list(REMOVE_DUPLICATES KALOVIN_TEST_PATH)
string(REPLACE ";" ":" KALOVIN_TEST_PATH "${KALOVIN_TEST_PATH}")

# The allow-list, test-env.list: what every test is given, and what the run
# itself may hand on (the sanitizers' options); to that, whatever else a test
# preset sets (`ctest --preset asan`), and under the Windows cross build,
# Wine's settings and those of build/wine-run.
set(KALOVIN_TEST_ENV_LIST ${CMAKE_CURRENT_LIST_DIR}/test-env.list)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KALOVIN_TEST_ENV_LIST})
file(STRINGS ${KALOVIN_TEST_ENV_LIST} entries REGEX "^[A-Z]")
set(KALOVIN_TEST_SET)
set(KALOVIN_TEST_HANDED_ON)
foreach(entry IN LISTS entries)
    if(entry MATCHES "^([A-Z_][A-Z0-9_]*)=(.*)$")
        list(APPEND KALOVIN_TEST_SET "${entry}")
    elseif(entry MATCHES "^[A-Z_][A-Z0-9_]*$")
        list(APPEND KALOVIN_TEST_HANDED_ON ${entry})
    else()
        message(FATAL_ERROR "${KALOVIN_TEST_ENV_LIST}: '${entry}' is neither NAME=VALUE nor NAME")
    endif()
endforeach()
string(REPLACE ";" " " KALOVIN_TEST_SET_WORDS "${KALOVIN_TEST_SET}")
set(pass ${KALOVIN_TEST_HANDED_ON})
set(presets_count 0)
if(EXISTS ${PROJECT_SOURCE_DIR}/CMakePresets.json)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CMakePresets.json)
    file(READ ${PROJECT_SOURCE_DIR}/CMakePresets.json presets)
    string(JSON presets_count ERROR_VARIABLE no_presets LENGTH "${presets}" testPresets)
    if(no_presets)
        set(presets_count 0)
    endif()
endif()
if(presets_count GREATER 0)
    math(EXPR last "${presets_count} - 1")
    foreach(i RANGE ${last})
        string(JSON vars_count ERROR_VARIABLE no_vars LENGTH "${presets}" testPresets ${i} environment)
        if(no_vars OR vars_count EQUAL 0)
            continue()
        endif()
        math(EXPR last_var "${vars_count} - 1")
        foreach(j RANGE ${last_var})
            string(JSON var MEMBER "${presets}" testPresets ${i} environment ${j})
            list(APPEND pass ${var})
        endforeach()
    endforeach()
endif()
if(CMAKE_CROSSCOMPILING)
    list(APPEND pass "WINE*" "KALOVIN_WINE*")
endif()
list(REMOVE_DUPLICATES pass)
string(REPLACE ";" ", " KALOVIN_TEST_PASS_DESCRIPTION "${pass}")
string(REPLACE ";" "|" KALOVIN_TEST_PASS "${pass}")
set(KALOVIN_TEST_ENV ${CMAKE_BINARY_DIR}/test-env)
configure_file(${CMAKE_CURRENT_LIST_DIR}/test-env.in ${KALOVIN_TEST_ENV}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
    @ONLY)

# The same list for the C++ harnesses that build their children's
# environment themselves: target kalovin_test_env, header test_env.h.
set(set_rows)
foreach(entry IN LISTS KALOVIN_TEST_SET)
    string(REGEX REPLACE "=.*" "" name "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" value "${entry}")
    string(APPEND set_rows "    { \"${name}\", \"${value}\" },\n")
endforeach()
set(handed_rows)
foreach(name IN LISTS KALOVIN_TEST_HANDED_ON)
    string(APPEND handed_rows "    \"${name}\",\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/test_env.h CONTENT [=[
#pragma once
// Written by cmake/KalovinTest.cmake from cmake/test-env.list: change it there.

namespace kalovin::testenv {

struct Setting {
    const char *name;
    const char *value;
};
// Given to every test and every process it starts.
inline constexpr Setting set[] = {
@set_rows@};
// Handed on from the run where it sets them.
inline constexpr const char *handedOn[] = {
@handed_rows@};

} // namespace kalovin::testenv
]=] @ONLY)
add_library(kalovin_test_env INTERFACE)
target_include_directories(kalovin_test_env INTERFACE ${CMAKE_BINARY_DIR}/generated)
# The platform that answers the window's message boxes from a script
# (tests/scriptedplatform.h), for the tests and the benchmarks.
add_library(kalovin_scripted_platform INTERFACE)
target_include_directories(kalovin_scripted_platform INTERFACE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(kalovin_scripted_platform INTERFACE kalovin_ui)

# kalovin_test(NAME name COMMAND program [args ...] [ENVIRONMENT VAR=value ...])
# add_test through test-env. A program that is a target of this build runs
# through its emulator where the build is cross-compiled (CTest adds the
# emulator only to a COMMAND that names a target, and here that is env).
# Each test has its own throwaway HOME and runtime directory in
# build/test-home/NAME.
function(kalovin_test)
    cmake_parse_arguments(T "" "NAME" "COMMAND;ENVIRONMENT" ${ARGN})
    list(POP_FRONT T_COMMAND program)
    if(TARGET ${program})
        set(target ${program})
        set(program $<TARGET_FILE:${target}>)
        if(CMAKE_CROSSCOMPILING)
            get_target_property(emulator ${target} CROSSCOMPILING_EMULATOR)
            if(emulator)
                set(program ${emulator} ${program})
            endif()
        endif()
    endif()
    add_test(NAME ${T_NAME}
        COMMAND ${KALOVIN_TEST_ENV} ${CMAKE_BINARY_DIR}/test-home/${T_NAME} ${T_ENVIRONMENT} -- ${program} ${T_COMMAND})
endfunction()

# kalovin_add_test(NAME SOURCES a.cpp ... [LIBS ...] [LABELS ...] [TIMEOUT s] [ENVIRONMENT VAR=value ...])
# One Qt Test executable registered with CTest (label offscreen), run on Qt's
# offscreen platform: no test depends on the machine's display.
function(kalovin_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    kalovin_test(NAME ${name} COMMAND ${name} ENVIRONMENT QT_QPA_PLATFORM=offscreen ${T_ENVIRONMENT})
    set(labels offscreen ${T_LABELS})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${labels}")
endfunction()
