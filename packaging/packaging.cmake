# Install rules, the package config for other CMake projects, the desktop integration files and
# the Debian package. Included at the end of the top-level CMakeLists.txt, after every target.
if(NOT ONECID_INSTALL)
    return()
endif()

include(CMakePackageConfigHelpers)

set(ONECID_APP_ID io.github.onecid.Onecid)
set(ONECID_MAINTAINER "onecid maintainers <maintainers@onecid.invalid>")
set(onecid_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/onecid)

# The core library, its public headers and the exported target onecid::conversion.
install(TARGETS onecid_conversion EXPORT onecidTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the .deb) keeps the archive's symbols but drops its debug info, whose paths
# name the build machine's trees, as Debian's dh_strip does.
if(CMAKE_STRIP)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:onecid_conversion>\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/conversion/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT onecidTargets NAMESPACE onecid:: DESTINATION ${onecid_cmake_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/onecidConfig.cmake.in
    ${PROJECT_BINARY_DIR}/onecidConfig.cmake
    INSTALL_DESTINATION ${onecid_cmake_dir})
# Before 1.0 a minor release may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/onecidConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/onecidConfig.cmake ${PROJECT_BINARY_DIR}/onecidConfigVersion.cmake
    DESTINATION ${onecid_cmake_dir})

install(TARGETS onecid RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(TARGET onecid-gui)
    install(TARGETS onecid-gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} BUNDLE DESTINATION .)
endif()

# The menu entry, the AppStream metadata and the icons, all named by the one application id.
if(TARGET onecid-gui AND UNIX AND NOT APPLE)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/${ONECID_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

    configure_file(${PROJECT_SOURCE_DIR}/packaging/${ONECID_APP_ID}.metainfo.xml.in
        ${PROJECT_BINARY_DIR}/packaging/${ONECID_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/${ONECID_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    set(icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/mainicon-32.png
        DESTINATION ${icon_dir}/32x32/apps RENAME ${ONECID_APP_ID}.png)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icon.svg
        DESTINATION ${icon_dir}/scalable/apps RENAME ${ONECID_APP_ID}.svg)

    # The larger sizes are rendered from the SVG, which is drawn on the 32 x 32 icon's grid.
    find_program(ONECID_RSVG_CONVERT rsvg-convert)
    if(ONECID_RSVG_CONVERT)
        set(icons)
        foreach(size 48 64 128 256)
            set(png ${PROJECT_BINARY_DIR}/packaging/icons/${size}x${size}/${ONECID_APP_ID}.png)
            add_custom_command(OUTPUT ${png}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/icons/${size}x${size}
                COMMAND ${ONECID_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
                        ${PROJECT_SOURCE_DIR}/packaging/icon.svg
                DEPENDS ${PROJECT_SOURCE_DIR}/packaging/icon.svg
                COMMENT "Rendering the ${size}x${size} icon"
                VERBATIM)
            list(APPEND icons ${png})
            install(FILES ${png} DESTINATION ${icon_dir}/${size}x${size}/apps)
        endforeach()
        add_custom_target(onecid_icons ALL DEPENDS ${icons})
    else()
        message(WARNING "rsvg-convert (Debian package librsvg2-bin) not found: "
                        "only the 32x32 and the scalable icon will be installed")
    endif()
endif()

# The man pages, and each Debian package's licence (the machine-readable copyright file) and
# changelog in /usr/share/doc/<package>. Pages and changelog gzipped as Debian wants them: at the
# highest level, without name or time stamp (-n), so that the same sources give the same package.
if(WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/onecid.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    set(doc_dir ${PROJECT_BINARY_DIR}/packaging/doc)
    set(man_pages onecid.1)
    if(TARGET onecid-gui)
        list(APPEND man_pages onecid-gui.1)
    endif()

    find_program(ONECID_GZIP gzip REQUIRED)
    set(gzipped)
    foreach(file IN LISTS man_pages ITEMS changelog)
        add_custom_command(OUTPUT ${doc_dir}/${file}.gz
            COMMAND ${CMAKE_COMMAND} -E copy
                    ${PROJECT_SOURCE_DIR}/packaging/${file} ${doc_dir}/${file}
            COMMAND ${ONECID_GZIP} -9nf ${doc_dir}/${file}
            DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${file}
            VERBATIM)
        list(APPEND gzipped ${doc_dir}/${file}.gz)
    endforeach()
    add_custom_target(onecid_docs ALL DEPENDS ${gzipped})
    list(TRANSFORM man_pages APPEND .gz)
    list(TRANSFORM man_pages PREPEND ${doc_dir}/)
    install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

    # The copyright file holds LICENSE's notice and text, so that the licence is written once.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
    string(FIND "${licence}" "Permission is hereby granted" licence_start)
    if(NOT licence_start GREATER 0 OR NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)")
        message(FATAL_ERROR "LICENSE: no copyright line, or no MIT licence text after it")
    endif()
    set(onecid_copyright ${CMAKE_MATCH_1})
    string(SUBSTRING "${licence}" ${licence_start} -1 licence)
    string(STRIP "${licence}" licence)
    # Continuation lines start with a space, an empty line is a lone dot.
    string(REPLACE "\n\n" "\n.\n" licence "${licence}")
    string(REPLACE "\n" "\n " onecid_license_text " ${licence}")
    configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${doc_dir}/copyright @ONLY)

    set(package_docs ${doc_dir}/copyright ${doc_dir}/changelog.gz)
    install(FILES ${package_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR})
    if(TARGET onecid_postgresql)
        install(FILES ${package_docs} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${ONECID_PG_PACKAGE}
            COMPONENT postgresql EXCLUDE_FROM_ALL)
    endif()
endif()

# The portable zip for Windows users: the programs, a README and the licence in one folder, to
# unpack and run. Its own component, so that `cmake --install` keeps the usual layout.
if(WIN32)
    set(portable onecid)
    if(TARGET onecid-gui)
        list(APPEND portable onecid-gui)
    endif()
    install(TARGETS ${portable} RUNTIME DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
    # A README for whoever unpacked the zip, and the licence: .txt, which Windows opens with a
    # double click, and CR LF, which every Windows editor shows as lines.
    configure_file(${PROJECT_SOURCE_DIR}/packaging/README-windows.txt.in
        ${PROJECT_BINARY_DIR}/packaging/README.txt @ONLY NEWLINE_STYLE CRLF)
    configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt
        @ONLY NEWLINE_STYLE CRLF)
    install(FILES
        ${PROJECT_BINARY_DIR}/packaging/README.txt ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt
        DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
endif()

# The Debian package (`cpack -G DEB` in the build folder), or on Windows the portable zip
# onecid-<version>-win32.zip or -win64.zip (`cpack` in the build folder).
if(PROJECT_IS_TOP_LEVEL)
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGE_NAME onecid)
    set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
    set(CPACK_PACKAGE_VENDOR onecid)
    set(CPACK_PACKAGE_CONTACT "${ONECID_MAINTAINER}")
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
    # Debian's control fields: lines of the extended description no longer than 80 characters.
    set(CPACK_PACKAGE_DESCRIPTION
"onecid-gui is a one-window converter between the GUID text form and the
1C:Enterprise 8.0 internal identifier; onecid converts whole columns of
identifiers on the command line, or the identifiers inside a text. The
package also holds the conversion as a C++ library for CMake projects
(find_package(onecid)).")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    if(WIN32)
        set(CPACK_GENERATOR ZIP)
        math(EXPR bits "8 * ${CMAKE_SIZEOF_VOID_P}")
        set(CPACK_PACKAGE_FILE_NAME onecid-${PROJECT_VERSION}-win${bits})
        set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
        set(CPACK_COMPONENTS_ALL portable)
        set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
        set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
        set(CPACK_PACKAGING_INSTALL_PREFIX /)
    endif()
    set(CPACK_STRIP_FILES ON)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The PostgreSQL extension is a package of its own, named as Debian names a server's
    # extensions; everything else stays in the package onecid.
    if(TARGET onecid_postgresql)
        set(CPACK_DEB_COMPONENT_INSTALL ON)
        set(CPACK_COMPONENTS_ALL Unspecified postgresql)
        set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME onecid)
        set(CPACK_DEBIAN_UNSPECIFIED_FILE_NAME DEB-DEFAULT)
        set(CPACK_DEBIAN_POSTGRESQL_PACKAGE_NAME ${ONECID_PG_PACKAGE})
        set(CPACK_DEBIAN_POSTGRESQL_FILE_NAME DEB-DEFAULT)
        set(CPACK_DEBIAN_POSTGRESQL_PACKAGE_SECTION database)
        set(CPACK_DEBIAN_POSTGRESQL_PACKAGE_DEPENDS postgresql-${ONECID_PG_MAJOR})
        set(CPACK_DEBIAN_POSTGRESQL_DESCRIPTION
"The PostgreSQL ${ONECID_PG_MAJOR} extension onecid converts between GUIDs (uuid, or text
in any shape that onecid recognises) and the 16-byte references (_idrref
bytea) that 1C:Enterprise 8 keeps in its PostgreSQL databases: CREATE
EXTENSION onecid. The plain SQL script onecid_plain.sql (in contrib) gives
the same functions on servers that take no C extension.")
        # Component packages take no description from CPACK_PACKAGE_DESCRIPTION.
        set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
    endif()
    include(CPack)
endif()
