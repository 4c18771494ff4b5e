/*
 * Builds, configures and frees the pattern group and its piece information, and answers simple
 * questions about outlines, clones and display. The constructor makes the views, then
 * Initialiser_Groupe fills in the other members; the destructor purges the chains before
 * Liberer_Possessions frees what the group holds directly. Plan, grading mode and seam-line
 * display are pushed along the Template chain, so a group and its template change together. Two
 * rules tie the methods together: a piece keeps its piece-information text first in Textes, and a
 * setter that replaces an owned pointer destroys the previous object.
 */
#include "Laybook/pattern/groups/Groupe_Objet.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/geo/FctTransfert.h"
#include "Laybook/pattern/groups/Gestion_Vues.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "Laybook/support/Librairie.h"

#include <QChar>
#include <QCoreApplication>

#include <cstdint>

namespace {

// Value of the lock that every stored value above it becomes, and of an unlocked group.
constexpr std::uint32_t k_Lock_Maximal = 3;

// The seams state of a group without outline: as if it had external seams.
constexpr std::int32_t k_Etat_Coutures_Sans_Gabarit = 1;

// Walks the whole outline chain on each call, since no count is stored that could fall out of step
// with it.
int nombreDeGabarits(Groupe_Objet const& groupe)
{
    int nombre = 0;
    for (Gabarit_Objet const* g = groupe.Premier_Gabarit; g != nullptr; g = g->Gabarit_Suivant)
        ++nombre;
    return nombre;
}

} // namespace

// ---------------------------------------------------------------------------------
// Piece information

CDbPieceInfo::CDbPieceInfo() : Vecteur_Centre_Droit_Fil(Nouveau_Vecteur_Objet())
{
    Vecteur_Centre_Droit_Fil->Type_Vecteur = 1;
}

CDbPieceInfo::~CDbPieceInfo()
{
    // The centre exists from construction on; a destructor reports nothing.
    if (Vecteur_Centre_Droit_Fil != nullptr)
        Detruire_Vecteur_Objet(&Vecteur_Centre_Droit_Fil);
}

QString& CDbPieceInfo::Avoir_String_Info(e_Piece_Info_String type)
{
    // Tested before indexing, as Strings has seven entries. The result is a reference, so through
    // Set_Piece_Info_String a kind of 9 overwrites the string of kind 0.
    if (type < e_Info_Libre_0 || type > e_Info_Tissu)
        return Strings[e_Info_Libre_0];
    return Strings[type];
}

QString CDbPieceInfo::Get_Piece_Info_String(e_Piece_Info_String type)
{
    return Avoir_String_Info(type);
}

void CDbPieceInfo::Set_Piece_Info_String(e_Piece_Info_String type, QString const& texte)
{
    if (type != e_Info_Tissu) {
        Avoir_String_Info(type) = texte;
        return;
    }
    // Fabric names come from files and import filters; control characters in them
    // would reach labels and exports.
    QString propre;
    // Filtering can only shorten the text, so one reservation of the source length is enough.
    propre.reserve(texte.size());
    for (QChar const c : texte) {
        // A tab is dropped without a replacement while a space is kept: "Lin", tab, "bleu" becomes
        // "Linbleu".
        if (c.isPrint())
            propre.append(c);
    }
    Strings[e_Info_Tissu] = propre;
}

// Stops at the first difference. Both rotation flags are already known to be equal when the step
// is looked at, so the result does not depend on which operand is on the left.
bool CDbPieceInfo::operator==(CDbPieceInfo const& autre) const
{
    for (int i = 0; i < 7; ++i) {
        if (Strings[i] != autre.Strings[i])
            return false;
    }
    if (Quantite != autre.Quantite || Unique != autre.Unique || Rotation_Permise != autre.Rotation_Permise)
        return false;
    // The step means nothing while the left operand forbids rotation.
    if (Rotation_Permise && Pas_Rotation != autre.Pas_Rotation)
        return false;
    if (Symetrie_X_Permise != autre.Symetrie_X_Permise || Symetrie_Y_Permise != autre.Symetrie_Y_Permise
        || Rotation_Fine_Permise != autre.Rotation_Fine_Permise || Suivi_Du_Double != autre.Suivi_Du_Double
        || Double_Sym_X != autre.Double_Sym_X || Fleche_Debut_Droit_Fil != autre.Fleche_Debut_Droit_Fil)
        return false;
    if (Fleche_Fin_Droit_Fil != autre.Fleche_Fin_Droit_Fil)
        return false;
    // Exact, so a NaN value is never equal.
    if (!(Rapport_Longueur_Droit_Fil == autre.Rapport_Longueur_Droit_Fil))
        return false;
    // The casts choose the comparison of the t_Point2D base: the centres are compared as points,
    // not by address, since each piece information owns its own.
    return static_cast<t_Point2D const&>(*Vecteur_Centre_Droit_Fil)
        == static_cast<t_Point2D const&>(*autre.Vecteur_Centre_Droit_Fil);
}

CDbPieceInfo* Nouvelle_Sous_Structure_Piece()
{
    return new CDbPieceInfo();
}

// Takes the address of the caller's pointer so that it can be nulled; a second call with the same
// variable then does nothing.
void Detruire_Sous_Structure_Piece(CDbPieceInfo** info)
{
    if (info == nullptr || *info == nullptr)
        return;
    delete *info;
    *info = nullptr;
}

// ---------------------------------------------------------------------------------
// Group

Groupe_Objet::Groupe_Objet(bool piece)
{
    // The owned pointers start null through their member initialisers, so wherever the failure
    // occurs Liberer_Possessions frees only what was already made.
    try {
        Vues = new t_Gestion_Vues();
        Initialiser_Groupe(piece);
    } catch (...) {
        // The destructor does not run for a half-built group.
        Liberer_Possessions();
        throw;
    }
}

Groupe_Objet::~Groupe_Objet()
{
    // The chains first: their objects still name the points and outlines the purge
    // frees after them. A purge that fails is logged and the rest is freed all the same.
    Purger_Sans_Lever();
    Liberer_Possessions();
}

// Shared by the destructor and the failed constructor, so it must cope with a partly filled group:
// deleting null does nothing, and each pointer is nulled afterwards. The outlines, points, links
// and darts are not freed here; the purge has to come first.
void Groupe_Objet::Liberer_Possessions() noexcept
{
    delete Template;
    Template = nullptr;
    // qDeleteAll destroys the texts but leaves their pointers in the list, hence the clear that
    // follows.
    qDeleteAll(Textes);
    Textes.clear();
    delete Piece_Info;
    Piece_Info = nullptr;
    // Only forgotten, not deleted: the plan does not belong to the group.
    Plan = nullptr;
    delete Vues;
    Vues = nullptr;
    delete Fct_Transfert;
    Fct_Transfert = nullptr;
    delete Miroir;
    Miroir = nullptr;
    delete Arbres_Traits;
    Arbres_Traits = nullptr;
}

Groupe_Objet* Nouveau_Groupe(bool piece)
{
    return new Groupe_Objet(piece);
}

void Groupe_Objet::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const
{
    KIV_ASSERT(liste != nullptr);
    Ajouter_Sous_Objets_Avec_Ou_Sans_Template(liste, e_Avec_Template);
}

// Leaves Vues alone, which is why the constructor creates it beforehand. Pointers are overwritten
// without being freed, so a second run on a filled group would leak its contents.
void Groupe_Objet::Initialiser_Groupe(bool piece)
{
    Selectionne = false;
    Couleur = RGBColor{0, 0, 0};
    Lock = e_Lock_3;
    Rect_Englobant = Rect_Reel();
    Bornes_Calculees = true;
    Gabarit_Courant = nullptr;
    Premier_Gabarit = nullptr;
    Vecteur_Courant = nullptr;
    Premier_Vecteur = nullptr;
    Lien_Courant = nullptr;
    Premier_Lien = nullptr;
    Premiere_Pince_Interne = nullptr;
    Groupe_Suivant = nullptr;
    Template = nullptr;
    Est_Template_De_Groupe = false;
    Etat_Affichage = e_Etat_Affiche;
    Mode_Gradation = e_Mode_Gradation_0;
    Est_Piece = piece;
    Piece_Info = Nouvelle_Sous_Structure_Piece();
    if (piece)
        Textes.append(new t_Texte_KIV());
    Plan = nullptr;
    Maitre = CDbID::ID_Inconnu;
    Clones.Vider();
    Fct_Transfert = new t_FctTransfert();
    Echelle_X = 1.0;
    Echelle_Y = 1.0;
    Miroir = nullptr;
    Arbres_Traits = new t_NIntListe<t_Trait_Arbre*>();
}

bool Groupe_Objet::Sois_Piece(bool piece, t_Texte_KIV* texte)
{
    // Unchanged: a text passed in stays with the caller.
    if (Est_Piece == piece)
        return Est_Piece;
    if (piece) {
        // In front rather than at the end, because the first text of a piece is taken as its
        // piece-information text; texts already held move back by one.
        Textes.prepend(texte != nullptr ? texte : new t_Texte_KIV());
    } else if (!Textes.isEmpty()) {
        // Taken out of the list before being destroyed, so the list holds no dangling pointer.
        delete Textes.takeFirst();
    }
    Est_Piece = piece;
    return Est_Piece;
}

// For example 4 is stored as 3, and -1, which reads as 4294967295 unsigned, also becomes 3; 0 to 3
// are kept.
void Groupe_Objet::Set_Lock(e_Lock lock)
{
    // Compared unsigned, so a negative value is above 3 too.
    Lock = static_cast<std::uint32_t>(lock) > k_Lock_Maximal ? e_Lock_3 : lock;
}

void Groupe_Objet::Set_Miroir(t_Miroir* miroir)
{
    // Without this test, handing back the mirror already held would destroy it and then store the
    // dead pointer. Null is accepted and simply removes the mirror.
    if (miroir == Miroir)
        return;
    delete Miroir;
    Miroir = miroir;
}

// Takes ownership of the views. They should not be null, as Write calls through Vues without
// testing it.
void Groupe_Objet::Set_Gestion_Vues(t_Gestion_Vues* vues)
{
    if (vues == Vues)
        return;
    delete Vues;
    Vues = vues;
}

// Independent of Est_Maitre: a group with both a master and clones of its own satisfies both.
bool Groupe_Objet::Est_Clone() const
{
    return Maitre != CDbID::ID_Inconnu;
}

bool Groupe_Objet::Est_Maitre() const
{
    return Clones.Get_Nb_Elements() != 0;
}

int Groupe_Objet::Get_Nb_Clones() const
{
    return Clones.Get_Nb_Elements();
}

void Groupe_Objet::Set_Plan(CDbPlan* plan)
{
    for (Groupe_Objet* groupe = this; groupe != nullptr; groupe = groupe->Template)
        groupe->Plan = plan;
}

void Groupe_Objet::Set_Mode_De_Gradation(e_Mode_Gradation mode)
{
    for (Groupe_Objet* groupe = this; groupe != nullptr; groupe = groupe->Template)
        groupe->Mode_Gradation = mode;
}

e_Mode_Gradation Groupe_Objet::Toggle_Mode_De_Gradation()
{
    // Decided from this group's mode alone, then imposed on the templates, so a template that had
    // a different mode is brought into line.
    e_Mode_Gradation const mode = Mode_Gradation == e_Mode_Gradation_1 ? e_Mode_Gradation_0 : e_Mode_Gradation_1;
    Set_Mode_De_Gradation(mode);
    return mode;
}

t_Gradation const* Groupe_Objet::Avoir_Gradation() const
{
    return nullptr;
}

QString Groupe_Objet::Avoir_Nom() const
{
    return Piece_Info->Get_Piece_Info_String(CDbPieceInfo::e_Info_Nom);
}

void Groupe_Objet::Fixer_Nom(QString const& nom)
{
    Piece_Info->Set_Piece_Info_String(CDbPieceInfo::e_Info_Nom, nom);
}

e_Etat_Coutures Groupe_Objet::Get_Etat_Coutures() const
{
    if (Premier_Gabarit == nullptr)
        return e_Etat_Coutures(k_Etat_Coutures_Sans_Gabarit);
    return COU_Gab_Avoir_Etat_Coutures(Premier_Gabarit);
}

bool Groupe_Objet::Est_Piece_Valide() const
{
    // Counted first, so the polygon test always receives an outline. The piece flag is not
    // consulted: a plain group with one suitable outline passes too.
    if (nombreDeGabarits(*this) != 1)
        return false;
    short code = 0;
    return G_Est_Un_Polygone(Premier_Gabarit, &code);
}

// Writes the result in both cases: null for no outline or for several. Callers unsure of the count
// use this instead of Avoir_Gabarit_Unique, which asserts.
bool Groupe_Objet::Groupe_A_Gabarit_Unique(Gabarit_Objet** gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    bool const unique = nombreDeGabarits(*this) == 1;
    *gabarit = unique ? Premier_Gabarit : nullptr;
    return unique;
}

Gabarit_Objet* Groupe_Objet::Avoir_Gabarit_Unique()
{
    KIV_ASSERT(nombreDeGabarits(*this) == 1);
    return Premier_Gabarit;
}

Gabarit_Objet const* Groupe_Objet::Avoir_Gabarit_Unique() const
{
    KIV_ASSERT(nombreDeGabarits(*this) == 1);
    return Premier_Gabarit;
}

bool Groupe_Objet::Avoir_Gabarit_Selon_ID(CDbID id, Gabarit_Objet** gabarit)
{
    if (id == CDbID::ID_Inconnu)
        KIV_FAIL("Invalid template id.");
    KIV_ASSERT(gabarit != nullptr);
    for (Gabarit_Objet* g = Premier_Gabarit; g != nullptr; g = g->Gabarit_Suivant) {
        if (g->Get_Num_ID() == id) {
            *gabarit = g;
            return true;
        }
    }
    // Not found: the caller's pointer is left as it was, unlike in Groupe_A_Gabarit_Unique.
    return false;
}

// Reaches only the first outline of each group; a group without one is passed over and the walk
// goes on to its template.
void Groupe_Objet::SetAffichageLigneCOUGrad(bool affichage)
{
    for (Groupe_Objet* groupe = this; groupe != nullptr; groupe = groupe->Template) {
        if (groupe->Premier_Gabarit != nullptr)
            groupe->Premier_Gabarit->SetAffichageLigneCOUGrad(affichage);
    }
}

// Each outline inverts its own state, so no common value is imposed as in
// SetAffichageLigneCOUGrad.
void Groupe_Objet::InverseAffichageLigneCOUGrad()
{
    for (Groupe_Objet* groupe = this; groupe != nullptr; groupe = groupe->Template) {
        if (groupe->Premier_Gabarit != nullptr)
            groupe->Premier_Gabarit->InverseAffichageLigneCOUGrad();
    }
}

bool Groupe_Objet::GetAffichageLigneCOUGrad()
{
    // A plain group answers false whatever its outline holds, although the two setters above do
    // act on it.
    if (!Est_Piece || Premier_Gabarit == nullptr)
        return false;
    return Premier_Gabarit->GetAffichageLigneCOUGrad();
}

void Groupe_Objet::Positionner_Text_Piece_Info(double x, double y)
{
    if (!Est_Piece || Textes.isEmpty())
        return;
    *Textes.first()->center() = t_Point2D(x, y);
}

bool Get_Selection_Groupe(Groupe_Objet* groupe)
{
    return groupe != nullptr && groupe->Selectionne;
}

void Set_Lock_Groupe(Groupe_Objet* groupe, bool verrouille)
{
    if (groupe == nullptr)
        return;
    groupe->Set_Lock(verrouille ? e_Lock_0 : e_Lock_3);
}

RGBColor LIB_Get_Label_Couleur(short index)
{
    // Starts black, so that stays the answer if no label colour is written.
    RGBColor couleur{0, 0, 0};
    M2W_GetLabel(index, &couleur);
    return couleur;
}

// Deletes directly, without the chain check of Detruire_Groupe: the groups must already be out of
// their plan's chain, and none may appear twice. Null entries are harmless.
void Vider_Liste_Groupes(std::vector<Groupe_Objet*>* groupes)
{
    KIV_ASSERT(groupes != nullptr);
    for (Groupe_Objet* groupe : *groupes)
        delete groupe;
    groupes->clear();
}
