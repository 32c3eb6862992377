# Installation as a desktop program (`cmake --install build --prefix DIR`) and the Debian package
# (`cpack -G DEB` in the build folder, or `make package` from the top).
#
#   bin/zorv-mtr, bin/zorv-cw
#   lib/ARCH/zorv-mtr/zorv-mtr-ports.so  the sending window's port devices, found from bin/
#   share/zorv-mtr/                      the content files; the program looks there from bin/
#   share/applications/ID.desktop        menu entry
#   share/metainfo/ID.metainfo.xml       software-centre description
#   share/icons/hicolor/*/apps/ID.*      icon: scalable SVG and 48, 128 and 256 pixel PNGs
#   share/man/man1/zorv-mtr.1.gz, zorv-cw.1.gz
#   share/doc/zorv-mtr/copyright, changelog.gz   licence and history, as Debian keeps them
include(GNUInstallDirs)

# One reverse-DNS id names the desktop entry, the metainfo file and the icon.
set(ZORV_APP_ID "org.zorvmtr.ZorvMtr")
set(ZORV_RELEASE_DATE "2026-12-15")
set(ZORV_CHANGELOG_DATE "Tue, 15 Dec 2026 12:00:00 +0000") # the same day, as a Debian changelog writes it
# Who answers for the package: the Maintainer field, the changelog's signature and the
# copyright file's contact. A distributor sets their own.
set(ZORV_MAINTAINER "ZORV-MTR project <maintainers@zorvmtr.org>" CACHE STRING
    "Package maintainer, as \"Name <address>\"")
# Software centres fetch screenshots from the web: dist/screenshots/ is published under this address
# (the domain the id above stands for).
set(ZORV_WEB_URL "https://zorvmtr.org" CACHE STRING "Web address under which dist/screenshots/ is published")
# The about window's links are the package's own: the maintainer's address and the web address.
# A distributor's About.txt in the content folder may still name others.
string(REGEX REPLACE "^.*<([^<>]*)>.*$" "\\1" ZORV_ABOUT_MAIL "${ZORV_MAINTAINER}")
target_compile_definitions(zorv_app PRIVATE ZORV_ABOUT_MAIL="${ZORV_ABOUT_MAIL}" ZORV_ABOUT_URL="${ZORV_WEB_URL}")
# dist/screenshots/main-window.png: the main window of a fresh start under Xvfb, 618 x 311.
set(ZORV_SCREENSHOT_WIDTH 618)
set(ZORV_SCREENSHOT_HEIGHT 311)
set(ZORV_DIST_DIR ${CMAKE_SOURCE_DIR}/dist)
set(ZORV_DIST_BUILD_DIR ${CMAKE_BINARY_DIR}/dist)

install(TARGETS zorv-mtr zorv-cw RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS zorv_port_devices LIBRARY DESTINATION ${ZORV_MODULE_DIR})

# The content folder's files go straight into share/zorv-mtr: ../share/zorv-mtr is where the
# program looks from bin/. The folder's README (the formats, for developers) and its git
# attributes are not content.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zorv-mtr
        PATTERN README.md EXCLUDE PATTERN .git* EXCLUDE)

configure_file(${ZORV_DIST_DIR}/zorv-mtr.desktop.in ${ZORV_DIST_BUILD_DIR}/${ZORV_APP_ID}.desktop @ONLY)
configure_file(${ZORV_DIST_DIR}/zorv-mtr.metainfo.xml.in ${ZORV_DIST_BUILD_DIR}/${ZORV_APP_ID}.metainfo.xml @ONLY)
install(FILES ${ZORV_DIST_BUILD_DIR}/${ZORV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZORV_DIST_BUILD_DIR}/${ZORV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${ZORV_DIST_DIR}/icons/zorv-mtr.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${ZORV_APP_ID}.svg)
foreach(size 48 128 256)
  install(FILES ${ZORV_DIST_DIR}/icons/zorv-mtr-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${ZORV_APP_ID}.png)
endforeach()

# Manual pages are installed compressed, as Debian keeps them; -n leaves the time stamp out, so
# the package's bytes do not depend on the build time.
set(ZORV_MAN_PAGES)
foreach(page zorv-mtr.1 zorv-cw.1)
  set(compressed ${ZORV_DIST_BUILD_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E copy ${ZORV_DIST_DIR}/man/${page} ${ZORV_DIST_BUILD_DIR}/man/${page}
    COMMAND gzip -9nf ${ZORV_DIST_BUILD_DIR}/man/${page}
    DEPENDS ${ZORV_DIST_DIR}/man/${page}
    VERBATIM)
  list(APPEND ZORV_MAN_PAGES ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${ZORV_MAN_PAGES})
install(FILES ${ZORV_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The licence of everything shipped, with how the recordings and pictures were made, and the
# history. A package whose version has no Debian revision is Debian's "native" kind, whose
# history is changelog.gz.
configure_file(${ZORV_DIST_DIR}/debian/copyright.in ${ZORV_DIST_BUILD_DIR}/doc/copyright @ONLY)
configure_file(${ZORV_DIST_DIR}/debian/changelog.in ${ZORV_DIST_BUILD_DIR}/doc/changelog @ONLY)
set(ZORV_CHANGELOG ${ZORV_DIST_BUILD_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${ZORV_CHANGELOG}
  COMMAND gzip -9nkf ${ZORV_DIST_BUILD_DIR}/doc/changelog
  DEPENDS ${ZORV_DIST_BUILD_DIR}/doc/changelog
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${ZORV_CHANGELOG})
install(FILES ${ZORV_DIST_BUILD_DIR}/doc/copyright ${ZORV_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zorv-mtr)

# The Debian package holds exactly the tree above, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorv-mtr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZORV-MTR project")
set(CPACK_PACKAGE_CONTACT "${ZORV_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZORV_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages come from the linked libraries, the port devices' module's among them;
# Qt finds its platform plugins (the window system connection) only at run time, SDL is loaded when
# the sound output opens and libsndfile when a sound file is written, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libsdl2-2.0-0, libsndfile1")
# The voice that says the results (an option in the menu) is a plugin of Qt's text-to-speech and
# the speech daemon behind it; the program runs, silent, without them. Qt's translations put its own
# dialogs in the course's language; without them they are English.
# zorv-cw's spoken answers load libespeak-ng when asked for; without it the files have no voice.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-speech-speechd-plugin, speech-dispatcher, qt6-translations-l10n, libespeak-ng1")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Morse code (CW) trainer that teaches by ear")
# CPack puts the summary on the Description line; this is the long text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "ZORV-MTR leads one user through a fixed course: the letters of the chosen
alphabet four at a time, then the digits, the signs and a final lesson with
every character. Each lesson presents the new characters with mnemonic words,
drills them with immediate correction, and sends random five-character groups
at the nominal speed while the real speed is measured. Four courses, each
with its own progress: international (in English), German, Russian and
Turkish, with their alphabets, mnemonic words and interface languages. The
companion zorv-cw renders text or dot-dash patterns to a WAV file with the
same engine.")
include(CPack)
