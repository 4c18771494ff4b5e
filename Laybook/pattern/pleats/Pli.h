#pragma once

// A pleat: a fold of fabric that crosses a piece and meets its outline at two sides.
// Each side has two base vectors on the outline (their distance is the side's
// width), a centre vector halfway, a cap that shapes the cut edge over the folded
// pleat, up to three punches and a notch flag. The axis runs through the centres of
// the two sides. An outline chains its pleats through Pli_Suivant.
//
// Positions of a side: 1 and 2 the base vectors and 6 the centre vector (all held by
// the side's cap), 3 to 5 the punches. The pleat owns its two caps and the copies of
// the base vectors, nothing else.

#include "Laybook/pattern/objects/Objet_KIV.h"
#include "Laybook/pattern/points/Point_Interne_User.h"

class Courbe_Objet;
class Gabarit_Objet;
class Groupe_Objet;
class QDataStream;
class t_Capucin;
class t_Gradation;
class t_Point_KIV;
template <class T>
class t_NIntListe;

class t_Pli : public t_Objet_KIV, public t_Point_Interne_User
{
public:
    // One side of the pleat.
    struct t_Cote_Pli
    {
        // How far the side's punches lie towards the other side.
        double Dist_Poincon = 0.0;
        // The centre vector is to carry a notch.
        bool Avec_Cran = false;
        // Positions 3 to 5; vectors of the group, not the pleat's.
        t_Point_KIV* Poincon_3 = nullptr;
        t_Point_KIV* Poincon_4 = nullptr;
        t_Point_KIV* Poincon_5 = nullptr;
        // Owned; holds positions 1, 2 and 6.
        t_Capucin* Capucin = nullptr;
        // Owned snapshots of the base vectors; null until made.
        t_Point_KIV* Copie_Base_1 = nullptr;
        t_Point_KIV* Copie_Base_2 = nullptr;
    };

    // Not linked, not calculated, fixed side 1, a new empty cap on each side.
    t_Pli();
    // A new pleat carrying the source's identifier and nothing else of it (mode 1
    // only, else FatalError "Unexpected error.").
    t_Pli(t_Pli* source, CDbCopie mode);
    // A copy into another outline and group, appended to the outline's chain.
    t_Pli(t_Pli* source, Gabarit_Objet* gabarit_source, Groupe_Objet const* groupe_source, Gabarit_Objet* gabarit,
          Groupe_Objet* groupe, CDbCopie mode);
    t_Pli(t_Pli const&) = delete;
    t_Pli& operator=(t_Pli const&) = delete;
    // Deletes both caps and destroys the copies. A pleat still linked to a successor
    // is refused before it gets here.
    ~t_Pli() override;

    // A pleat lists no sub-objects.
    void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const override;
    // A base vector of either side.
    bool Refere_A_Pt_Interne(t_Point_KIV const* interne) const override;
    void Remplace_Pt_Interne_Par_Pt_Contour(t_Point_KIV const* interne, t_Point_KIV* contour) override;

    // The state after construction, with two new caps; used by the constructors only.
    void Initialiser_Pli();
    void Set_Cote_Fixe(short cote) { Cote_Fixe = cote; }
    // Side 1 or 2; FatalError "Unexpected error." otherwise.
    t_Capucin* Get_Capucin(short cote);
    // A pleat of the outline carries this pleat's identifier.
    bool Appartient_Au(Gabarit_Objet const* gabarit) const;
    Gabarit_Objet* Avoir_Gabarit(Groupe_Objet const* groupe) const;
    bool Est_Un_Point_De_Base_De_Capucin(t_Point_KIV* vecteur, short* cote) const;
    void Calcule_Orientation_Cran_Du_Capucin(t_Point_KIV* vecteur, short cote);

    // The current form whatever the version.
    void write(QDataStream& stream, int version, Groupe_Objet const* groupe, Gabarit_Objet const* gabarit) const;
    void read(QDataStream& stream, int version, Groupe_Objet* groupe, Gabarit_Objet* gabarit);
    void readBefore250(QDataStream& stream, int version, Groupe_Objet* groupe, Gabarit_Objet* gabarit);

    // Distance along a side's base from a base vector to the punch beside it.
    double Dist_Poincon_Cote = 0.0;
    // Marks the pleats done during one pass over an outline.
    bool Est_Deja_Calcule = false;
    t_Cote_Pli Cote_1;
    t_Cote_Pli Cote_2;
    // Next pleat of the outline; not owning.
    t_Pli* Pli_Suivant = nullptr;
    // Copied and stored; read by nothing else here.
    short Cote_Fixe = 1;
};

// Defaults of new pleats; nothing here reads them.
struct t_Prefs_PLI
{
    double Reel_1 = 0.0;
    double Reel_2 = 0.0;
    double Reel_3 = 0.0;
    double Reel_4 = 0.2;
    bool Drapeaux[12] = {};
};

extern t_Prefs_PLI g_Prefs_PLI;

t_Pli* PLI_Nouveau_Pli();
void PLI_Detruire_Pli(t_Pli* pli);

// Accessors; a side other than 1 or 2 or a position out of range reads as null or 0
// and is ignored on writing.
t_Point_KIV* PLI_Get_Vecteur(t_Pli const* pli, short cote, short position);
void PLI_Set_Vecteur(t_Pli* pli, short cote, short position, t_Point_KIV* vecteur);
double PLI_Get_Dist_Poincon(t_Pli const* pli, short cote);
void PLI_Set_Dist_Poincon(t_Pli* pli, short cote, double distance);
double PLI_Get_Dist_Poincon_Cote(t_Pli* pli);
void PLI_Set_Dist_Poincon_Cote(t_Pli* pli, double distance);
// The cap of side 1; the setter sets both caps.
double PLI_Get_Dist_Cut_Capucin(t_Pli const* pli);
void PLI_Set_Dist_Cut_Capucin(t_Pli* pli, double distance);
bool PLI_Get_Est_Deja_Calcule(t_Pli* pli);
void PLI_Set_Est_Deja_Calcule(t_Pli* pli, bool calcule);
double PLI_Get_Largeur(t_Pli* pli, short cote);
void PLI_Get_V_Centre(t_Pli* pli, short cote, t_Point_KIV** centre);
void PLI_Set_Largeur(t_Pli* pli, short cote, double largeur);
// 1 when the widths are equal or the second is zero, else 2.
short PLI_Get_Type(t_Pli* pli);
short PLI_Get_Type(double largeur_1, double largeur_2);
short PLI_Avoir_Autre_Cote(short cote);
short PLI_Get_Position_Opposee(short cote);

bool PLI_Get_Avec_Poincon(t_Pli* pli, short cote, short position);
void PLI_Ajouter_Un_Poincon(Groupe_Objet* groupe, t_Pli* pli, short cote, short position, bool au_groupe);
bool PLI_Get_Avec_Cran(t_Pli const* pli, short cote, short position);
void PLI_Set_Avec_Cran(t_Pli* pli, short cote, short position, bool cran);
// Base vectors only, side 1 then side 2.
void PLI_Remplacer_Vecteur(t_Pli* pli, t_Point_KIV const* ancien, t_Point_KIV* nouveau);

// The chain of an outline.
t_Pli* PLI_Gab_Avoir_Premier_Pli(Gabarit_Objet const* gabarit);
t_Pli* PLI_Gab_Avoir_Pli_Suivant(Gabarit_Objet const* gabarit, t_Pli const* pli);
t_Pli* PLI_Gab_Avoir_Dernier_Pli(Gabarit_Objet* gabarit);
short PLI_Gab_Avoir_Nombre_Plis(Gabarit_Objet const* gabarit);
bool PLI_Gab_Contient_Pli(Gabarit_Objet* gabarit, t_Pli* pli);
// At the front; the outline becomes the owner of both caps.
void PLI_Gab_Ajouter_Pli(Gabarit_Objet* gabarit, t_Pli* pli);
void PLI_Gab_Ajouter_Pli_Fin(Gabarit_Objet* gabarit, t_Pli* pli);
void PLI_Gab_Retirer_Pli(Gabarit_Objet* gabarit, t_Pli* pli);

void PLI_Construire_Poincons_Ancienne_Version(Groupe_Objet* groupe, t_Pli* pli);
// Once an outline's pleats and shirrings are read: a side of a record above version
// 310 read without a centre, whose base vectors are contour neighbours, gets a new
// centre (type 2, notched by the side's flag) at their midpoint, inserted between
// them. Nothing is inserted while the records are read: later ones name vectors by
// contour index.
void PLI_Gab_Placer_Centres_Lus(Gabarit_Objet* gabarit, int version);

// Queries.
bool PLI_Est_Dans_Ce_Pli(t_Pli* pli, t_Point_KIV const* vecteur, short* cote, short* position);
bool PLI_Gab_Est_Dans_Quel_Pli(Gabarit_Objet* gabarit, t_Point_KIV const* vecteur, t_Pli** pli, short* cote,
                               short* position);
bool PLI_Gab_Est_Dans_Un_Pli(Gabarit_Objet* gabarit, t_Point_KIV const* vecteur);
bool PLI_Gab_Est_Dans_Quels_Plis(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Pli** premier, short* cote_1,
                                 short* position_1, t_Pli** second, short* cote_2, short* position_2);
bool PLI_Gab_Est_Dans_Quels_Plis_2(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Pli** premier, short* cote_1,
                                   short* position_1, t_Pli** second, short* cote_2, short* position_2);
bool PLI_Gab_Est_Dans_Pli_Calcule(Gabarit_Objet* gabarit, t_Point_KIV* vecteur);
t_Pli* PLI_Gab_Avoir_Pli_Voisin_Pas_Calcule(Gabarit_Objet* gabarit, t_Pli* pli);
bool PLI_Get_Sens_Contour(t_Pli* pli, short cote);
bool PLI_Gab_Est_Inter_Dans_Ce_Pli(Gabarit_Objet* gabarit, t_Pli* pli, t_Point_KIV* vecteur, short* cote);
bool PLI_Gab_Est_Inter_Dans_Quel_Pli(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Pli** pli, short* cote);
bool PLI_Gr_Est_Intermediare_Dans_Quel_Pli(Groupe_Objet* groupe, t_Point_KIV* vecteur, t_Pli** pli, short* cote);
bool PLI_Segment_Dans_Pli(Gabarit_Objet* gabarit, t_Point_KIV* a, t_Point_KIV* b);
bool PLI_Inter_Pli_Segment(Gabarit_Objet* gabarit, t_Pli* pli, t_Point_KIV* a, t_Point_KIV* b, t_Point_KIV* resultat_1,
                           t_Point_KIV* resultat_2);
bool PLI_Est_Vecteur_Du_Capucin(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Pli* pli, short cote);
bool PLI_Gab_Est_Vecteur_Du_Capucin(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Pli** pli, short* cote);
bool PLI_Est_Courbe_Dans_Ce_Pli(Gabarit_Objet* gabarit, t_Pli* pli, Courbe_Objet* courbe);
bool PLI_Gab_Est_Courbe_Dans_Quel_Pli(Gabarit_Objet* gabarit, Courbe_Objet* courbe, t_Pli** pli);
bool PLI_Gab_Cote_Est_Dans_Couture(t_Pli* pli, short cote, Gabarit_Objet* gabarit);
bool PLI_Gab_Est_Dans_Couture(t_Pli* pli, Gabarit_Objet* gabarit);
void PLI_Retirer_Plis_Dans_Couture(Gabarit_Objet* gabarit, t_NIntListe<t_Pli*>& plis);
bool PLI_Get_Selection(t_Pli* pli);
void PLI_Mettre_En_Etat_Externe(t_Pli* pli, short cote, Groupe_Objet* groupe, Gabarit_Objet* gabarit);
void PLI_Gab_Mettre_En_Etat_Externe(Groupe_Objet* groupe, Gabarit_Objet* gabarit);
void PLI_Gr_Mettre_En_Etat_Externe(Groupe_Objet* groupe);

// Calculation per size.
void PLI_Gab_Calculer_Tous_Les_Plis(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Gradation const* nid,
                                    bool avec_capucin);
void PLI_Calculer_Pli_Et_Ses_Voisins(t_Pli* pli, Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Gradation const* nid,
                                     bool avec_capucin);
void PLI_Calculer_Pli(t_Pli* pli, Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Gradation const* nid,
                      bool avec_capucin);
void PLI_Calculer_Un_Cote_Du_Pli(t_Pli* pli, Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Gradation const* nid,
                                 short cote, bool avec_capucin);
void PLI_Calculer_Pli_Une_Grandeur_Un_Cote(t_Pli* pli, Groupe_Objet* groupe, Gabarit_Objet* gabarit,
                                           bool positions_seules, bool* capucin_ok, t_Point_KIV** fermeture, short cote,
                                           bool avec_capucin);
void Aplatir_Capucin_Un_Cote_Du_Pli(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Pli* pli, t_Gradation const* nid,
                                    short cote);
void PLI_Calculer_Poincons(t_Pli* pli, short cote);
void PLI_Calculer_Poincon(t_Pli* pli, short cote, short position);
void PLI_Calcule_Orientation_Notch(t_Pli* pli);
void PLI_Calcule_Orientation_Notch_Sur_Vecteur(t_Pli* pli, short cote, short position);
void PLI_Initialiser_Vecteurs_Copie(t_Pli* pli);
void PLI_Ajuster_Vecteurs_Copie(t_Pli* pli);
void PLI_Calculer_Pli_Dans_Couture(t_Pli* pli);
void PLI_Cou_Ajuster_Type_Poincons(Groupe_Objet* groupe, t_Pli* pli, bool dans_couture);
void PLI_Ajuster_Segments_Internes_Coutures(t_Pli* pli, short cote);
// The size comes before the side in the two medium-swap operations.
void PLI_Mettre_Poincons_En_Irregulier(t_Pli* pli, t_Gradation const* nid, short cote);
void PLI_Intervertir_Evolutions_Medium_Des_Poincons(t_Pli* pli, short grandeur, short cote);
void PLI_Recalculer_Evolution_Des_Poincons(t_Pli* pli, short grandeur, short cote);
void PLI_Transformer_Gradation_Poincons_En_Regulier(t_Pli* pli, t_Gradation const* nid, short cote);
