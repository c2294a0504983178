# Builds the probes of the layering test (tests/layering/CMakeLists.txt) in the build
# tree <build_dir>: every probe of <seen> must compile; every probe of <unseen>
# ("<target>|<header>") must fail, and for want of its header.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build_dir} --target ${seen}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "A header that its library or one above may include does not compile:\n${output}")
endif()

set(faults 0)
foreach(entry IN LISTS unseen)
  string(REPLACE "|" ";" entry ${entry})
  list(GET entry 0 probe)
  list(GET entry 1 header)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build_dir} --target ${probe}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REPLACE "." "\\." pattern ${header})
  if(result EQUAL 0)
    message(NOTICE "${probe}: ${header} compiles where it must not")
    math(EXPR faults "${faults} + 1")
  elseif(NOT output MATCHES "${pattern}: No such file or directory|'${pattern}' file not found")
    message(NOTICE "${probe}: fails, but not for want of ${header}:\n${output}")
    math(EXPR faults "${faults} + 1")
  else()
    message(STATUS "${probe}: ${header} not found, as it must be")
  endif()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} probes broke the layering")
endif()
list(LENGTH seen seen_count)
list(LENGTH unseen unseen_count)
message(STATUS "${seen_count} headers compile where they may, ${unseen_count} are out of sight where they must be")
