#pragma once

// Whole-group transforms: translation, rotation and scaling of a group with its
// template, and the change of a group's grading kind. A required pointer that is
// null raises AssertionError before anything changes.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"

#include <cstdint>

class Gabarit_Objet;
class t_Objet_KIV;
class t_FctTransfert;
class t_Gradation;
class t_Point2D;
class t_Point_KIV;
class t_Rotateur;

// The caller's lock override: 1 moves a group whatever its lock; every other value
// respects it.
enum e_Etat_Deplacement_Verouille : std::int32_t { e_Deplacement_Selon_Lock = 0, e_Deplacement_Force = 1 };

// What one gathering of a group holds: its sub-objects as listed (a point reached by
// two paths is listed twice), and their points each once, so that an operation that
// moves every point of a group moves none twice.
struct t_Points_Du_Groupe
{
    t_NIntListe<t_Objet_KIV*> Sous_Objets;
    t_NIntListe<t_Point_KIV*> Points;
};
void Gr_Rassembler_Points(Groupe_Objet const& groupe, e_Inclut_Template inclut, t_Points_Du_Groupe* cible);

void Gr_Translation_Totale(Groupe_Objet* groupe, t_Point2D const* vecteur, bool sans_vues,
                           e_Etat_Deplacement_Verouille forcer);
void Gr_Rotation_Totale(Groupe_Objet* groupe, double angle, t_Point2D const* pivot);
void Gr_Rotation_Totale_Parametree(Groupe_Objet* groupe, t_Rotateur const& rotateur);
// Scales about the centre and rebuilds the group; the transfer function is passed by value.
void Scale_Groupe(Groupe_Objet* groupe, double sx, double sy, bool avec_gradation, t_Gradation const* nid,
                  t_Point2D const& centre, t_FctTransfert transfert);
// The lengths kept by one outline's seams, contour darts and pleats.
void G_Scale(Gabarit_Objet* gabarit, double sx, double sy, bool avec_coutures);
void V_Change_Type_Gradation(t_Point_KIV* point, t_Gradation const* nid, bool irreguliere);
void Gr_Change_Type_Gradation(Groupe_Objet* groupe, t_Gradation const* nid, bool irreguliere);
