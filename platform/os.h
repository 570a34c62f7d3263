// The operating-system calls that the program makes, under their Windows names.
// On Windows these are kernel32 and user32 themselves; elsewhere our own stand-ins
// of the same names and signatures, which tests can observe.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// Lean, <windows.h> leaves out the shell's notification area.
#include <shellapi.h>
#else
#include "platform/host/Win32Api.h"
#endif
