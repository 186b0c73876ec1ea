# Precompiled headers for the throw-away builds of scripts/test.sh (presets ci, asan, tsan), which
# load it through CMAKE_PROJECT_INCLUDE. Most of a translation unit's compile time here is spent
# parsing the same standard, Qt and GoogleTest headers; a target with many sources parses them
# once into a precompiled header instead. Targets with few sources are left alone: making the
# header costs about as much as parsing it three or four times. The dev preset does not use
# them, so a missing #include still fails there.
set(MOSK_PCH_MIN_SOURCES 6 CACHE STRING "Targets with at least this many C++ sources get a precompiled header")

function(_mosk_pch_directory dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count LESS MOSK_PCH_MIN_SOURCES)
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links MATCHES "GTest::")
      target_precompile_headers(${target} PRIVATE "${_MOSK_PCH_DIR}/MoskPrecompiledTests.h")
    else()
      target_precompile_headers(${target} PRIVATE "${_MOSK_PCH_DIR}/MoskPrecompiled.h")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _mosk_pch_directory("${subdir}")
  endforeach()
endfunction()

function(_mosk_pch_all)
  _mosk_pch_directory("${CMAKE_SOURCE_DIR}")
endfunction()

set(_MOSK_PCH_DIR "${CMAKE_CURRENT_LIST_DIR}")
if(CMAKE_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _mosk_pch_all)
endif()
