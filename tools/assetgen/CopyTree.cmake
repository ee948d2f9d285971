# Copies the hand-written resources tree (SRC) into the assembled resource folder (DST),
# leaving out the build's own files. Run at build time so new files are picked up.
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f IN LISTS files)
  if(f STREQUAL "CMakeLists.txt" OR f MATCHES "\\.cmake$")
    continue()
  endif()
  get_filename_component(dir ${f} DIRECTORY)
  file(COPY ${SRC}/${f} DESTINATION ${DST}/${dir})
endforeach()
