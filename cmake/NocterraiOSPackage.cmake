# Installs the NocterraiOS library the way a framework ships: the shared library with the platform
# services it links, every public header under include/ (rooted as in the tree, so
# "engine/NocterraiOS.h" includes the same way in a host as here), and a CMake package, so that a
# host project writes `find_package(NocterraiOS)` and links `NocterraiOS::NocterraiOS`.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Every project target in the link closure of `target`; imported (outside) targets are skipped.
function(nt_project_link_closure target out)
  set(seen "")
  set(pending ${target})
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

function(nt_install_nocterra_package)
  nt_project_link_closure(NocterraiOS libs)
  foreach(lib ${libs})
    # Installed libraries find their siblings next to themselves.
    set_target_properties(${lib} PROPERTIES INSTALL_RPATH "$ORIGIN")
    target_include_directories(${lib} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  endforeach()
  install(TARGETS ${libs} EXPORT NocterraiOSTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(EXPORT NocterraiOSTargets NAMESPACE NocterraiOS::
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/NocterraiOS)

  # The headers of the engine and of every platform service it links, with their tree paths.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    FILES_MATCHING PATTERN "*.h")
  foreach(lib ${libs})
    get_target_property(dir ${lib} SOURCE_DIR)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    if(rel MATCHES "^platform/")
      get_filename_component(parent ${rel} DIRECTORY)
      install(DIRECTORY ${dir} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${parent}
        FILES_MATCHING PATTERN "*.h")
    endif()
  endforeach()
  # Helpers of other areas that the engine compiles in and whose headers it includes.
  if(EXISTS "${PROJECT_SOURCE_DIR}/Glanceboard/Shared/Foundation Types")
    install(DIRECTORY "${PROJECT_SOURCE_DIR}/Glanceboard/Shared/Foundation Types"
      DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/Glanceboard/Shared FILES_MATCHING PATTERN "*.h")
  endif()

  # Outside packages whose imported targets appear in the exported link interfaces.
  set(NOCTERRA_FIND_DEPENDENCIES "")
  foreach(lib ${libs})
    get_target_property(iface ${lib} INTERFACE_LINK_LIBRARIES)
    foreach(dep ${iface})
      if(dep MATCHES "^([A-Za-z0-9_]+)::")
        set(pkg ${CMAKE_MATCH_1})
        if(NOT pkg STREQUAL "NocterraiOS")
          list(APPEND NOCTERRA_FIND_DEPENDENCIES ${pkg})
        endif()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES NOCTERRA_FIND_DEPENDENCIES)
  set(NOCTERRA_FIND_DEPENDENCY_LINES "")
  foreach(pkg ${NOCTERRA_FIND_DEPENDENCIES})
    if(pkg STREQUAL "ICU")
      string(APPEND NOCTERRA_FIND_DEPENDENCY_LINES "find_dependency(ICU COMPONENTS uc i18n data)\n")
    elseif(pkg STREQUAL "PkgConfig")
      string(APPEND NOCTERRA_FIND_DEPENDENCY_LINES "find_dependency(PkgConfig)\n")
    else()
      string(APPEND NOCTERRA_FIND_DEPENDENCY_LINES "find_dependency(${pkg})\n")
    endif()
  endforeach()

  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/NocterraiOSConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/NocterraiOSConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/NocterraiOS)
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/NocterraiOSConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/NocterraiOSConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/NocterraiOSConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/NocterraiOS)
endfunction()
