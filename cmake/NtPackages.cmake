# The deliverables install the way a framework ships: each package's libraries, their public headers
# under include/ (rooted as in the tree, so "engine/NocterraiOS.h" includes the same way in a host
# as here) and a CMake package, so a host writes `find_package(NAME)` and links `NAME::target`.
#
# An area declares its package with nt_package(); nt_install_packages(), called once every area is
# added, installs them. The platform services any package links form one package of their own,
# NocterraPlatform (a library can belong to one export set only), which every package's file finds;
# a package whose libraries link another package's finds that one too.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# nt_package(NAME TARGETS ... [HEADER_DIRS ...])
# HEADER_DIRS (absolute, installed with every header below them) default to the folders of the
# targets' sources.
function(nt_package name)
  cmake_parse_arguments(ARG "" "" "TARGETS;HEADER_DIRS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY NT_PACKAGES ${name})
  set_property(GLOBAL PROPERTY NT_PACKAGE_${name}_TARGETS ${ARG_TARGETS})
  set_property(GLOBAL PROPERTY NT_PACKAGE_${name}_HEADER_DIRS ${ARG_HEADER_DIRS})
endfunction()

# nt_pkg_check_modules(PREFIX MODULE...): pkg_check_modules(PREFIX REQUIRED IMPORTED_TARGET MODULE...),
# remembered so that a package whose interface names PkgConfig::PREFIX can look it up again.
macro(nt_pkg_check_modules prefix)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${ARGN})
  set_property(GLOBAL PROPERTY NT_PKG_CONFIG_${prefix} ${ARGN})
endmacro()

# Every project target in the link closure of `targets`; imported (outside) targets are skipped.
function(nt_project_link_closure out)
  set(seen "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(deps "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND deps ${direct})
      endif()
    endif()
    get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND deps ${iface})
    endif()
    foreach(dep ${deps})
      # Unwrap $<BUILD_INTERFACE:x> and $<LINK_ONLY:x>; other generator expressions are skipped.
      string(REGEX REPLACE "^\\$<(BUILD_INTERFACE|LINK_ONLY):(.*)>$" "\\2" dep "${dep}")
      if(NOT dep MATCHES "^\\$<" AND TARGET ${dep})
        list(APPEND pending ${dep})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen nt_options)
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The find_dependency lines for the outside packages named in the exported interfaces of `libs`.
function(nt_outside_dependency_lines out)
  set(entries "")
  set(done "")
  foreach(lib ${ARGN})
    get_target_property(iface ${lib} INTERFACE_LINK_LIBRARIES)
    if(NOT iface)
      continue()
    endif()
    foreach(dep ${iface})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
      if(NOT dep MATCHES "^([A-Za-z0-9_]+)::([A-Za-z0-9_]+)$" OR dep IN_LIST done)
        continue()
      endif()
      list(APPEND done ${dep})
      set(pkg ${CMAKE_MATCH_1})
      set(component ${CMAKE_MATCH_2})
      if(pkg STREQUAL "ICU")
        list(APPEND entries "find_dependency(ICU COMPONENTS uc i18n data)\n")
      elseif(pkg STREQUAL "PkgConfig")
        get_property(modules GLOBAL PROPERTY NT_PKG_CONFIG_${component})
        if(NOT modules)
          message(FATAL_ERROR "${lib} exports ${dep}: look it up with nt_pkg_check_modules so the package can too")
        endif()
        list(JOIN modules " " modules)
        list(APPEND entries "find_dependency(PkgConfig)\nif(NOT TARGET ${dep})\n  pkg_check_modules(${component} REQUIRED IMPORTED_TARGET ${modules})\nendif()\n")
      elseif(pkg STREQUAL "SQLite")
        list(APPEND entries "find_dependency(SQLite3)\n")
      else()
        list(APPEND entries "find_dependency(${pkg})\n")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES entries)
  list(JOIN entries "" lines)
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Installs `libs` as package `name`, finding the packages in `needs` first.
function(nt_install_one_package name libs header_dirs needs)
  foreach(lib ${libs})
    # Installed libraries find their siblings next to themselves.
    set_target_properties(${lib} PROPERTIES INSTALL_RPATH "$ORIGIN")
    target_include_directories(${lib} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  endforeach()
  install(TARGETS ${libs} EXPORT ${name}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(EXPORT ${name}Targets NAMESPACE ${name}:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  foreach(dir ${header_dirs})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    get_filename_component(parent "${rel}" DIRECTORY)
    install(DIRECTORY "${dir}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/${parent}" FILES_MATCHING PATTERN "*.h")
  endforeach()

  nt_outside_dependency_lines(lines ${libs})
  foreach(need ${needs})
    # Sibling packages are installed beside this one.
    string(APPEND lines "find_dependency(${need} ${PROJECT_VERSION} EXACT HINTS \"\${CMAKE_CURRENT_LIST_DIR}/..\")\n")
  endforeach()
  set(NT_PACKAGE_NAME ${name})
  set(NT_PACKAGE_DEPENDENCY_LINES "${lines}")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/packages/${name})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/PackageConfig.cmake.in ${dir}/${name}Config.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  write_basic_package_version_file(${dir}/${name}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${dir}/${name}Config.cmake ${dir}/${name}ConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
endfunction()

function(nt_install_packages)
  get_property(packages GLOBAL PROPERTY NT_PACKAGES)
  if(NOT packages)
    return()
  endif()
  # Which package owns each library; everything else the packages link is the platform's.
  set(owned "")
  foreach(package ${packages})
    get_property(targets GLOBAL PROPERTY NT_PACKAGE_${package}_TARGETS)
    foreach(target ${targets})
      set(owner_${target} ${package})
    endforeach()
    list(APPEND owned ${targets})
  endforeach()
  nt_project_link_closure(closure ${owned})
  set(platform_libs ${closure})
  list(REMOVE_ITEM platform_libs ${owned})
  set(platform_headers "")
  foreach(lib ${platform_libs})
    set(owner_${lib} NocterraPlatform)
    get_target_property(dir ${lib} SOURCE_DIR)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    if(NOT rel MATCHES "^platform/")
      message(FATAL_ERROR "${lib} (${rel}) is linked by a package but belongs to none: declare it with nt_package")
    endif()
    list(APPEND platform_headers ${dir})
  endforeach()
  list(REMOVE_DUPLICATES platform_headers)
  nt_install_one_package(NocterraPlatform "${platform_libs}" "${platform_headers}" "")

  foreach(package ${packages})
    get_property(targets GLOBAL PROPERTY NT_PACKAGE_${package}_TARGETS)
    get_property(headers GLOBAL PROPERTY NT_PACKAGE_${package}_HEADER_DIRS)
    if(NOT headers)
      foreach(target ${targets})
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        foreach(source ${sources})
          get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${source_dir}")
          get_filename_component(dir "${source}" DIRECTORY)
          list(APPEND headers "${dir}")
        endforeach()
      endforeach()
      list(REMOVE_DUPLICATES headers)
      # Only the folder's own headers: the folders below have their own entries when they count.
      set(flat "")
      foreach(dir ${headers})
        file(GLOB own_headers "${dir}/*.h")
        list(APPEND flat ${own_headers})
      endforeach()
      set(headers "")
      foreach(header ${flat})
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} "${header}")
        get_filename_component(parent "${rel}" DIRECTORY)
        install(FILES "${header}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/${parent}")
      endforeach()
    endif()
    nt_project_link_closure(closure ${targets})
    set(needs "")
    foreach(lib ${closure})
      if(NOT owner_${lib} STREQUAL package)
        list(APPEND needs ${owner_${lib}})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES needs)
    # The platform first: the other packages' files expect its targets.
    if(NocterraPlatform IN_LIST needs)
      list(REMOVE_ITEM needs NocterraPlatform)
      list(PREPEND needs NocterraPlatform)
    endif()
    nt_install_one_package(${package} "${targets}" "${headers}" "${needs}")
  endforeach()
endfunction()

# nt_add_package_host_test(NAME HOST_DIR DIR EXPECT TEXT)
# A test that installs this build into a scratch prefix, configures and builds the outside project
# of DIR (host.cmake, main.cpp) against the installed packages, runs it and expects TEXT in its output.
function(nt_add_package_host_test name)
  cmake_parse_arguments(ARG "" "HOST_DIR;EXPECT" "" ${ARGN})
  set(host_flags "")
  if(NT_SANITIZE)
    set(host_flags "-fsanitize=address,undefined -fno-omit-frame-pointer")
  elseif(NT_TSAN)
    set(host_flags "-fsanitize=thread")
  endif()
  string(MAKE_C_IDENTIFIER ${name} work)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${CMAKE_BINARY_DIR}
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DHOST_SOURCE=${ARG_HOST_DIR}
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/${work}
      -DGENERATOR=${CMAKE_GENERATOR}
      -DCXX=${CMAKE_CXX_COMPILER}
      -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
      "-DHOST_FLAGS=${host_flags}"
      "-DEXPECT=${ARG_EXPECT}"
      -P ${PROJECT_SOURCE_DIR}/cmake/BuildPackageHost.cmake)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
