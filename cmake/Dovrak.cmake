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
    # Lean precompiled headers shared by every target (built once, see common/CMakeLists.txt).
    if(ARG_TEST)
        target_compile_options(${target} PRIVATE ${DOVRAK_TEST_COMPILE_OPTIONS})
        target_precompile_headers(${target} REUSE_FROM dovrak_test_pch)
    elseif(TARGET dovrak_pch)
        target_precompile_headers(${target} REUSE_FROM dovrak_pch)
    endif()
endfunction()

# dovrak_add_library(name SOURCES ... [LIBS ...])
# A shared library: every deliverable and every test in the process shares one copy of its state.
function(dovrak_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} SHARED ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    dovrak_apply_flags(${name})
    set_property(GLOBAL APPEND PROPERTY DOVRAK_LIBRARIES ${name})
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

# Whether `targets` or anything they link, directly or through other targets, is Qt Widgets (or Qt
# Print Support, which brings it).
function(dovrak_links_widgets result)
    set(pending ${ARGN})
    set(seen "")
    set(found FALSE)
    while(pending AND NOT found)
        list(POP_FRONT pending item)
        if(item IN_LIST seen OR item MATCHES "^\\$<")
            continue()
        endif()
        list(APPEND seen ${item})
        if(item MATCHES "^Qt6?::(Widgets|PrintSupport)$")
            set(found TRUE)
        elseif(TARGET ${item})
            get_target_property(aliased ${item} ALIASED_TARGET)
            if(aliased)
                list(APPEND pending ${aliased})
                continue()
            endif()
            get_target_property(type ${item} TYPE)
            get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
            if(interface)
                list(APPEND pending ${interface})
            endif()
            if(NOT type STREQUAL "INTERFACE_LIBRARY")
                get_target_property(direct ${item} LINK_LIBRARIES)
                if(direct)
                    list(APPEND pending ${direct})
                endif()
            endif()
        endif()
    endwhile()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

# dovrak_add_test(name [GUI] SOURCES ... [LIBS ...])
# A GoogleTest executable registered with CTest; it runs offscreen with its own program and settings folders.
# The tests of GUI-free rules run under a QCoreApplication. Tests that link Qt Widgets, or are marked GUI
# (they use Qt Gui themselves), run under a QApplication and get the modal-window helpers
# (common/testsupport/modal.h). Every test is built after the component plugins and the demonstration
# account set that tests load (see dovrak_add_test_dependencies).
function(dovrak_add_test name)
    if(NOT DOVRAK_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(NOT ARG_GUI)
        dovrak_links_widgets(ARG_GUI ${ARG_LIBS})
    endif()
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE dovrak_testsupport_gui ${ARG_LIBS})
    else()
        target_link_libraries(${name} PRIVATE dovrak_testmain ${ARG_LIBS})
    endif()
    dovrak_apply_flags(${name} TEST)
    # GoogleTest's assertions expand to an if-else of their own: inside an unbraced if they trip this
    # warning without anything being ambiguous.
    target_compile_options(${name} PRIVATE -Wno-dangling-else)
    set_property(GLOBAL APPEND PROPERTY DOVRAK_TESTS ${name})
    include(GoogleTest)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${DOVRAK_BIN_DIR}
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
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
    dovrak_add_test(dovrak_extra_tests GUI SOURCES ${extra_sources} LIBS ${libs})
    # Suites written when headers were included by their path below common/ keep compiling.
    target_include_directories(dovrak_extra_tests PRIVATE ${DOVRAK_EXTRA_TESTS}
        ${PROJECT_SOURCE_DIR}/common ${PROJECT_SOURCE_DIR}/common/testsupport)
endfunction()

