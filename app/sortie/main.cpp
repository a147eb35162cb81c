#include "engine/core/world.h"
int main() { sortie::World w; for (int i = 0; i < 3; ++i) w.Frame(1/60.f); return 0; }
