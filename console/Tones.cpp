// Tones and the delay: what the program asks of the front end's time and speaker.
#include "console/Console.h"
#include "console/FrontEnd.h"

namespace console {

void Sound(int hz) {
  if (hz <= 18) return;
  ActiveFrontEnd()->StartTone(hz);
}

void NoSound() {
  ActiveFrontEnd()->StopTone();
}

void Delay(int ms) {
  ActiveFrontEnd()->Show(CurrentScreen());
  if (ms > 0) ActiveFrontEnd()->Sleep(ms);
}

}  // namespace console
