/* A game's view of the gamepads: SDL 2 with its own udev detection, as games use it. Prints
 * "joysticks N controllers M" (M of them SDL game controllers, by its automatic mapping or its
 * database), then the first controller's name; then, for each line on standard input, the
 * first controller's left stick, "X Y" (SDL's -32768 to 32767; up and left negative).
 *
 *   sdl_pad */
#include <SDL.h>
#include <stdio.h>

int main(void) {
  if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) {
    fprintf(stderr, "sdl_pad: %s\n", SDL_GetError());
    return 1;
  }
  int controllers = 0;
  int first = -1;
  const int joysticks = SDL_NumJoysticks();
  for (int i = 0; i < joysticks; ++i) {
    if (SDL_IsGameController(i)) {
      first = first < 0 ? i : first;
      ++controllers;
    }
  }
  printf("joysticks %d controllers %d\n", joysticks, controllers);
  SDL_GameController* pad = first >= 0 ? SDL_GameControllerOpen(first) : NULL;
  printf("name %s\n", pad != NULL ? SDL_GameControllerName(pad) : "none");
  fflush(stdout);
  char line[64];
  while (pad != NULL && fgets(line, sizeof line, stdin) != NULL) {
    SDL_GameControllerUpdate();
    printf("%d %d\n", SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
           SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    fflush(stdout);
  }
  if (pad != NULL) {
    SDL_GameControllerClose(pad);
  }
  SDL_Quit();
  return 0;
}
