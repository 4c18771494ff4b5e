#pragma once

// A contour dart: a V-shaped dart cut into an outline's contour, its legs running
// from two base vectors on the contour to an apex inside the piece, optionally bent
// through two fold points at the fold length. Over its opening lies its cap, which
// holds the two base vectors and the cap vector. It carries up to seven punches and
// a cut distance for its cap.
//
// Vector codes: 1 apex, 2 closing base vector, 3 other base vector, 4 and 5 fold
// points, 6 to 12 punches, 13 cap vector (2, 3 and 13 live in the cap).
//
// The dart owns its cap and three reference copies (apex and base vectors as of the
// last calculation) and nothing else. An outline keeps its darts in a singly linked
// list through Pince_Suivante.

#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/objects/Objet_KIV.h"
#include "Laybook/pattern/points/Point_Interne_User.h"

#include <cstdint>

class Courbe_Objet;
class Gabarit_Objet;
class Groupe_Objet;
class Lien_Objet;
class QDataStream;
class t_Gradation;
class t_Point2D;
class t_Point_KIV;

class t_Pince_Contour : public t_Objet_KIV, public t_Point_Interne_User
{
public:
    t_Pince_Contour();
    // An empty dart that keeps the source's identifier (mode 1 only, else FatalError
    // "Unexpected error."), put at the head of the outline's list.
    t_Pince_Contour(t_Pince_Contour* source, Gabarit_Objet* gabarit, CDbCopie mode);
    // A copy into another outline and group, appended to the outline's list.
    t_Pince_Contour(t_Pince_Contour* source, Groupe_Objet const* groupe_source, Gabarit_Objet* gabarit,
                    Groupe_Objet* groupe, CDbCopie mode);
    t_Pince_Contour(t_Pince_Contour const&) = delete;
    t_Pince_Contour& operator=(t_Pince_Contour const&) = delete;
    // Destroys the reference copies present, each taken off any contour first, and
    // the cap. A dart still linked to a successor is refused before it gets here.
    ~t_Pince_Contour() override;

    // A dart lists no sub-objects.
    void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const override;
    bool Refere_A_Pt_Interne(t_Point_KIV const* interne) const override;
    void Remplace_Pt_Interne_Par_Pt_Contour(t_Point_KIV const* interne, t_Point_KIV* contour) override;

    // The state after construction, with a new cap; used by the constructors only.
    void Initialiser_Pince();

    // Codes 1, 4, 5 and 6 to 12; FatalError "Send vector" otherwise.
    t_Point_KIV* Avoir_Vecteur(short code);
    // Codes 6 to 12; FatalError "Send punch" otherwise.
    t_Point_KIV* Avoir_Poincon(short code);
    // AssertionError for a dart without cap.
    t_Capucin* Avoir_Capucin();
    t_Capucin* Avoir_Capucin() const;
    Gabarit_Objet* Gabarit();
    bool Est_Un_Point_De_Base_Du_Capucin(t_Point_KIV* vecteur) const;
    // 2, 3 and 13; FatalError "Unexpected error." otherwise.
    t_Capucin::e_Vect_Capucin Position_Equivalente_Capucin(short code);
    void Set_Avec_Cran(short code, bool cran);

    // The current form whatever the version.
    void write(QDataStream& stream, int version, Groupe_Objet const* groupe, Gabarit_Objet const* gabarit) const;
    void read(QDataStream& stream, int version, Groupe_Objet* groupe, Gabarit_Objet* gabarit);
    void readBefore250(QDataStream& stream, int version, Groupe_Objet* groupe, Gabarit_Objet* gabarit);
    // Keeps only the identifier.
    void PIC_Skip(QDataStream& stream, int version);

    // Calculation for the base size and every size of the nest.
    void Calculer_Pince(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Gradation const* nid, bool avec_capucin);
    void Calculer_Pince_Une_Grandeur(Groupe_Objet* groupe, Gabarit_Objet* gabarit, bool par_grandeur, bool avec_capucin,
                                     bool* capucin_ok, t_Point_KIV** dernier);
    void Calculer_Pince_Dans_Base();
    void Calculer_Pince_Dans_Couture();
    void Cou_Ajuster_Type_Liens_Et_Vecteurs(Groupe_Objet* groupe, short type);
    void Calcule_Orientation_Notchs();
    void Calcule_Orientation_Cran_Du_Capucin(t_Point_KIV* vecteur);
    // Codes 6 to 12; nothing for another code.
    void Calculer_Poincon(short code);
    void Rattacher_Liens_Sur_Pince(Groupe_Objet* groupe);
    void Transformer_Pince_En_Irregulier(t_Gradation const* nid);
    void Transformer_Pince_En_Regulier(t_Gradation const* nid);
    void Mettre_Poincons_En_Irregulier(t_Gradation const* nid);
    void Intervertir_Evolution_Medium_Des_Poincons(short grandeur);
    void Recalculer_Evolutions_Poincons(short grandeur);
    void Transformer_Gradation_Poincons_En_Regulier(t_Gradation const* nid);
    void Avoir_Tous_Vecteurs_Pince(Groupe_Objet* groupe, t_NIntListe<t_Point_KIV*>* vecteurs);

    // Code 1.
    t_Point_KIV* V_Pivot = nullptr;
    // Codes 4 and 5; empty for a dart without fold.
    t_Point_KIV* V_Pli_Ferme = nullptr;
    t_Point_KIV* V_Pli_Autre = nullptr;
    // Owned reference copies of the apex and the two base vectors.
    t_Point_KIV* V_Copie_Pivot = nullptr;
    t_Point_KIV* V_Copie_Ferme = nullptr;
    t_Point_KIV* V_Copie_Autre = nullptr;
    // Owned; holds codes 2, 3 and 13.
    t_Capucin* Capucin = nullptr;
    // Codes 6 to 12 at [code - 6].
    t_Point_KIV* Poincons[7] = {};
    double Dist_Poincon = 0.0;
    double Dist_Poincon_Cote = 0.0;
    double Longueur_Pli = 0.0;
    double Longueur_Finie = 0.0;
    // The notch flag last given to the cap vector.
    bool Avec_Cran_Capucin = false;
    // Next dart of the outline; not owning.
    t_Pince_Contour* Pince_Suivante = nullptr;
};

// Default settings of new contour darts for the interactive program. Its counts
// match the dart's three notch-capable codes and seven punch codes; nothing here
// reads it.
struct t_Prefs_PIC
{
    double Reel_1 = 0.0;
    double Reel_2 = 0.2;
    double Reel_3 = 0.0;
    bool Drapeaux_Crans[3] = {false, false, false};
    double Reel_4 = 0.0;
    bool Drapeaux_Poincons[7] = {false, false, false, false, false, false, false};
};

extern t_Prefs_PIC g_Prefs_PIC;

// Walks the present vectors of one dart by code; filled directly by its user.
struct t_Iter_Pince_Contour_Points
{
    enum e_Type_Iter_PIC : std::int32_t {
        // Codes 1 to 13.
        e_Iter_PIC_Tous = 0,
        // Codes 1 to 5, then 13.
        e_Iter_PIC_Sans_Poincons = 1
    };

    // AssertionError for a null output.
    bool Suivant(t_Point_KIV** sortie);

    e_Type_Iter_PIC Type_Iter = e_Iter_PIC_Tous;
    t_Pince_Contour* Pince = nullptr;
    short Code_Courant = 1;
    bool Fini = false;
};

// The code after `code` in a walk; -1 after 13. FatalError "Unexpected error." for
// 0, a code above 13, or 5 with another kind.
short Get_Index_PIC_Suivant(t_Iter_Pince_Contour_Points::e_Type_Iter_PIC type, short code);

t_Pince_Contour* PIC_Nouvelle_Pince_Contour();
// AssertionError, destroying nothing, for a dart that still has a successor.
void PIC_Detruire_Pince_Contour(t_Pince_Contour* pince);

// Vectors by code; FatalError "Get vector fail." / "Vector set fail." / "Get punch
// fail." for a code out of range.
t_Point_KIV* PIC_Get_Vecteur(t_Pince_Contour const* pince, short code);
void PIC_Set_Vecteur(t_Pince_Contour* pince, short code, t_Point_KIV* vecteur);
bool PIC_Get_Avec_Poincon(t_Pince_Contour* pince, short code);
bool PIC_Est_Pince_Avec_Pli(t_Pince_Contour const* pince);
// The first of codes 1 to 5 that holds the old vector.
void PIC_Remplacer_Vecteur(t_Pince_Contour* pince, t_Point_KIV const* ancien, t_Point_KIV* nouveau);
bool PIC_Get_Avec_Cran(t_Pince_Contour const* pince, short code);

double PIC_Get_Dist_Poincon(t_Pince_Contour* pince);
void PIC_Set_Dist_Poincon(t_Pince_Contour* pince, double distance);
double PIC_Get_Dist_Poincon_Cote(t_Pince_Contour* pince);
void PIC_Set_Dist_Poincon_Cote(t_Pince_Contour* pince, double distance);
double PIC_Get_Longueur_Pli(t_Pince_Contour* pince);
// A value zero within the library tolerance is stored as exactly 0.
void PIC_Set_Longueur_Pli(t_Pince_Contour* pince, double longueur);
double PIC_Get_Longueur_Finie(t_Pince_Contour* pince);
void PIC_Set_Longueur_Finie(t_Pince_Contour* pince, double longueur);
double PIC_Get_Dist_Cut_Capucin(t_Pince_Contour* pince);
void PIC_Set_Dist_Cut_Capucin(t_Pince_Contour* pince, double distance);

void PIC_Ajuster_Des_Vecteurs_Copie_Nuls(t_Pince_Contour* pince);
void PIC_Ajuster_Les_Vecteurs_Copie(t_Pince_Contour* pince);

// The dart list of an outline.
t_Pince_Contour* PIC_Gab_Avoir_Premiere_Pince(Gabarit_Objet const* gabarit);
t_Pince_Contour* PIC_Gab_Avoir_Pince_Suivante(t_Pince_Contour* pince);
t_Pince_Contour* PIC_Gab_Avoir_Derniere_Pince(Gabarit_Objet* gabarit);
int PIC_Gab_Avoir_Nombre_Pinces(Gabarit_Objet* gabarit);
bool PIC_Gab_Contient_Pince(Gabarit_Objet* gabarit, t_Pince_Contour* pince);
// At the head; FatalError "Contains clip." for a dart already there.
void PIC_Gab_Ajouter_Pince(Gabarit_Objet* gabarit, t_Pince_Contour* pince);
// Leaves the cap's outline alone; AssertionError for a dart already listed or still
// linked to a next one.
void PIC_Gab_Ajouter_Pince_Fin(Gabarit_Objet* gabarit, t_Pince_Contour* pince);
// A dart not in the list leaves everything unchanged.
void PIC_Gab_Retirer_Pince(Gabarit_Objet* gabarit, t_Pince_Contour* pince);

// Calculation.
void PIC_Gab_Calculer_Toutes_Les_Pinces_Contour(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Gradation const* nid,
                                                bool avec_capucin);
void PIC_Gab_Cou_Ajuster_Type_Liens_Et_Vecteurs(Groupe_Objet* groupe, Gabarit_Objet* gabarit);
void PIC_Calculer_Les_Poincons(t_Pince_Contour* pince);
void PIC_Ajouter_Un_Poincon(Groupe_Objet* groupe, t_Pince_Contour* pince, short code, bool au_groupe);
void PIC_Construire_Poincons_Ancienne_Version(Groupe_Objet* groupe, t_Pince_Contour* pince, bool poincon);
double PIC_Get_Largeur(t_Pince_Contour* pince);
double PIC_Get_Longueur(t_Pince_Contour* pince);
void PIC_Get_V_Centre(t_Pince_Contour const* pince, t_Point2D* centre);
void PIC_Ajuster_Segments_Internes_Coutures(t_Pince_Contour* pince);

// Queries, link trees and states.
bool PIC_Get_Sens_Contour(t_Pince_Contour const* pince, short depart);
bool PIC_Gab_Est_Dans_Couture(t_Pince_Contour const* pince, Gabarit_Objet const* gabarit);
bool PIC_Get_Selection(t_Pince_Contour* pince);
bool PIC_Get_Selection_Vecteurs_Du_Capucin(Gabarit_Objet* gabarit, t_Pince_Contour* pince);
bool PIC_Est_Dans_Cette_Pince(t_Pince_Contour const* pince, t_Point_KIV const* vecteur, short* code);
bool PIC_Gab_Est_Dans_Quelle_Pince(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur, t_Pince_Contour** pince,
                                   short* code);
bool PIC_Gab_Est_Dans_Une_Pince(Gabarit_Objet* gabarit, t_Point_KIV const* vecteur);
bool PIC_Est_Dans_Quelle_Pince(Groupe_Objet const* groupe, t_Point_KIV const* vecteur, t_Pince_Contour** pince,
                               short* code);
bool PIC_Est_Poincon_Dans_Cette_Pince(t_Pince_Contour* pince, t_Point_KIV* vecteur, short* code);
bool PIC_Est_Poincon_Dans_Quelle_Pince(Groupe_Objet* groupe, t_Point_KIV* vecteur, t_Pince_Contour** pince,
                                       short* code);
bool PIC_Est_Inter_Dans_Cette_Pince(t_Pince_Contour* pince, t_Point_KIV* vecteur);
bool PIC_Gab_Est_Inter_Dans_Quelle_Pince(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Pince_Contour** pince);
bool PIC_Gr_Est_Intermediaire_Dans_Quelle_Pince(Groupe_Objet* groupe, t_Point_KIV* vecteur, t_Pince_Contour** pince);
bool PIC_Est_Vecteur_Du_Capucin(t_Pince_Contour* pince, t_Point_KIV* vecteur);
bool PIC_Gab_Est_Vecteur_Du_Capucin(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Pince_Contour** pince);
bool PIC_Est_Courbe_Dans_Cette_Pince(Gabarit_Objet* gabarit, t_Pince_Contour* pince, Courbe_Objet* courbe);
bool PIC_Est_Courbe_Dans_Quelle_Pince(Gabarit_Objet* gabarit, Courbe_Objet* courbe, t_Pince_Contour** pince,
                                      short* code);
bool PIC_Est_Vecteur_Interne(Groupe_Objet* groupe, t_Pince_Contour* pince, t_Point_KIV* vecteur);
bool PIC_Gr_Est_Vecteur_Interne(Groupe_Objet* groupe, t_Point_KIV* vecteur);
bool PIC_Gr_Autre_Que_Capucin_Est_Vecteur_Externe(Groupe_Objet* groupe, t_Point_KIV* vecteur);
void PIC_Avoir_Vecteurs_Contour(t_Pince_Contour* pince, t_NIntListe<t_Point_KIV*>* vecteurs);
void PIC_Avoir_Courbes_Contour(t_Pince_Contour* pince, t_NIntListe<Courbe_Objet*>* courbes);
Lien_Objet* PIC_Gr_Avoir_Lien_Suivant(Groupe_Objet const* groupe, Lien_Objet* courant, t_Point_KIV const* vecteur,
                                      t_Point_KIV** autre_extremite);
void PIC_Gr_Avoir_Les_2_Liens_Du_Pivot(t_Pince_Contour* pince, Groupe_Objet* groupe, Lien_Objet** premier,
                                       Lien_Objet** second);
void PIC_Liste_Ordonnee_Des_Liens_Formant_La_Pince_Contour(Groupe_Objet* groupe, t_Pince_Contour* pince,
                                                           t_Liste_VoidPtr** liens);
void PIC_Obtenir_Arbre_Liens(Groupe_Objet const* groupe, t_Pince_Contour const* pince, short type, t_Point_KIV* debut,
                             t_Point_KIV* fin, t_NIntListe<Lien_Objet*>* resultat, t_NIntListe<Lien_Objet*>* frontiere);
void PIC_Mettre_En_Etat_Externe(t_Pince_Contour* pince, Groupe_Objet* groupe, Gabarit_Objet* gabarit);
void PIC_Gab_Mettre_En_Etat_Externe(Groupe_Objet* groupe, Gabarit_Objet* gabarit);
void PIC_Gr_Mettre_En_Etat_Externe(Groupe_Objet* groupe);
bool PIC_Est_Inter_Pince_Segment(t_Pince_Contour const* pince, t_Point2D const& a, t_Point2D const& b);
