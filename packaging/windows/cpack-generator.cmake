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
endif()
