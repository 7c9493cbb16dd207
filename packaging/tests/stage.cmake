# cmake -DBUILD=dir -DSTAGE=dir -DCOMPONENT=name -P stage.cmake
# Installs the component into a fresh DESTDIR under the prefix /usr, as the
# package lays it out.
file(REMOVE_RECURSE "${STAGE}")
set(ENV{DESTDIR} "${STAGE}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --component "${COMPONENT}" --prefix /usr
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
