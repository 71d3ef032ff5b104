#pragma once
// The program's message dialog, wait panel, desktop cover, screen-size test
// and print helper (panels 3 and 4 of "FenGen.uir").

#include <string>

// Modal message: heading, main text, optional detail, one or two buttons.
// 1 when the first button was pressed, 2 the second, 0 any other control
// (also when the dialog cannot be loaded: then nothing waits for it).
int GenAfficheErreur(const std::string& heading, const std::string& text, const std::string& detail,
                     const std::string& firstLabel, int secondVisible, const std::string& secondLabel);

// A save that failed, said: the message dialog with the single "__Valider"
// button; while the program ends on a stop request, which waits for no one,
// a line on the standard error instead.
void GenAfficheEchecSauvegarde(const std::string& heading, const std::string& text);
// The same, for a file left as it was: what was not saved (and its file),
// then "L'écriture a échoué (<reason>) : rien n'a été modifié sur le
// disque.", then `more`. All in Windows-1252.
void GenAfficheEchecSauvegarde(const std::string& heading, const std::string& what, const std::string& reason,
                               const std::string& more = "");

// Opens the wait panel over `parent` (dimmed meanwhile) with the message,
// or changes the message of the one already open. The message keeps at
// most kGenTailleMessageWait - 1 characters.
void GenWait(int parent, const std::string& message);
// Closes the wait panel if one is open.
void GenFermerWait();
// How far a wait of known length has gone, 0 to 1 (held there): a bar that
// fills in proportion takes the place of the busy one. Nothing without an
// open wait panel.
void GenWaitAvancement(double fraction);

// Prints the active panel; a non-zero flag shows the print dialog first.
void GenPrintPanel(int ask);
// After a print (PrintPanel): the PDF file it could not write, said with
// its name and the reason; nothing when it wrote one or printed on paper.
void GenSignalerEchecImpression();

// A blank top-level panel of the colour, covering the screen (800 x 600 at
// least); the caller discards it.
int GenMasquerBureau(int colour);

// 1 when the screen is less high than `height` or less wide than `width`.
int GenTailleEcranInferieurTaillePanel(int height, int width);

// The wait state: the message buffer's size, the open wait panel (-1 when
// none) and its message; and a reset for tests.
inline constexpr int kGenTailleMessageWait = 200;
int GenWaitPanneau();
std::string GenWaitMessage();
// The last fraction the bar showed, -1 when none since the panel opened.
double GenWaitFraction();
void GenWaitReinitialiser();
