# Unity builds: the files of one source folder of a target are compiled
# together, a few units per folder of at most 8 files each, so the Qt and JSON
# headers they share are parsed once per unit instead of once per file (most
# of the programs' build time). Names local to a file (anonymous namespaces,
# statics) must therefore differ between the files of a folder; a name two
# files need goes into a shared header. Files made by the build (moc,
# resources) are still compiled alone. -DMORVIK_UNITY_BUILD=OFF compiles every
# file alone, which rebuilds less after editing one file.
#
#   morvik_unity_build(TARGET)

option(MORVIK_UNITY_BUILD "Compile the files of each source folder of the programs together" ON)
set(MORVIK_UNITY_MAX_FILES 8)

function(morvik_unity_build target)
  if(NOT MORVIK_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  # The target's .cpp files by folder, in name order.
  set(folders)
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(dir ${source} DIRECTORY)
    file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "${dir}" dir)
    list(APPEND folders ${dir})
    list(APPEND files_${dir} ${source})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  # A folder of n files makes ceil(n / 8) units of nearly equal size, so
  # that even a small target compiles on two cores.
  foreach(dir IN LISTS folders)
    list(SORT files_${dir})
    list(LENGTH files_${dir} count)
    math(EXPR units "(${count} + ${MORVIK_UNITY_MAX_FILES} - 1) / ${MORVIK_UNITY_MAX_FILES}")
    set(index 0)
    foreach(source IN LISTS files_${dir})
      math(EXPR unit "${index} * ${units} / ${count}")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                  PROPERTIES UNITY_GROUP ${dir}_${unit})
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
