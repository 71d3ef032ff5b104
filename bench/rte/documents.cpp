/*
 * Checks that a path is given and names something that exists, then hands it to the current
 * process backend and returns its result unchanged.
 */
#include "bench/rte/documents.h"

#include <sys/stat.h>

#include "bench/rte/paths.h"
#include "bench/rte/process_backend.h"

int OpenDocumentInDefaultViewer(const char* path, int windowState) {
    if (!path || !*path) return rte::kProcessBadArgument;
    const std::string native = rte::NativePath(path);
    struct stat st;
    if (::stat(native.c_str(), &st) != 0) return rte::kDocumentNotFound;
    return rte::CurrentProcessBackend().OpenDocument(native, windowState);
}
