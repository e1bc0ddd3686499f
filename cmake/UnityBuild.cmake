# Unity builds: the files of one source folder of a target are compiled as
# one unit, so the Qt and JSON headers they share are parsed once per folder
# instead of once per file (most of the programs' build time). Names local to
# a file (anonymous namespaces, statics) must therefore differ between the
# files of a folder; a name two files need goes into a shared header. Files
# made by the build (moc, resources) and files named after EXCLUDE are still
# compiled alone. -DMORVIK_UNITY_BUILD=OFF compiles every file alone, which
# rebuilds less after editing one file.
#
#   morvik_unity_build(TARGET [EXCLUDE file...])   # files relative to TARGET's folder

option(MORVIK_UNITY_BUILD "Compile each source folder of the programs as one unit" ON)

function(morvik_unity_build target)
  if(NOT MORVIK_UNITY_BUILD)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCLUDE")
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(excluded)
  foreach(file IN LISTS arg_EXCLUDE)
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${folder})
    list(APPEND excluded ${file})
  endforeach()
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
    if(NOT source MATCHES "\\.cpp$" OR source IN_LIST excluded)
      continue()
    endif()
    get_filename_component(dir ${source} DIRECTORY)
    file(RELATIVE_PATH group ${CMAKE_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "${group}" group)
    set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                PROPERTIES UNITY_GROUP ${group})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
