# One static library per package, made of every source file under its folder, so that adding a
# file needs no edit here. A package without sources yet is an interface library.
set(KIV_WARNINGS -Wall -Wextra)
if(KIV_WERROR)
  list(APPEND KIV_WARNINGS -Werror)
endif()
if(KIV_SANITIZE)
  # GCC 12's flow analysis sees through the sanitizers' instrumentation badly and reports
  # variables of std::variant members as maybe uninitialized; the plain build still checks it.
  list(APPEND KIV_WARNINGS -Wno-maybe-uninitialized)
endif()

function(kiv_warnings target)
  target_compile_options(${target} PRIVATE ${KIV_WARNINGS})
endfunction()

function(kiv_package name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    kiv_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest executable per test folder, from every *_test.cpp in it.
function(kiv_test_suite name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KIV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KIV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  kiv_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS cpp)
endfunction()
