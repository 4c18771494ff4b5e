#pragma once

// One closed outline of a pattern group: a circular contour of graded vectors
// chained through their own links, the internal points of the piece, the contour
// curves and the features that hang on the contour (seams, seam corners, contour
// darts, pleats, shirrings), each kind a singly linked list headed here. A group
// holds its outlines in a singly linked list through Gabarit_Suivant.
//
// The outline owns everything it heads, but frees only its internal points itself:
// contour vectors, curves and features go through Eliminer_Un_Gabarit, which takes
// them off first; the outline must be empty when it is deleted.

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/outlines/Lieu_Point_Type.h"
#include "Laybook/pattern/objects/Objet_KIV.h"

#include <QByteArray>
#include <QMap>
#include <QVector>

#include <cstdint>
#include <vector>

class Courbe_Objet;
enum e_Sens_Horaire_Gabarit : std::int32_t;
class Groupe_Objet;
class t_Coin_Couture;
class t_Couture;
class t_Gest_Frames;
class t_Gest_Pts_Internes;
class t_Gradation;
class t_Pince_Contour;
class t_Pli;
class t_Point2D;
class t_Point_Interne_User;
class t_Point_KIV;
class t_Shirring;

class Gabarit_Objet : public t_Objet_KIV
{
public:
    // A fresh identifier, an empty rectangle, no contour, no feature, a new empty
    // holder of internal points.
    Gabarit_Objet();
    // Copies an outline of the source group for the target group: contour, curves,
    // internal points and every feature, identifiers by the mode. The flag has no
    // effect. The copy is in no group.
    Gabarit_Objet(Gabarit_Objet* source, Groupe_Objet const* groupe_source, Groupe_Objet* groupe_cible,
                  bool drapeau, CDbCopie mode);
    Gabarit_Objet(Gabarit_Objet const&) = delete;
    Gabarit_Objet& operator=(Gabarit_Objet const&) = delete;
    // Deletes the holder and with it the internal points. Detruire_Gabarit refuses an
    // outline that still holds contour vectors, curves or features, or still links to
    // a next outline, before it gets here.
    ~Gabarit_Objet() override;

    // Contour vectors except curve points, internal points, then each curve, seam,
    // corner, contour dart, pleat and shirring with its own sub-objects.
    void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const override;

    // The state after construction; used by the constructors only.
    void Initialiser_Gabarit();

    bool Contient_Courbe(Courbe_Objet const* courbe);
    bool GetAffichageLigneCOUGrad() const { return Affichage_Ligne_COU_Grad; }
    void SetAffichageLigneCOUGrad(bool affichage) { Affichage_Ligne_COU_Grad = affichage; }
    void InverseAffichageLigneCOUGrad() { Affichage_Ligne_COU_Grad = !Affichage_Ligne_COU_Grad; }
    // Moves the other outline's contour darts, pleats and shirrings to the end of
    // this one's lists.
    void Prends_Pinces_Plis_Shirrings_De(Gabarit_Objet* autre);
    // A copy of the curve between two vectors of this contour, its inner points
    // inserted between them.
    Courbe_Objet* Construis_Et_Insere_Courbe(Courbe_Objet const& courbe, t_Point_KIV* debut, t_Point_KIV* fin,
                                             CDbCopie mode);

    // The record. Writing leaves the contour cursor on the first vector.
    void write(QDataStream& stream, int version, Groupe_Objet const* groupe);
    // Fills a fresh outline already appended to the group. `complet` false passes
    // over contour darts of version 250 and later instead of reading them.
    void read(QDataStream& stream, int version, Groupe_Objet* groupe, t_Gradation const* nid,
              t_Gest_Frames* frames, bool complet);
    // One curve entry; the new curve is not on the list yet.
    Courbe_Objet* readContourCurve(QDataStream& stream, int version);

    // Contour vectors, slit and T notch shapes and curve control vectors, margin 1.3.
    void Set_Min_Max_Gabarit();
    void Calculer_Orientation_Du_Cran(t_Point_KIV* vecteur);
    // The same with the outline's winding already read, for a pass over its notches.
    void Calculer_Orientation_Du_Cran(t_Point_KIV* vecteur, e_Sens_Horaire_Gabarit sens);

    // Internal points, in the order they were added; index 1 is the first.
    void Ajoute_Point_Interne(t_Point_KIV* point);
    void Retire_Point_Interne(t_Point_KIV* point);
    int Get_Nb_Points_Internes() const;
    // All of them in that order, index 1 first.
    std::vector<t_Point_KIV*> Points_Internes_En_Ordre() const;
    // 0 when the point is not one.
    short Avoir_Index_Vecteur_Interne(t_Point_KIV const* point) const;
    bool Est_Vecteur_Interne(t_Point_KIV const* point) const;
    // t_Exception_IO_Semantique (code 0) when reading, FatalError "Reading error."
    // otherwise, for an index out of range.
    t_Point_KIV* Avoir_Vecteur_Interne_Selon_Index(short index, bool lecture) const;
    t_Point_KIV* Get_Point_Interne_Selon_Coords(t_Point2D const& position);
    // The internal point at a contour vector's position, made when missing.
    t_Point_KIV* Get_Vecteur_Interne(t_Point_KIV const& vecteur);
    t_Point_KIV* Trouve_Vecteur_Interne_Correspondant(t_Point_KIV const* vecteur) const;
    bool Objet_Refere_A_Point_Interne(t_Point_Interne_User const& utilisateur) const;
    void Purger_Points_Internes_Non_Referes();
    void Purger_Points_Internes_Superposes_Au_Contour();
    void Point_Interne_Devient_Contour(t_Point_KIV* point, bool apres, t_Point_KIV* reference);
    void Point_Interne_Devient_Groupe(t_Point_KIV* point, Groupe_Objet* groupe);

    Rect_Reel Rect_Min_Max;
    // Contour cursor of the first/next walk, which moves it on a const outline
    // too; not owning.
    mutable t_Point_KIV* Vecteur_Courant = nullptr;
    t_Pince_Contour* Premiere_Pince = nullptr;
    Courbe_Objet* Premiere_Courbe = nullptr;
    t_Pli* Premier_Pli = nullptr;
    t_Coin_Couture* Premier_Coin = nullptr;
    t_Couture* Premiere_Couture = nullptr;
    // Cache of the contour direction: 0 not computed, 1 clockwise, 2 anticlockwise.
    short Sens_Contour = 0;
    t_Shirring* Premier_Shirring = nullptr;
    t_Point_KIV* Premier_Vecteur = nullptr;
    // Next outline of the group; not owning.
    Gabarit_Objet* Gabarit_Suivant = nullptr;
    // Not stored in the record.
    bool Affichage_Ligne_COU_Grad = false;
    // Record sections kept from reading, written back unchanged.
    QMap<unsigned int, QByteArray> Sections;
    // Owned; never null while the outline lives.
    t_Gest_Pts_Internes* Points_Internes = nullptr;
};

Gabarit_Objet* Nouveau_Gabarit();
// Deletes the outline and clears the pointer. AssertionError for a null outline;
// FatalError "Unexpected error.", deleting nothing, for an outline that still holds
// contour vectors, curves or features or still links to a next outline.
void Detruire_Gabarit(Gabarit_Objet** gabarit);
// Takes off and destroys darts, pleats, shirrings, corners, seams, curves and
// contour vectors, then the outline. The group may be null; an outline the group
// still lists is refused (AssertionError).
void Eliminer_Un_Gabarit(Groupe_Objet* groupe, Gabarit_Objet** gabarit);

// The outline list of a group; AssertionError for a null group.
Gabarit_Objet* Gabarits_Du_Groupe(Groupe_Objet const* groupe);
Gabarit_Objet* Premier_Gabarit_Du_Groupe(Groupe_Objet const* groupe);
Gabarit_Objet* Gabarit_Suivant_Du_Groupe(Groupe_Objet const* groupe);
Gabarit_Objet* Dernier_Gabarit_Du_Groupe(Groupe_Objet* groupe);
// Of the older layer: a null group gives code 2030 and true.
bool Fin_Gabarit_Du_Groupe(Groupe_Objet const* groupe, short* code);
short G_Nb_De_Gabarits_Du_Groupe(Groupe_Objet const* groupe);
// n of 1 or less gives the first outline.
Gabarit_Objet* G_Avoir_Gabarit(Groupe_Objet const* groupe, short n);
short G_Avoir_Index_Gabarit(Groupe_Objet* groupe, Gabarit_Objet* gabarit);
// AssertionError for an outline already listed or still linked to a next one.
void Ajouter_Un_Gabarit_Au_Groupe(Groupe_Objet* groupe, Gabarit_Objet* gabarit);
// FatalError "Unexpected error." for an outline that is not in the group.
void Retirer_Un_Gabarit_Du_Groupe(Groupe_Objet* groupe, Gabarit_Objet* gabarit);

// The ten vectors of a source curve found again in a copy of its outline, slot 0 for
// vector 1: by place and index for a copy with fresh identifiers (mode 0), else by
// identifier, then filled along the copy's contour with or against it. When vector
// 1 or the direction cannot be matched, vector by vector; a slot stays null for a
// vector with no equivalent.
void Obtiens_Vecteurs_Courbe_Equivalents(Courbe_Objet const* courbe, Gabarit_Objet const* source,
                                         Gabarit_Objet const* copie, CDbCopie mode, QVector<t_Point_KIV*>* liste);
void Obtiens_Vecteurs_Equivalents_Ancienne_Methode(Courbe_Objet const* courbe, Gabarit_Objet const* source,
                                                   Gabarit_Objet const* copie, CDbCopie mode,
                                                   QVector<t_Point_KIV*>* liste);

// Place 2: the contour vector at the index; place 3: the internal point.
t_Point_KIV* G_Avoir_Vecteur_Selon_Index(Gabarit_Objet const* gabarit, e_Lieu_Point lieu, short index,
                                         bool lecture);
