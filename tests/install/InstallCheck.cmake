# Installs the build into a temporary prefix (stripped, as a package would
# be) and runs the installed programs from PATH: the stripped chart library
# is found and accepted, the site-wide chart folder is searched, an
# installed example is analysed, and the desktop files, icons, manual pages
# and bash completion are in place and valid.
# Usage: cmake -DBUILD=<build dir> -DPREFIX=<empty folder> -DGUI=ON|OFF
#              -DLIBDIR=<private library folder below the prefix>
#              -DMAN=ON|OFF -P InstallCheck.cmake
cmake_minimum_required(VERSION 3.20)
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

set(expected bin/morvik-cli ${LIBDIR}/liblookup.so share/doc/morvik/examples/dallas-residence.mvk
    share/doc/morvik/copyright share/bash-completion/completions/morvik-cli)
if(MAN)
  list(APPEND expected share/man/man1/morvik-cli.1.gz)
endif()
if(GUI)
  list(APPEND expected bin/morvik share/applications/morvik.desktop share/mime/packages/morvik.xml
       share/metainfo/com.taldor.morvik.metainfo.xml share/icons/hicolor/scalable/apps/morvik.svg)
  if(MAN)
    list(APPEND expected share/man/man1/morvik.1.gz)
  endif()
endif()
foreach(f ${expected})
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${PREFIX}/share/morvik/charts")
  message(FATAL_ERROR "no site-wide chart folder")
endif()
# The library was stripped; the programs below accept it all the same.
file(SIZE "${BUILD}/bin/liblookup.so" built)
file(SIZE "${PREFIX}/${LIBDIR}/liblookup.so" installed)
if(NOT installed LESS built)
  message(FATAL_ERROR "the installed chart library (${installed} bytes) is not stripped (built: ${built})")
endif()

# From PATH, in a folder of its own, with no tables anywhere.
set(env ${CMAKE_COMMAND} -E env "PATH=${PREFIX}/bin:/usr/bin:/bin" "XDG_DATA_HOME=${PREFIX}/no-user-data")
run(${env} morvik-cli charts)
string(FIND "${out}" "${PREFIX}/${LIBDIR}/liblookup.so" lib_at)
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
  if(NOT EXISTS "${PREFIX}/${LIBDIR}/libmorvik-cli-qt.so")
    message(FATAL_ERROR "not installed: ${LIBDIR}/libmorvik-cli-qt.so")
  endif()
  run(${env} morvik-cli report "${PREFIX}/share/doc/morvik/examples/dallas-residence.mvk" --out "${PREFIX}/r.pdf")
  run(${env} morvik-cli sweep "${PREFIX}/share/doc/morvik/examples/dallas-residence.mvk"
      --vary UserEmEdge=4,5 --plot "${PREFIX}/p.png")
  if(NOT EXISTS "${PREFIX}/r.pdf" OR NOT EXISTS "${PREFIX}/p.png")
    message(FATAL_ERROR "the installed morvik-cli wrote no report or no picture")
  endif()
endif()

# Bash completion, as bash-completion calls it: command names, a command's
# options (both read from the installed program's help), project files.
find_program(BASH bash)
if(BASH)
  file(WRITE "${PREFIX}/site.mvk" "")
  # (No semicolons: the script passes through a CMake list.)
  set(complete "source '${PREFIX}/share/bash-completion/completions/morvik-cli'
    cd '${PREFIX}'
    try() {
      COMP_WORDS=(\"$@\")
      COMP_CWORD=$(($# - 1))
      _morvik_cli
      echo \"$*: \${COMPREPLY[*]}\"
    }
    try morvik-cli an
    try morvik-cli analyze --su
    try morvik-cli help re
    try morvik-cli show si")
  run(${env} ${BASH} -c "${complete}")
  foreach(want "morvik-cli an: analyze" "morvik-cli analyze --su: --summary"
               "morvik-cli help re: resave report" "morvik-cli show si: site.mvk")
    string(FIND "${out}" "${want}\n" at)
    if(at LESS 0)
      message(FATAL_ERROR "bash completion: expected \"${want}\", got:\n${out}")
    endif()
  endforeach()
endif()

if(GUI)
  # Each PNG icon has the size its folder names (width and height in IHDR).
  foreach(size 48 64 128 256)
    set(png "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/morvik.png")
    if(NOT EXISTS "${png}")
      message(FATAL_ERROR "not installed: ${png}")
    endif()
    file(READ "${png}" header LIMIT 8 OFFSET 16 HEX)
    math(EXPR hex "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${hex}" 2 -1 hex)
    string(LENGTH "${hex}" n)
    while(n LESS 8)
      string(PREPEND hex "0")
      math(EXPR n "${n} + 1")
    endwhile()
    string(TOLOWER "${hex}${hex}" want)
    if(NOT header STREQUAL want)
      message(FATAL_ERROR "${png} is not ${size}x${size}: IHDR ${header}")
    endif()
  endforeach()

  find_program(VALIDATE desktop-file-validate)
  if(VALIDATE)
    run(${VALIDATE} "${PREFIX}/share/applications/morvik.desktop")
  endif()
  find_program(APPSTREAMCLI appstreamcli)
  if(APPSTREAMCLI)
    run(${APPSTREAMCLI} validate --no-net "${PREFIX}/share/metainfo/com.taldor.morvik.metainfo.xml")
  endif()
  # The type database built from the installed rule holds the header-line magic.
  find_program(UPDATE_MIME update-mime-database)
  if(UPDATE_MIME)
    run(${UPDATE_MIME} "${PREFIX}/share/mime")
    file(STRINGS "${PREFIX}/share/mime/magic" type REGEX "application/x-morvik-project")
    file(STRINGS "${PREFIX}/share/mime/magic" header REGEX "MORVIK 1[.]5")
    if(NOT type OR NOT header)
      message(FATAL_ERROR "no magic rule for the MORVIK 1.5 header line in ${PREFIX}/share/mime/magic")
    endif()
  endif()
endif()
file(REMOVE_RECURSE "${PREFIX}")
