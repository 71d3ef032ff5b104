#pragma once
// The bench's documents opened in the desktop's viewer, outside programs
// started and given time to come up, and the version box of a file.

#include <string>

#include "bench/link/version_info.h"

// `folder` carries its own trailing separator ("Doc\"); the path is the two
// joined. A document that cannot be opened gives a message popup.
void GenOuvrirPdf(const std::string& folder, const std::string& name);
void GenOuvrirHtm(const std::string& folder, const std::string& name);
void GenOuvrirSW(const std::string& folder, const std::string& name);
void GenOuvrirAgn(const std::string& folder, const std::string& name);

// Starts a program (a bench file name, with its arguments) and waits until
// it runs, at most kGenAttenteDemarrage seconds, then lets it come up.
inline constexpr double kGenAttenteDemarrage = 2.0;
void GenLancerApplication(const std::string& path, int showMode);

// The file's information (see GenLireInfoFichier); `show` puts it in the
// "Informations Fichier" popup, `full` shows the version numbers there.
GenInfoFichier GenGetVersionInfo(const std::string& path, bool show, bool full, bool withFlags);
