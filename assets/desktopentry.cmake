# The menu entry, written by cmake --install for the prefix installed to.

# A string value: backslashes and the control characters a path may hold.
function(escape_string value out)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\t" "\\t" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# bindir and datadir may be relative to the prefix.
function(write_desktop_entry template output bindir datadir)
    cmake_path(ABSOLUTE_PATH bindir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
    cmake_path(ABSOLUTE_PATH datadir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
    # The command is the program alone, as one quoted argument: a percent
    # sign is doubled, the characters special inside quotes take a
    # backslash, and the whole is then a string value, which doubles those
    # backslashes again.
    set(program "${bindir}/hunt")
    string(REPLACE "%" "%%" program "${program}")
    foreach(special "\\" "\"" "`" "$")
        string(REPLACE "${special}" "\\${special}" program "${program}")
    endforeach()
    escape_string("\"${program}\"" exec)
    escape_string("${datadir}" path)
    configure_file("${template}" "${output}" @ONLY)
endfunction()
