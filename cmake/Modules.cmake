# drift_module(<name> SOURCES <files...> [DEPS <targets...>])
# One static library per engine module or game subsystem; headers are included as "platform/core/x.h".
function(drift_module name)
    cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${M_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()

# drift_test(<name> SOURCES <files...> [DEPS <targets...>])
function(drift_test name)
    cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
    # Every test counts its heap through the engine's allocator (allocation tests read it).
    target_link_libraries(${name} PRIVATE ${T_DEPS} platform_memory GTest::gmock GTest::gtest_main)
    # Prefixed with the executable so "ctest -R math" selects a module's tests. Parameterised
    # cases are listed by their generated names only (every suite names its cases), not with
    # their values appended.
    gtest_discover_tests(${name} TEST_PREFIX "${name}." NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 120)
endfunction()
