// The gallery scene belongs to the app library, which this test program does not link; its one
// source file is compiled in here so the screenshot tests can load it.
#include "scenes/demo/ui_gallery.cpp"
