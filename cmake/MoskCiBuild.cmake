# What the throw-away builds of scripts/test.sh (presets ci, asan, tsan) do to compile faster; they
# load this file through CMAKE_PROJECT_INCLUDE.
#
# Precompiled headers. Most of a translation unit's compile time here is spent
# parsing the same standard, Qt and GoogleTest headers; a target with many sources parses them
# once into a precompiled header instead. Targets with few sources are left alone: making the
# header costs about as much as parsing it three or four times. The dev preset does not use
# them, so a missing #include still fails there.
set(MOSK_PCH_MIN_SOURCES 6 CACHE STRING "Targets with at least this many C++ sources get a precompiled header")
# Lighter flags for the code whose own faults the suite is not there to find: the test programs'
# and the benchmarks' sources (everything under tests/ and bench/; the suite never runs a
# benchmark) and the C++ that qmlcachegen generates from the QML files.
# Appended after the build type's flags, so "-O0" there wins over the preset's "-O1". The asan
# preset also leaves out the undefined-behaviour checks there (a quarter of a test file's compile
# time); the address and leak checks stay on, so the program's inline and template code
# instantiated in these files stays instrumented for them, and every source of the program itself
# keeps all its checks. Together these files are more than half of the build's compile time. GCC takes a
# precompiled header only with the optimisation level it was made with: a test target is lighter
# as a whole, its header too, but the generated files of a program target with a precompiled
# header keep the target's flags.
set(MOSK_LIGHT_CODE_FLAGS "" CACHE STRING "Extra compile flags for test sources and the C++ generated from QML")
# QML compiled to bytecode only. qmlcachegen's translation of bindings and functions to C++, and
# compiling that C++, is about a fifth of a cold build; the sanitizer builds run the QML through
# Qt's bytecode engine instead. The dev and release builds keep the C++ translation.
option(MOSK_QML_BYTECODE_ONLY "Compile QML to bytecode only, without its translation to C++" OFF)

function(_mosk_light_code target has_pch)
  if(NOT MOSK_LIGHT_CODE_FLAGS)
    return()
  endif()
  separate_arguments(flags UNIX_COMMAND "${MOSK_LIGHT_CODE_FLAGS}")
  get_target_property(dir ${target} SOURCE_DIR)
  cmake_path(IS_PREFIX _MOSK_TESTS_DIR "${dir}" in_tests)
  cmake_path(IS_PREFIX _MOSK_BENCH_DIR "${dir}" in_bench)
  if(in_tests OR in_bench)
    target_compile_options(${target} PRIVATE ${flags})
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "/\\.rcc/qmlcache/.*\\.cpp$")
  if(sources AND NOT has_pch)
    set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "${flags}")
  endif()
endfunction()

# Walks every target of the project once the build files are known: QML modules get the bytecode
# setting, test and benchmark sources the light flags, and targets with enough sources a
# precompiled header.
function(_mosk_adjust_directory dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(uri ${target} QT_QML_MODULE_URI)
    if(MOSK_QML_BYTECODE_ONLY AND uri)
      # Read when the build files are written, so setting it after qt_add_qml_module still counts.
      set_property(TARGET ${target} APPEND PROPERTY QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count LESS MOSK_PCH_MIN_SOURCES)
      _mosk_light_code(${target} FALSE)
      continue()
    endif()
    _mosk_light_code(${target} TRUE)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links MATCHES "GTest::")
      target_precompile_headers(${target} PRIVATE "${_MOSK_PCH_DIR}/MoskPrecompiledTests.h")
    else()
      target_precompile_headers(${target} PRIVATE "${_MOSK_PCH_DIR}/MoskPrecompiled.h")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _mosk_adjust_directory("${subdir}")
  endforeach()
endfunction()

function(_mosk_adjust_all)
  _mosk_adjust_directory("${CMAKE_SOURCE_DIR}")
endfunction()

set(_MOSK_PCH_DIR "${CMAKE_CURRENT_LIST_DIR}")
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH _MOSK_TESTS_DIR)
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH _MOSK_BENCH_DIR)
cmake_path(APPEND _MOSK_TESTS_DIR tests)
cmake_path(APPEND _MOSK_BENCH_DIR bench)
if(CMAKE_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _mosk_adjust_all)
endif()
