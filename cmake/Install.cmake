# Installing the game: the program, its art, texts, design data and sounds under the GNU
# folders, a desktop entry with icons, AppStream metainfo, a man page, and a Debian package.
include(GNUInstallDirs)

set(BINGO_APP_ID net.casualbingo.Bingo)
set(BINGO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/bingo)

# The program finds its data from its own folder, so the prefix can move.
file(RELATIVE_PATH bingo_data_relative ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/bingo)
target_compile_definitions(app PRIVATE BINGO_DATA_RELATIVE_DIR="${bingo_data_relative}")

# The list of asset files the game was built with, checked when it starts.
file(GLOB_RECURSE bingo_asset_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets
     ${CMAKE_SOURCE_DIR}/assets/*)
list(SORT bingo_asset_files)
set(bingo_manifest "")
foreach(f ${bingo_asset_files})
  string(APPEND bingo_manifest "    \"${f}\",\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/AssetManifest.inc CONTENT "${bingo_manifest}")
target_include_directories(app PRIVATE ${CMAKE_BINARY_DIR}/generated)

# A build tree runs as it is: the assets are linked in beside the program.
if(NOT EXISTS ${CMAKE_BINARY_DIR}/assets)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets SYMBOLIC)
endif()

target_compile_definitions(bingo PRIVATE BINGO_VERSION="${PROJECT_VERSION}")

# Icons at the usual sizes, drawn from the game's own icon art.
add_executable(svgicon tools/svgicon.cpp)
target_link_libraries(svgicon PRIVATE PkgConfig::RSVG)
set(bingo_icon_svg ${CMAKE_SOURCE_DIR}/packaging/bingo.svg)
set(bingo_icon_files)
foreach(size 16 24 32 48 64 128 256 512)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${BINGO_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
                     COMMAND svgicon ${bingo_icon_svg} ${size} ${png}
                     DEPENDS svgicon ${bingo_icon_svg}
                     VERBATIM)
  list(APPEND bingo_icon_files ${png})
endforeach()

# The man page and the package changelog, compressed as Debian expects.
configure_file(packaging/bingo.6.in ${CMAKE_BINARY_DIR}/packaging/bingo.6 @ONLY)
configure_file(packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
configure_file(packaging/${BINGO_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${BINGO_APP_ID}.metainfo.xml @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
set(bingo_man_gz ${CMAKE_BINARY_DIR}/packaging/bingo.6.gz)
set(bingo_changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${bingo_man_gz}
                   COMMAND ${GZIP_PROGRAM} -9nkf ${CMAKE_BINARY_DIR}/packaging/bingo.6
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/bingo.6 VERBATIM)
add_custom_command(OUTPUT ${bingo_changelog_gz}
                   COMMAND ${GZIP_PROGRAM} -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(install_extras ALL DEPENDS ${bingo_icon_files} ${bingo_man_gz} ${bingo_changelog_gz})

install(TARGETS bingo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${BINGO_DATA_DIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/sounds/ DESTINATION ${BINGO_DATA_DIR}/sounds)
install(FILES packaging/${BINGO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${BINGO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${bingo_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${BINGO_APP_ID}.svg)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${BINGO_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${bingo_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${bingo_changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bingo)
set(CPACK_PACKAGE_VENDOR "The Bingo developers")
set(CPACK_PACKAGE_CONTACT "The Bingo developers <bingo@casualbingo.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual bingo game with a lucky wheel, a chest and daily prizes")
set(CPACK_PACKAGE_DESCRIPTION "Play one, two or four bingo cards at once: 27 balls are called, one every
five seconds, and lines, columns, diagonals and the four corners are bingos.
Around the game sit a lucky wheel, a chest opened with keys, daily rewards,
missions, a giveaway of prize pieces, a piggy bank and a shop with card themes.
Everything is played and saved on this computer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian keeps games in /usr/games: a package built with CMAKE_INSTALL_BINDIR=games (as
# scripts/package does) goes in the games section, any other layout in misc.
if(CMAKE_INSTALL_BINDIR STREQUAL "games")
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
else()
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
endif()
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
