# tabulon_modules_beside(<executable>)
# Keeps a copy of the modules that the platform loads by name (the mail module) beside the
# executable, where loading them looks; the copy is brought up to date at every build. The
# module is the target Tabulon::platform_mapi32, of this build or of an installed package.
function(tabulon_modules_beside target)
  if(NOT TARGET Tabulon::platform_mapi32)
    message(FATAL_ERROR "tabulon_modules_beside(${target}): the mail module Tabulon::platform_mapi32 is not known")
  endif()
  add_custom_target(${target}_modules ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Tabulon::platform_mapi32>
            $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_NAME:Tabulon::platform_mapi32>
    VERBATIM)
  # The module of this build is built first; an installed one is there already.
  get_target_property(module Tabulon::platform_mapi32 ALIASED_TARGET)
  if(module)
    add_dependencies(${target}_modules ${module})
  endif()
  add_dependencies(${target} ${target}_modules)
endfunction()
