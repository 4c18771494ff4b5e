#pragma once

// Grading of one point over a nest: its position in a size, the change between the
// regular and the irregular form, the copies of a grading, the transforms that turn,
// mirror and scale it, desizing, and the medium swap by which the size calculations
// of darts, pleats and caps place a point at one size and store the result back as
// that size's offset.

#include <cstdint>

class Gabarit_Objet;
class Irregul_Gradation_Data;
class t_1_Based;
class t_Grad_Reguliere;
class t_Gradation;
class t_MatriceR2x2;
class t_Point2D;
class t_Point_KIV;
struct t_Nb_Break_Pour_Index;

// How a regular grading is applied to a point.
enum e_Type_Gradation : std::int32_t {
    e_Gradation_Remplace = 0,
    e_Gradation_Ajoute = 1
};

// Position for a size. Pointer arguments are required (AssertionError).
void Get_Offset_Grade(t_Point_KIV const& point, t_Nb_Break_Pour_Index const& nb_breaks, t_Point2D* sortie);
void Transfert_Gradation_Dans_Absolue(t_Point_KIV const* point, short index, t_Gradation const* nid,
                                      t_Point2D* sortie);
void Transfert_Gradation_Dans_Absolue_Vitesse(t_Point_KIV const* point, t_Nb_Break_Pour_Index const& nb_breaks,
                                              t_Point2D* sortie);
t_Point2D Get_Vecteur_Grade_Medium_Regulier(t_Point_KIV const& point);
t_Point2D Get_Vecteur_Grade_Medium_Irregulier(t_Point_KIV const& point);
t_Point2D Get_Vecteur_Grade_Medium(t_Point_KIV const& point);
// Within t_Point_KIV::k_Precision.
bool Egal_Vecteur_Gradation(t_Point_KIV const* a, t_Point_KIV const* b);
bool Gradation_Vecteur_Nulle(t_Point_KIV* point);
// The irregular grading is handed out, not copied: it stays the point's.
void Get_Gradation_Vecteur(t_Point_KIV* point, t_Grad_Reguliere* reguliere, Irregul_Gradation_Data** irreguliere);

// Setting, conversion and copy.
void Reset_Info_Lib(t_Point_KIV* point);
void Set_Gradation_Vecteur(t_Point_KIV* point, t_Grad_Reguliere const& gradation, e_Type_Gradation type);
void Set_Gradation_Irregul(t_Point_KIV* point, Irregul_Gradation_Data const* gradation);
void Set_Gradation_Irreguliere_Taille(t_Gradation const* nid, t_Point_KIV* point, t_Point2D const& decalage,
                                      t_1_Based const& index);
void Genere_Gradation_Irreguliere(t_Grad_Reguliere const& gradation, t_Gradation const* nid,
                                  Irregul_Gradation_Data* sortie);
void Genere_Gradation_Irreguliere(t_Point_KIV const& point, t_Gradation const& nid, Irregul_Gradation_Data* sortie);
void Genere_Gradation_Irreguliere(t_Point_KIV const* point, t_Gradation const* nid, Irregul_Gradation_Data* sortie);
void Mettre_Vecteur_En_Irregulier(t_Point_KIV* point, t_Gradation const* nid);
bool Gradation_Irreg_Est_En_Fait_Reg(t_Gradation const* nid, Irregul_Gradation_Data const& irreguliere,
                                     t_Grad_Reguliere* reguliere);
bool Gradation_Irreg_Est_En_Fait_Reg(t_Gradation const* nid, t_Point_KIV const& point);
void V_Transforme_Gradation_En_Regulier(t_Point_KIV* point, t_Gradation const* nid);
void Essayer_Remettre_Gradation_En_Regulier(t_Point_KIV* point, t_Gradation const* nid);
// On a stretch of an outline's contour, after the first point up to the last.
void Mettre_Vecteurs_En_Irregulier(Gabarit_Objet* gabarit, t_Point_KIV const* premier, t_Point_KIV const* dernier,
                                   t_Gradation const* nid, bool sens);
void Transforme_Gradation_Vecteurs_En_Regulier(Gabarit_Objet* gabarit, t_Point_KIV const* premier,
                                               t_Point_KIV const* dernier, t_Gradation const* nid, bool sens);
void Copie_Gradation_Avec_Options(t_Point_KIV* source, t_Point_KIV* cible, t_Gradation const* nid, bool copie_x,
                                  bool copie_y, bool ajoute);
void Copie_Toute_Gradation(t_Point_KIV* source, t_Point_KIV* cible);

// Transformation, medium swap and intermediate grading.
void Rotation_Gradation(t_Point_KIV* point, double a, double b, double c, double d);
void Rotation_Gradation(t_Point_KIV* point, t_MatriceR2x2 matrice);
void Rotation_Gradation(t_Point_KIV* point, double sinus, double cosinus);
void Symetrie_Gradation_X(t_Point_KIV* point);
void Scale_Gradation(t_Point_KIV* point, double sx, double sy);
void Transfert_Desizing(t_Point_KIV* point, t_Nb_Break_Pour_Index const& nb_breaks);
// A null point is ignored.
void Intervertir_Evolution_Medium(t_Point_KIV* point, short grandeur);
void Recalculer_Evolution(t_Point_KIV* point, short grandeur);
void Intervertir_Evolution_Medium_Entre_Deux_Vecteurs(Gabarit_Objet* gabarit, t_Point_KIV const* premier,
                                                      t_Point_KIV const* dernier, short grandeur, bool sens);
void Recalculer_Evolution_Sur_Vecteurs(Gabarit_Objet* gabarit, t_Point_KIV const* premier,
                                       t_Point_KIV const* dernier, short grandeur, bool sens);
void Calcule_Gradation_Intermediaire(t_Gradation const& nid, t_Point_KIV const& a, t_Point_KIV const& b,
                                     t_Point_KIV* c);
