#!/bin/bash
# Checks the includes of the source tree against the layer map; prints every include that
# breaks it and fails if there is one.
#
#   platform/                the engine. Includes nothing of the game (no game folder, scenes/
#                            or app/) and no front end.
#   platform/headless, sdl, web   the front ends: the engine and their own libraries, nothing of
#                            the game. Only sdl/ and web/ include SDL or emscripten headers.
#   core/ persistence/ startup/ enemies/ playfield/ weapons/ player/ upgrades/ ui/
#                            the game: include platform/ and each other, never a front end,
#                            SDL or emscripten, scenes/ or app/.
#   scenes/                  assembly: the game folders and platform/, no front end, no app/.
#   app/                     main() and its helpers: scenes/, platform/ and the front ends;
#                            the game only through scenes/.
#
#   check_layers.sh SRC_DIR
set -u
src=${1:?usage: check_layers.sh SRC_DIR}
game='core|persistence|startup|enemies|playfield|weapons|player|upgrades|ui'
front='platform/(headless|sdl|web)/'
bad=0

say() {
  echo "$1: includes $2: $3"
  bad=1
}

while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  layer=
  case $rel in
    platform/headless/*) layer=headless ;;
    platform/sdl/* | platform/web/*) layer=frontend ;;
    platform/*) layer=engine ;;
    scenes/*) layer=scenes ;;
    app/*) layer=app ;;
    *) [[ $rel =~ ^($game)/ ]] && layer=game ;;
  esac
  [ -n "$layer" ] || continue
  while IFS= read -r inc; do
    [[ $inc =~ include[[:space:]]*[\<\"]([^\>\"]*) ]] || continue
    what=${BASH_REMATCH[1]}
    quoted=0
    [[ $inc =~ \" ]] && quoted=1
    sdl=0
    [[ $what =~ ^(SDL2?/|SDL[_.]|emscripten[/.]) ]] && sdl=1
    isgame=0
    [ $quoted = 1 ] && [[ $what =~ ^($game)/ ]] && isgame=1
    case $layer in
      engine)
        [ $isgame = 1 ] || [[ $what =~ ^(scenes|app)/ ]] && say "$rel" "$what" "the engine knows nothing of the game"
        [[ $what =~ ^$front ]] && say "$rel" "$what" "the engine includes no front end"
        [ $sdl = 1 ] && say "$rel" "$what" "only the sdl and web front ends include SDL or emscripten" ;;
      headless)
        [ $isgame = 1 ] || [[ $what =~ ^(scenes|app)/ ]] && say "$rel" "$what" "a front end knows nothing of the game"
        [ $sdl = 1 ] && say "$rel" "$what" "only the sdl and web front ends include SDL or emscripten" ;;
      frontend)
        [ $isgame = 1 ] || [[ $what =~ ^(scenes|app)/ ]] && say "$rel" "$what" "a front end knows nothing of the game" ;;
      game)
        [[ $what =~ ^$front ]] && say "$rel" "$what" "the game includes no front end"
        [ $sdl = 1 ] && say "$rel" "$what" "the game includes no SDL or emscripten"
        [[ $what =~ ^(scenes|app)/ ]] && say "$rel" "$what" "the game does not reach up to scenes/ or app/" ;;
      scenes)
        [[ $what =~ ^$front ]] && say "$rel" "$what" "scenes/ includes no front end"
        [ $sdl = 1 ] && say "$rel" "$what" "scenes/ includes no SDL or emscripten"
        [[ $what =~ ^app/ ]] && say "$rel" "$what" "scenes/ does not reach up to app/" ;;
      app)
        [ $isgame = 1 ] && say "$rel" "$what" "app/ reaches the game only through scenes/" ;;
    esac
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

[ $bad = 0 ] && echo "layers: every include keeps to the map"
exit $bad
