/*
 * Holds the small fixed values that the library shares: header mode numbers, four-character type
 * tags, label colours and string constants. The lookups read constant tables and substitute a
 * default for a code out of range. The mutable state touched here is Lib_RGBNoir and two
 * t_Scrap_Globales counters, which LIB_Initialisation resets.
 */
#include "Laybook/support/Librairie.h"

#include "Laybook/support/ScrapGlobales.h"

#include "KivCore/core/Exceptions.h"

#include <QString>

RGBColor Lib_RGBNoir = {0, 0, 0};

namespace {

constexpr short k_Mode_Courant = 73;
// Headers written in the other accepted mode are still read.
constexpr short k_Mode_Ancien = 9775;

// Codes 1 to 8; codes 4 and 5 are the marker files.
char const* const k_Types_KIV[] = {"KIV1", "KIV2", "KIVL", "MAR1", "MARA", "KI31", "KIVF", "KIH1"};
// Derived from the table, so a tag appended there widens the accepted range by itself; inserting
// one earlier would shift the codes after it.
constexpr short k_Nb_Types_KIV = sizeof(k_Types_KIV) / sizeof(k_Types_KIV[0]);
constexpr short k_Type_Marqueur_1 = 4;
constexpr short k_Type_Marqueur_2 = 5;
char const* const k_Type_Inconnu = "????";

// The only copy of the label colours: every label lookup goes through M2W_GetLabel.
constexpr RGBColor k_Couleurs_Labels[] = {
    {0x0000, 0x0000, 0x0000},
    {0x5709, 0x2B84, 0x051E},
    {0x0000, 0x63D6, 0x11EB},
    {0x0000, 0x0000, 0xD47A},
    {0x028F, 0xAB84, 0xEB84},
    {0xF332, 0x07AE, 0x851E},
    {0xDC28, 0x07AE, 0x07AE},
    {0xFFFF, 0x63D6, 0x028F},
};
constexpr short k_Nb_Labels = sizeof(k_Couleurs_Labels) / sizeof(k_Couleurs_Labels[0]);

QString typeKiv(short code)
{
    if (code < 1 || code > k_Nb_Types_KIV)
        return QString::fromLatin1(k_Type_Inconnu);
    return QString::fromLatin1(k_Types_KIV[code - 1]);
}

} // namespace

// The argument is ignored: either value performs the same reset.
void LIB_Initialisation(bool)
{
    Lib_RGBNoir = RGBColor{0, 0, 0};
    t_Scrap_Globales::s_taille = 0;
    t_Scrap_Globales::s_pos_courante = 0;
}

short LIB_Avoir_Mode_Courant()
{
    return k_Mode_Courant;
}

bool LIB_Mode_Est_Acceptable(short mode)
{
    return mode == k_Mode_Courant || mode == k_Mode_Ancien;
}

void LIB_Avoir_Type_KIV(short code, QString& tag)
{
    tag = typeKiv(code);
}

// Code 0 stands for either marker type and accepts "MAR1" or "MARA". Other codes need an exact,
// case-sensitive match with their own tag; code 1 takes "KIV1" alone.
bool LIB_Type_KIV_Est_Acceptable(QString const& tag, short code)
{
    if (code == 0)
        return tag == typeKiv(k_Type_Marqueur_1) || tag == typeKiv(k_Type_Marqueur_2);
    return tag == typeKiv(code);
}

// Labels run from 0 to 7, and a label outside that range, such as -1 or 8, gets the black of entry
// 0 instead of an error.
void M2W_GetLabel(short label, RGBColor* out)
{
    KIV_ASSERT(out != nullptr);
    *out = label >= 0 && label < k_Nb_Labels ? k_Couleurs_Labels[label] : k_Couleurs_Labels[0];
}

// These are pointers to literals, set before any dynamic initialiser runs, so static initialisers
// elsewhere can read them, unlike the QString tables.
char const* const M2W_Vide = "";
char const* const M2W_Espace = " ";
char const* const M2W_Deux_Espaces = "  ";
char const* const M2W_Trois_Espaces = "   ";
char const* const M2W_Moins = "-";
char const* const M2W_Plus = "+";
char const* const M2W_Zero = "0";
char const* const M2W_1 = "1";
char const* const M2W_2 = "2";
char const* const M2W_Virgule = ",";
char const* const M2W_Virgule_Espace = ", ";
char const* const M2W_Point_Virgule = ";";
char const* const M2W_Esp_Moins_Esp = " - ";
char const* const M2W_Paran_Ouvre = "(";
char const* const M2W_Paran_Ferme = ")";
char const* const M2W_Esp_Paran_Ouvre = " (";
char const* const M2W_Ferme_Esp_Ouvre = ") (";
char const* const M2W_Slash = "/";
char const* const M2W_BackSlash = "\\";
char const* const M2W_Esp_Slash_Esp = " / ";
char const* const M2W_2_Points = ":";
char const* const M2W_Egal = "=";
// One backslash once the escape is resolved, the same text as M2W_BackSlash.
char const* const M2W_Sep_Fichier = "\\";
char const* const M2W_Tab = "\t";
char const* const M2W_Pourcent = "%";
// One letter apart from the next name: this is the apostrophe, M2W_Guillemet the double quote.
char const* const M2W_Guillement = "'";
char const* const M2W_Guillemet = "\"";
// The dot belongs to each of these suffixes, so a caller appending one adds no dot.
char const* const M2W_AOut = ".AOut";
char const* const M2W_AIn = ".AIn";
char const* const M2W_BOut = ".BOut";
char const* const M2W_BIn = ".BIn";
char const* const M2W_TXT = ".TXT";
