# The QML tree compiled ahead of time by qmlcachegen, the way Qt's
# qtquick_compiler_add_resources does it, with one difference: a configure run
# rewrites the filtered resource file only when its contents change. Qt's
# function rewrites it on every run, so each scripts/build.sh without a change
# regenerated the cache and relinked everything that links it.
#
#   pv_add_qml_cache(<output variable> <resource file>)
function(pv_add_qml_cache outfiles resource)
  get_target_property(rcc Qt5::rcc IMPORTED_LOCATION)
  get_filename_component(qt_bin ${rcc} DIRECTORY)
  find_program(PV_QMLCACHEGEN qmlcachegen HINTS ${qt_bin} REQUIRED)

  get_filename_component(input ${resource} ABSOLUTE)
  get_filename_component(base ${resource} NAME_WE)
  set(filtered ${CMAKE_CURRENT_BINARY_DIR}/${base}_qmlcache.qrc)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
  execute_process(COMMAND ${PV_QMLCACHEGEN} --filter-resource-file ${input} -o ${filtered}.new
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "qmlcachegen could not read ${input}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${filtered}.new ${filtered})

  set(units)
  execute_process(COMMAND ${rcc} -list ${input} OUTPUT_VARIABLE listed)
  string(REGEX REPLACE "[\r\n]+" ";" listed "${listed}")
  foreach(file ${listed})
    if(file MATCHES "\\.(qml|js|mjs)$")
      file(RELATIVE_PATH name ${CMAKE_CURRENT_SOURCE_DIR} ${file})
      string(REGEX REPLACE "[./]" "_" name ${name})
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
      add_custom_command(OUTPUT ${unit}
        COMMAND ${PV_QMLCACHEGEN} --resource=${input} ${file} -o ${unit}
        DEPENDS ${file} ${input})
      list(APPEND units ${unit})
    endif()
  endforeach()

  set(loader ${CMAKE_CURRENT_BINARY_DIR}/qmlcache_loader.cpp)
  add_custom_command(OUTPUT ${loader}
    COMMAND ${PV_QMLCACHEGEN} --resource-file-mapping=${input}=${filtered} ${input} -o ${loader}
    DEPENDS ${input})
  qt5_add_resources(tree ${filtered})
  set(${outfiles} ${tree} ${units} ${loader} PARENT_SCOPE)
endfunction()
