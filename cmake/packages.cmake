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

# A layer: one static library made of every source file under `folder` (relative to the calling
# CMakeLists.txt; "." for its own folder), so that adding a file needs no edit here. DEPS are the
# layers and outside libraries it may use; each layer is recorded with its folder and its
# dependencies, and the layering check (scripts/check-layers) fails the build when a file
# includes a header of a layer that its own does not depend on, directly or through others.
function(kiv_package name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  get_filename_component(root ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ABSOLUTE)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.c)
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
  kiv_layer(${name} ${root} DEPS ${ARG_DEPS})
endfunction()

# Records a layer for the layering check; kiv_package calls it, and a target built another way
# (the Python module) calls it itself.
function(kiv_layer name root)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${root})
  string(JOIN "," deps ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY KIV_LAYERS "${name} ${folder} ${deps}")
endfunction()

# Writes the recorded layers to layers.txt in the build folder (a line each: target, folder,
# dependencies separated by commas) and adds the check that reads it to every build.
function(kiv_layering_check)
  get_property(layers GLOBAL PROPERTY KIV_LAYERS)
  list(JOIN layers "\n" text)
  file(WRITE ${PROJECT_BINARY_DIR}/layers.txt "${text}\n")
  add_custom_target(check_layers ALL
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-layers
      ${PROJECT_BINARY_DIR}/layers.txt
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Checking that no include goes up a layer"
    VERBATIM)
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
