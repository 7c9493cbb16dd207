# CPACK_PRE_BUILD_SCRIPTS of the Windows build: the staged folder, before
# each package is made from it, gets the release's time (SOURCE_DATE_EPOCH,
# from scripts/windows) on every file and folder, and the same permissions
# whatever the umask, so that what the packages store does not depend on when
# or by whom they were built.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set (scripts/windows sets it from the commit)")
endif()
# kalovin.exe signed first, when scripts/windows was given a certificate.
# (The zip's is a folder further down.)
if(DEFINED ENV{KALOVIN_SIGN_CERT})
    file(GLOB_RECURSE exe "${CPACK_TEMPORARY_DIRECTORY}/kalovin.exe")
    execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/sign-pe ${exe} COMMAND_ERROR_IS_FATAL ANY)
endif()
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
list(APPEND entries "${CPACK_TEMPORARY_DIRECTORY}")
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${entry}" OR entry MATCHES "\\.(exe|dll)$")
        file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
            WORLD_READ WORLD_EXECUTE)
    else()
        file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
endforeach()
execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" ${entries} COMMAND_ERROR_IS_FATAL ANY)
