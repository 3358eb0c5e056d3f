# Compiles through ccache when it is installed, with the settings that let the clone folders on this
# machine share one cache and precompiled headers be cached. They are set here, on the compiler's
# command line, so that a build started from an IDE uses them as tools/setup-env.sh does.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(DOVRAK_CCACHE_LAUNCHER ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
        CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${DOVRAK_CCACHE_LAUNCHER})
    set(CMAKE_C_COMPILER_LAUNCHER ${DOVRAK_CCACHE_LAUNCHER})
endif()
