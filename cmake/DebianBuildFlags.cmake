# Release builds (make bench) are hardened with Debian's build flags, as the
# Debian package is (debian/rules, where dh hands them to CMake through the
# environment and this file adds nothing: its build type is None, and it
# turns KALOVIN_DEB_BUILDFLAGS off). dpkg-buildflags with hardening=+all
# gives the strong stack protector, _FORTIFY_SOURCE, relro and immediate
# binding (PIE is the compiler's default on Debian). On top of that,
# through the same tool:
# - _FORTIFY_SOURCE=3, which also checks copies into buffers whose size is
#   known only at run time (level 2 finds none to check in this program);
# - stack-clash and control-flow protection, which bookworm's dpkg-buildflags
#   does not add yet: on amd64 -fcf-protection, on arm64 (the cross build of
#   cmake/aarch64-linux-gnu.cmake) its counterpart, branch protection with
#   pointer authentication and BTI;
# - on amd64 the linker's IBT and SHSTK marks: bookworm's C start files
#   (Scrt1.o, crti.o, crtn.o) carry no CET property, so the linker would drop
#   it from the program although all of our code is built with
#   -fcf-protection. The mark takes effect only where every loaded library
#   has it too, which no library of Debian 12 has.
# - reproducible=+fixfilepath, which maps the source directory to "." in
#   every path the compiler writes (__FILE__ and the like); the build
#   directory, where moc and rcc write their sources, is mapped too, last, so
#   that it wins where it lies inside the source directory. No path of the
#   machine that built the package is left in the program.
# The optimisation level stays the build type's, and no debug information is
# made that the stripped package would drop again. Other build types (the
# default build, the sanitizer build) keep the compiler's defaults, and so
# does the Windows cross build, whose linker knows none of these ELF options.
option(KALOVIN_DEB_BUILDFLAGS "Release builds take the hardened flags of dpkg-buildflags" ON)
if(NOT KALOVIN_DEB_BUILDFLAGS OR NOT CMAKE_BUILD_TYPE STREQUAL "Release" OR WIN32)
    return()
endif()

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "dpkg-buildflags is missing (Debian package dpkg-dev; scripts/deps test installs it): "
                        "Release builds take their hardening flags from it")
endif()

# A cross build's toolchain file names the Debian architecture it builds for.
set(host_arch)
set(cf_protection -fcf-protection)
set(cf_marks "-Wl,-z,ibt -Wl,-z,shstk")
if(KALOVIN_DEB_HOST_ARCH)
    set(host_arch DEB_HOST_ARCH=${KALOVIN_DEB_HOST_ARCH})
endif()
if(KALOVIN_DEB_HOST_ARCH STREQUAL "arm64")
    set(cf_protection -mbranch-protection=standard)
    set(cf_marks)
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env ${host_arch}
                "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=+fixfilepath"
                DEB_CPPFLAGS_MAINT_STRIP=-D_FORTIFY_SOURCE=2
                DEB_CPPFLAGS_MAINT_APPEND=-D_FORTIFY_SOURCE=3
                "DEB_CXXFLAGS_MAINT_STRIP=-O2 -g"
                "DEB_CXXFLAGS_MAINT_APPEND=-fstack-clash-protection ${cf_protection}"
                "DEB_LDFLAGS_MAINT_APPEND=${cf_marks}"
                ${DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags
        OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    message(STATUS "Release ${kind} from dpkg-buildflags: ${flags}")
    separate_arguments(KALOVIN_DEB_${kind} UNIX_COMMAND "${flags}")
endforeach()
add_compile_options(${KALOVIN_DEB_CPPFLAGS} ${KALOVIN_DEB_CXXFLAGS} -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
add_link_options(${KALOVIN_DEB_LDFLAGS})
