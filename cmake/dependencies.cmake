find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(ICU REQUIRED COMPONENTS uc data)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(YAML REQUIRED IMPORTED_TARGET libfyaml)
pkg_check_modules(TOMLPP REQUIRED IMPORTED_TARGET tomlplusplus)

if(KIV_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(KIV_BENCH)
  find_package(benchmark REQUIRED)
endif()
if(KIV_MODULE OR KIV_TESTS)
  find_package(Python3 REQUIRED COMPONENTS Interpreter Development.Module)
endif()

# BLAKE3: the reference C implementation as Debian's librust-blake3-dev ships it, with the
# x86-64 SIMD assembly, compiled here rather than copied into the tree.
file(GLOB KIV_BLAKE3_DIRS /usr/share/cargo/registry/blake3-*/c)
list(SORT KIV_BLAKE3_DIRS)
list(POP_BACK KIV_BLAKE3_DIRS KIV_BLAKE3_DIR)
if(NOT KIV_BLAKE3_DIR OR NOT EXISTS ${KIV_BLAKE3_DIR}/blake3.h)
  message(FATAL_ERROR "BLAKE3 C sources not found: install librust-blake3-dev")
endif()
add_library(blake3_c STATIC
  ${KIV_BLAKE3_DIR}/blake3.c
  ${KIV_BLAKE3_DIR}/blake3_dispatch.c
  ${KIV_BLAKE3_DIR}/blake3_portable.c
  ${KIV_BLAKE3_DIR}/blake3_sse2_x86-64_unix.S
  ${KIV_BLAKE3_DIR}/blake3_sse41_x86-64_unix.S
  ${KIV_BLAKE3_DIR}/blake3_avx2_x86-64_unix.S
  ${KIV_BLAKE3_DIR}/blake3_avx512_x86-64_unix.S)
target_include_directories(blake3_c SYSTEM PUBLIC ${KIV_BLAKE3_DIR})
