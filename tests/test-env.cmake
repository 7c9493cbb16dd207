# cmake -DTEST_ENV=build/test-env -DWORK=dir -P test-env.cmake
# The launcher that starts every test passes on what its allow-list names and
# nothing else of the session that runs ctest, however much of a desktop
# that session carries, and hands each test an empty home of its own.
file(REMOVE_RECURSE ${WORK})
set(dir ${WORK}/run)
file(WRITE ${dir}/home/left-over "from the run before")

# A desktop's variables (desktop-session.list, as scripts/test-desktop
# sets them), Wine's, and a sanitizer's option that must stay; nothing
# else, so that the sanitizers' options of the run around this test (the
# asan preset) cannot be told from what the launcher adds.
set(session PATH=/opt/session-only/bin:/usr/bin:/bin)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/desktop-session.list desktop REGEX "^[A-Z]")
foreach(pair IN LISTS desktop)
    string(REPLACE "@RUN@" "${WORK}/session" pair "${pair}")
    string(REPLACE "@DISPLAY@" ":298" pair "${pair}")
    string(REPLACE "@BUS@" "unix:path=${WORK}/no-bus" pair "${pair}")
    list(APPEND session "${pair}")
endforeach()
list(APPEND session WINEDEBUG=+all ASAN_OPTIONS=detect_leaks=1)

execute_process(COMMAND env -i ${session} ${TEST_ENV} ${dir} QT_QPA_PLATFORM=offscreen -- env
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "test-env failed (${rc}): ${err}")
endif()

string(REGEX REPLACE "\n$" "" out "${out}")
string(REPLACE "\n" ";" lines "${out}")
set(names)
foreach(line IN LISTS lines)
    string(REGEX MATCH "^[^=]*" name "${line}")
    string(REGEX REPLACE "^[^=]*=" "" value_${name} "${line}")
    list(APPEND names ${name})
endforeach()
list(SORT names)
set(expected ASAN_OPTIONS HOME LANG LC_ALL PATH QT_QPA_PLATFORM XDG_RUNTIME_DIR)
if(NOT names STREQUAL expected)
    message(FATAL_ERROR "the test's environment has ${names}, not ${expected}:\n${out}")
endif()

set(problems)
foreach(pair "HOME=${dir}/home" "XDG_RUNTIME_DIR=${dir}/runtime" LANG=C.UTF-8 LC_ALL=C.UTF-8
             QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1)
    string(REGEX MATCH "^[^=]*" name "${pair}")
    string(REGEX REPLACE "^[^=]*=" "" want "${pair}")
    if(NOT value_${name} STREQUAL want)
        list(APPEND problems "${name} is '${value_${name}}', not '${want}'")
    endif()
endforeach()
if(value_PATH MATCHES "session-only")
    list(APPEND problems "PATH has the session's own entry: ${value_PATH}")
endif()
if(EXISTS ${dir}/home/left-over)
    list(APPEND problems "the home still holds what the run before left there")
endif()
execute_process(COMMAND stat -c %a ${dir}/runtime OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode STREQUAL "700")
    list(APPEND problems "the runtime directory has mode ${mode}, not 700")
endif()
if(problems)
    string(REPLACE ";" "\n  " problems "${problems}")
    message(FATAL_ERROR "test-env:\n  ${problems}")
endif()
message(STATUS "test-env passed on ${expected} and nothing else")
