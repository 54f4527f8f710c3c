# The world map page and what it loads, copied beside the program (bin/map.view) and installed
# into share/melvane/map.view: the page, the country outlines, the licence notes, and Leaflet from the system's copy.
set(MELVANE_LEAFLET_DIR /usr/share/javascript/leaflet CACHE PATH "Folder holding leaflet.js and leaflet.css")
set(MELVANE_LEAFLET_LICENSE /usr/share/doc/libjs-leaflet/copyright CACHE FILEPATH "Leaflet's licence text")
set(_map_out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/map.view)
set(_map_src ${CMAKE_SOURCE_DIR}/map.view)
set(_map_files ${_map_src}/index.html ${_map_src}/world.js ${_map_src}/LICENSES.txt)
if(NOT EXISTS ${MELVANE_LEAFLET_DIR}/leaflet.js)
  message(WARNING "Leaflet not found in ${MELVANE_LEAFLET_DIR} (install libjs-leaflet): the world map stays empty")
  set(_leaflet_copy "")
else()
  set(_leaflet_copy
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_map_out}/leaflet/images
      COMMAND ${CMAKE_COMMAND} -E copy ${MELVANE_LEAFLET_DIR}/leaflet.js ${MELVANE_LEAFLET_DIR}/leaflet.css
              ${_map_out}/leaflet/
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${MELVANE_LEAFLET_DIR}/images ${_map_out}/leaflet/images
      COMMAND ${CMAKE_COMMAND} -E copy ${MELVANE_LEAFLET_LICENSE} ${_map_out}/leaflet/LICENSE)
endif()
add_custom_command(OUTPUT ${_map_out}/index.html
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_map_out}
  COMMAND ${CMAKE_COMMAND} -E copy ${_map_files} ${_map_out}/
  ${_leaflet_copy}
  DEPENDS ${_map_files}
  COMMENT "World map page beside the program")
add_custom_target(map-page DEPENDS ${_map_out}/index.html)
add_dependencies(MelvaneGui map-page)
# Installed as shipped data, where the program looks for it (InstallLayout::dataDir).
install(DIRECTORY ${_map_out} DESTINATION share/melvane)
