// Linked into every program and library of a sanitizer build (KORVEXA_SANITIZE): what LeakSanitizer
// leaves out of its report when a program ends. Only leaks of system libraries belong here.
extern "C" const char* __lsan_default_suppressions() {
    // Fontconfig keeps its configuration for the life of the process once Qt has looked for fonts.
    return "leak:libfontconfig.so\n";
}
