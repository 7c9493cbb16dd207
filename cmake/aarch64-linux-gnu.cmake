# Cross-compiling for Linux on arm64 with Debian's cross compiler, against
# the arm64 libraries that multiarch puts beside the build machine's own
# (/usr/lib/aarch64-linux-gnu), in a Debian root with the arm64 architecture
# added (scripts/arm64). Qt's moc, rcc and uic are the build machine's
# (qt6-base-dev-tools), found through QT_HOST_PATH.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(KALOVIN_TRIPLET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER ${KALOVIN_TRIPLET}-g++)
set(CMAKE_C_COMPILER ${KALOVIN_TRIPLET}-gcc)
set(CMAKE_LIBRARY_ARCHITECTURE ${KALOVIN_TRIPLET})
set(PKG_CONFIG_EXECUTABLE ${KALOVIN_TRIPLET}-pkg-config CACHE FILEPATH "")
# Debian's architecture name, for dpkg-buildflags and dpkg-shlibdeps.
set(KALOVIN_DEB_HOST_ARCH arm64)

set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# The build's own programs (the icon tool) run under emulation.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64-static)
