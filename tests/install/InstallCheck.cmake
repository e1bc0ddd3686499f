# Installs the build into a temporary prefix (stripped, as a package would
# be) and runs the installed programs from PATH: the chart library is found
# and accepted, the site-wide chart folder is searched, an installed example
# is analysed, and the desktop entry is valid.
# Usage: cmake -DBUILD=<build dir> -DPREFIX=<empty folder> -DGUI=ON|OFF -P InstallCheck.cmake
file(REMOVE_RECURSE "${PREFIX}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nexit ${rc}\n${out}\n${err}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}" --strip)

set(expected bin/morvik-cli lib/morvik/liblookup.so share/doc/morvik/examples/dallas-residence.mvk)
if(GUI)
  list(APPEND expected bin/morvik share/applications/morvik.desktop share/mime/packages/morvik.xml
       share/icons/hicolor/scalable/apps/morvik.svg)
endif()
foreach(f ${expected})
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${PREFIX}/share/morvik/charts")
  message(FATAL_ERROR "no site-wide chart folder")
endif()
# The library is the very file that was built (its size is checked at start-up).
file(SIZE "${BUILD}/bin/liblookup.so" built)
file(SIZE "${PREFIX}/lib/morvik/liblookup.so" installed)
if(NOT built EQUAL installed)
  message(FATAL_ERROR "installed chart library is ${installed} bytes, built ${built}")
endif()

# From PATH, in a folder of its own, with no tables anywhere.
set(env ${CMAKE_COMMAND} -E env "PATH=${PREFIX}/bin:/usr/bin:/bin" "XDG_DATA_HOME=${PREFIX}/no-user-data")
run(${env} morvik-cli charts)
string(FIND "${out}" "${PREFIX}/lib/morvik/liblookup.so" lib_at)
string(FIND "${out}" "${PREFIX}/share/morvik/charts" site_at)
string(FIND "${out}" "${PREFIX}/no-user-data/morvik/charts" user_at)
if(lib_at LESS 0 OR site_at LESS 0 OR user_at LESS site_at)
  message(FATAL_ERROR "morvik-cli charts does not list the installed folders in order:\n${out}")
endif()

run(${env} morvik-cli analyze "${PREFIX}/share/doc/morvik/examples/dallas-residence.mvk")
if(NOT out MATCHES "Ym")
  message(FATAL_ERROR "analyze printed no result:\n${out}")
endif()

# The painting module is found in the private folder: a report and a plot.
if(EXISTS "${BUILD}/bin/libmorvik-cli-qt.so")
  if(NOT EXISTS "${PREFIX}/lib/morvik/libmorvik-cli-qt.so")
    message(FATAL_ERROR "not installed: lib/morvik/libmorvik-cli-qt.so")
  endif()
  run(${env} morvik-cli report "${PREFIX}/share/doc/morvik/examples/dallas-residence.mvk" --out "${PREFIX}/r.pdf")
  run(${env} morvik-cli sweep "${PREFIX}/share/doc/morvik/examples/dallas-residence.mvk"
      --vary UserEmEdge=4,5 --plot "${PREFIX}/p.png")
  if(NOT EXISTS "${PREFIX}/r.pdf" OR NOT EXISTS "${PREFIX}/p.png")
    message(FATAL_ERROR "the installed morvik-cli wrote no report or no picture")
  endif()
endif()

if(GUI)
  find_program(VALIDATE desktop-file-validate)
  if(VALIDATE)
    run(${VALIDATE} "${PREFIX}/share/applications/morvik.desktop")
  endif()
endif()
file(REMOVE_RECURSE "${PREFIX}")
