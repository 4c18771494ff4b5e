#include "Laybook/pattern/points/Point_KIV.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/points/AllocVecteurs.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"

#include <QCoreApplication>

#include <memory>

t_Point_KIV* g_V1 = nullptr;
t_Point_KIV* g_V2 = nullptr;
t_Point_KIV* Vecteur_Accumulation_1 = nullptr;

namespace {

// What a punch of characteristic 6 adds to its widest object as the margin of its
// rectangle, once that object is clearly wider than the usual margin.
constexpr double k_Marge_Au_Dela_Du_Punch = 0.3;
constexpr short k_Caract_Punch_Utilisateur = 6;

[[noreturn]] void echecCoordonnee()
{
    KIV_THROW(KivSystem::FatalError(QCoreApplication::translate("QCoreApplication", "Get coordinate fail.")));
}

// The offset of a 1-based size, refused when the point's irregular grading holds
// fewer sizes (a point graded in another nest): nothing is read past its offsets.
t_Point2D decalageDeTaille(Irregul_Gradation_Data const& irreguliere, short grandeur)
{
    const t_1_Based index(grandeur);
    if (index > irreguliere.Get_Nb_Grandeurs())
        echecCoordonnee();
    return irreguliere.Get_Gradation(t_0_Based(short(index - 1)));
}

t_Point2D positionReguliere(t_Point_KIV const& point, t_Gradation const* nid, short grandeur)
{
    t_Point2D position;
    Get_Offset_Grade(point, Avoir_Nb_Par_Break_Fonction_Index(nid, grandeur), &position);
    return position;
}

// Only a rectangle that holds a point grows.
void elargir(Rect_Reel& rect, double marge)
{
    if (rect.Vide)
        return;
    rect.Gauche -= marge;
    rect.Haut += marge;
    rect.Droite += marge;
    rect.Bas -= marge;
}

} // namespace

void* t_Point_KIV::operator new(std::size_t)
{
    t_Point_KIV* const slot = t_AllocVecteurs::Alloue_Vecteur_Objet();
    KIV_ASSERT(slot);
    return slot;
}

void t_Point_KIV::operator delete(void* slot)
{
    if (slot)
        t_AllocVecteurs::Libere_Vecteur_Objet(static_cast<t_Point_KIV*>(slot));
}

t_Point_KIV::t_Point_KIV(t_Point_KIV const* source, CDbCopie mode)
    : t_Point_Caract(source, mode)
{
    Selection = source->Selection;
    Gradation = source->Gradation;
    Paire_Secondaire_X = source->Paire_Secondaire_X;
    Paire_Secondaire_Y = source->Paire_Secondaire_Y;
    Parametre_Courbe = source->Parametre_Courbe;
    Reel_Reserve = source->Reel_Reserve;
    Index_Librairie = source->Index_Librairie;
    Lib_m11 = source->Lib_m11;
    Lib_m12 = source->Lib_m12;
    Lib_m21 = source->Lib_m21;
    Lib_m22 = source->Lib_m22;
    if (source->Gradation_Irreguliere) {
        try {
            Gradation_Irreguliere = Duplique_Gradation_Irregul(*source->Gradation_Irreguliere);
        } catch (...) {
            // The base part does not release the punch record, and this destructor
            // will not run.
            LIB_Detruire_Punch_Carac(&Punch);
            throw;
        }
    }
}

t_Point_KIV::~t_Point_KIV()
{
    delete Gradation_Irreguliere;
    delete Punch;
}

void t_Point_KIV::Initialise_Point_KIV()
{
    Initialise_Point_Caract();
    Selection = false;
    Vecteur_Suivant = nullptr;
    Vecteur_Precedent = nullptr;
    Paire_Secondaire_X = 0.0f;
    Paire_Secondaire_Y = 0.0f;
    Parametre_Courbe = 0.0f;
    Reel_Reserve = 0.0f;
    Index_Librairie = -1;
    Lib_m11 = 1.0f;
    Lib_m12 = 0.0f;
    Lib_m21 = 0.0f;
    Lib_m22 = 1.0f;
    Gradation_Irreguliere = nullptr;
}

t_Point_KIV& t_Point_KIV::operator=(t_Point2D const& position)
{
    x = position.x;
    y = position.y;
    return *this;
}

t_Point_KIV& t_Point_KIV::operator+=(t_Point2D const& deplacement)
{
    t_Point2D::operator+=(deplacement);
    return *this;
}

void t_Point_KIV::Selectionner(bool selection)
{
    Selection = selection;
}

void t_Point_KIV::Set_Selection(bool selection)
{
    if (!Est_Type_OFF())
        Selection = selection;
}

void t_Point_KIV::Purge_Grad_Irreg()
{
    Detruire_Gradation_Irregul(&Gradation_Irreguliere);
}

t_Point_KIV* Nouveau_Vecteur_Objet()
{
    return new t_Point_KIV();
}

t_Point_KIV* Nouveau_Vecteur_Temporaire()
{
    return new t_Point_KIV(CDbID::ID_Inconnu);
}

t_Point_KIV* Copie_Le_Vecteur(t_Point_KIV const* source)
{
    KIV_ASSERT(source);
    return new t_Point_KIV(source, 0);
}

void Detruire_Vecteur_Objet(t_Point_KIV** p)
{
    KIV_ASSERT(p && *p);
    delete *p;
    *p = nullptr;
}

void Initialiser_Globales_Vecteurs()
{
    // Made once: a second call keeps the points callers may already hold.
    for (t_Point_KIV** globale : {&g_V1, &g_V2, &Vecteur_Accumulation_1}) {
        if (!*globale)
            *globale = Nouveau_Vecteur_Objet();
    }
}

void Copie_Vecteur(t_Point_KIV const* source, t_Point_KIV* cible)
{
    if (!source || !cible)
        KIV_THROW(KivSystem::FatalError(QCoreApplication::translate("QCoreApplication", "Copy vector fail.")));
    if (source == cible)
        return;
    // A punch record under a code that is no punch cannot be given to the target;
    // refused before the target changes at all.
    if (source->Punch && !Caract_Est_Punch(source->Caracteristique))
        KIV_THROW(KivSystem::FatalError(QCoreApplication::translate("QCoreApplication", "Unexpected error.")));

    std::unique_ptr<t_Punch_Carac> punch;
    if (source->Punch) {
        punch.reset(LIB_Nouveau_Punch_Carac());
        Copie_Carac_Punch(source->Punch, punch.get());
    }
    Irregul_Gradation_Data const* const irreguliere = source->Gradation_Irreguliere;
    std::unique_ptr<Irregul_Gradation_Data> nouvelle_irreguliere;
    if (irreguliere && (!cible->Gradation_Irreguliere ||
                        cible->Gradation_Irreguliere->Get_Nb_Grandeurs() != irreguliere->Get_Nb_Grandeurs()))
        nouvelle_irreguliere.reset(Nouvelle_Gradation_Irregul(irreguliere->Get_Nb_Grandeurs()));

    static_cast<t_Point2D&>(*cible) = *source;
    cible->Selection = source->Selection;
    cible->Caracteristique = source->Caracteristique;
    cible->Flag = source->Flag;
    cible->Etat_Match = source->Etat_Match;
    cible->Paire_Secondaire_X = source->Paire_Secondaire_X;
    cible->Paire_Secondaire_Y = source->Paire_Secondaire_Y;
    cible->Direction_Notch_X = source->Direction_Notch_X;
    cible->Direction_Notch_Y = source->Direction_Notch_Y;
    cible->Valeur_Notch = source->Valeur_Notch;
    cible->Monte_Descend = source->Monte_Descend;
    cible->Bout_Symetrique = source->Bout_Symetrique;
    cible->Internal_Start_Point = source->Internal_Start_Point;
    cible->Parametre_Courbe = source->Parametre_Courbe;
    cible->Reel_Reserve = source->Reel_Reserve;
    cible->Index_Librairie = source->Index_Librairie;
    cible->Lib_m11 = source->Lib_m11;
    cible->Lib_m12 = source->Lib_m12;
    cible->Lib_m21 = source->Lib_m21;
    cible->Lib_m22 = source->Lib_m22;
    cible->Inside_Notch = source->Inside_Notch;
    cible->Gradation = source->Gradation;

    delete cible->Punch;
    cible->Punch = punch.release();

    if (!irreguliere) {
        Detruire_Gradation_Irregul(&cible->Gradation_Irreguliere);
        return;
    }
    if (nouvelle_irreguliere) {
        delete cible->Gradation_Irreguliere;
        cible->Gradation_Irreguliere = nouvelle_irreguliere.release();
    }
    Copie_Gradation_Irregul(*irreguliere, cible->Gradation_Irreguliere);
}

void Set_Selection_Vecteur(t_Point_KIV* point, bool selection)
{
    KIV_ASSERT(point);
    // Deselecting always works; an OFF point is never selected.
    if (selection && point->Est_Type_OFF())
        return;
    point->Selection = selection;
}

bool Get_Selection_Vecteur(t_Point_KIV const* point)
{
    KIV_ASSERT(point);
    return point->Selection;
}

void Change_Type_Vecteur_Temporaire_Pour_Point(t_Point_KIV* point)
{
    KIV_ASSERT(point);
    if (point->Type_Vecteur == 5)
        point->Type_Vecteur = 1;
}

bool V_Existe_Meme_Position(t_Point_KIV const& point, t_Liste_Possedante<t_Point_KIV> const& liste)
{
    for (t_Elem<t_Point_KIV*>* cellule = liste.Get_Premier_Elem(); cellule; cellule = liste.Get_Suivant(cellule)) {
        if (cellule->Valeur && Egal_Vecteur(point, *cellule->Valeur))
            return true;
    }
    return false;
}

t_Point2D V_Avoir_Pos_X_Y_Selon_Grandeur(t_Point_KIV* point, t_Gradation const* nid, short grandeur, double* x,
                                         double* y)
{
    if (!point || !nid)
        echecCoordonnee();
    KIV_ASSERT(x && y);
    if (grandeur < 0 || grandeur > nid->Nid_Nb_Grandeurs())
        echecCoordonnee();

    t_Point2D position;
    if (grandeur == 0)
        position = *point;
    else if (point->Gradation_Irreguliere)
        position = *point + decalageDeTaille(*point->Gradation_Irreguliere, grandeur);
    else
        position = positionReguliere(*point, nid, grandeur);
    *x = position.x;
    *y = position.y;
    return position;
}

t_Point2D Get_Vecteur_x_y_Index(t_Point_KIV const* point, t_Gradation const* nid, short grandeur)
{
    KIV_ASSERT(nid && point);
    if (!nid->Nid_De_Gradation_Defini())
        return grandeur == 0 ? Get_Vecteur_Grade_Medium_Regulier(*point) : t_Point2D(*point);
    if (grandeur < 0 || grandeur > nid->Nid_Nb_Grandeurs())
        echecCoordonnee();
    if (point->Gradation_Irreguliere)
        return *point + decalageDeTaille(*point->Gradation_Irreguliere, grandeur);
    return positionReguliere(*point, nid, grandeur);
}

Rect_Reel Get_Vecteur_Rect_Englobant(t_Point_KIV* point)
{
    if (!point)
        echecCoordonnee();
    double marge = t_Point_KIV::Agrandissement;
    if (point->Caracteristique == k_Caract_Punch_Utilisateur && point->Punch) {
        const double largeur = LIB_Plus_Grande_Largeur_Objets_Punch(point->Punch, 1);
        if (Plus_Grand_KIV(largeur, t_Point_KIV::Agrandissement))
            marge = largeur + k_Marge_Au_Dela_Du_Punch;
    }
    Rect_Reel rect(*static_cast<t_Point2D const*>(point));
    elargir(rect, marge);
    return rect;
}

Rect_Reel Get_Vecteurs_Rect_Englobant(t_Point_KIV* a, t_Point_KIV* b)
{
    KIV_ASSERT(a || b);
    Rect_Reel rect;
    rect.Englobe(Get_Vecteur_Rect_Englobant(a));
    rect.Englobe(Get_Vecteur_Rect_Englobant(b));
    return rect;
}

Rect_Reel Get_Vecteur_Rect_Englobant_En_Gradation(t_Gradation const* nid, t_Point_KIV const* point)
{
    KIV_ASSERT(nid && point);
    const short n = nid->Nid_Nb_Grandeurs();
    Rect_Reel rect;
    rect.Englobe(Get_Vecteur_x_y_Index(point, nid, n));
    rect.Englobe(Get_Vecteur_x_y_Index(point, nid, n > 0 ? short(1) : short(0)));
    elargir(rect, t_Point_KIV::Agrandissement);
    return rect;
}

Rect_Reel Get_Rect_Englobant_Vecteur_En_Gradation(t_Point_KIV* point, t_Gradation const* nid)
{
    KIV_ASSERT(point && nid);
    const short n = nid->Nid_Nb_Grandeurs();
    int premiere = 0;
    int derniere = 0;
    if (n >= 1) {
        premiere = 1;
        derniere = n;
        if (point->Gradation_Irreguliere && point->Gradation_Irreguliere->Get_Nb_Grandeurs() < derniere)
            derniere = point->Gradation_Irreguliere->Get_Nb_Grandeurs();
    }
    Rect_Reel rect;
    for (int grandeur = premiere; grandeur <= derniere; ++grandeur)
        rect.Englobe(Rect_Reel(Get_Vecteur_x_y_Index(point, nid, short(grandeur))));
    elargir(rect, t_Point_KIV::Agrandissement);
    return rect;
}
