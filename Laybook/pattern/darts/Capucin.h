#pragma once

// The cap of a contour dart or of one side of a pleat: the stretch of cut edge that
// lies over the closed dart or pleat and must follow the folded material. It runs
// on the outline's contour from the other base vector V_Autre, through the cap
// vector V_Capucin (its peak), to the closing vector V_Ferme, through which the fold
// axis passes. The cap names contour vectors of the outline; it owns none of them.
// Its shape is recomputed for every size.

#include <cstdint>

class Courbe_Objet;
class Gabarit_Objet;
class Groupe_Objet;
class t_Gradation;
class t_Pince_Contour;
class t_Pli;
class t_Point2D;
class t_Point_KIV;
template <class T>
class t_NIntListe;
template <class T>
class t_NIntListe_Indicee;

// Lists of vectors of the per-size cap copies. Filled by Copier_Capucin its elements
// are copies owned by the list's user until Detruire_Copie_Capucin; filled by
// Liste_Vecteurs_Durs_Et_Controle_Du_Capucin they are the outline's own vectors.
using t_Liste_VoidPtr = t_NIntListe_Indicee<void*>;

class t_Capucin
{
public:
    enum e_Vect_Capucin : std::int32_t {
        e_V_Ferme = 0,
        e_V_Autre = 1,
        e_V_Capucin = 2
    };

    // Nothing set, no cut, a new empty vector list.
    t_Capucin();
    t_Capucin(t_Capucin const&) = delete;
    t_Capucin& operator=(t_Capucin const&) = delete;
    // Empties and deletes the vector list; destroys no vector.
    ~t_Capucin();

    double Dist_Cut_Capucin() const { return Dist_Cut; }
    // 0 V_Ferme, 1 V_Autre, 2 V_Capucin, 3 otherwise (identity).
    short Position_Dans_Capucin(t_Point_KIV const& vecteur) const;
    bool Est_Un_Point_De_Base(t_Point_KIV* vecteur) const;
    bool Est_Sur_Contour() const;
    // The contour direction in which V_Autre leads through V_Capucin to V_Ferme.
    bool Get_Sens_Contour() const;
    void Avoir_V_Centre(t_Point2D* centre);
    void Mettre_Capucin_Au_Centre();

    // FatalError "Invalid position." outside 0 to 2.
    t_Point_KIV* Avoir_Vecteur(e_Vect_Capucin position);
    void Copie_Vecteur(t_Point_KIV const* source, e_Vect_Capucin position);
    void Rotation(e_Vect_Capucin position, double sinus, double cosinus, t_Point_KIV const* centre);
    void Rotation_Gradation(e_Vect_Capucin position, double sinus, double cosinus);
    void Intervertir_Evolution_Medium(e_Vect_Capucin position, short grandeur);
    void Recalculer_Evolution(e_Vect_Capucin position, short grandeur);
    void Set_Avec_Cran(e_Vect_Capucin position, bool cran);
    // Base vectors only.
    void Rattacher_Liens_Sur_Capucin(e_Vect_Capucin position, Groupe_Objet* groupe);

    bool Get_Selection();
    void Set_Selection(bool selection);

    // V_Autre, the stretch in the cap's direction, V_Ferme.
    void Get_Vecteurs_Contour(t_NIntListe<t_Point_KIV*>* vecteurs);
    void Avoir_Contour(t_NIntListe<t_Point_KIV*>* vecteurs, t_NIntListe<Courbe_Objet*>* courbes);

    // Per-size grading of the cap through copies of its vectors.
    void Copier_Capucin(Gabarit_Objet* gabarit, t_Point_KIV const* de, t_Point_KIV const* a, bool sens,
                        t_Liste_VoidPtr** copie);
    void Liste_Vecteurs_Durs_Et_Controle_Du_Capucin(Gabarit_Objet* gabarit, t_Point_KIV const* de,
                                                    t_Point_KIV const* a, bool sens, t_Liste_VoidPtr** courants);
    void Mettre_Copie_Capucin_En_Irregulier(t_Liste_VoidPtr* copie, t_Gradation const* nid);
    void Intervertir_Copie_Capucin(t_Liste_VoidPtr* copie, short grandeur);
    void Recalculer_Evolution_Sur_Copie_Capucin(t_Liste_VoidPtr* copie, short grandeur);
    void Transforme_Gradation_Capucin_En_Regulier(t_Liste_VoidPtr* copie, t_Gradation const* nid);
    // False when the lists differ in length or in vector type at an index.
    bool Ajuster_Les_Vecteurs_Copie(t_Liste_VoidPtr* copie, t_Liste_VoidPtr* courants);
    bool Copier_Gradation_Aux_Vecteurs_Capucin(t_Liste_VoidPtr* copie, t_Liste_VoidPtr* courants);
    void Detruire_Copie_Capucin(t_Liste_VoidPtr* copie);
    void Transformer_Capucin_En_Irregulier(t_Gradation const* nid);
    void Transformer_Capucin_En_Regulier(t_Gradation const* nid);

    // The internal vectors of the seams that meet at the base vectors follow them.
    void Ajuster_Segments_Internes_Coutures();

    // Calculation, cut and flattening.
    void Calculer_Capucin(Groupe_Objet* groupe, bool par_grandeur, bool* reussi, t_Point_KIV** dernier);
    void Couper_Le_Capucin(Groupe_Objet* groupe);
    void Aplatir_Capucin(Groupe_Objet* groupe, t_Gradation const* nid);
    bool Tester_Profondeur_Capucin(t_Point2D const& a, t_Point2D const& b) const;
    bool Tester_Ouverture_Capucin(t_Point2D const& point) const;
    bool Tester_Ouverture_Capucin(Courbe_Objet const& courbe) const;
    t_Point_KIV* Calcul_De_V_Reference();
    t_Point_KIV* Calcul_Du_Vecteur_Voisin(t_Point_KIV const* vecteur, bool sens, t_Point2D* translation);
    t_Point_KIV* V_Voisin_Dans_La_Pince(t_Point_KIV* vecteur, t_Pince_Contour* pince);
    t_Point_KIV* V_Voisin_Dans_Le_Pli(t_Point_KIV* vecteur, t_Pli* pli, short cote);
    void Translater_Courbe(Courbe_Objet& courbe, t_Point2D const& translation);
    Courbe_Objet* Calculer_Une_Courbe_Ferme(t_Point_KIV const* point, t_Point2D const& translation);
    Courbe_Objet* Diviser_Courbe_Selon_Sens_Contour(Courbe_Objet* courbe, t_Point_KIV* ancre, t_Point_KIV* point,
                                                    Courbe_Objet** autre);
    void Ajuster_Extremite_Courbe_Sur_V_Capucin(Courbe_Objet* courbe);
    void Ajuster_Extremite_Courbes(Courbe_Objet* courbe);
    void Calcul_Des_Vecteurs_Symetriques(t_NIntListe<t_Point_KIV*>& vecteurs);
    void Calcul_Des_Courbes_Symetriques(t_NIntListe_Indicee<Courbe_Objet*>* courbes);
    Courbe_Objet* Calculer_Une_Courbe_Symetrique(Courbe_Objet* courbe);
    void Calculer_Extermite_Courbe(Courbe_Objet* nouvelle, Courbe_Objet* source, t_Point2D* a, t_Point2D* b);
    void Reconstruire_Le_Nouveau_Capucin(t_NIntListe<t_Point_KIV*>& vecteurs,
                                         t_NIntListe_Indicee<Courbe_Objet*> const& courbes, Groupe_Objet* groupe);
    void Inserer_Vecteurs_Durs_Dans_Capucin(t_NIntListe<t_Point_KIV*>& vecteurs, Groupe_Objet* groupe);
    void Inserer_Vecteurs_Courbes_Dans_Capucin(t_NIntListe_Indicee<Courbe_Objet*> const& courbes,
                                               Groupe_Objet* groupe);
    // V_Capucin stays in place.
    void Retirer_Vecteurs_Internes_Du_Capucin(Groupe_Objet* groupe, t_Point_KIV const* premier,
                                              t_Point_KIV const* dernier);
    bool Tester_Si_Plus_De_Deux_Vecteurs_De_Coupe(t_Point_KIV* a, t_Point_KIV* b);
    void Ajuster_Le_Gabarit_Apres_Retrait_Courbe(Groupe_Objet* groupe, t_Point_KIV* vecteur);
    void Ajouter_Vecteur_De_La_Courbe_Au_Gabarit_Entre(Groupe_Objet* groupe, t_Point_KIV* a, t_Point_KIV* b,
                                                       Courbe_Objet* courbe);

    // The outline whose contour holds the cap; set by the owner before every calculation.
    Gabarit_Objet* Gabarit = nullptr;
    t_Point_KIV* V_Ferme = nullptr;
    t_Point_KIV* V_Autre = nullptr;
    t_Point_KIV* V_Capucin = nullptr;
    // Second point of the fold axis; set by the owner before every calculation.
    t_Point_KIV* V_Axe = nullptr;
    // 0: no cut.
    double Dist_Cut = 0.0;
    // Owned; used by nothing else.
    t_NIntListe_Indicee<t_Point_KIV*>* Liste_Vecteurs = nullptr;
};

// Whether a vector of the group belongs to the cap of a pleat or of a contour dart.
bool Gr_Est_Entre_V_Ferme_Et_V_Autre_De_Capucin(Groupe_Objet const& groupe, t_Point_KIV const& vecteur,
                                                 t_Capucin** capucin);
bool Gr_Est_Entre_V_Ferme_Et_V_Autre_De_Capucin(Groupe_Objet const& groupe, Courbe_Objet const& courbe,
                                                 t_Capucin** capucin);
