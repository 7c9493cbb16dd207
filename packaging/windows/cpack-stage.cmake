# CPACK_PRE_BUILD_SCRIPTS of the Windows build: the staged folder, before
# each package is made from it, gets the release's time (SOURCE_DATE_EPOCH,
# from scripts/windows) on every file and folder, and the same permissions
# whatever the umask, so that what the packages store does not depend on when
# or by whom they were built.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set (scripts/windows sets it from the commit)")
endif()
# Every program and DLL signed first, when scripts/windows was given a
# certificate: kalovin.exe, Qt's DLLs and plugin, the compiler's runtime.
if(DEFINED ENV{KALOVIN_SIGN_CERT})
    file(GLOB_RECURSE binaries "${CPACK_TEMPORARY_DIRECTORY}/*.exe" "${CPACK_TEMPORARY_DIRECTORY}/*.dll")
    execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/sign-pe ${binaries} COMMAND_ERROR_IS_FATAL ANY)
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

# The uninstaller's lists of files and folders, in name order. CPack lists
# them in the order the staging file system returns them, which differs
# between file systems (ext4 and tmpfs, say), and with it the installer;
# CPack keeps these where they are set already.
if(CPACK_GENERATOR STREQUAL "NSIS64")
    set(files "")
    set(folders "")
    foreach(entry IN LISTS entries)
        file(RELATIVE_PATH name "${CPACK_TEMPORARY_DIRECTORY}" "${entry}")
        if(name STREQUAL "")
            continue()
        endif()
        string(REPLACE "/" "\\" name "${name}")
        if(IS_DIRECTORY "${entry}")
            list(APPEND folders "${name}")
        else()
            list(APPEND files "${name}")
        endif()
    endforeach()
    list(SORT files)
    # A folder sorts before everything in it: backwards, each comes after
    # what it holds.
    list(SORT folders ORDER DESCENDING)
    set(CPACK_NSIS_DELETE_FILES "")
    # The same files, each checked before an install or uninstall begins
    # (NSIS.template.in, WaitUntilFree).
    set(CPACK_KALOVIN_FILES_FREE "")
    foreach(name IN LISTS files)
        string(APPEND CPACK_NSIS_DELETE_FILES "  Delete \"$INSTDIR\\${name}\"\n")
        string(APPEND CPACK_KALOVIN_FILES_FREE "    !insertmacro FILE_FREE \"$INSTDIR\\${name}\"\n")
    endforeach()
    set(CPACK_NSIS_DELETE_DIRECTORIES "")
    foreach(name IN LISTS folders)
        string(APPEND CPACK_NSIS_DELETE_DIRECTORIES "  RMDir \"$INSTDIR\\${name}\"\n")
    endforeach()
endif()
