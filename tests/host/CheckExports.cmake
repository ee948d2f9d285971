cmake_minimum_required(VERSION 3.20)
# Fails when libqelvar.so exports a symbol beyond what a host needs, or misses one it needs.
# -DNM=nm -DLIB=libqelvar.so -DJNI=ON|OFF
execute_process(COMMAND ${NM} -D --defined-only ${LIB} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIB} (${rc})")
endif()
set(required qelvar_main qelvar_run_script)
if(JNI)
  list(APPEND required JNI_OnLoad
    Java_com_kestrin_game_UserGameHelper_nativeShareApp
    Java_com_kestrin_game_UserGameHelper_nativeAfterComment
    Java_com_kestrin_game_UserGameHelper_nativeChangeUserGold
    Java_com_kestrin_game_UserGameHelper_nativeGetTotalUserGold
    Java_com_kestrin_common_ShareManager_nativeOnShareResult
    Java_com_kestrin_game_QelvarLauncher_nativeRunScript)
endif()
string(REPLACE "\n" ";" lines "${out}")
set(exported)
set(extra)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ @]+)")
    set(sym ${CMAKE_MATCH_1})
    list(APPEND exported ${sym})
    if(NOT sym IN_LIST required)
      list(APPEND extra ${sym})
    endif()
  endif()
endforeach()
set(missing)
foreach(sym IN LISTS required)
  if(NOT sym IN_LIST exported)
    list(APPEND missing ${sym})
  endif()
endforeach()
list(LENGTH exported count)
message(STATUS "${LIB}: ${count} exported symbols")
if(extra OR missing)
  list(JOIN extra "\n  " e)
  list(JOIN missing "\n  " m)
  message(FATAL_ERROR "exported but not allowed:\n  ${e}\nrequired but not exported:\n  ${m}")
endif()
