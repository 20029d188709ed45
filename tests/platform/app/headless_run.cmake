# Runs drift headless for a few frames and checks the report it writes.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(
    COMMAND ${DRIFT} --headless --frames 10 --seed 3 --data-dir ${OUT}/data --report ${OUT}/r.json
            --screenshot ${OUT}/shot.png
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "drift exited with ${rc}")
endif()
file(READ ${OUT}/r.json report)
foreach(key frames game_seconds wall_seconds objects_alive peak_resident_bytes)
    string(JSON value ERROR_VARIABLE err GET "${report}" ${key})
    if(err)
        message(FATAL_ERROR "report lacks ${key}: ${report}")
    endif()
endforeach()
foreach(key median p99 max)
    string(JSON value ERROR_VARIABLE err GET "${report}" frame_ms ${key})
    if(err)
        message(FATAL_ERROR "report lacks frame_ms.${key}")
    endif()
endforeach()
string(JSON frames GET "${report}" frames)
if(NOT frames EQUAL 10)
    message(FATAL_ERROR "expected 10 frames, report says ${frames}")
endif()
string(JSON segments GET "${report}" road segments_alive)
if(segments LESS 2)
    message(FATAL_ERROR "the level's road holds ${segments} segments after 10 frames")
endif()
string(JSON errors GET "${report}" log errors)
if(NOT errors EQUAL 0)
    message(FATAL_ERROR "the run logged ${errors} errors")
endif()
if(NOT EXISTS ${OUT}/shot.png OR NOT EXISTS ${OUT}/data/save.db)
    message(FATAL_ERROR "screenshot or save file missing")
endif()

# A bad option is refused with exit code 2.
execute_process(COMMAND ${DRIFT} --frames lots RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 2)
    message(FATAL_ERROR "a bad option should exit 2, got ${rc}")
endif()

# What no run can do is refused at start with exit code 2, before any frame: a level beyond the
# list, a report into a missing folder.
foreach(args "--level;99" "--report;${OUT}/missing/r.json" "--screenshot;${OUT}/missing/s.png")
    execute_process(COMMAND ${DRIFT} --headless --frames 3 --data-dir ${OUT}/data ${args}
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 2 OR NOT err MATCHES "level list has 2 levels|does not exist")
        message(FATAL_ERROR "drift ${args} should exit 2 with a reason, got ${rc}: ${err}")
    endif()
endforeach()

# The developer overlay draws on the offscreen context too.
execute_process(COMMAND ${DRIFT} --headless --frames 3 --debug-overlay --data-dir ${OUT}/data
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "drift with the developer overlay exited with ${rc}")
endif()

# The renderer's demo scene draws through the same runner.
execute_process(COMMAND ${DRIFT} --headless --frames 5 --demo --data-dir ${OUT}/data
                        --report ${OUT}/demo.json RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "drift --demo exited with ${rc}")
endif()
file(READ ${OUT}/demo.json demo)
string(JSON draws GET "${demo}" render draw_calls)
if(draws LESS 10)
    message(FATAL_ERROR "the demo scene drew only ${draws} times")
endif()

# The autopilot starts a run through the same touch input a player gives, and the car drives.
# The first play's tutorial (the run begins 3.75 s after the tap) is done already.
file(WRITE ${OUT}/tutorial_done.json "{\"First_Time_Playing\": 0}")
execute_process(COMMAND ${DRIFT} --headless --autopilot --seconds 8 --data-dir ${OUT}/data
                        --save-preset ${OUT}/tutorial_done.json
                        --report ${OUT}/drive.json RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "drift --autopilot exited with ${rc}")
endif()
file(READ ${OUT}/drive.json drive)
string(JSON started GET "${drive}" runs started)
string(JSON distance GET "${drive}" runs distance)
string(JSON errors GET "${drive}" log errors)
if(started LESS 1 OR distance LESS 20 OR NOT errors EQUAL 0)
    message(FATAL_ERROR "autopilot run: ${started} runs, ${distance} units, ${errors} errors")
endif()

# Without a display the game says so once and exits 1; it does not crash.
execute_process(COMMAND ${CMAKE_COMMAND} -E env DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11
                        ${DRIFT} --frames 3 --data-dir ${OUT}/data
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
    message(FATAL_ERROR "without a display drift should exit 1, got ${rc}: ${err}")
endif()
string(REGEX MATCHALL "\\[error\\]" errors_seen "${err}")
list(LENGTH errors_seen error_count)
if(NOT error_count EQUAL 1)
    message(FATAL_ERROR "without a display drift should report one error, got: ${err}")
endif()

# Sound: a headless run mixes through the loopback device into its WAV file; a run without a
# sound device says why once and plays on silent.
execute_process(COMMAND ${DRIFT} --headless --frames 120 --seed 3 --data-dir ${OUT}/data
                        --report ${OUT}/sound.json --audio-wav ${OUT}/mix.wav
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
file(READ ${OUT}/sound.json report)
string(JSON device GET "${report}" audio device)
string(JSON missing GET "${report}" audio missing_groups)
string(JSON clipped GET "${report}" audio clipped_samples)
file(SIZE ${OUT}/mix.wav wav_size)
if(NOT rc EQUAL 0 OR NOT device STREQUAL "loopback" OR NOT missing EQUAL 0 OR NOT clipped EQUAL 0
   OR NOT wav_size EQUAL 384044)
    message(FATAL_ERROR "headless sound: ${rc}, ${device}, ${missing} missing, ${clipped} clipped, "
                        "${wav_size} bytes of WAV")
endif()
execute_process(COMMAND ${DRIFT} --frames 30 --audio none --data-dir ${OUT}/data
                        --report ${OUT}/silent.json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${OUT}/silent.json report)
string(JSON device GET "${report}" audio device)
string(REGEX MATCHALL "No sound device" lines "${out}${err}")
list(LENGTH lines line_count)
if(NOT rc EQUAL 0 OR NOT device STREQUAL "none" OR NOT line_count EQUAL 1)
    message(FATAL_ERROR "a silent run: ${rc}, ${device}, ${line_count} lines: ${out}${err}")
endif()
