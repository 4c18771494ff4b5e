# What the sanitizers of a KIV_SANITIZE build do in every test process (and the
# processes it starts): stop at the first report, and look for leaks at exit. Only
# allocations made inside Qt or the system libraries may be suppressed, by the
# library's own frame; the file says why for each.
set(KIV_SANITIZER_ENVIRONMENT
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1
  LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/LeakSanitizer.supp:print_suppressions=0
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1)

# A running Tallyra listens on the program's ports and answers every "close_all"
# that reaches them, and a close-all start waits while one runs: every test that
# starts the program out of process takes this one lock, so that none overlap.
set(KIV_TALLYRA_RESOURCE_LOCK TallyraInstances)

# Settings every target of the project shares: warnings, and errors on warnings.
function(kiv_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KIV_WERROR)
    # gcc 12 reports false maybe-uninitialized warnings inside Boost and Qt at -O1 and above
    target_compile_options(${target} PRIVATE -Werror -Wno-error=maybe-uninitialized)
  endif()
endfunction()

# Collects the sources of one area folder (or several) below the calling directory.
# Areas are added by creating a folder, so parallel work never edits one list.
function(kiv_collect_sources out)
  set(files)
  foreach(area ${ARGN})
    file(GLOB area_files CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.ui
      ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.qrc)
    list(APPEND files ${area_files})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The sources of one target compiled in units, one per folder (of at most
# KIV_UNITY_BATCH sources; 0: no limit): generated sources that include them by
# their path from the repository root, so a unit's text is the same in every
# clone and the compiler cache finds it again from another checkout (CMake's own
# unity build writes absolute paths). Generated sources, sources named in <alone>
# (by their path from the calling folder) and those that include their own moc
# output are compiled alone. Sets <out> to what the target compiles; the sources
# in a unit stay listed, as headers, so that editors still find them.
function(kiv_unity_sources name out alone)
  set(units)
  set(separate)
  set(folders)
  foreach(source ${ARGN})
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH local_name ${CMAKE_CURRENT_SOURCE_DIR} ${source})
    get_source_file_property(generated ${source} GENERATED)
    if(NOT source MATCHES "\\.cpp$" OR generated OR local_name IN_LIST alone)
      list(APPEND separate ${source})
      continue()
    endif()
    file(STRINGS ${source} moc_include REGEX "^#include \"(.*\\.moc|moc_.*\\.cpp)\"")
    if(moc_include)
      list(APPEND separate ${source})
      continue()
    endif()
    get_filename_component(folder ${source} DIRECTORY)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${relative}" folder_id)
    if(NOT folder_id IN_LIST folders)
      list(APPEND folders ${folder_id})
      set(sources_${folder_id})
    endif()
    list(APPEND sources_${folder_id} ${source})
    set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
    list(APPEND separate ${source})
  endforeach()
  foreach(folder_id ${folders})
    set(batch)
    set(count 0)
    set(index 0)
    list(LENGTH sources_${folder_id} remaining)
    foreach(source ${sources_${folder_id}})
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
      string(APPEND batch "#include \"${relative}\"\n")
      math(EXPR count "${count} + 1")
      math(EXPR remaining "${remaining} - 1")
      if(remaining EQUAL 0 OR (KIV_UNITY_BATCH GREATER 0 AND count EQUAL KIV_UNITY_BATCH))
        set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity/${folder_id}_${index}.cpp)
        file(CONFIGURE OUTPUT ${unit} CONTENT "${batch}" @ONLY)
        list(APPEND units ${unit})
        math(EXPR index "${index} + 1")
        set(batch)
        set(count 0)
      endif()
    endforeach()
  endforeach()
  set_source_files_properties(${units} PROPERTIES SKIP_AUTOGEN ON)
  set(${out} ${units} ${separate} PARENT_SCOPE)
endfunction()

# A unit holds several files' anonymous namespaces, and gcc warns about every
# class of an included file whose member has a type from one of them.
function(kiv_unity_options target)
  if(KIV_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# A library of the system, compiled in units per folder in a KIV_UNITY build.
# kiv_add_library(<name> SHARED|STATIC|OBJECT <sources ...> [ALONE <path from this folder> ...])
function(kiv_add_library name kind)
  cmake_parse_arguments(L "" "" "ALONE" ${ARGN})
  set(sources ${L_UNPARSED_ARGUMENTS})
  if(KIV_UNITY)
    kiv_unity_sources(${name} sources "${L_ALONE}" ${sources})
  endif()
  add_library(${name} ${kind} ${sources})
  kiv_target_defaults(${name})
  kiv_unity_options(${name})
endfunction()

# kiv_add_test(<name> [MAIN kivapp|qtcore|gui|plain] [SOURCES ...] LIBS ... [ENVIRONMENT VAR=value ...]
#              [ALONE <file name> ...] [OWN_PROCESS <Suite.Test> ...])
# One GoogleTest executable per area; without SOURCES it takes every .cpp file of
# the calling folder, so several people can add test files to one area. MAIN chooses the application object the
# test process creates: kivapp (a KivSystem::KivApplication, default), gui (a
# QApplication), qtcore (a QCoreApplication) or plain (none, GoogleTest's own main).
# ENVIRONMENT adds variables to every test of the executable (TZ=... for local times).
# ALONE names sources that a KIV_UNITY build compiles on their own. OWN_PROCESS names
# the tests (full GoogleTest names) that read process-wide state as it stands at load:
# each runs in a process of its own, the others all together in one.
function(kiv_add_test name)
  cmake_parse_arguments(T "" "MAIN" "SOURCES;LIBS;ENVIRONMENT;ALONE;OWN_PROCESS" ${ARGN})
  if(NOT T_MAIN)
    set(T_MAIN kivapp)
  endif()
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  if(KIV_UNITY)
    kiv_unity_sources(${name} T_SOURCES "${T_ALONE}" ${T_SOURCES})
  endif()
  add_executable(${name} ${T_SOURCES})
  kiv_target_defaults(${name})
  kiv_unity_options(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(T_MAIN STREQUAL "plain")
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  else()
    target_link_libraries(${name} PRIVATE KivTestMain_${T_MAIN})
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  if(KIV_TESTS_UNOPTIMISED)
    # The code under test lives in the libraries, built with the build type's flags (-O1
    # under the sanitizers); the tests' own sources, checked by the sanitizers all the
    # same, compile in a third of the time unoptimised, and they are most of the build.
    target_compile_options(${name} PRIVATE -O0)
  endif()
  # One process for all the tests of an executable: under the sanitizers a process
  # spends about half a second loading the instrumented libraries, which, paid once
  # per test case, was most of the test run. The output names each failing case.
  set(environment QT_QPA_PLATFORM=offscreen QT_HASH_SEED=0 ${KIV_SANITIZER_ENVIRONMENT} ${T_ENVIRONMENT})
  set(filter)
  if(T_OWN_PROCESS)
    list(JOIN T_OWN_PROCESS ":" excluded)
    set(filter --gtest_filter=-${excluded})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${filter})
  # tests/support/FreshProcess.h fails, rather than skips, a test that needs a process
  # of its own but was left out of OWN_PROCESS.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment};KIV_TESTS_SHARE_PROCESS=1" TIMEOUT 900)
  set(tests ${name})
  foreach(test ${T_OWN_PROCESS})
    add_test(NAME ${name}.${test} COMMAND ${name} --gtest_filter=${test})
    set_tests_properties(${name}.${test} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
    list(APPEND tests ${name}.${test})
  endforeach()
  set_property(TARGET ${name} PROPERTY KIV_TESTS ${tests})
endfunction()

# kiv_add_header_check(<name> FOLDERS <folder> ... [EXCLUDE <folder> ...] LIBS <target> ...)
# Every header below the folders (paths from the repository root) must compile on
# its own: one generated source per header, holding nothing but that header
# included twice (the second inclusion checks its guard), compiled into an object
# library with the include paths, definitions and flags of LIBS. A header that
# leans on what its includer happened to include first breaks the build at once; a
# new header is picked up by the next build. Test builds only; nothing links, so
# the sources are only parsed and checked (-fsyntax-only, no code is generated) and
# each object file is an empty stamp (cmake/SyntaxOnlyStamp.sh).
function(kiv_add_header_check name)
  if(NOT KIV_BUILD_TESTS OR NOT KIV_HEADER_CHECKS)
    return()
  endif()
  cmake_parse_arguments(H "" "" "FOLDERS;EXCLUDE;LIBS" ${ARGN})
  set(headers)
  foreach(folder ${H_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()
  foreach(folder ${H_EXCLUDE})
    list(FILTER headers EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${folder}/")
  endforeach()
  if(NOT headers)
    return()
  endif()
  list(SORT headers)
  set(sources)
  foreach(header ${headers})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
    string(MAKE_C_IDENTIFIER ${relative} identifier)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}/${identifier}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${relative}\"\n#include \"${relative}\"\n" @ONLY)
    list(APPEND sources ${source})
  endforeach()
  add_library(${name} OBJECT ${sources})
  set(launcher sh ${PROJECT_SOURCE_DIR}/cmake/SyntaxOnlyStamp.sh ${CMAKE_CXX_COMPILER_LAUNCHER})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
    CXX_COMPILER_LAUNCHER "${launcher}")
  target_compile_options(${name} PRIVATE -fsyntax-only)
  kiv_target_defaults(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${H_LIBS})
endfunction()
