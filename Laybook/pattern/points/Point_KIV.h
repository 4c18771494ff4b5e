#pragma once

// The graded point of a pattern piece, called a vector throughout the library: every
// contour point, free point, curve point, link end, notch and punch hole is one. It
// holds its base position and characteristics, a grading giving its position in every
// size of the nest, a selection flag, the links through which one point list chains
// it, and the sections of its record that this library does not interpret.
//
// Storage comes from the point pool, never from the general heap. Nothing derives
// from the class: the pool hands out slots of exactly its size.

#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/points/Point_Caract.h"

#include <QByteArray>
#include <QMap>

#include <cstddef>

class Irregul_Gradation_Data;
class QDataStream;
class Rect_Reel;
template <class T>
class t_Liste_Possedante;

class t_Point_KIV final : public t_Point_Caract
{
public:
    // The size asked for is ignored: every slot of the pool holds one point.
    static void* operator new(std::size_t taille);
    // Gives the slot back to the pool; nothing for null.
    static void operator delete(void* slot);

    // A fresh identifier and every default.
    t_Point_KIV() = default;
    // Only CDbID::ID_Inconnu is accepted: a work point that takes no number.
    explicit t_Point_KIV(CDbID const& id) : t_Point_Caract(id) {}
    // Identifier by the mode; null links and no extension sections on the copy; the
    // punch record and the irregular grading are duplicated.
    t_Point_KIV(t_Point_KIV const* source, CDbCopie mode);
    t_Point_KIV(t_Point_KIV const&) = delete;
    t_Point_KIV& operator=(t_Point_KIV const&) = delete;
    // Frees the irregular grading and the punch record.
    ~t_Point_KIV() override;

    // The defaults of the fields the constructors set; the irregular pointer is
    // cleared without freeing (fresh storage only).
    void Initialise_Point_KIV();

    // The base position; the grading is untouched.
    t_Point_KIV& operator=(t_Point2D const& position);
    t_Point_KIV& operator+=(t_Point2D const& deplacement);

    void Selectionner(bool selection);
    // Leaves a point of an OFF vector type as it is.
    void Set_Selection(bool selection);
    // Drops the irregular grading; the five evolutions apply again.
    void Purge_Grad_Irreg();

    // The medium lock of the nest: the point keeps its base position in the base size.
    bool Est_Verrouillage_Medium_Valide(t_Gradation const* nid) const;
    void Forcer_Verrouillage_Medium(t_Gradation const* nid);

    // The record for the file version given.
    void write(QDataStream& stream, int version) const;
    void read(QDataStream& stream, int version);
    static void skip(QDataStream& stream, int version);
    // Bodies of the "User Notch Info" and "Gradation Automatique" sections.
    void writeInsideNoth(QDataStream& stream) const;
    void readInsideNotch(QDataStream& stream);
    void readAutomaticGrading(QDataStream& stream);

    // The precision with which positions and gradings of points are compared.
    static constexpr double k_Precision = 0.03;
    // The margin of a point's rectangle, and the punch width above which it grows.
    static constexpr double Agrandissement = 1.3;

    bool Selection = false;
    t_Point_KIV* Vecteur_Suivant = nullptr;
    t_Point_KIV* Vecteur_Precedent = nullptr;
    t_Grad_Reguliere Gradation;
    // A pair graded like a position; persisted, no other use here.
    float Paire_Secondaire_X = 0.0f;
    float Paire_Secondaire_Y = 0.0f;
    // Ratio of chord length along a fitted curve.
    float Parametre_Courbe = 0.0f;
    float Reel_Reserve = 0.0f;
    // Reference into a library table, -1 for none, and the transform that goes with it.
    short Index_Librairie = -1;
    float Lib_m11 = 1.0f;
    float Lib_m12 = 0.0f;
    float Lib_m21 = 0.0f;
    float Lib_m22 = 1.0f;
    // Owned; when present one offset per size replaces the five evolutions.
    Irregul_Gradation_Data* Gradation_Irreguliere = nullptr;
    // Record sections kept from reading by tag, written back unchanged.
    QMap<unsigned int, QByteArray> Sections;
};

// Work points for callers outside the library.
// Null until Initialiser_Globales_Vecteurs makes them; never freed.
extern t_Point_KIV* g_V1;
extern t_Point_KIV* g_V2;
extern t_Point_KIV* Vecteur_Accumulation_1;

t_Point_KIV* Nouveau_Vecteur_Objet();
t_Point_KIV* Nouveau_Vecteur_Temporaire();
// A copy with a fresh identifier. AssertionError for a null source.
t_Point_KIV* Copie_Le_Vecteur(t_Point_KIV const* source);
// Destroys *p and clears it. AssertionError for a null p or *p.
void Detruire_Vecteur_Objet(t_Point_KIV** p);
void Initialiser_Globales_Vecteurs();

// Copies the data of a point into another, keeping the target's identifier, links,
// vector type and sections. FatalError "Copy vector fail." for a null point.
void Copie_Vecteur(t_Point_KIV const* source, t_Point_KIV* cible);
void Set_Selection_Vecteur(t_Point_KIV* point, bool selection);
bool Get_Selection_Vecteur(t_Point_KIV const* point);
// A temporary point (type 5) becomes type 1.
void Change_Type_Vecteur_Temporaire_Pour_Point(t_Point_KIV* point);
bool V_Existe_Meme_Position(t_Point_KIV const& point, t_Liste_Possedante<t_Point_KIV> const& liste);

// The position in a size of the nest (1 to N; 0 the base position without the medium
// evolution), also stored through x and y. FatalError "Get coordinate fail." for a
// null point or nest, a size outside 0 to N, or one past the point's own irregular
// offsets.
t_Point2D V_Avoir_Pos_X_Y_Selon_Grandeur(t_Point_KIV* point, t_Gradation const* nid, short grandeur,
                                         double* x, double* y);
// The same formula with other edges: AssertionError for a null point or nest; an
// undefined nest gives the base position plus the medium evolution for size 0 and
// the bare base position for any other size; a defined nest refuses size 0 of an
// irregular point ("Invalid index.").
t_Point2D Get_Vecteur_x_y_Index(t_Point_KIV const* point, t_Gradation const* nid, short grandeur);

// The positions of points in the sizes of one nest, each the very value
// Get_Vecteur_x_y_Index gives, errors included. That function walks the nest from the
// base for every position of a regular grading; this counts the breaks of every size
// in one walk, at the first such position asked for, so that p points in s sizes take
// p·s steps rather than p·s². The nest is read, not copied: it outlives the object and
// keeps its sizes, breaks and base while in use.
class t_Positions_Par_Grandeur
{
public:
    explicit t_Positions_Par_Grandeur(t_Gradation const& nid);
    ~t_Positions_Par_Grandeur();
    t_Positions_Par_Grandeur(t_Positions_Par_Grandeur const&) = delete;
    t_Positions_Par_Grandeur& operator=(t_Positions_Par_Grandeur const&) = delete;

    t_Point2D Position(t_Point_KIV const& point, short grandeur);
    // The last size the point has a position in: the nest's, or the last of its own
    // offsets when it is graded irregularly over fewer sizes (in another nest); the
    // sizes past it are refused where they are asked for.
    short Derniere_Grandeur(t_Point_KIV const& point) const;

private:
    t_Gradation const& Nid;
    t_Nb_Par_Break_Grandeurs Comptes;
};

// Margin 1.3 around the base position, or a user punch's widest object + 0.3 when
// that is clearly wider.
Rect_Reel Get_Vecteur_Rect_Englobant(t_Point_KIV* point);
Rect_Reel Get_Vecteurs_Rect_Englobant(t_Point_KIV* a, t_Point_KIV* b);
// Around the largest size and size 1, margin 1.3.
Rect_Reel Get_Vecteur_Rect_Englobant_En_Gradation(t_Gradation const* nid, t_Point_KIV const* point);
// Around every size the point has an offset for, margin 1.3.
Rect_Reel Get_Rect_Englobant_Vecteur_En_Gradation(t_Point_KIV* point, t_Gradation const* nid);
