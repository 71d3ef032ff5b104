#pragma once
// Opening a document in the program the desktop associates with it.

// `path` is a bench file name (see NativePath). 0 once the viewer has the
// document; kDocumentNotFound when there is no such file, another negative
// ProcessResult when no viewer takes it. `windowState` is a hint.
int OpenDocumentInDefaultViewer(const char* path, int windowState);
