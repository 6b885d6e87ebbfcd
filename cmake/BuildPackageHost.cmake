# cmake -P script: install BUILD_DIR into WORK_DIR/prefix, then configure, build and run the host
# project of HOST_SOURCE (its CMakeLists is kept as host.cmake so the tree does not add it), which
# must print EXPECT. See nt_add_package_host_test.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/host)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix)
configure_file(${HOST_SOURCE}/host.cmake ${WORK_DIR}/host/CMakeLists.txt COPYONLY)
configure_file(${HOST_SOURCE}/main.cpp ${WORK_DIR}/host/main.cpp COPYONLY)
run(${CMAKE_COMMAND} -S ${WORK_DIR}/host -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix
    "-DCMAKE_CXX_FLAGS=${HOST_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${HOST_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
# The host sees only the installed headers and libraries, never the source tree.
file(GLOB_RECURSE scripts ${WORK_DIR}/build/build.ninja ${WORK_DIR}/build/*.make)
foreach(file ${scripts})
  file(READ ${file} text)
  foreach(area engine platform TovrelKit Glanceboard)
    string(FIND "${text}" "${SOURCE_DIR}/${area}/" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "the host build refers to the source tree: ${file}")
    endif()
  endforeach()
endforeach()
set(ENV{NOCTERRA_HOST_TMP} ${WORK_DIR}/tmp)
run(${WORK_DIR}/build/host)
string(FIND "${last_output}" "${EXPECT}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "unexpected host output:\n${last_output}")
endif()
message(STATUS "${last_output}")
# The installed copy is large; only a failure keeps it for a look.
file(REMOVE_RECURSE ${WORK_DIR})
