# Finds the PostgreSQL server that the extension is built for, through its pg_config (PG_CONFIG
# picks another one, such as a server patched for 1C), and declares ONECID_POSTGRESQL: on by
# default when the top-level project finds the server headers.
set(onecid_pg_found OFF)
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
    find_program(PG_CONFIG pg_config DOC "pg_config of the PostgreSQL server to build the extension for")
    if(PG_CONFIG)
        set(any_failed OFF)
        foreach(dir bindir sharedir pkglibdir includedir-server version)
            execute_process(COMMAND ${PG_CONFIG} --${dir} OUTPUT_VARIABLE value
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
            if(failed OR value STREQUAL "")
                set(any_failed ON)
            endif()
            string(TOUPPER ${dir} name)
            string(REPLACE "-" "_" name ${name})
            set(ONECID_PG_${name} ${value})
        endforeach()
        if(NOT any_failed AND EXISTS ${ONECID_PG_INCLUDEDIR_SERVER}/postgres.h)
            set(onecid_pg_found ON)
            string(REGEX MATCH "[0-9]+" ONECID_PG_MAJOR "${ONECID_PG_VERSION}")
            # Named as Debian names a server's extensions.
            set(ONECID_PG_PACKAGE postgresql-${ONECID_PG_MAJOR}-onecid)
        endif()
    endif()
endif()
set(onecid_pg_default OFF)
if(onecid_pg_found AND PROJECT_IS_TOP_LEVEL)
    set(onecid_pg_default ON)
endif()
option(ONECID_POSTGRESQL "Build the PostgreSQL extension (needs the server headers that PG_CONFIG names)"
    ${onecid_pg_default})
if(ONECID_POSTGRESQL AND NOT onecid_pg_found)
    message(FATAL_ERROR "ONECID_POSTGRESQL is on but no server headers were found through "
                        "pg_config (PG_CONFIG=${PG_CONFIG}); install postgresql-server-dev-15 or set PG_CONFIG")
endif()
