#pragma once

#include "Laybook/support/RGBColor.h"

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QString;
QT_END_NAMESPACE

// Small shared services of the pattern layer: initialisation of its globals,
// the file mode codes and document type tags of file headers, the eight label
// colours and the short text pieces used to build display strings.

// Black, read by the renderer and the polygon colour lookup.
extern RGBColor Lib_RGBNoir;

// Resets the library's globals (black, the clipboard scrap). The flag is unused.
void LIB_Initialisation(bool);

// The mode written into new file headers, and the modes a reader accepts.
short LIB_Avoir_Mode_Courant();
bool LIB_Mode_Est_Acceptable(short mode);

// The four-letter tag of a document type code (1 to 8); "????" for any other code.
void LIB_Avoir_Type_KIV(short code, QString& tag);

// Code 0 stands for any marker file: "MAR1" or "MARA". Any other code accepts
// exactly its own tag, so a code without a tag accepts "????".
bool LIB_Type_KIV_Est_Acceptable(QString const& tag, short code);

// The colour of a label 0 to 7; black for any other label.
// KivSystem::AssertionError when out is null.
void M2W_GetLabel(short label, RGBColor* out);

// Zero-terminated 8-bit texts for assembling display strings.
extern char const* const M2W_Vide;
extern char const* const M2W_Espace;
extern char const* const M2W_Deux_Espaces;
extern char const* const M2W_Trois_Espaces;
extern char const* const M2W_Moins;
extern char const* const M2W_Plus;
extern char const* const M2W_Zero;
extern char const* const M2W_1;
extern char const* const M2W_2;
extern char const* const M2W_Virgule;
extern char const* const M2W_Virgule_Espace;
extern char const* const M2W_Point_Virgule;
extern char const* const M2W_Esp_Moins_Esp;
extern char const* const M2W_Paran_Ouvre;
extern char const* const M2W_Paran_Ferme;
extern char const* const M2W_Esp_Paran_Ouvre;
extern char const* const M2W_Ferme_Esp_Ouvre;
extern char const* const M2W_Slash;
extern char const* const M2W_BackSlash;
extern char const* const M2W_Esp_Slash_Esp;
extern char const* const M2W_2_Points;
extern char const* const M2W_Egal;
extern char const* const M2W_Sep_Fichier;
extern char const* const M2W_Tab;
extern char const* const M2W_Pourcent;
extern char const* const M2W_Guillement;  // apostrophe
extern char const* const M2W_Guillemet;   // double quote
extern char const* const M2W_AOut;
extern char const* const M2W_AIn;
extern char const* const M2W_BOut;
extern char const* const M2W_BIn;
extern char const* const M2W_TXT;
