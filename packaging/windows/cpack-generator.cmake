# CPACK_PROJECT_CONFIG_FILE of the Windows build: what differs between the
# zip and the installer.
set(name ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION})
if(CPACK_GENERATOR STREQUAL "ZIP")
    # kalovin-4.0-windows-x64.zip holds the one folder kalovin-4.0.
    set(CPACK_PACKAGE_FILE_NAME ${name}-windows-x64)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
    set(CPACK_PACKAGING_INSTALL_PREFIX /${name})
elseif(CPACK_GENERATOR STREQUAL "NSIS64")
    set(CPACK_PACKAGE_FILE_NAME ${name}-setup)
    # makensis signs the uninstaller it embeds and the installer it writes
    # when scripts/windows was given a certificate.
    if(DEFINED ENV{KALOVIN_SIGN_CERT})
        set(sign "${CMAKE_CURRENT_LIST_DIR}/sign-pe")
        set(CPACK_KALOVIN_UNINSTFINALIZE "!uninstfinalize '\"${sign}\" \"%1\"'\n!finalize '\"${sign}\" \"%1\"'")
    endif()
endif()
