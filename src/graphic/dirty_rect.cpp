/*
 * Defines the one shared dirty rectangle, starting all zeros.
 */
#include "graphic/dirty_rect.h"

DirtyRect dirtyRect;
