#pragma once

// The marker's plot options: which header rows and piece information items a plotted
// marker carries, its texts and lines, the marker message and a few layout values.
// The flags are numbered 0 to 42 as the settings record and the old preference file
// number them; 26 to 31 are the line-type flags of types 0 to 5.

#include "Laybook/pattern/links/Trait_Info.h"

#include <QMetaType>

#include <cstdint>

class QDataStream;

namespace KivSystem {

enum e_Option_Marker : std::int32_t {
    // Header rows.
    e_Entete_Nom_Fichier = 0,
    e_Entete_Fichier_Style = 1,
    e_Entete_Tables_Tailles = 2,
    e_Entete_Tissu = 3,
    e_Entete_Type_Marker = 4,
    e_Entete_Largeur = 5,
    e_Entete_Longueur = 6,
    e_Entete_Estimation = 7,
    e_Entete_Efficacite = 8,
    e_Entete_Date_Trace = 9,
    e_Entete_Message = 10,
    // Piece information rows; the information items of kinds 0 to 6 stand at 12, 13,
    // 15 to 18 and 20 (kind 1 is the piece name).
    e_Info_Fichier_Style = 11,
    e_Info_Piece_0 = 12,
    e_Info_Nom_Piece = 13,
    e_Info_Etat = 14,
    e_Info_Piece_2 = 15,
    e_Info_Piece_3 = 16,
    e_Info_Piece_4 = 17,
    e_Info_Piece_5 = 18,
    e_Info_Quantite = 19,
    e_Info_Piece_6 = 20,
    e_Info_Taille = 21,
    e_Info_Bundle = 22,
    e_Info_Designation = 23,
    e_Textes = 24,
    e_Droit_Fil = 25,
    // 26 to 31: line types 0 to 5.
    e_Ligne_Type_0 = 26,
    e_Ligne_Type_5 = 31,
    e_Ligne_Couture = 32,
    e_Message = 33,
    e_Message_Toutes_Pieces = 34,
    e_Message_Premieres_Pieces = 35,
    e_Marque_Match = 36,
    // The stripe ticks repeated over the whole layer instead of one repeat.
    e_Propagation_Echantillon = 37,
    e_Contour_Simple = 38,
    e_Cadre = 39,
    // Guide lines written as one path from mark to mark instead of their two marks.
    e_Lignes_Guide_Jointes = 40,
    e_Placement_Divise = 41,
    // Splice marks beyond the far edge of the fabric.
    e_Marques_Raccord = 42,
    e_Nb_Options_Marker = 43
};

class CDbMarkerOptions
{
public:
    CDbMarkerOptions();
    ~CDbMarkerOptions() = default;

    // Every field but the line-type flags back to its default.
    void Initialisations();

    bool Option(e_Option_Marker option) const;
    void Set_Option(e_Option_Marker option, bool value);

    // 1: the reference pieces of fusion blocks are plotted.
    short Get_Mode_Reference_Fusion() const { return Mode_Reference_Fusion; }
    void Set_Mode_Reference_Fusion(short mode) { Mode_Reference_Fusion = mode; }
    short Get_Nb_Premieres_Pieces() const { return Nb_Premieres_Pieces; }
    void Set_Nb_Premieres_Pieces(short count) { Nb_Premieres_Pieces = count; }
    // Between two layers laid one after the other along the lay; never negative.
    float Get_Espace_Entre_Layers() const { return Espace_Entre_Layers; }
    void Set_Espace_Entre_Layers(float space) { Espace_Entre_Layers = space; }
    // 0 header block before the lay, 1 after it, 2 on both sides.
    short Get_Cote_Entete() const { return Cote_Entete; }
    void Set_Cote_Entete(short side) { Cote_Entete = side; }

    // Flags 0 to 42; the entries 26 to 31 are not used, the line types live in Traits.
    bool Drapeaux[e_Nb_Options_Marker] = {};
    t_Options_Traits Traits;
    short Mode_Reference_Fusion = 1;
    short Nb_Premieres_Pieces = 1;
    float Espace_Entre_Layers = 0.0f;
    short Cote_Entete = 0;
};

// 53 bytes: flags 0 to 25, 32, the line types, 33 to 40, the two shorts, the real
// as a float, the header side, flags 41 and 42.
QDataStream& operator<<(QDataStream& stream, CDbMarkerOptions const& options);
QDataStream& operator>>(QDataStream& stream, CDbMarkerOptions& options);
bool operator==(CDbMarkerOptions const& a, CDbMarkerOptions const& b);

// The user's preference and the options of the plot being produced. Both start with
// the defaults; the reset hook gives them back (for tests).
CDbMarkerOptions& Pref_Plot_Options_Marker();
CDbMarkerOptions& Current_Plotting_Options_Marker();
void Reset_Plot_Options_Marker();

} // namespace KivSystem

Q_DECLARE_METATYPE(KivSystem::CDbMarkerOptions)
