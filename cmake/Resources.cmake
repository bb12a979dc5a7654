# Builds the compiled-in resource tree as an object library, so that every
# executable linking it (program and tests) sees the same ":/" files.
#
# PV_RESOURCE_FILES is a list of "alias=absolute path" pairs. Parts of it are
# build products (catalogs, fonts, translations) and are listed as dependencies.

set(PV_RESOURCE_FILES
  "devices/devices.json=${CMAKE_SOURCE_DIR}/resources/devices/devices.json"
  "drums/drums.json=${CMAKE_SOURCE_DIR}/resources/drums/drums.json"
  "qt/etc/qt.conf=${CMAKE_SOURCE_DIR}/resources/qt/etc/qt.conf")
set(PV_RESOURCE_DEPENDS)

# Fonts: Debian's Open Sans faces, embedded under their own names.
set(PV_FONT_DIR /usr/share/fonts/truetype/open-sans)
set(PV_FONTS OpenSans-Regular.ttf OpenSans-Semibold.ttf OpenSans-Light.ttf
             OpenSans-Italic.ttf OpenSans-BoldItalic.ttf OpenSans-Bold.ttf)
foreach(font ${PV_FONTS})
  if(NOT EXISTS ${PV_FONT_DIR}/${font})
    message(FATAL_ERROR "Font ${PV_FONT_DIR}/${font} missing: run scripts/install-deps.sh")
  endif()
  list(APPEND PV_RESOURCE_FILES "fonts/${font}=${PV_FONT_DIR}/${font}")
endforeach()

# Translations, compiled from the .ts sources at build time. The Russian source
# is kept from the code's texts by an explicit target, never by the build, so a
# build never rewrites a committed file:
#   cmake --build build --target update_translations
# The Chinese file is compiled in as it stands (nothing loads it) and is not kept.
set(PV_TS_KEPT ${CMAKE_SOURCE_DIR}/resources/translations/ru_RU.ts)
set(PV_TS_UPDATE_COMMAND ${CMAKE_COMMAND} -DLUPDATE=$<TARGET_FILE:Qt5::lupdate> -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DTS=${PV_TS_KEPT})
add_custom_target(update_translations
  COMMAND ${PV_TS_UPDATE_COMMAND} -DMODE=update -P ${CMAKE_SOURCE_DIR}/cmake/UpdateTranslation.cmake
  COMMENT "Updating resources/translations/ru_RU.ts from the sources"
  VERBATIM)
file(GLOB PV_TS_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/translations/*.ts)
set_source_files_properties(${PV_TS_FILES} PROPERTIES OUTPUT_LOCATION ${PV_GENERATED_DIR}/translations)
qt5_add_translation(PV_QM_FILES ${PV_TS_FILES})
foreach(qm ${PV_QM_FILES})
  get_filename_component(qmname ${qm} NAME)
  list(APPEND PV_RESOURCE_FILES "translations/${qmname}=${qm}")
  list(APPEND PV_RESOURCE_DEPENDS ${qm})
endforeach()

# Catalog documents made by the demonstration-data generator.
foreach(entry ${PV_CATALOG_RESOURCES})
  list(APPEND PV_RESOURCE_FILES "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" path "${entry}")
  list(APPEND PV_RESOURCE_DEPENDS ${path})
endforeach()

# Our own icons: SVG drawings under resources/icons, rendered by the build to
# the pixel size each name ends with (save_24.svg -> icons/save_24.png). Only
# the PNG files go into the tree.
file(GLOB PV_ICON_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/icons/*.svg)
set(PV_ICON_DIR ${PV_GENERATED_DIR}/icons)
set(PV_ICON_PNGS)
foreach(svg ${PV_ICON_SOURCES})
  get_filename_component(name ${svg} NAME_WE)
  set(png ${PV_ICON_DIR}/${name}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${PV_TOOL_ENV} QT_QPA_PLATFORM=offscreen $<TARGET_FILE:pv_iconrender> --out ${PV_ICON_DIR} ${svg}
    DEPENDS pv_iconrender ${svg}
    COMMENT "Rendering icon ${name}.png"
    VERBATIM)
  list(APPEND PV_ICON_PNGS ${png})
endforeach()
# The program icon also at a size for window and task-bar icons.
set(PV_PROGRAM_ICON_LARGE ${PV_ICON_DIR}/kvx-icon_256.png)
add_custom_command(OUTPUT ${PV_PROGRAM_ICON_LARGE}
  COMMAND ${PV_TOOL_ENV} QT_QPA_PLATFORM=offscreen $<TARGET_FILE:pv_iconrender>
    --size 256 --as kvx-icon_256 --out ${PV_ICON_DIR} ${CMAKE_SOURCE_DIR}/resources/icons/kvx-icon_16.svg
  DEPENDS pv_iconrender ${CMAKE_SOURCE_DIR}/resources/icons/kvx-icon_16.svg
  COMMENT "Rendering icon kvx-icon_256.png"
  VERBATIM)
list(APPEND PV_ICON_PNGS ${PV_PROGRAM_ICON_LARGE})
foreach(png ${PV_ICON_PNGS})
  get_filename_component(name ${png} NAME)
  list(APPEND PV_RESOURCE_FILES "icons/${name}=${png}")
  list(APPEND PV_RESOURCE_DEPENDS ${png})
endforeach()

set(PV_QRC ${PV_GENERATED_DIR}/pedalvault_resources.qrc)
set(qrc_text "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
set(PV_RESOURCE_ALL_PATHS)
foreach(entry ${PV_RESOURCE_FILES})
  string(REGEX REPLACE "=.*$" "" alias "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" path "${entry}")
  string(APPEND qrc_text "  <file alias=\"${alias}\">${path}</file>\n")
  list(APPEND PV_RESOURCE_ALL_PATHS ${path})
endforeach()
string(APPEND qrc_text "</qresource>\n</RCC>\n")
file(GENERATE OUTPUT ${PV_QRC} CONTENT "${qrc_text}")

set(PV_QRC_CPP ${PV_GENERATED_DIR}/qrc_pedalvault_resources.cpp)
add_custom_command(OUTPUT ${PV_QRC_CPP}
  COMMAND Qt5::rcc --name pedalvault_resources -o ${PV_QRC_CPP} ${PV_QRC}
  DEPENDS ${PV_QRC} ${PV_RESOURCE_ALL_PATHS} ${PV_RESOURCE_DEPENDS}
  COMMENT "Compiling the built-in resources")
add_library(pedalvault_resources OBJECT ${PV_QRC_CPP})
target_link_libraries(pedalvault_resources PRIVATE Qt5::Core)
