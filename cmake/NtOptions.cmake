# Project-wide compile options and small helpers shared by every area.

add_library(nt_options INTERFACE)
target_compile_options(nt_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Wunused -Woverloaded-virtual -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
# GCC 12 at -O3 reports overlapping copies inside std::string concatenation that cannot happen
# (a known false positive of its -Wrestrict); later compilers do not.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(nt_options INTERFACE -Wno-restrict)
endif()
if(NT_WERROR)
  target_compile_options(nt_options INTERFACE -Werror)
endif()
target_include_directories(nt_options INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
# Inline members need no entry in a library's symbol table: every user compiles its own copy.
# The tables are read whole when a library loads, so they are resident in every process using it.
target_compile_options(nt_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-fvisibility-inlines-hidden>)

# nt_optimise_for_size()
# The code of this directory and below is built for size in optimised builds. For the code that
# extensions and their hosts run once per entry (building views, reading records): extensions run
# under a tight memory limit, and code pages are most of what they hold. Drawing, encoding and
# signal work stay optimised for speed.
function(nt_optimise_for_size)
  add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Os>)
endfunction()

# Debug sections compressed: a build tree of debuggable test programs is a fraction of the size.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -gz)
set(CMAKE_REQUIRED_LINK_OPTIONS -gz)
check_cxx_source_compiles("int main() { return 0; }" NT_HAVE_GZ)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(NT_HAVE_GZ)
  add_compile_options(-gz)
  add_link_options(-gz)
endif()

if(NT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(NT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "NT_FUZZ needs clang's libFuzzer: configure with CXX=clang++")
  endif()
  # Coverage for the fuzzer everywhere; each target links the fuzzer's own main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(NT_TSAN)
  if(NT_SANITIZE)
    message(FATAL_ERROR "NT_TSAN and NT_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# nt_add_library(NAME [SHARED|STATIC|MODULE] SOURCES ... [LIBS ...])
# A library of this project: warnings, the repository root on the include path.
function(nt_add_library name)
  cmake_parse_arguments(ARG "SHARED;STATIC;MODULE" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  set(kind SHARED)
  if(ARG_STATIC)
    set(kind STATIC)
  elseif(ARG_MODULE)
    set(kind MODULE)
  endif()
  add_library(${name} ${kind} ${ARG_SOURCES})
  # The project's warning flags stay in this tree; an installed library does not pass them on.
  target_link_libraries(${name} PUBLIC $<BUILD_INTERFACE:nt_options> ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
endfunction()

# nt_add_test(NAME SOURCES ... LIBS ...)
# A GoogleTest executable registered with CTest, one test per case.
function(nt_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE nt_options GTest::gtest GTest::gtest_main GTest::gmock ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE NT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# Adds every directory below `root` that has a CMakeLists.txt, so areas never edit a shared list.
# Only leaf directories carry a CMakeLists.txt.
function(nt_add_all_subdirectories root)
  file(GLOB_RECURSE lists RELATIVE ${root} CONFIGURE_DEPENDS ${root}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list ${lists})
    get_filename_component(dir ${list} DIRECTORY)
    # Ninja drops the header dependencies of objects built in a folder whose name has a space
    # (the compiler writes such a target unescaped), so stale objects would survive header changes.
    if(dir MATCHES " ")
      message(FATAL_ERROR "${root}/${dir}: a folder with a CMakeLists.txt must not have a space in its name")
    endif()
    add_subdirectory(${root}/${dir})
  endforeach()
endfunction()

# nt_add_extension(NAME SOURCES ... LIBS ...)
# An extension's loadable module (a CMake MODULE), built as `<build>/extensions/NAME.so`, which
# `exthost` loads by path. Its one entry is written with NT_EXTENSION_MAIN (platform/extension);
# its code lives in a library that the tests link too, and that LIBS names.
set(NT_EXTENSIONS_OUTPUT_DIR "${PROJECT_BINARY_DIR}/extensions")
function(nt_add_extension name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE nt_options platform_extension ${ARG_LIBS})
  # A plug-in exports its entry alone: the libraries compiled into it stay its own, and the
  # loader neither reads their symbols nor binds their calls.
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
                        LIBRARY_OUTPUT_DIRECTORY "${NT_EXTENSIONS_OUTPUT_DIR}")
endfunction()
