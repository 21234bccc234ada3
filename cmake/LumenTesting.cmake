# lumen_add_tests(<label> LIBS <libs...> [DIR <dir>] [ENVIRONMENT <VAR=value>] [TIMEOUT <seconds>])
# Builds every <dir>/*_test.cc of the calling folder (dir: tests) into one
# executable and registers each GoogleTest case with CTest under <label>,
# with the given environment variable (for instance QT_QPA_PLATFORM=offscreen
# for Qt tests, which also link lumen_testing_qt). A second DIR keeps tests
# that need another library (Qt) apart. TIMEOUT gives the cases longer than
# the test command's default.
function(lumen_add_tests label)
  if(NOT LUMEN_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DIR;ENVIRONMENT;TIMEOUT" "LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR tests)
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*_test.cc)
  if(NOT _srcs)
    return()
  endif()
  string(REPLACE "/" "_" _name "${label}")
  if(ARG_DIR STREQUAL "tests")
    set(_exe "${_name}_tests")
  else()
    string(REPLACE "/" "_" _dir "${ARG_DIR}")
    set(_exe "${_name}_${_dir}")
  endif()
  add_executable(${_exe} ${_srcs})
  target_link_libraries(${_exe} PRIVATE ${ARG_LIBS} lumen_testing GTest::gtest GTest::gmock)
  target_include_directories(${_exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
  set(_props LABELS "${label}")
  if(ARG_ENVIRONMENT)
    list(APPEND _props ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(ARG_TIMEOUT)
    list(APPEND _props TIMEOUT "${ARG_TIMEOUT}")
  endif()
  # A parameterized case is named by its generated name alone, with no
  # "  # GetParam() = ..." after it: ctest finds no time in its file of
  # test times for a name with blanks, and would always start such a case
  # last, however long it takes.
  gtest_discover_tests(${_exe}
    NO_PRETTY_VALUES
    PROPERTIES ${_props}
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# lumen_library(<target> [PARTS <sub-folders...>] [LIBS <libs...>])
# One library per folder: every *.cc directly in the calling folder and in
# each named part (a sub-folder that groups one side of a larger folder).
function(lumen_library target)
  cmake_parse_arguments(ARG "" "" "PARTS;LIBS" ${ARGN})
  set(_globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  foreach(part IN LISTS ARG_PARTS)
    list(APPEND _globs ${CMAKE_CURRENT_SOURCE_DIR}/${part}/*.cc)
  endforeach()
  file(GLOB _srcs CONFIGURE_DEPENDS ${_globs})
  add_library(${target} STATIC ${_srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# lumen_embed_text(<target> <file> <identifier>)
# Compiles the bytes of <file> (relative to the calling folder) into
# <target> as `extern const char lumen::<identifier>[]`, regenerated when the
# file changes.
function(lumen_embed_text target file identifier)
  set(_in ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${identifier}.cc)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${_in} -DOUTPUT=${_out} -DNAME=${identifier}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
    DEPENDS ${_in} ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${_out})
endfunction()
