# Keeps a translation source in step with the texts of the program's code
# (script mode, so that the update target and the check share one lupdate call).
#
#   cmake -DLUPDATE=<lupdate> -DSOURCE_DIR=<checkout> -DTS=<file.ts> -DMODE=update -P UpdateTranslation.cmake
#   cmake ... -DMODE=check -DWORK_DIR=<scratch folder> -P UpdateTranslation.cmake
#
# update: rewrites the file from the sources; texts no longer in the code are
#         dropped, new ones are added unfinished for the translator.
# check:  fails when the committed file holds an unfinished, vanished or
#         obsolete entry, or differs from what update would write.
#
# No source locations are kept: with them every edit that moves a line would
# change the file, and the check would fail on code that changed no text.

foreach(var LUPDATE SOURCE_DIR TS MODE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "UpdateTranslation.cmake needs -D${var}=...")
  endif()
endforeach()

# Native code and the QML tree; tests and tools hold no user-visible text.
set(text_folders app device effects operations ui qml)
set(folders)
foreach(folder ${text_folders})
  list(APPEND folders ${SOURCE_DIR}/${folder})
endforeach()

function(run_lupdate ts_file)
  execute_process(
    COMMAND ${LUPDATE} -extensions cpp,h,qml,js -locations none -no-obsolete ${folders} -ts ${ts_file}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${result}):\n${output}")
  endif()
  # lupdate reports texts it cannot follow (a tr() without a class, a helper
  # in place of tr) only as warnings: they would be missing from the file.
  string(REGEX MATCHALL "[^\n]*: [^\n]*(cannot be called|lacks Q_OBJECT|Cannot invoke|Discarding|unterminated)[^\n]*"
         warnings "${output}")
  if(warnings)
    string(REPLACE ";" "\n" warnings "${warnings}")
    message(FATAL_ERROR "lupdate cannot follow these texts:\n${warnings}")
  endif()
  set(lupdate_output "${output}" PARENT_SCOPE)
endfunction()

get_filename_component(ts_name ${TS} NAME)

if(MODE STREQUAL "update")
  run_lupdate(${TS})
  message(STATUS "${ts_name}: ${lupdate_output}")
  file(READ ${TS} content)
  string(REGEX MATCHALL "<translation type=\"unfinished\"" unfinished "${content}")
  list(LENGTH unfinished count)
  if(count GREATER 0)
    message(STATUS "${ts_name}: ${count} entries wait for their translation (type=\"unfinished\")")
  endif()
  return()
endif()

if(NOT MODE STREQUAL "check")
  message(FATAL_ERROR "MODE is update or check, not ${MODE}")
endif()
if(NOT DEFINED WORK_DIR)
  message(FATAL_ERROR "UpdateTranslation.cmake needs -DWORK_DIR=... for the check")
endif()

set(update_hint "Run `cmake --build <build folder> --target update_translations`, translate every entry it leaves \
type=\"unfinished\" in resources/translations/${ts_name}, and commit the file.")

file(READ ${TS} committed)
# Entries nobody finished, or whose text left the code.
string(REGEX MATCHALL "<source>[^<]*</source>[ \t\r\n]*(<[a-z]+>[^<]*</[a-z]+>[ \t\r\n]*)*<translation type=\"(unfinished|vanished|obsolete)\""
       pending "${committed}")
if(pending)
  set(listing "")
  foreach(entry ${pending})
    string(REGEX REPLACE "^<source>([^<]*)</source>.*type=\"([a-z]+)\"$" "  \\2: \\1" line "${entry}")
    string(APPEND listing "${line}\n")
  endforeach()
  message(NOTICE "${ts_name} holds entries that are not finished translations:\n${listing}")
  message(FATAL_ERROR "${update_hint}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(fresh ${WORK_DIR}/${ts_name})
configure_file(${TS} ${fresh} COPYONLY)
run_lupdate(${fresh})
file(READ ${fresh} updated)
if(NOT updated STREQUAL committed)
  find_program(DIFF diff)
  set(difference "")
  if(DIFF)
    execute_process(COMMAND ${DIFF} -u ${TS} ${fresh} OUTPUT_VARIABLE difference)
  endif()
  message(NOTICE "${ts_name} is not in step with the texts of the sources (lupdate would change it):\n${difference}")
  message(FATAL_ERROR "${update_hint}")
endif()
message(STATUS "${ts_name} is in step with the sources and every entry is translated")
