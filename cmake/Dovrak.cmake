# One function per target kind, so that every target gets the same flags.

option(DOVRAK_WERROR "Treat compiler warnings as errors (the CI build sets it)" OFF)

set(DOVRAK_COMPILE_DEFINITIONS
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    QT_NO_KEYWORDS)

# Test code is a list of calls into the optimised libraries: optimising it only costs build time (half
# the compile time of a test source at -O2 went into optimising GoogleTest's and QTest's expansions).
set(DOVRAK_TEST_COMPILE_OPTIONS -O0)

# Unity builds: the sources of each target are compiled in units of up to eight files. Most of the time a
# source takes goes into reading its headers (Qt, GoogleTest, the code it uses) and loading the precompiled
# header; read once, they serve every file of the unit: compiling a library's or a test's files together
# took a fifth of the time of compiling them one by one. Names local to one file (anonymous namespaces,
# static functions and constants) must therefore differ between the files of one target. Switch it off to
# see which file a compile error comes from.
option(DOVRAK_UNITY_BUILD "Compile the sources of each target in units of several files" ON)
set(DOVRAK_UNITY_BATCH_SIZE 8)

# dovrak_apply_flags(target [TEST]): TEST for test executables and test-support libraries.
function(dovrak_apply_flags target)
    cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
    target_compile_definitions(${target} PRIVATE ${DOVRAK_COMPILE_DEFINITIONS})
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    if(DOVRAK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    # Includes are written by their path from the repository root, and only the root is searched, so
    # that two components may each have a header of the same name.
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    if(DOVRAK_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${DOVRAK_UNITY_BATCH_SIZE})
        # A unit includes its sources, so GCC takes a test fixture in an anonymous namespace, which the
        # test classes derive from, for one declared in a header and warns; in a unit it is still local.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    # Lean precompiled headers shared by every target (built once, see common/CMakeLists.txt).
    if(ARG_TEST)
        target_compile_options(${target} PRIVATE ${DOVRAK_TEST_COMPILE_OPTIONS})
        target_precompile_headers(${target} REUSE_FROM dovrak_test_pch)
    elseif(TARGET dovrak_pch)
        target_precompile_headers(${target} REUSE_FROM dovrak_pch)
    endif()
endfunction()

# dovrak_add_library(name [GUI_FREE | WIDGET_FREE] SOURCES ... [LIBS ...])
# A shared library: every deliverable and every test in the process shares one copy of its state.
#   GUI_FREE     the rules libraries: neither the library nor anything it links, directly or through
#                other targets, may be Qt Gui, Widgets or Print Support (Qt Core and Sql are the rule).
#   WIDGET_FREE  libraries that paint without windows (the print core renders pages and PDFs with Qt
#                Gui): Qt Gui is allowed, Qt Widgets and Print Support are not.
# The configure fails when a library breaks its promise (checked once every folder is read, so that
# links added later and libraries defined later count too).
# The name tells the room: dovrak_<folder> for a library without windows (GUI_FREE or WIDGET_FREE),
# dovrak_<folder>_windows for one with windows; a name that says otherwise fails the configure.
function(dovrak_add_library name)
    cmake_parse_arguments(ARG "GUI_FREE;WIDGET_FREE" "" "SOURCES;LIBS" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "dovrak_add_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(ARG_GUI_FREE AND ARG_WIDGET_FREE)
        message(FATAL_ERROR "dovrak_add_library(${name}): GUI_FREE already excludes Widgets; give one of GUI_FREE and WIDGET_FREE")
    endif()
    if(name MATCHES "_windows$" AND (ARG_GUI_FREE OR ARG_WIDGET_FREE))
        message(FATAL_ERROR "dovrak_add_library(${name}): a library without windows is named dovrak_<folder>, without _windows")
    elseif(NOT name MATCHES "_windows$" AND NOT (ARG_GUI_FREE OR ARG_WIDGET_FREE))
        message(FATAL_ERROR "dovrak_add_library(${name}): a library with windows is named dovrak_<folder>_windows; "
                            "one without them says GUI_FREE or WIDGET_FREE")
    endif()
    add_library(${name} SHARED ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    dovrak_apply_flags(${name})
    set_property(GLOBAL APPEND PROPERTY DOVRAK_LIBRARIES ${name})
    if(ARG_GUI_FREE)
        set_property(GLOBAL APPEND PROPERTY DOVRAK_GUI_FREE_LIBRARIES ${name})
    elseif(ARG_WIDGET_FREE)
        set_property(GLOBAL APPEND PROPERTY DOVRAK_WIDGET_FREE_LIBRARIES ${name})
    endif()
endfunction()

# dovrak_add_component(name JSON file SOURCES ... [LIBS ...])
# A component plugin loaded by class identity through createObject().
function(dovrak_add_component name)
    cmake_parse_arguments(ARG "" "JSON" "SOURCES;LIBS" ${ARGN})
    add_library(${name} MODULE ${ARG_SOURCES} ${ARG_JSON})
    set_target_properties(${name} PROPERTIES
        DEFINE_SYMBOL ""
        PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY ${DOVRAK_BIN_DIR}/components)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    dovrak_apply_flags(${name})
    set_property(GLOBAL APPEND PROPERTY DOVRAK_COMPONENTS ${name})
endfunction()

# Qt libraries by what they bring: the module itself or its private part.
set(DOVRAK_QT_GUI_PATTERN "^Qt6?::(Gui|Widgets|PrintSupport)(Private)?$")
set(DOVRAK_QT_WIDGETS_PATTERN "^Qt6?::(Widgets|PrintSupport)(Private)?$")

# dovrak_link_path(result pattern targets...)
# Follows what `targets` link, directly or through other targets (their own and their interface
# links, aliases, imported targets such as Qt6::Svg that bring Qt Gui), and sets `result` to the first
# chain that reaches a library whose name matches `pattern`, as "a -> b -> Qt6::Widgets"; empty when
# none does. Generator expressions are followed where they only wrap a name ($<LINK_ONLY:…>).
function(dovrak_link_path result pattern)
    set(pending ${ARGN})
    set(seen "")
    set(found "")
    foreach(item IN LISTS pending)
        string(MAKE_C_IDENTIFIER "${item}" key)
        set(chain_${key} "${item}")
    endforeach()
    while(pending AND NOT found)
        list(POP_FRONT pending item)
        if(item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${item})
        string(MAKE_C_IDENTIFIER "${item}" key)
        set(chain "${chain_${key}}")
        if(item MATCHES "${pattern}")
            set(found "${chain}")
            break()
        endif()
        if(NOT TARGET ${item})
            continue()
        endif()
        set(next "")
        get_target_property(aliased ${item} ALIASED_TARGET)
        if(aliased)
            list(APPEND next ${aliased})
        else()
            get_target_property(type ${item} TYPE)
            get_target_property(imported ${item} IMPORTED)
            get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
            if(interface)
                list(APPEND next ${interface})
            endif()
            if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT imported)
                get_target_property(direct ${item} LINK_LIBRARIES)
                if(direct)
                    list(APPEND next ${direct})
                endif()
            endif()
        endif()
        foreach(linked IN LISTS next)
            # A name wrapped for the link step only, or only when it exists.
            while(linked MATCHES "^\\$<(LINK_ONLY|TARGET_NAME_IF_EXISTS|BUILD_INTERFACE):(.*)>$")
                set(linked "${CMAKE_MATCH_2}")
            endwhile()
            # Other generator expressions and the markers of links made in another folder (::@…).
            if(linked STREQUAL "" OR linked MATCHES "^\\$<" OR linked MATCHES "^::@")
                continue()
            endif()
            string(MAKE_C_IDENTIFIER "${linked}" linkedKey)
            if(NOT DEFINED chain_${linkedKey})
                set(chain_${linkedKey} "${chain} -> ${linked}")
            endif()
            list(APPEND pending ${linked})
        endforeach()
    endwhile()
    set(${result} "${found}" PARENT_SCOPE)
endfunction()

# Whether `targets` or anything they link, directly or through other targets, is Qt Widgets (or Qt
# Print Support, which brings it).
function(dovrak_links_widgets result)
    dovrak_link_path(path "${DOVRAK_QT_WIDGETS_PATTERN}" ${ARGN})
    if(path)
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Whether they link Qt Gui (or anything that brings it).
function(dovrak_links_gui result)
    dovrak_link_path(path "${DOVRAK_QT_GUI_PATTERN}" ${ARGN})
    if(path)
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Once every folder is read: each GUI_FREE library links no Qt Gui, Widgets or Print Support, each
# WIDGET_FREE library no Widgets or Print Support, directly or through what it links. Every offender
# is named with the chain of links that brings the module in, and the configure fails.
function(dovrak_check_gui_free)
    get_property(guiFree GLOBAL PROPERTY DOVRAK_GUI_FREE_LIBRARIES)
    get_property(widgetFree GLOBAL PROPERTY DOVRAK_WIDGET_FREE_LIBRARIES)
    foreach(library IN LISTS guiFree)
        dovrak_link_path(path "${DOVRAK_QT_GUI_PATTERN}" ${library})
        if(path)
            message(SEND_ERROR "${library} is GUI_FREE (Qt Core and Sql only), but it links Qt Gui, Widgets or "
                "Print Support: ${path}. Move the code that needs them into a windows library.")
        endif()
    endforeach()
    foreach(library IN LISTS widgetFree)
        dovrak_link_path(path "${DOVRAK_QT_WIDGETS_PATTERN}" ${library})
        if(path)
            message(SEND_ERROR "${library} is WIDGET_FREE (it may paint with Qt Gui, but has no windows), but it "
                "links Qt Widgets or Print Support: ${path}. Move the code that needs them into a windows library.")
        endif()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL dovrak_check_gui_free)

# dovrak_add_test(name [GUI] [CASE_BY_CASE | XVFB] SOURCES ... [LIBS ...] [DATA folder] [COST seconds])
# A GoogleTest executable registered with CTest; it runs offscreen with its own program and settings folders.
# XVFB marks a test of what a real screen shows (a window's picture after another window went away):
# it runs on Qt's xcb platform under an X server of its own (Xvfb, started by xvfb-run, which the
# project's scripts install), and is built but not run where xvfb-run is missing. Run by hand as
# `xvfb-run -a env QT_QPA_PLATFORM=xcb bin/<test>`; on the offscreen platform its cases skip.
# The main is chosen by what the test links: the tests of GUI-free rules run under a QCoreApplication;
# tests that link Qt Gui but no Widgets (painting, PDFs) under a QGuiApplication, so that they show
# the code runs without Widgets; tests that link Qt Widgets, or are marked GUI (they make widgets
# themselves), under a QApplication with the modal-window helpers (testsupport/modal.h).
# DATA names a folder of test data beside the sources (golden-table cases, see
# testsupport/README.md); the test finds it as DOVRAK_TEST_DATA, and a file added there or
# changed makes the test build again, so that the cases are listed anew.
# COST gives the seconds the test took in a measured run of the whole suite (on two cores, four at
# once): CTest starts the tests of most cost first, so that in a fresh build folder, with no times of
# an earlier run kept, the longest do not start last and run on alone after the others (once it has
# kept times of its own it orders by those). Only their order matters; give it to the long tests.
# Every test is built after the component plugins and the demonstration account set that tests load
# (see dovrak_add_test_dependencies).
function(dovrak_add_test name)
    if(NOT DOVRAK_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "GUI;CASE_BY_CASE;XVFB" "DATA;COST" "SOURCES;LIBS" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "dovrak_add_test(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(ARG_CASE_BY_CASE AND ARG_XVFB)
        message(FATAL_ERROR "dovrak_add_test(${name}): give one of CASE_BY_CASE and XVFB")
    endif()
    if(DEFINED ARG_COST AND ARG_CASE_BY_CASE)
        message(FATAL_ERROR "dovrak_add_test(${name}): CASE_BY_CASE makes a test of each case; a COST is for one test")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    if(NOT ARG_GUI)
        dovrak_links_widgets(ARG_GUI ${ARG_LIBS})
    endif()
    set(paints FALSE)
    if(NOT ARG_GUI)
        dovrak_links_gui(paints ${ARG_LIBS})
    endif()
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE dovrak_testsupport_gui ${ARG_LIBS})
    elseif(paints)
        target_link_libraries(${name} PRIVATE dovrak_testmain_paint ${ARG_LIBS})
    else()
        target_link_libraries(${name} PRIVATE dovrak_testmain ${ARG_LIBS})
    endif()
    if(DEFINED ARG_DATA)
        get_filename_component(data "${ARG_DATA}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        if(NOT IS_DIRECTORY "${data}")
            message(FATAL_ERROR "dovrak_add_test(${name}): the DATA folder ${data} does not exist")
        endif()
        target_compile_definitions(${name} PRIVATE DOVRAK_TEST_DATA="${data}")
        file(GLOB_RECURSE dataFiles CONFIGURE_DEPENDS "${data}/*")
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${dataFiles})
    endif()
    dovrak_apply_flags(${name} TEST)
    # GoogleTest's assertions expand to an if-else of their own: inside an unbraced if they trip this
    # warning without anything being ambiguous.
    target_compile_options(${name} PRIVATE -Wno-dangling-else)
    set_property(GLOBAL APPEND PROPERTY DOVRAK_TESTS ${name})
    # One CTest test per executable, which runs all its cases in one process: a process per case spent
    # more time starting the program and loading Qt than running the cases (the whole suite took a tenth
    # of the time run this way). A failure prints only the failing cases; run one case with
    # bin/<test> --gtest_filter=Suite.Case.
    # CASE_BY_CASE runs each case in a process of its own, for suites that may rely on a fresh process.
    if(ARG_CASE_BY_CASE)
        include(GoogleTest)
        gtest_discover_tests(${name}
            DISCOVERY_MODE PRE_TEST
            WORKING_DIRECTORY ${DOVRAK_BIN_DIR}
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
    elseif(ARG_XVFB)
        find_program(DOVRAK_XVFB_RUN xvfb-run)
        if(NOT DOVRAK_XVFB_RUN)
            message(STATUS "dovrak_add_test(${name}): xvfb-run is missing, the test is built but not run")
            return()
        endif()
        add_test(NAME ${name}
            COMMAND ${DOVRAK_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}> --gtest_brief=1
            WORKING_DIRECTORY ${DOVRAK_BIN_DIR})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT 600)
    else()
        add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${DOVRAK_BIN_DIR})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1800)
    endif()
    if(DEFINED ARG_COST)
        set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
    endif()
endfunction()

# dovrak_add_test_program(program FOR target DEFINE macro SOURCES ... [LIBS ...])
# Another program that the tests of `target` (a test or a library of tests) start in a process of
# their own, for the cases of two programs at once: built before `target`, whose sources find its
# path as `macro`. Nothing is built when `target` is not (tests switched off).
function(dovrak_add_test_program program)
    cmake_parse_arguments(ARG "" "FOR;DEFINE" "SOURCES;LIBS" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_FOR OR NOT ARG_DEFINE)
        message(FATAL_ERROR "dovrak_add_test_program(${program}): expected FOR <target> DEFINE <macro> SOURCES ...")
    endif()
    if(NOT TARGET ${ARG_FOR})
        return()
    endif()
    add_executable(${program} ${ARG_SOURCES})
    target_link_libraries(${program} PRIVATE ${ARG_LIBS})
    dovrak_apply_flags(${program})
    set_property(GLOBAL APPEND PROPERTY DOVRAK_TEST_PROGRAMS ${program})
    target_compile_definitions(${ARG_FOR} PRIVATE ${ARG_DEFINE}="$<TARGET_FILE:${program}>")
    add_dependencies(${ARG_FOR} ${program})
endfunction()

# Once every folder is read: each test depends on every component plugin (tests create components by
# class identity, and the registry loads whatever plugin is there) and on the demonstration account
# set (tests copy it), so that no test can run against missing or stale ones. A test added before a
# component's folder was read got no dependency on that plugin when this was done inside
# dovrak_add_test.
function(dovrak_add_test_dependencies)
    get_property(tests GLOBAL PROPERTY DOVRAK_TESTS)
    get_property(components GLOBAL PROPERTY DOVRAK_COMPONENTS)
    foreach(test IN LISTS tests)
        if(components)
            add_dependencies(${test} ${components})
        endif()
        if(TARGET dovrak_demo_account_set)
            add_dependencies(${test} dovrak_demo_account_set)
        endif()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL dovrak_add_test_dependencies)

# Once every folder is read: one test that runs every program of the tree (every executable the tree
# builds but the tests and the programs only tests start) with -h and with --help in an empty folder,
# and fails unless each prints its usage, ends with 0 and makes no file (tools/check-program-help.sh).
# The programs are those of the build, so that a program added later is checked as well.
function(dovrak_add_program_help_test)
    if(NOT DOVRAK_BUILD_TESTS)
        return()
    endif()
    get_property(tests GLOBAL PROPERTY DOVRAK_TESTS)
    get_property(testPrograms GLOBAL PROPERTY DOVRAK_TEST_PROGRAMS)
    dovrak_project_targets(targets)
    set(programs)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE" AND NOT target IN_LIST tests AND NOT target IN_LIST testPrograms)
            list(APPEND programs $<TARGET_FILE:${target}>)
        endif()
    endforeach()
    add_test(NAME programs_answer_help COMMAND ${PROJECT_SOURCE_DIR}/tools/check-program-help.sh ${programs})
    set_tests_properties(programs_answer_help PROPERTIES TIMEOUT 300)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL dovrak_add_program_help_test)

# Acceptance suites kept outside the repository: -DDOVRAK_EXTRA_TESTS=<folder> compiles every *.cpp
# of that folder into one more test executable linked with all project libraries.
function(dovrak_add_extra_tests)
    if(NOT DOVRAK_EXTRA_TESTS)
        return()
    endif()
    file(GLOB_RECURSE extra_sources CONFIGURE_DEPENDS "${DOVRAK_EXTRA_TESTS}/*.cpp")
    if(NOT extra_sources)
        message(WARNING "DOVRAK_EXTRA_TESTS=${DOVRAK_EXTRA_TESTS} holds no *.cpp file")
        return()
    endif()
    get_property(libs GLOBAL PROPERTY DOVRAK_LIBRARIES)
    dovrak_add_test(dovrak_extra_tests GUI CASE_BY_CASE SOURCES ${extra_sources} LIBS ${libs})
    # Written apart from this tree, their files may share names local to a file: compiled one by one.
    set_target_properties(dovrak_extra_tests PROPERTIES UNITY_BUILD OFF)
    # Suites written when headers were included by their path below common/ keep compiling.
    target_include_directories(dovrak_extra_tests PRIVATE ${DOVRAK_EXTRA_TESTS}
        ${PROJECT_SOURCE_DIR}/common ${PROJECT_SOURCE_DIR}/testsupport)
endfunction()


# Once every folder is read: targets whose sources (and the headers beside them, which moc also reads)
# declare no Q_OBJECT, Q_GADGET or Q_NAMESPACE get no moc step. With CMAKE_AUTOMOC on, each of them
# would still run a moc scan and compile an empty generated source, and that compile alone loads the
# precompiled header: about three seconds of CPU for nothing, times some hundred test executables and
# libraries, a sixth of a clean build.
function(dovrak_declares_meta_objects result target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        if(source MATCHES "^\\$<")
            continue()
        endif()
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
        get_filename_component(stem "${path}" NAME_WLE)
        get_filename_component(folder "${path}" DIRECTORY)
        foreach(file IN ITEMS "${path}" "${folder}/${stem}.h" "${folder}/${stem}_p.h")
            if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
                file(STRINGS "${file}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
                if(hits)
                    set(${result} TRUE PARENT_SCOPE)
                    return()
                endif()
            endif()
        endforeach()
    endforeach()
    set(${result} FALSE PARENT_SCOPE)
endfunction()

# The project's every target, in `result`; called once every folder is read (a deferred call).
function(dovrak_project_targets result)
    set(all)
    set(folders ${PROJECT_SOURCE_DIR})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${subfolders})
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND all ${targets})
    endwhile()
    set(${result} ${all} PARENT_SCOPE)
endfunction()

function(dovrak_skip_moc_without_meta_objects)
    dovrak_project_targets(targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
            continue()
        endif()
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            dovrak_declares_meta_objects(declares ${target})
            if(NOT declares)
                set_target_properties(${target} PROPERTIES AUTOMOC OFF)
            else()
                # Each source includes the moc output of its header (#include "moc_<name>.cpp" at
                # its end), compiled in its unit with the headers the unit has read already; what
                # is left to the generated source is only what no source includes, most often
                # nothing, and loading the precompiled header for it cost more than compiling it.
                get_target_property(binaryDir ${target} BINARY_DIR)
                set_source_files_properties("${binaryDir}/${target}_autogen/mocs_compilation.cpp"
                    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endif()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL dovrak_skip_moc_without_meta_objects)
