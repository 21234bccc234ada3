# lumen_add_tests(<label> LIBS <libs...> [DIR <dir>] [ENVIRONMENT <VAR=value>] [TIMEOUT <seconds>]
#                  [XSERVER])
# Builds every <dir>/*_test.cc of the calling folder (dir: tests) into one
# executable and registers each GoogleTest case with CTest under <label>,
# with the given environment variable (for instance QT_QPA_PLATFORM=offscreen
# for Qt tests, which also link lumen_testing_qt). A second DIR keeps tests
# that need another library (Qt) apart. TIMEOUT gives the cases longer than
# the test command's default.
#
# XSERVER: the folder's keyboard and focus tests, its <dir>/*_x_test.cc,
# which the call without XSERVER leaves out. They run on the X server that
# the test command starts, on the xcb platform (testing/x_server.h: the
# program's QApplication is made there before the first test, and a test
# types through it), under the label <label>/xserver (`-L xserver` runs
# them all), one at a time: the server has one keyboard focus, and a window
# that another test program shows meanwhile would take it.
function(lumen_add_tests label)
  if(NOT LUMEN_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "XSERVER" "DIR;ENVIRONMENT;TIMEOUT" "LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR tests)
  endif()
  file(GLOB _x_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*_x_test.cc)
  if(ARG_XSERVER)
    if(ARG_ENVIRONMENT)
      message(FATAL_ERROR "lumen_add_tests: XSERVER sets the environment itself")
    endif()
    set(ARG_ENVIRONMENT QT_QPA_PLATFORM=xcb)
    set(_srcs ${_x_srcs})
  else()
    file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*_test.cc)
    if(_x_srcs)
      list(REMOVE_ITEM _srcs ${_x_srcs})
    endif()
  endif()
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
  if(ARG_XSERVER)
    string(REGEX REPLACE "_tests$" "" _exe "${_exe}")
    set(_exe "${_exe}_x_tests")
  endif()
  add_executable(${_exe} ${_srcs})
  target_link_libraries(${_exe} PRIVATE ${ARG_LIBS} lumen_testing GTest::gtest GTest::gmock)
  target_include_directories(${_exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
  set(_props LABELS "${label}")
  if(ARG_XSERVER)
    target_link_libraries(${_exe} PRIVATE lumen_testing_x)
    set(_props LABELS "${label}/xserver" RESOURCE_LOCK lumen_xserver)
  endif()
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
