# Rejects an include that the compiler resolves from the including file's own folder
# instead of through the include folders of the libraries (tests/layering/CMakeLists.txt),
# in the sources, tests and benchmarks under <source_dir>: one written with "../"
# anywhere, and one in src/ that names a header below the file's own folder
# ("transport/replyqueue.h" in src/device). Either would see past the layering: a
# quoted include is looked for beside the including file before the include folders,
# and there a library's private headers are in sight.
set(include_line "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">]")

# The rule on lines it must and must not take, so that a pattern gone wrong cannot pass.
foreach(line IN ITEMS "#include \"../device/requestdata.h\"" " #  include <controls/../app/globalconfig.h>"
                      "#include \"device/transport/../viewread.h\"")
  if(NOT line MATCHES "${include_line}" OR NOT CMAKE_MATCH_1 MATCHES "(^|/)\\.\\./")
    message(FATAL_ERROR "The check does not take ${line}")
  endif()
endforeach()
foreach(line IN ITEMS "#include \"device/requestdata.h\"" "#include \"a..b.h\"" "// #include \"../x.h\"")
  if(line MATCHES "${include_line}" AND CMAKE_MATCH_1 MATCHES "(^|/)\\.\\./")
    message(FATAL_ERROR "The check takes ${line}")
  endif()
endforeach()

set(faults 0)
file(GLOB_RECURSE files LIST_DIRECTORIES false
  ${source_dir}/src/*.h ${source_dir}/src/*.cpp
  ${source_dir}/tests/*.h ${source_dir}/tests/*.cpp
  ${source_dir}/bench/*.h ${source_dir}/bench/*.cpp)
foreach(file IN LISTS files)
  file(RELATIVE_PATH name ${source_dir} ${file})
  get_filename_component(folder ${file} DIRECTORY)
  file(STRINGS ${file} lines REGEX "${include_line}")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "${include_line}" found "${line}")
    set(header ${CMAKE_MATCH_1})
    if(header MATCHES "(^|/)\\.\\./")
      message(NOTICE "${name}: ${line}")
      math(EXPR faults "${faults} + 1")
    elseif(name MATCHES "^src/" AND header MATCHES "/" AND EXISTS ${folder}/${header})
      message(NOTICE "${name}: ${line} (below its own folder)")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} includes see past the include folders")
endif()
list(LENGTH files count)
message(STATUS "${count} files, no include past the include folders")
