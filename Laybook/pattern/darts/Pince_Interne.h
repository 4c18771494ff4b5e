#pragma once

// An internal dart: a diamond-shaped dart inside a piece, with two ends on its axis
// and a side point on each side (2 and 3) where it is widest. Either side may carry
// a fold (two fold points at the fold length from the ends), and the dart up to
// seventeen punches. All its vectors belong to the free points of the group that
// holds it; the dart owns only four reference copies (ends and side points as of the
// last calculation or reading). A group chains its internal darts through
// Pince_Suivante.
//
// Slots: side 1 positions 1 and 2 the ends, 3 to 5 the axis punches; sides 2 and 3
// position 6 the side point, 7 and 8 the fold points, 9 to 15 the punches. Any other
// pair has no slot.

#include "Laybook/pattern/objects/Objet_KIV.h"

class Groupe_Objet;
class QDataStream;
class t_Gradation;
class t_Point2D;
class t_Point_KIV;

class t_Pince_Interne : public t_Objet_KIV
{
public:
    // One half of the dart.
    struct t_Cote_Pince
    {
        // Position 6.
        t_Point_KIV* Point_Cote = nullptr;
        // Owned.
        t_Point_KIV* Copie_Point_Cote = nullptr;
        // Positions 7 and 8; set only while the side has a fold.
        t_Point_KIV* Pli_Vers_Extremite_1 = nullptr;
        t_Point_KIV* Pli_Vers_Extremite_2 = nullptr;
        double Dist_Poincon = 0.0;
        double Longueur_Finie = 0.0;
        // Above 0 exactly while the side has a fold.
        double Longueur_Pli = 0.0;
        t_Point_KIV* Poincon_9 = nullptr;
        t_Point_KIV* Poincon_13 = nullptr;
        t_Point_KIV* Poincon_14 = nullptr;
        t_Point_KIV* Poincon_15 = nullptr;
        t_Point_KIV* Poincon_10 = nullptr;
        t_Point_KIV* Poincon_11 = nullptr;
        t_Point_KIV* Poincon_12 = nullptr;
    };

    // Empty slots, zero reals and four new reference copies.
    t_Pince_Interne();
    // A dart of one group copied into another and appended to its chain.
    t_Pince_Interne(t_Pince_Interne* source, Groupe_Objet const* de, Groupe_Objet* vers, CDbCopie mode);
    t_Pince_Interne(t_Pince_Interne const&) = delete;
    t_Pince_Interne& operator=(t_Pince_Interne const&) = delete;
    // Destroys the four reference copies; the slots' vectors belong to the group. A
    // dart still linked to a successor is refused before it gets here.
    ~t_Pince_Interne() override;

    // A dart lists no sub-objects: the group's point list holds its vectors.
    void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const override;

    // Clears every slot and real and makes the four reference copies; used by the
    // default constructor only.
    void Initialiser_Pince();

    // Side 2 for 2, side 3 for any other value.
    t_Cote_Pince& Cote(short cote);
    t_Cote_Pince const& Cote(short cote) const;
    // The field behind a slot, null for a pair that has no slot.
    t_Point_KIV** Emplacement(short cote, short position);
    t_Point_KIV* const* Emplacement(short cote, short position) const;
    // Side 1 positions 3 to 5, sides 2 and 3 positions 9 to 15.
    static bool Est_Emplacement_Poincon(short cote, short position);
    // The twenty-five slots in search order: side 1 positions 1 to 5, then sides 2
    // and 3 positions 6 to 15. Rank from 0.
    static constexpr int k_Nb_Emplacements = 25;
    static void Emplacement_Selon_Rang(int rang, short* cote, short* position);

    // The current form (82 bytes) whatever the version.
    void write(QDataStream& stream, int version, Groupe_Objet const* groupe) const;
    void read(QDataStream& stream, int version, Groupe_Objet* groupe);
    static void skip(QDataStream& stream, int version);

    t_Cote_Pince Cote_2;
    // Positions 1 and 2 of side 1 and their owned reference copies.
    t_Point_KIV* Extremite_1 = nullptr;
    t_Point_KIV* Copie_Extremite_1 = nullptr;
    t_Point_KIV* Extremite_2 = nullptr;
    t_Point_KIV* Copie_Extremite_2 = nullptr;
    t_Point_KIV* Poincon_3 = nullptr;
    t_Point_KIV* Poincon_4 = nullptr;
    t_Point_KIV* Poincon_5 = nullptr;
    t_Cote_Pince Cote_3;
    // 0.2 for records older than file version 270.
    double Dist_Poincon_Cote = 0.0;
    // Next dart of the group's chain; not owning.
    t_Pince_Interne* Pince_Suivante = nullptr;

private:
    void Detruire_Copies();
};

// Defaults of new internal darts; nothing here reads them.
struct t_Prefs_PII
{
    bool Drapeaux[17] = {};
    double Reel_1 = 0.0;
    double Reel_2 = 0.0;
    double Reel_3 = 0.2;
    double Reel_4 = 0.0;
    double Reel_5 = 0.0;
};

extern t_Prefs_PII g_Prefs_PII;

t_Pince_Interne* PII_Nouvelle_Pince_Interne();
void PII_Detruire_Pince_Interne(t_Pince_Interne* pince);
// The four reference copies take the data of the ends and side points.
void PII_Ajuster_V_Copie(t_Pince_Interne* pince);

// The chain of a group.
t_Pince_Interne* PII_Gr_Avoir_Premiere_Pince(Groupe_Objet const* groupe);
t_Pince_Interne* PII_Gr_Avoir_Pince_Suivante(Groupe_Objet const* groupe, t_Pince_Interne* pince);
t_Pince_Interne* PII_Gr_Avoir_Derniere_Pince(Groupe_Objet* groupe);
void PII_Gr_Ajouter_Pince(Groupe_Objet* groupe, t_Pince_Interne* pince);
void PII_Gr_Ajouter_Pince_Fin(Groupe_Objet* groupe, t_Pince_Interne* pince);
// A dart not in the chain leaves everything unchanged.
void PII_Gr_Retirer_Pince(Groupe_Objet* groupe, t_Pince_Interne* pince);
short PII_Gr_Avoir_Nombre_Pinces(Groupe_Objet const* groupe);

// Accessors. A side of 2 addresses side 2, any other value side 3.
t_Point_KIV* PII_Get_Vecteur(t_Pince_Interne const* pince, short cote, short position);
void PII_Set_Vecteur(t_Pince_Interne* pince, short cote, short position, t_Point_KIV* vecteur);
bool PII_Est_Pince_Avec_Pli(t_Pince_Interne* pince, short cote);
double PII_Get_Longueur_Pli(t_Pince_Interne* pince, short cote);
double PII_Get_Long_Finie(t_Pince_Interne* pince, short cote);
// A value zero within the library tolerance is stored as exactly 0.
void PII_Set_Long_Finie(t_Pince_Interne* pince, short cote, double longueur);
double PII_Get_Dist_Poincon(t_Pince_Interne* pince, short cote);
void PII_Set_Dist_Poincon(t_Pince_Interne* pince, short cote, double distance);
double PII_Get_Dist_Poincon_Cote(t_Pince_Interne* pince);
void PII_Set_Dist_Poincon_Cote(t_Pince_Interne* pince, double distance);
bool PII_Get_Avec_Poincon(t_Pince_Interne* pince, short cote, short position);

// Queries.
bool PII_Est_Dans_Cette_Pince(t_Pince_Interne* pince, t_Point_KIV* vecteur, short* cote, short* position);
bool PII_Gr_Est_Dans_Une_Pince(Groupe_Objet* groupe, t_Point_KIV* vecteur, t_Pince_Interne** pince, short* cote,
                               short* position);
bool PII_Est_Poincon_Dans_Cette_Pince(t_Pince_Interne* pince, t_Point_KIV* vecteur, short* cote, short* position);
bool PII_Est_Poincon_Dans_Quelle_Pince(Groupe_Objet* groupe, t_Point_KIV* vecteur, t_Pince_Interne** pince, short* cote,
                                       short* position);
bool PII_Get_Selection(t_Pince_Interne* pince);
bool PII_Aucun_Vecteur_Selectionne(t_Pince_Interne* pince);
// Shape and fold slots only: punches and reference copies are not touched.
void PII_Remplacer_Vecteur(t_Pince_Interne* pince, t_Point_KIV* ancien, t_Point_KIV* nouveau);

// Geometry and calculation.
void PII_Get_V_Centre(t_Pince_Interne const* pince, t_Point_KIV* centre);
double PII_Get_Longueur(t_Pince_Interne* pince, short cote);
void PII_Calculer_Poincon(t_Pince_Interne* pince, short cote, short position);
// FatalError "Add punch." when the slot already holds a vector.
void PII_Ajouter_Un_Poincon(Groupe_Objet* groupe, t_Pince_Interne* pince, short cote, short position);
void PII_Retirer_Un_Poincon(Groupe_Objet* groupe, t_Pince_Interne* pince, short cote, short position);
void PII_Set_Avec_Poincon(Groupe_Objet* groupe, t_Pince_Interne* pince, short cote, short position, bool avec);
// A given clone only means that no links are made with the fold.
void PII_Set_Longueur_Pli_Clone(Groupe_Objet* groupe, t_Pince_Interne* pince, t_Pince_Interne* clone, short cote,
                                double longueur);
void PII_Set_Longueur_Pli(Groupe_Objet* groupe, t_Pince_Interne* pince, short cote, double longueur);
void PII_Calculer_Pince_Une_Grandeur(t_Pince_Interne* pince, bool par_grandeur);
void PII_Calculer_Pince(t_Pince_Interne* pince, t_Gradation const* nid);
bool PII_Est_Inter_Pince_Segment(t_Pince_Interne* pince, t_Point2D* a, t_Point2D* b);
