# README.txt for the Windows zip: the Windows user's own text, app/win32/README.txt, under a
# title with the version, with CRLF line ends, as Notepad on any Windows shows it. The text is
# plain ASCII, so that no code page garbles it.
function(tiltkeys_readme_txt source output version)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  if(NOT text MATCHES "^[\t\n -~]*$")
    message(FATAL_ERROR "${source}: only printable ASCII, tabs and line ends belong in it")
  endif()
  set(title "tiltkeys ${version}")
  string(LENGTH "${title}" length)
  string(REPEAT "=" ${length} rule)
  set(text "${title}\n${rule}\n\n${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${output} "${text}")
endfunction()
