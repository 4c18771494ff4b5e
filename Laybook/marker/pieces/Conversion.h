#pragma once

// Converting a graded pattern piece into the marker lists of one size: the closed
// contour, the internal points (free points, curve points of curved links, seam-line
// points), the links (straight pieces, seam lines) and the texts; and back. Size
// indexes are the 1-based positions of sizes in the grading nest. The conversion works
// on a copy of the group; the group given is never changed.

#include "Laybook/marker/links/LienObject.h"
#include "Laybook/pattern/grading/Gradation.h"

class Gabarit_Objet;
class t_Point_KIV;
class Groupe_Objet;
class Lien_Objet;
class t_Texte_KIV;
template <class T>
class t_NIntListe_Indicee;
template <class T>
class t_Liste_Possedante;

namespace KivSystem {

class CDbTextObject;

// A pattern link with its control point, between the pattern links and the contour
// links. The record owns its control point.
struct t_Lien_Avec_Controle
{
    // The link built from the pattern link that gives the line style.
    explicit t_Lien_Avec_Controle(Lien_Objet* style) : Lien(style) {}
    t_Lien_Avec_Controle(t_Lien_Avec_Controle const&) = delete;
    t_Lien_Avec_Controle& operator=(t_Lien_Avec_Controle const&) = delete;
    ~t_Lien_Avec_Controle();

    CDbLienObject Lien;
    bool Courbe = false;
    // A copy of the curve's control point for a curved link; null otherwise.
    t_Point_KIV* Controle = nullptr;
};

// The counts Obtient_Nb_Tailles gives, asked size by size, for code that converts a
// piece into many sizes of one nest: that function walks the nest from the base for
// each size, this takes the counts of every size from one walk
// (t_Nb_Par_Break_Grandeurs), so that s sizes cost s steps rather than s². A null nest
// converts without grading, as there. The nest is read, not copied: it outlives the
// object and keeps its sizes, breaks and base while in use.
class t_Tailles_Du_Nid
{
public:
    explicit t_Tailles_Du_Nid(t_Gradation const* nest) : Nest(nest), Counts(nest) {}

    void Obtient(short sizeIndex, short* k1, short* k2, short* k4, short* k5, short* sizeCount);

private:
    t_Gradation const* Nest;
    t_Nb_Par_Break_Grandeurs Counts;
};

void Get_Listes_Convrties_Piece_Grandeur(Groupe_Objet const& group, t_Gradation const* nest, short sizeIndex,
                                         bool withInfoText, short* err, CDbVecteursObjectTable** contour,
                                         CDbVecteursObjectTable** internal, CDbLiensObjectTable** links,
                                         t_NIntListe_Indicee<void*>** texts);
CDbVecteursObjectTable* Contour_Piece_Grandeur_Du_Gabarit(Gabarit_Objet* outline, t_Gradation const* nest,
                                                          short sizeIndex, short* err);
// The same contour, the counts of the size taken from sizes: for a loop over the sizes.
CDbVecteursObjectTable* Contour_Piece_Grandeur_Du_Gabarit(Gabarit_Objet* outline, t_Tailles_Du_Nid& sizes,
                                                          short sizeIndex, short* err);
CDbVecteursObjectTable* Vecteurs_Groupe_Piece_Grandeur_Du_Gabarit(Groupe_Objet* group, t_Gradation const* nest,
                                                                  short sizeIndex);
void Obtient_Nb_Tailles(t_Gradation const* nest, short sizeIndex, short* k1, short* k2, short* k4, short* k5,
                        short* sizeCount);
void Convert_Vecteur_KIV_A_Vecteur_Mk(t_Point_KIV* point, CDbMarkPointObject* out, short sizeCount, short sizeIndex,
                                      short k1, short k2, short k4, short k5);
void KIV_Copie_Infos_Vecteur_Mk(CDbMarkPointObject const& point, t_Point_KIV* out);
void Transforme_En_Irregulier(t_Gradation const* nest, t_Point_KIV* point);
// A new text the caller owns.
CDbTextObject* converKivText2MarkerText(t_Texte_KIV* text, short sizeIndex, short k1, short k2, short k4, short k5,
                                        short sizeCount);

// Links.
// A null nest converts without grading, as the piece import does.
CDbLiensObjectTable* Liens_Originaux_Selon_Pieces(Groupe_Objet const* group, Groupe_Objet const* styles,
                                                  t_Gradation const* nest, CDbVecteursObjectTable* internal,
                                                  short sizeIndex);
void Ajout_Lien_Controle_A_Liste_Liens(Groupe_Objet const* group, Lien_Objet* link, Lien_Objet* style,
                                       t_Liste_Possedante<t_Lien_Avec_Controle>* records);
void Vecteur_Lien_Mk_Selon_Lien_KIV(Groupe_Objet const* group, short end, Lien_Objet* link, bool* onContour,
                                    short* index);
void Convert_Liens_KIV_En_Liens_Mk(Groupe_Objet const* group, t_Liste_Possedante<t_Lien_Avec_Controle>* records,
                                   CDbVecteursObjectTable* internal, t_Gradation const* nest, short sizeIndex,
                                   CDbLiensObjectTable** links);
void Ajuste_Liens_Sur_Points_Internes(Groupe_Objet* group);
void Remplace_Point_Si_Interne(Groupe_Objet* group, Lien_Objet* link, t_Point_KIV* end);
void Convert_Liens_Mk_En_Liens_KIV(CDbLiensObjectTable* links, Groupe_Objet* group, short* err);
void Convertir_Un_Lien_Mk_En_Lien_KIV(Groupe_Objet* group, CDbLienObject const& link, Lien_Objet* out);
// Appends a converted link; FatalError "Unexpected error:cannot add a link to the list."
// when the list refuses it.
void Ajouter_Lien_Converti(CDbLiensObjectTable* links, CDbLienObject const& link);

} // namespace KivSystem
