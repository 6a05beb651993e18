// fontconfig 2.14 loses a small block while it parses its configuration files; that leak is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
