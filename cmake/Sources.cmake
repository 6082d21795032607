# listaro_sources(VAR "glob;glob" "exclude-regex"): sources found by glob, so that a new file
# in a subsystem folder needs no edit here.
function(listaro_sources var globs exclude)
  set(found)
  foreach(g IN LISTS globs)
    file(GLOB_RECURSE part CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${g}")
    list(APPEND found ${part})
  endforeach()
  if(NOT exclude STREQUAL "")
    list(FILTER found EXCLUDE REGEX "${exclude}")
  endif()
  list(REMOVE_DUPLICATES found)
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# A platform stand-in over the core; an interface library until its folder holds sources.
function(listaro_platform_library name sources dependency)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC listaro_core ${dependency})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE listaro_core ${dependency})
  endif()
endfunction()

# A warning in the project's own sources fails the build (LISTARO_WERROR=OFF lets a sanitizer
# build, whose instrumentation warns of its own, through). What moc and rcc generate is left out:
# a newer Qt may warn there, and nobody here can change it.
option(LISTARO_WERROR "Warnings in the project's own sources are errors" ON)
function(listaro_warnings_are_errors)
  if(NOT LISTARO_WERROR)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(sources)
      set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
                   -Werror)
    endif()
  endforeach()
endfunction()
