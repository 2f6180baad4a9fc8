#pragma once

// The library's start and stop and its binding to the host's session.
namespace Q77301_XK50212 {

// The start block, run once when the host loads the library: the global forms
// and the data module, owned by the application object.
void IniciaBiblioteca();

// Adopts the host's open session (Handle) and installs its session parameters.
void DBSync(void* Reserved1, void* Handle, void* Reserved2);

// Frees the global forms and the data module before the host unloads the library.
void LibExit();

}
