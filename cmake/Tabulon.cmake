# One static library per source folder; one test program per test folder.
# Sources are taken from the folder itself so that a new unit needs no build edit.

# tabulon_library(<target> DEPENDS <libs...> [EXCLUDE <files...>])
# Builds every .cpp of the calling folder into a static library, but the EXCLUDE files (names
# in the folder), which the folder builds into targets of their own.
function(tabulon_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(NOT sources)
    # A folder whose units are still to come: an empty library others can already name.
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
    tabulon_export(${target})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_compile_options(${target} PRIVATE ${TABULON_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  tabulon_export(${target})
endfunction()

# tabulon_export(<target>)
# Makes a library of the project one that applications link, in this build as Tabulon::<target>
# and after `cmake --install` through find_package(Tabulon): its headers are found from the
# source tree here and under include/tabulon when installed, it asks C++20 of whoever includes
# them, and in a sanitizer build it links the sanitizers' run-times into the application too
# (its objects call them). The mail module goes to lib/tabulon, whence tabulon_modules_beside
# copies it beside an application.
function(tabulon_export target)
  add_library(Tabulon::${target} ALIAS ${target})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "MODULE_LIBRARY")
    install(TARGETS ${target} EXPORT TabulonTargets LIBRARY DESTINATION ${TABULON_INSTALL_MODULEDIR})
    return()
  endif()
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} PUBLIC
      $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}> $<INSTALL_INTERFACE:${TABULON_INSTALL_INCLUDEDIR}>)
    target_compile_features(${target} PUBLIC cxx_std_20)
    if(TABULON_SANITIZE)
      target_link_options(${target} INTERFACE ${TABULON_SANITIZE_LINK_OPTIONS})
    endif()
  endif()
  install(TARGETS ${target} EXPORT TabulonTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    OBJECTS DESTINATION ${CMAKE_INSTALL_LIBDIR}/tabulon/objects)
endfunction()

# tabulon_tests(<target> DEPENDS <libs...> [LABELS <labels...>])
# Builds every .cpp of the calling test folder into one GoogleTest program run by ctest; its
# tests carry the labels (ctest -L slow, -LE slow).
function(tabulon_tests target)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${TABULON_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} tabulon_test_support GTest::gtest GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${ARG_LABELS}")
endfunction()

# tabulon_form_resources(<target> <form files...>)
# Builds each form file into <target> as a generated source that registers the file's text,
# under the class its root object names, with platform::RegisterFormResource at start-up; so
# nothing is read from the working folder at run time. The sources are made at configure time
# and again whenever a form file changes. In a static library the linker would drop an object
# file that nothing refers to, so the programs linking it are told to keep each one.
function(tabulon_form_resources target)
  get_target_property(type ${target} TYPE)
  foreach(form ${ARGN})
    get_filename_component(path ${form} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    # The first line holds "object Name: TClass" (or "inherited ..." / "object TClass").
    file(STRINGS ${path} header REGEX "[A-Za-z]" LIMIT_COUNT 1)
    set(keyword "[Oo][Bb][Jj][Ee][Cc][Tt]|[Ii][Nn][Hh][Ee][Rr][Ii][Tt][Ee][Dd]")
    set(ident "[A-Za-z_][A-Za-z0-9_]*")
    if(NOT header MATCHES "^[^A-Za-z]*(${keyword})[ \t]+(${ident})([ \t]*:[ \t]*(${ident}))?")
      message(FATAL_ERROR "${relative}: the first line names no object and class")
    endif()
    if(CMAKE_MATCH_4)
      set(class ${CMAKE_MATCH_4})
    else()
      set(class ${CMAKE_MATCH_2})
    endif()
    file(READ ${path} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REPEAT "0x..," 24 line)
    string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
    string(MAKE_C_IDENTIFIER "${target}_${relative}" id)
    set(anchor "tabulon_form_resource_${id}")
    set(source ${CMAKE_CURRENT_BINARY_DIR}/form_resources/${id}.cpp)
    file(CONFIGURE OUTPUT ${source} @ONLY CONTENT
"// Generated by tabulon_form_resources from @relative@; do not edit.
#include <string_view>

#include \"platform/classes/FormResource.h\"

namespace {

const unsigned char Text[] = {
    @bytes@
};

[[maybe_unused]] const bool Registered = (platform::RegisterFormResource(
    \"@class@\", std::string_view(reinterpret_cast<const char*>(Text), sizeof Text)), true);

}  // namespace

// Named by the programs that link a static library holding this form, so that it is kept.
extern \"C\" void @anchor@() {}
")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    target_sources(${target} PRIVATE ${source})
    if(type STREQUAL "STATIC_LIBRARY")
      target_link_options(${target} INTERFACE "LINKER:--undefined=${anchor}")
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE platform_classes)
endfunction()

# tabulon_modules_beside(<executable>), shared with applications that build on an installed copy.
include(${CMAKE_CURRENT_LIST_DIR}/TabulonModules.cmake)
