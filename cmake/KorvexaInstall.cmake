# What `cmake --install` puts where, and the Debian package CPack makes of it (scripts/package).
#
#   lib/korvexa/                 the program folder as the launcher expects it: Mirelta, Updater,
#                                korvexa, libEngine.so, Data/, Lang/, Reports/, Skins/
#   bin/Mirelta, bin/korvexa     links into the program folder (the programs find their folder through
#                                the link, so nothing of the build or install prefix is compiled in)
#   bin/kvxupdate                the maker's update tool
#   share/korvexa/settings/      the settings template a user's first start copies
#   share/applications, icons, metainfo, mime, man, bash-completion, doc/korvexa

string(TIMESTAMP KORVEXA_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP KORVEXA_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)

# Programs and the engine library.
install(TARGETS Mirelta Updater korvexa RUNTIME DESTINATION ${KORVEXA_INSTALL_PROGRAM_DIR})
install(TARGETS Engine LIBRARY DESTINATION ${KORVEXA_INSTALL_PROGRAM_DIR})
install(TARGETS kvxupdate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(RELATIVE_PATH program_from_bin /root/${CMAKE_INSTALL_BINDIR} /root/${KORVEXA_INSTALL_PROGRAM_DIR})
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  foreach(program Mirelta korvexa)
    message(STATUS \"Installing: \${bin}/\${program} -> ${program_from_bin}/\${program}\")
    file(CREATE_LINK \"${program_from_bin}/\${program}\" \"\${bin}/\${program}\" SYMBOLIC)
  endforeach()")

# The program folder's data, exactly what the sample installation put there (no journal or leftovers).
install(FILES ${KORVEXA_PROGRAM_DIR}/Data/Data.kv4 ${KORVEXA_PROGRAM_DIR}/Data/Devices.kv4
        DESTINATION ${KORVEXA_INSTALL_PROGRAM_DIR}/Data)
install(FILES ${KORVEXA_PROGRAM_DIR}/Lang/Languages.xml DESTINATION ${KORVEXA_INSTALL_PROGRAM_DIR}/Lang)
install(FILES ${KORVEXA_PROGRAM_DIR}/Reports/MainReport.fr3 DESTINATION ${KORVEXA_INSTALL_PROGRAM_DIR}/Reports)
install(DIRECTORY ${KORVEXA_PROGRAM_DIR}/Skins/ DESTINATION ${KORVEXA_INSTALL_PROGRAM_DIR}/Skins)

# The settings template: the sample settings file (its catalogues path is set when it is copied) and the
# country catalogues.
install(FILES ${KORVEXA_SETTINGS_TEMPLATE_FILE} DESTINATION ${KORVEXA_INSTALL_TEMPLATE_DIR})
install(DIRECTORY ${KORVEXA_INSTALL_TREE}/settings/Catalogues DESTINATION ${KORVEXA_INSTALL_TEMPLATE_DIR}
        FILES_MATCHING PATTERN "*.kv4")

# Desktop integration: menu entry, icons, the offers' MIME type, AppStream metadata.
configure_file(${packaging}/korvexa.desktop.in ${generated}/${KORVEXA_APP_ID}.desktop @ONLY)
configure_file(${packaging}/korvexa.metainfo.xml.in ${generated}/${KORVEXA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${generated}/${KORVEXA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated}/${KORVEXA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/korvexa-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${KORVEXA_APP_ID}.xml)
install(FILES ${packaging}/korvexa.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${KORVEXA_APP_ID}.svg)

# PNG sizes for the menus that want them, rendered from the SVG.
find_program(KORVEXA_RSVG_CONVERT rsvg-convert)
if(KORVEXA_RSVG_CONVERT)
  set(icons)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${generated}/icons/${size}/${KORVEXA_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons/${size}
      COMMAND ${KORVEXA_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${packaging}/korvexa.svg
      DEPENDS ${packaging}/korvexa.svg
      VERBATIM)
    list(APPEND icons ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(korvexa_icons ALL DEPENDS ${icons})
else()
  message(WARNING "rsvg-convert not found (Debian librsvg2-bin): the install has the SVG icon only")
endif()

# Manual pages, bash completion, documentation.
set(compressed)
foreach(page korvexa kvxupdate Mirelta)
  configure_file(${packaging}/${page}.1.in ${generated}/${page}.1 @ONLY)
  list(APPEND compressed ${generated}/${page}.1)
  install(FILES ${generated}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
configure_file(${packaging}/changelog.in ${generated}/changelog @ONLY)
list(APPEND compressed ${generated}/changelog)
set(gz_outputs)
foreach(file ${compressed})
  # -n: no name or time stamp inside, so the package is the same from one build to the next.
  add_custom_command(
    OUTPUT ${file}.gz
    COMMAND gzip -9nf -k ${file}
    DEPENDS ${file}
    VERBATIM)
  list(APPEND gz_outputs ${file}.gz)
endforeach()
add_custom_target(korvexa_docs ALL DEPENDS ${gz_outputs})
install(FILES ${packaging}/korvexa.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME korvexa)
install(FILES ${packaging}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvexa)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvexa)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvexa)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Arvenor Power Systems")
set(CPACK_PACKAGE_CONTACT "Arvenor Power Systems <korvexa@arvenor.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "select, size and price UPS configurations")
set(CPACK_PACKAGE_DESCRIPTION
    "Korvexa helps sales and project engineers choose UPS systems from the\n"
    "maker's catalogue: it finds the inverter cabinets that meet the load's needs,\n"
    "sizes them with power modules, parallel cabinets and batteries, prices each\n"
    "configuration from the country price list and offers the best three, with\n"
    "their components list, technical data, runtime curve, cabinet layout and a\n"
    "printable report.\n"
    ".\n"
    "The package holds the launcher Mirelta, the engine library, the updater, the\n"
    "command-line front end korvexa, the maker's update tool kvxupdate and a\n"
    "sample installation.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY korvexa)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.arvenor.example/korvexa)
# The libraries actually linked, as dpkg-shlibdeps finds them; Qt's platform plugins are loaded, not
# linked, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
