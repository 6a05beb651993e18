// Compiled with the catalogue's include root: the hub lives in a folder above the catalogue.
#include "menus/popup_screen.h"
