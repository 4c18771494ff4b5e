# Runs the floor check on the small tree beside this script and expects exactly
# the findings listed in fixture/expected.txt, and a failure.
#
#   cmake -DCHECK=<CheckFloors.cmake> -P CheckFloorsTest.cmake

set(fixture "${CMAKE_CURRENT_LIST_DIR}/fixture")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -DROOT=${fixture} -DTABLE=${fixture}/floors.txt -P "${CHECK}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that breaks its floor plan:\n${output}")
endif()

string(REGEX REPLACE "\r?\n" ";" lines "${output}")
file(STRINGS "${fixture}/expected.txt" expected)
set(found)
foreach(line IN LISTS lines)
  # Findings start with a path and a colon; CMake's own lines do not.
  if(line MATCHES "^[A-Za-z][^ ]*:")
    list(APPEND found "${line}")
  endif()
endforeach()

set(missing ${expected})
list(REMOVE_ITEM missing ${found})
set(unexpected ${found})
list(REMOVE_ITEM unexpected ${expected})
if(missing OR unexpected)
  list(JOIN missing "\n  " missing)
  list(JOIN unexpected "\n  " unexpected)
  message(FATAL_ERROR "missing findings:\n  ${missing}\nunexpected findings:\n  ${unexpected}\nfull output:\n${output}")
endif()
list(LENGTH expected count)
if(NOT output MATCHES "${count} finding\\(s\\)")
  message(FATAL_ERROR "the summary does not count ${count} findings:\n${output}")
endif()
