// The program once its start-up is taken: the main window and the event loop, with whatever
// escapes them shown in the error box. Returns the exit status, 0. Both programs' entries end
// here: the Windows one after its command line, the native one after its own.
#pragma once

int RunProgram();
