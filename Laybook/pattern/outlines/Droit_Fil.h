#pragma once

// The grain line of a piece. It has no object of its own: its arrowhead flags,
// length ratio and centre vector live in the piece information of the group. Every
// piece has one and no plain group has.

class Groupe_Objet;
class QDataStream;
class Rect_Reel;
class t_Gradation;
class t_Point_KIV;

bool G_Avec_Droit_Fil(Groupe_Objet const* groupe);
// FatalError "The group is not a piece." for a plain group.
t_Point_KIV* Get_Centre_Droit_Fil(Groupe_Objet const* groupe);
bool G_Est_Initialise_Droit_Fil(Groupe_Objet* groupe);
void Set_Selection_Droit_Fil(Groupe_Objet* groupe, bool selection);
void Set_Caracs_Droit_Fil(Groupe_Objet* groupe, bool fleche_debut, bool fleche_fin, double rapport);
void Get_Caracs_Droit_Fil(Groupe_Objet const* groupe, bool* fleche_debut, bool* fleche_fin, double* rapport);
Rect_Reel G_Avoir_Rect_Min_Max_Droit_Fil(Groupe_Objet* groupe);
double G_Avoir_Longueur_Droit_Fil(Groupe_Objet* groupe);
// Against the width of the rectangle (true) or its height.
void G_Forcer_Longueur_Droit_Fil(Groupe_Objet* groupe, double longueur, bool selon_largeur);
void G_Avoir_Extremites_Droit_Fil(Groupe_Objet* groupe, bool gradation, t_Gradation const* nid, short taille,
                                  double* x_debut, double* x_fin, double* y);
Rect_Reel G_Avoir_Rect_Englobant_Droit_Fil(Groupe_Objet* groupe, bool gradation, t_Gradation const* nid,
                                           short taille);
void G_Ajuster_Position_Droit_Fil(Groupe_Objet* groupe);
void G_Calculer_Droit_Fil(Groupe_Objet* groupe);

void writeGrainLine(QDataStream& stream, int version, Groupe_Objet const* groupe);
void readGrainLine(QDataStream& stream, int version, Groupe_Objet* groupe);
void skipGrainLine(QDataStream& stream, int version);
