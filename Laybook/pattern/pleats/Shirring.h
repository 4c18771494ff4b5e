#pragma once

// A shirring marks a gathering on an outline: it relates two stretches of the
// contour (segments 1 and 2, each from a first to a last vector) and gives each an
// added length and a smoothing algorithm number. A segment whose two vectors are the
// same is a single point; a shirring whose segment 2 is one is a pivot shirring.
// Its vectors belong to the outline; an outline chains its shirrings through
// Shirring_Suivant. Slots: (segment 1 or 2, position 1 first or 2 last).

#include "Laybook/pattern/objects/Objet_KIV.h"
#include "Laybook/pattern/points/Point_Interne_User.h"

class Gabarit_Objet;
class QDataStream;
class t_Point_KIV;

class t_Shirring : public t_Objet_KIV, public t_Point_Interne_User
{
public:
    t_Shirring();
    // A shirring of one outline copied onto another and appended to its chain.
    t_Shirring(t_Shirring* source, Gabarit_Objet* de, Gabarit_Objet* vers, CDbCopie mode);
    t_Shirring(t_Shirring const&) = delete;
    t_Shirring& operator=(t_Shirring const&) = delete;
    // Owns nothing. A shirring still linked to a successor is refused before it gets here.
    ~t_Shirring() override = default;

    // A shirring lists no sub-objects.
    void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const override;
    // One of the four vectors.
    bool Refere_A_Pt_Interne(t_Point_KIV const* interne) const override;
    void Remplace_Pt_Interne_Par_Pt_Contour(t_Point_KIV const* interne, t_Point_KIV* contour) override;

    void Initialiser_Shirring();

    void write(QDataStream& stream, int version, Gabarit_Objet const* gabarit) const;
    void read(QDataStream& stream, int version, Gabarit_Objet* gabarit);

    t_Point_KIV* Segment_1_Premier = nullptr;
    t_Point_KIV* Segment_1_Dernier = nullptr;
    double Segment_1_Long_Ajout = 0.0;
    // Stored and copied, not interpreted here.
    short Segment_1_Algo_Smoothing = 0;
    t_Point_KIV* Segment_2_Premier = nullptr;
    t_Point_KIV* Segment_2_Dernier = nullptr;
    double Segment_2_Long_Ajout = 0.0;
    short Segment_2_Algo_Smoothing = 0;
    // Next shirring of the outline; not owning.
    t_Shirring* Shirring_Suivant = nullptr;
};

t_Shirring* SHR_Nouveau_Shirring();
void SHR_Detruire_Shirring(t_Shirring* shirring);

// The chain of an outline.
t_Shirring* SHR_Gab_Avoir_Premier_Shirring(Gabarit_Objet const* gabarit);
t_Shirring* SHR_Avoir_Shirring_Suivant(t_Shirring* shirring);
t_Shirring* SHR_Gab_Avoir_Dernier_Shirring(Gabarit_Objet const* gabarit);
void SHR_Gab_Ajouter_Shirring(Gabarit_Objet* gabarit, t_Shirring* shirring);
void SHR_Gab_Ajouter_Shirring_Fin(Gabarit_Objet* gabarit, t_Shirring* shirring);
// A shirring not in the chain leaves everything unchanged.
void SHR_Gab_Retirer_Shirring(Gabarit_Objet* gabarit, t_Shirring* shirring);
short SHR_Gab_Avoir_Nombre_Shirrings(Gabarit_Objet const* gabarit);

// Accessors; another segment or position reads as null or 0 and is ignored on writing.
t_Point_KIV* SHR_Get_Vecteur(t_Shirring const* shirring, short segment, short position);
void SHR_Set_Vecteur(t_Shirring* shirring, short segment, short position, t_Point_KIV* vecteur);
double SHR_Get_Long_Ajout(t_Shirring const* shirring, short segment);
void SHR_Set_Long_Ajout(t_Shirring* shirring, short segment, double longueur);
short SHR_Get_Algo_Smoothing(t_Shirring const* shirring, short segment);
void SHR_Set_Algo_Smoothing(t_Shirring* shirring, short segment, short algorithme);
// 2 for 1, and 1 for any other value.
short SHR_Get_Autre_Segment(short segment);
short SHR_Get_Autre_Cote(short position);

// Queries.
bool SHR_Est_Dans_Ce_Shirring(t_Shirring const* shirring, t_Point_KIV const* vecteur, short* segment,
                              short* position);
bool SHR_Gab_Est_Dans_Quel_Shirring(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur,
                                    t_Shirring** shirring, short* segment, short* position);
bool SHR_Gab_Est_Dans_Un_Shirring(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur);
bool SHR_Est_Implique_Dans_Couture(Gabarit_Objet* gabarit, t_Shirring* shirring);
bool SHR_Get_Sens_Contour(t_Shirring const* shirring, short segment, short position);
bool SHR_Est_Inter_Dans_Ce_Shirring(t_Shirring const* shirring, t_Point_KIV const* vecteur, short* segment);
bool SHR_Gab_Est_Inter_Dans_Quel_Shirring(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Shirring** shirring,
                                          short* segment);
bool SHR_Get_Selection(t_Shirring const* shirring);
bool SHR_Get_Selection_Segment(Gabarit_Objet* gabarit, t_Shirring* shirring, short segment);
bool SHR_Est_Pivot(t_Shirring const* shirring);
// The first slot that holds the old vector.
void SHR_Remplacer_Vecteur(t_Shirring* shirring, t_Point_KIV const* ancien, t_Point_KIV* nouveau);
