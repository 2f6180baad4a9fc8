// Compiled only so that its target builds the precompiled headers the test programs share.
