#pragma once

// A link: a stretch drawn on a pattern group between two of its vectors, straight
// or shaped by a ten-vector curve whose first and last vectors are the link's ends.
// Its type says what it stands for (0 a free line, 10 and 11 a contour stretch at a
// contour dart, 20 an internal line) and its line style how it is drawn. A group
// holds its links in a chain through Lien_Suivant, with a cursor of its own.
//
// The link owns its line style. Its curve is released by Retire_Et_Detruit_Courbe_De_Lien
// before the link is destroyed: the destructor does not release it.

#include "Laybook/pattern/links/Trait_Info.h"
#include "Laybook/pattern/objects/Objet_KIV.h"

class Courbe_Objet;
class Gabarit_Objet;
class Groupe_Objet;
class QDataStream;
class Rect_Reel;
class t_Lieux_Groupe;
class t_Point_KIV;
struct t_Nb_Break_Pour_Index;
template <class T>
class t_Liste_Possedante;

class Lien_Objet : public t_Objet_KIV
{
public:
    // A fresh identifier, no ends, no curve, type 0 and a default line style.
    Lien_Objet();
    // Identifier by the mode; the copy rule with the given ends.
    Lien_Objet(Lien_Objet const* source, t_Point_KIV* premier, t_Point_KIV* second, CDbCopie mode);
    // A link of one outline copied onto another: its ends are the target outline's
    // equivalents of the source's.
    Lien_Objet(Lien_Objet const& source, Gabarit_Objet const* de, Gabarit_Objet const* vers, CDbCopie mode);
    // A link of one group copied into another; it appends itself to the target's chain.
    Lien_Objet(Lien_Objet const* source, Groupe_Objet const* de, Groupe_Objet* vers, CDbCopie mode);
    Lien_Objet(Lien_Objet const&) = delete;
    Lien_Objet& operator=(Lien_Objet const&) = delete;
    // Deletes the line style; neither the curve nor the ends.
    ~Lien_Objet() override;

    // A curved link appends its curve and the curve's own sub-objects.
    void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const override;

    // Clears everything, the line-style pointer included (nothing is freed).
    void Initialiser_Lien();
    // The copy rule shared by the copy constructors. FatalError "Location aberrant."
    // when the source's ends are not its curve's ends.
    void Initialise_Selon_Lien_Source(Lien_Objet const& source, t_Point_KIV* premier, t_Point_KIV* second,
                                      CDbCopie mode);

    // The line type, -1 without a line style.
    e_Type_Trait Avoir_Type_Trait() const;
    // Swaps the ends and reverses the curve.
    void Inverser();
    // Reverses the curve when its first end is not V1.
    void Synchroniser_Avec_Courbe();
    bool Est_A_Meme_Position_Que(Lien_Objet const& autre, double delta) const;
    bool Est_A_Meme_Position_Que(Lien_Objet const& autre) const;
    // Both ends at exactly the same base position.
    bool Est_Nul();
    // The first link of the list that really crosses this one.
    bool Avoir_Intersection(t_NIntListe<Lien_Objet*>* liste, Lien_Objet** trouve);

    // The record; the ends are stored by their location in the group.
    void write(QDataStream& stream, int version, Groupe_Objet const* groupe);
    void read(QDataStream& stream, int version, Groupe_Objet const* groupe);
    // The same for one of many links of the group, with the locations of its vectors
    // taken once for them all (Lieu_Point.h).
    void write(QDataStream& stream, int version, t_Lieux_Groupe& lieux);
    void read(QDataStream& stream, int version, t_Lieux_Groupe& lieux);
    static void skip(QDataStream& stream, int version);

    // Next link of the group's chain; not owning.
    Lien_Objet* Lien_Suivant = nullptr;
    // Vectors of the group; not owned.
    t_Point_KIV* V1 = nullptr;
    t_Point_KIV* V2 = nullptr;
    // Null for a straight link.
    Courbe_Objet* Courbe = nullptr;
    short Type = 0;
    // Owned.
    t_Trait_Info* Trait = nullptr;
};

// One end's location in the group, four int16; four zeros for a vector found nowhere.
void writePointIndex(QDataStream& stream, Groupe_Objet const* groupe, t_Point_KIV const* vecteur);

Lien_Objet* Nouveau_Lien();
// A copy with copies of both end vectors; the caller owns the three.
Lien_Objet* Copie_Lien(Lien_Objet* lien);
void Detruire_Lien(Lien_Objet** lien);
// A curved link's curve is destroyed with its inner points; the link becomes straight.
void Retire_Et_Detruit_Courbe_De_Lien(Lien_Objet* lien);

t_Point_KIV* L_Get_V1(Lien_Objet const* lien);
t_Point_KIV* L_Get_V2(Lien_Objet const* lien);
// 1 or 2; null for any other number.
t_Point_KIV* L_Get_V1_Ou_V2(Lien_Objet const* lien, short n);
t_Point_KIV* L_Autre_Vecteur_Lien(Lien_Objet* lien, t_Point_KIV const* vecteur);
bool L_Est_Dans_Ce_Lien(Lien_Objet* lien, t_Point_KIV const* vecteur);
bool L_Est_Lien_Courbe(Lien_Objet const* lien);
Courbe_Objet* L_Get_Courbe_Lien(Lien_Objet const* lien);
short L_Get_Type(Lien_Objet const* lien);
void L_Set_Type(Lien_Objet* lien, short type);
void L_Set_V1(Lien_Objet* lien, t_Point_KIV* vecteur);
void L_Set_V2(Lien_Objet* lien, t_Point_KIV* vecteur);
// Null ends are accepted.
void L_Set_V1_V2(Lien_Objet* lien, t_Point_KIV* v1, t_Point_KIV* v2);
// A curve attached before is neither released nor tested.
void L_Set_Courbe_Lien(Lien_Objet* lien, Courbe_Objet* courbe);
t_Trait_Info* Avoir_Trait_Info(Lien_Objet const& lien);
void Set_Selection_Lien(Lien_Objet* lien, bool selection);
bool Get_Selection_Lien(Lien_Objet* lien);
void Copier_Proprietes_Graphiques(Lien_Objet const& source, Lien_Objet* cible);
bool Est_Meme_Proprietes_Graphiques(Lien_Objet const& a, Lien_Objet const& b);
// One end at most, then the same vector in the curve.
void L_Remplacer_Vecteur(Lien_Objet* lien, t_Point_KIV const* ancien, t_Point_KIV* nouveau);
bool Egal_Lien(Lien_Objet* a, Lien_Objet* b);
// Along the next links from the given one.
short Nb_Occurence_De_V_Dans_Liste(Lien_Objet* premier, t_Point_KIV* vecteur);

// The chain of a group, walked with the group's cursor.
Lien_Objet* G_Liens(Groupe_Objet* groupe);
Lien_Objet* G_Avoir_Premier_Lien(Groupe_Objet const* groupe);
Lien_Objet* G_Premier_Lien(Groupe_Objet const* groupe);
bool G_Fin_Lien(Groupe_Objet const* groupe);
Lien_Objet* G_Dernier_Lien(Groupe_Objet* groupe);
// Older convention: code 2030 for a null group, 2010 for a link not in the chain.
void G_Ajuster_Lien_Courant(Groupe_Objet* groupe, Lien_Objet* lien, short* code);
void Gr_Ajouter_Liens_A_Liste(Groupe_Objet* groupe, t_NIntListe<Lien_Objet*>& liste);

// Geometry and drawing.
double L_Get_Longueur_Lien(Lien_Objet* lien);
Rect_Reel Get_Lien_Rect_Englobant(Lien_Objet* lien);
void L_Intersection_Liens(Lien_Objet const* a, Lien_Objet const* b, t_Liste_Possedante<t_Point_KIV>* points);
void Dessine_Trait(Lien_Objet const& lien, t_Trait_Params* sink, double echelle);
void Dessine_Trait_Gradation(Lien_Objet const& lien, t_Trait_Params* sink, t_Nb_Break_Pour_Index const& taille);
// The contour stretch from debut to fin becomes links of type 10.
void CTR_Remplacer_Contour_Par_Liens(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* debut,
                                     t_Point_KIV* fin);
// Type 20 for the links joined to the piece's internal points; the others leave 20 for 0.
void Ajuste_Type_Liens_Internes(Groupe_Objet* groupe);

// Curves on links.
// The given control vector is consumed: removed from the group and destroyed.
void Genere_Courbe_Lien(Groupe_Objet* groupe, t_Point_KIV* va, t_Point_KIV* vb, t_Point_KIV** controle,
                        Courbe_Objet** courbe);
void Generer_Courbe_Dans_Lien_Droit(Lien_Objet* lien, t_Point_KIV* controle, Courbe_Objet** courbe);
// The two shorts are only passed on to the recursive calls.
void Construire_Courbes_Sur_Liens(Groupe_Objet* groupe, Lien_Objet* lien, t_Point_KIV* va, t_Point_KIV* vb,
                                  short a, short b, double tolerance);
