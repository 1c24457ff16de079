# SPDX-License-Identifier: MIT
# The game's sources by layer: the one list that the native build, the fuzz
# build and the browser build all take them from. Paths are relative to src/.
# Each layer includes only the layers above it in this file.
set(ORVELLIN_CORE_SOURCES
  core/rect.cpp
  core/files.cpp
  core/folder.cpp
  core/resources.cpp
)
# The rules and the simulation: no window, no image, font or sound.
set(ORVELLIN_SIM_SOURCES
  sim/gifts.cpp
  sim/tiles.cpp
  sim/animations.cpp
  sim/sprite.cpp
  sim/camera.cpp
  sim/grid.cpp
  sim/world.cpp
  sim/colliders.cpp
  sim/entities.cpp
  sim/level.cpp
  sim/level_checks.cpp
  sim/endings.cpp
  sim/rules.cpp
  sim/frame.cpp
  sim/session.cpp
)
# The keyboard in SDL's types turned into the game's presses: SDL's headers
# alone, no SDL library, so that what only simulates may use it too.
set(ORVELLIN_KEYS_SOURCES
  app/keys.cpp
  app/key_events.cpp
)
set(ORVELLIN_DRAW_SOURCES
  draw/screen.cpp
  draw/images.cpp
  draw/text.cpp
  draw/scene_index.cpp
  draw/scene.cpp
  draw/hud.cpp
  draw/screens.cpp
  draw/pause.cpp
  draw/levels.cpp
  draw/controls.cpp
)
set(ORVELLIN_APP_SOURCES
  app/pacing.cpp
  app/input.cpp
  app/music.cpp
  app/sound.cpp
  app/present.cpp
  app/progress.cpp
  app/level_pack.cpp
  app/controls_page.cpp
  app/game.cpp
)
# The script language and its player: what plays a script without a window.
set(ORVELLIN_SCRIPT_SOURCES
  replay/script.cpp
)
set(ORVELLIN_REPLAY_SOURCES
  replay/numbers.cpp
  replay/trace.cpp
  replay/pictures.cpp
  replay/driver.cpp
)
set(ORVELLIN_SOLVER_SOURCES
  solver/wanted.cpp
  solver/node.cpp
  solver/memory.cpp
  solver/expand.cpp
  solver/level_map.cpp
  solver/frontier.cpp
  solver/route.cpp
  solver/sealed.cpp
  solver/answer.cpp
  solver/solver.cpp
  solver/pool.cpp
  solver/command_line.cpp
)
# The programs' entry points.
set(ORVELLIN_GAME_MAIN app/main.cpp)
set(ORVELLIN_REPLAY_MAIN replay/main.cpp)
set(ORVELLIN_SOLVER_MAIN solver/main.cpp)

# Prints the sources of the layers named in LAYERS (for instance
# "CORE;SIM;DRAW"), one path from src/ a line, for a build that is not this
# CMake project:  cmake -DLAYERS=... -P src/sources.cmake
if(CMAKE_SCRIPT_MODE_FILE AND LAYERS)
  foreach(layer ${LAYERS})
    foreach(file ${ORVELLIN_${layer}_SOURCES} ${ORVELLIN_${layer}})
      execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${file})
    endforeach()
  endforeach()
endif()
