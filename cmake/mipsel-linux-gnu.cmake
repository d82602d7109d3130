# Cross build for the receiver's CPU: 32-bit little-endian MIPS, with Debian's mipsel-linux-gnu
# toolchain. The libraries come from a folder of unpacked Debian mipsel packages (made by
# scripts/mipsel-sysroot.sh) named by LISTWARDEN_MIPSEL_SYSROOT, as a cache variable or in the
# environment. Target programs that the build or ctest runs go through qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(CMAKE_C_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mipsel-linux-gnu-g++)

if(NOT LISTWARDEN_MIPSEL_SYSROOT)
  set(LISTWARDEN_MIPSEL_SYSROOT "$ENV{LISTWARDEN_MIPSEL_SYSROOT}")
endif()
if(NOT IS_DIRECTORY "${LISTWARDEN_MIPSEL_SYSROOT}/usr/lib/mipsel-linux-gnu")
  message(FATAL_ERROR "LISTWARDEN_MIPSEL_SYSROOT ('${LISTWARDEN_MIPSEL_SYSROOT}') holds no mipsel "
                      "libraries; make it with scripts/mipsel-sysroot.sh FOLDER")
endif()
set(LISTWARDEN_MIPSEL_SYSROOT "${LISTWARDEN_MIPSEL_SYSROOT}" CACHE PATH "unpacked Debian mipsel libraries")
# try_compile projects run this file again and need the folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LISTWARDEN_MIPSEL_SYSROOT)

set(_mipsel_libdirs "${LISTWARDEN_MIPSEL_SYSROOT}/lib/mipsel-linux-gnu"
                    "${LISTWARDEN_MIPSEL_SYSROOT}/usr/lib/mipsel-linux-gnu")

# The unpacked folder is a complete root of the target: its loader and libc run the programs.
find_program(LISTWARDEN_QEMU_MIPSEL qemu-mipsel REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${LISTWARDEN_QEMU_MIPSEL};-L;${LISTWARDEN_MIPSEL_SYSROOT}")

# Tests can tell where qemu-user differs from the receiver's kernel (it runs a vfork as a plain
# fork, so posix_spawn cannot report a program that failed to start).
string(APPEND CMAKE_C_FLAGS_INIT " -DLISTWARDEN_UNDER_QEMU=1")
string(APPEND CMAKE_CXX_FLAGS_INIT " -DLISTWARDEN_UNDER_QEMU=1")

# Headers and libraries of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH "${LISTWARDEN_MIPSEL_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE mipsel-linux-gnu)

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${LISTWARDEN_MIPSEL_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${LISTWARDEN_MIPSEL_SYSROOT}/usr/lib/mipsel-linux-gnu/pkgconfig:${LISTWARDEN_MIPSEL_SYSROOT}/usr/share/pkgconfig")

# Headers of the target's libraries, the architecture's own (openssl/opensslconf.h) first.
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES
    "${LISTWARDEN_MIPSEL_SYSROOT}/usr/include/mipsel-linux-gnu" "${LISTWARDEN_MIPSEL_SYSROOT}/usr/include")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${CMAKE_C_STANDARD_INCLUDE_DIRECTORIES})

# Libraries that the linked ones need in turn are found in the folder too.
foreach(dir ${_mipsel_libdirs})
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,-rpath-link,${dir}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " -Wl,-rpath-link,${dir}")
  string(APPEND CMAKE_MODULE_LINKER_FLAGS_INIT " -Wl,-rpath-link,${dir}")
endforeach()
