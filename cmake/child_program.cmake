# Programs that tests start as child processes. In a cross build the kernel cannot run a target
# program itself, so the program is built as NAME.target and NAME beside it is a shell script that
# starts it through CMAKE_CROSSCOMPILING_EMULATOR: every path to NAME keeps working. Callers that
# need the path use $<TARGET_FILE_DIR:T>/NAME, which is the program itself in a native build.
function(listwarden_child_program target)
  if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name}.target)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "' '" emulator)
  file(GENERATE OUTPUT $<TARGET_FILE_DIR:${target}>/${name}
       CONTENT "#!/bin/sh\nexec '${emulator}' '$<TARGET_FILE:${target}>' \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()
