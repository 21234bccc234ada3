# How the build keeps its time down on a small machine (two cores must build
# and test the tree well inside a CI run's limit). Applied to every target
# once all folders are read, so that the folders' own CMakeLists stay about
# what they build.
#
# - Precompiled headers: most of a file's compile time here is spent reading
#   the standard library, GoogleTest and Qt headers, the same for every file
#   of a target. Each target with a few files gets one header of those it
#   can use (by what it links), built with the target's own flags, so the
#   sanitizer and warning flags of the header and of the files agree.
# - Unity builds: the files of a target compiled in batches, each batch one
#   compiler run. Only for the targets whose files build clean together
#   (LUMEN_UNITY_SKIP and LUMEN_NO_UNITY below name the files and targets
#   that do not: helpers of one name in the anonymous namespaces of two
#   files, or macros of one name).
#
# LUMEN_FAST_BUILD=OFF turns both off (to check that every file still
# includes what it uses, which a precompiled header would hide).

option(LUMEN_FAST_BUILD "Precompiled headers and unity builds" ON)
set(LUMEN_UNITY_BATCH_SIZE 8 CACHE STRING "Files per unity batch")

# The standard headers most files of the project include.
set(LUMEN_PCH_STD
    <algorithm> <array> <chrono> <cstdint> <cstdlib> <functional> <map> <memory> <optional>
    <set> <sstream> <stdexcept> <string> <string_view> <unordered_map> <utility> <vector>)
set(LUMEN_PCH_GTEST <gtest/gtest.h>)
set(LUMEN_PCH_QT_GUI <QColor> <QFont> <QImage> <QPainter> <QString>)
set(LUMEN_PCH_QT_WIDGETS
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFormLayout> <QGroupBox> <QHBoxLayout>
    <QLabel> <QLineEdit> <QListWidget> <QMenu> <QMessageBox> <QPlainTextEdit> <QPushButton>
    <QRadioButton> <QSpinBox> <QTabWidget> <QTimer> <QToolButton> <QTreeWidget> <QVBoxLayout>
    <QWidget>)

# Targets whose files do not build as one: compiled file by file.
# The editor's frames and windows, the page server's parts and the tests
# that drive the programs whole: many files of them give their own meaning
# to short names (`Num`, `kTreeName`, `kPassword`, `Entries`) that other
# files or headers use too.
set(LUMEN_NO_UNITY lumen_editor_objects lumen_editor_app lumen_pageserver pageserver_tests
    editor_publishing_tests editor_app_tests demo_tests)
# Files (by name, wherever they sit) compiled on their own: each defines a
# helper under a name that another file of its target defines too (in its
# anonymous namespace), or a name at file level (a table test's `Case`)
# that would hide the local one of another file.
set(LUMEN_UNITY_SKIP
    bmp_codec_test.cc formatted_select.cc gif_codec.cc menu_tree_view_test.cc request_bodies_test.cc
    run_escape_test.cc item_ops.cc layout.cc tag_expander_test.cc vellum_data_test.cc
    view_layout_record_test.cc)

# Every library a target links, directly or through other targets of the
# project (imported targets are named, not followed).
function(_lumen_link_closure target out)
  set(_seen "")
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _t)
    if(_t IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_t})
    if(NOT TARGET ${_t})
      continue()
    endif()
    get_target_property(_imported ${_t} IMPORTED)
    if(_imported)
      get_target_property(_libs ${_t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(_libs ${_t} LINK_LIBRARIES)
    endif()
    if(NOT _libs)
      continue()
    endif()
    foreach(_l IN LISTS _libs)
      if(NOT _l MATCHES "^\\$<" AND NOT _l IN_LIST _seen)
        list(APPEND _todo ${_l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

function(_lumen_collect_targets dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS _subdirs)
    _lumen_collect_targets(${sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

function(lumen_speed_up_build)
  if(NOT LUMEN_FAST_BUILD)
    return()
  endif()
  _lumen_collect_targets(${PROJECT_SOURCE_DIR} _targets)
  foreach(t IN LISTS _targets)
    get_target_property(_type ${t} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(_srcs ${t} SOURCES)
    # The headers are C++ headers: a target with C files keeps its build.
    set(_c_srcs ${_srcs})
    list(FILTER _c_srcs INCLUDE REGEX "\\.c$")
    if(_c_srcs)
      continue()
    endif()
    list(FILTER _srcs INCLUDE REGEX "\\.cc$")
    list(LENGTH _srcs _count)
    # A header costs about as much to build as two or three files to read
    # it: a target of one or two files is better off without.
    if(_count LESS 3)
      continue()
    endif()
    _lumen_link_closure(${t} _closure)
    set(_headers ${LUMEN_PCH_STD})
    if("GTest::gtest" IN_LIST _closure OR "GTest::GTest" IN_LIST _closure)
      list(APPEND _headers ${LUMEN_PCH_GTEST})
    endif()
    if("Qt6::Widgets" IN_LIST _closure)
      list(APPEND _headers ${LUMEN_PCH_QT_GUI} ${LUMEN_PCH_QT_WIDGETS})
    elseif("Qt6::Gui" IN_LIST _closure)
      list(APPEND _headers ${LUMEN_PCH_QT_GUI})
    endif()
    target_precompile_headers(${t} PRIVATE ${_headers})
    if(NOT t IN_LIST LUMEN_NO_UNITY)
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LUMEN_UNITY_BATCH_SIZE})
      get_target_property(_dir ${t} SOURCE_DIR)
      foreach(src IN LISTS _srcs)
        get_filename_component(_name ${src} NAME)
        if(_name IN_LIST LUMEN_UNITY_SKIP)
          get_filename_component(_abs ${src} ABSOLUTE BASE_DIR ${_dir})
          set_property(SOURCE ${_abs} DIRECTORY ${_dir} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()
