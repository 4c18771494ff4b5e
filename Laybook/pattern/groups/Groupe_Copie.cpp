// Copies of whole groups, the clone ties between a master and its clones, templates,
// the exchange of two groups' contents, and the destruction of a group with
// everything its chains hold.
//
// A clone knows its master only by identifier and finds it again in its plan, so
// every walk up the masters is bounded by the plan's size: an exchange of contents
// can make a group its own master.

#include "Laybook/pattern/groups/Groupe_Objet.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Logger.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/geo/FctTransfert.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/CDbPlan.h"
#include "Laybook/pattern/groups/Gestion_Vues.h"
#include "Laybook/pattern/groups/Groupe_InfosGabarit.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/links/Trait_Arbre.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <QCoreApplication>

#include <exception>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

bool pieceDe(Groupe_Objet const* source)
{
    KIV_ASSERT(source != nullptr);
    return source->Est_Piece;
}

// A group that a plan's chain or a fabric's piece chain still reaches: destroying
// it would leave that chain on freed memory. A template or a duplicate names its
// owner's plan without being chained, and may go.
bool estEncoreChaine(Groupe_Objet const& groupe)
{
    if (groupe.Groupe_Suivant != nullptr)
        return true;
    if (groupe.Plan == nullptr)
        return false;
    for (Groupe_Objet const* g = groupe.Plan->Premier_Groupe; g != nullptr; g = g->Groupe_Suivant) {
        if (g == &groupe)
            return true;
    }
    return false;
}

// Nodes left in the trait-tree list once every link has gone take their branches
// with them; a node is freed once however the trees are tangled.
void detruireRacinesRestantes(t_NIntListe<t_Trait_Arbre*>& racines)
{
    std::set<t_Trait_Arbre*> vus;
    std::vector<t_Trait_Arbre*> a_voir;
    for (t_Elem<t_Trait_Arbre*>* c = racines.Get_Premier_Elem(); c != nullptr; c = c->Suivant)
        a_voir.push_back(c->Valeur);
    racines.Vider();
    while (!a_voir.empty()) {
        t_Trait_Arbre* const noeud = a_voir.back();
        a_voir.pop_back();
        if (noeud == nullptr || !vus.insert(noeud).second)
            continue;
        if (noeud->Branches != nullptr) {
            for (t_Elem<t_Trait_Arbre*>* b = noeud->Branches->Get_Premier_Elem(); b != nullptr; b = b->Suivant)
                a_voir.push_back(b->Valeur);
        }
        delete noeud;
    }
}

// Links go first (their curves and tree nodes with them) and free points last: the
// features of the outlines still name the free points while they are destroyed.
void Purger_Groupe(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    while (groupe->Premier_Lien != nullptr) {
        Lien_Objet* lien = groupe->Premier_Lien;
        Retirer_Et_Detruire_Lien(groupe, &lien);
    }
    while (t_Pince_Interne* pince = groupe->Premiere_Pince_Interne) {
        PII_Gr_Retirer_Pince(groupe, pince);
        PII_Detruire_Pince_Interne(pince);
    }
    while (Gabarit_Objet* gabarit = groupe->Premier_Gabarit) {
        Retirer_Un_Gabarit_Du_Groupe(groupe, gabarit);
        Eliminer_Un_Gabarit(groupe, &gabarit);
    }
    while (t_Point_KIV* point = groupe->Premier_Vecteur) {
        G_Retirer_Un_Vecteur_Groupe(groupe, point);
        Detruire_Vecteur_Objet(&point);
    }
    qDeleteAll(groupe->Textes);
    groupe->Textes.clear();
    groupe->Purge_Template();
    if (groupe->Arbres_Traits != nullptr) {
        detruireRacinesRestantes(*groupe->Arbres_Traits);
        delete groupe->Arbres_Traits;
        groupe->Arbres_Traits = nullptr;
    }
}

// A new object handed to an owner that may refuse it: freed when the owner throws.
template <class T, class Remise>
void remettre(T* objet, Remise remise)
{
    try {
        remise(objet);
    } catch (...) {
        delete objet;
        throw;
    }
}

} // namespace

// ---------------------------------------------------------------------------------
// Copies.

Groupe_Objet::Groupe_Objet(Groupe_Objet const* source, bool drapeau_gabarits, CDbCopie mode, bool sans_miroir)
    : t_Objet_KIV(source, mode)
{
    try {
        Vues = new t_Gestion_Vues();
        Initialiser_Groupe(source, drapeau_gabarits, mode, sans_miroir);
    } catch (...) {
        // The destructor does not run for a half-built group: what the copy built so
        // far is taken apart here.
        Purger_Sans_Lever();
        Liberer_Possessions();
        throw;
    }
}

Groupe_Objet::Groupe_Objet(Groupe_Objet const* source, bool drapeau_gabarits, CDbCopie mode)
    : Groupe_Objet(source, drapeau_gabarits, mode, pieceDe(source))
{
}

Groupe_Objet::Groupe_Objet(Groupe_Objet const& source) : Groupe_Objet(&source, false, 1, source.Est_Piece) {}

void Groupe_Objet::Initialiser_Groupe(Groupe_Objet const* source, bool drapeau_gabarits, CDbCopie mode,
                                      bool sans_miroir)
{
    KIV_ASSERT(source != nullptr);
    // A clone is registered with a master found in the source's plan; without one it
    // would name a group nobody can find.
    Groupe_Objet* maitre = nullptr;
    if (mode == 2) {
        maitre = Trouve_Groupe_Selon_ID(source->Plan, source->Get_Num_ID());
        KIV_ASSERT(maitre != nullptr);
        Set_Num_ID(CDbID());
    }

    Initialiser_Groupe(source->Est_Piece);
    Selectionne = source->Selectionne;
    Est_Template_De_Groupe = source->Est_Template_De_Groupe;
    Etat_Affichage = source->Etat_Affichage;
    Mode_Gradation = source->Mode_Gradation;
    KIV_ASSERT(source->Vues != nullptr);
    Set_Gestion_Vues(new t_Gestion_Vues(*source->Vues));
    Couleur = source->Couleur;
    Lock = source->Lock;
    Rect_Englobant = source->Rect_Englobant;
    Bornes_Calculees = source->Bornes_Calculees;

    if (source->Miroir != nullptr && mode != 2 && !sans_miroir)
        Miroir = new t_Miroir(*source->Miroir, mode, this);

    // The piece's first text is the source's, not the one made for a new piece.
    qDeleteAll(Textes);
    Textes.clear();
    for (t_Texte_KIV const* texte : source->Textes) {
        std::unique_ptr<t_Texte_KIV> copie(new t_Texte_KIV(*texte));
        if (mode == 1)
            copie->center()->Set_Num_ID(texte->center()->Get_Num_ID());
        Textes.append(copie.release());
    }

    for (t_Point_KIV const* point = source->Premier_Vecteur; point != nullptr; point = point->Vecteur_Suivant)
        remettre(new t_Point_KIV(point, mode),
                 [this](t_Point_KIV* copie) { G_Ajouter_Un_Vecteur_Groupe(this, copie); });

    for (Gabarit_Objet* gabarit = source->Premier_Gabarit; gabarit != nullptr; gabarit = gabarit->Gabarit_Suivant) {
        Gabarit_Objet* copie = new Gabarit_Objet(gabarit, source, this, drapeau_gabarits, mode);
        try {
            Ajouter_Un_Gabarit_Au_Groupe(this, copie);
        } catch (...) {
            Eliminer_Un_Gabarit(nullptr, &copie);
            throw;
        }
    }

    // Each link copy appends itself.
    for (Lien_Objet const* lien = source->Premier_Lien; lien != nullptr; lien = lien->Lien_Suivant)
        new Lien_Objet(lien, source, this, mode);

    QString infos[7];
    short quantite = 0;
    bool unique = true;
    Get_Piece_Info_Gestion(source, infos[0], infos[1], infos[2], infos[3], infos[4], infos[5], infos[6], &quantite,
                           &unique);
    Set_Piece_Info_Gestion(this, nullptr, QString(), infos[0], infos[1], infos[2], infos[3], infos[4], infos[5],
                           infos[6], quantite, unique, false, false);
    bool rotation = false;
    bool symetrie_x = false;
    bool symetrie_y = false;
    bool rotation_fine = false;
    bool suivi = false;
    bool double_sym_x = false;
    short pas = 0;
    Get_Piece_Info_Marker(source, &rotation, &symetrie_x, &symetrie_y, &rotation_fine, &suivi, &double_sym_x, &pas);
    Set_Piece_Info_Marker(this, rotation, symetrie_x, symetrie_y, rotation_fine, suivi, double_sym_x, pas);
    if (Est_Piece) {
        bool debut = false;
        bool fin = false;
        double rapport = 0.0;
        Get_Caracs_Droit_Fil(source, &debut, &fin, &rapport);
        Set_Caracs_Droit_Fil(this, debut, fin, rapport);
        t_Point_KIV const* const centre = source->Piece_Info->Vecteur_Centre_Droit_Fil;
        if (mode == 1)
            Piece_Info->Vecteur_Centre_Droit_Fil->Set_Num_ID(centre->Get_Num_ID());
        Copie_Vecteur(centre, Piece_Info->Vecteur_Centre_Droit_Fil);
    }

    // Each internal dart copy appends itself.
    for (t_Pince_Interne* pince = source->Premiere_Pince_Interne; pince != nullptr; pince = pince->Pince_Suivante)
        new t_Pince_Interne(pince, source, this, mode);

    if (source->Template != nullptr)
        remettre(new Groupe_Objet(source->Template, false, mode, sans_miroir),
                 [this](Groupe_Objet* copie) { Set_Template(copie); });

    if (mode == 1) {
        if (this != source) {
            Clones.Vider();
            for (t_Elem<CDbID>* e = source->Clones.Get_Premier_Elem(); e != nullptr; e = e->Suivant)
                Clones.Ajouter_Fin(e->Valeur);
        }
        Maitre = source->Maitre;
        // Down to the template, which has its owner's plan; the caller chains the
        // duplicate into the plan.
        Set_Plan(source->Plan);
    } else if (mode == 2) {
        Maitre = source->Get_Num_ID();
    }
    if (mode == 1 || mode == 2) {
        *Fct_Transfert = *source->Fct_Transfert;
        Echelle_X = source->Echelle_X;
        Echelle_Y = source->Echelle_Y;
    }

    if (source->Miroir != nullptr && Miroir != nullptr) {
        t_Point_KIV* debut = nullptr;
        t_Point_KIV* fin = nullptr;
        source->Miroir->Axe_De_Symetrie(&debut, &fin);
        Miroir->Set_Axe_De_Symetrie(Vecteur_Equivalent(source, this, debut, mode == 0),
                                    Vecteur_Equivalent(source, this, fin, mode == 0));
    }

    // Last: a copy that failed on the way leaves its master's clone list as it was.
    if (maitre != nullptr)
        maitre->Ajouter_Clone(Get_Num_ID(), PosInsertion_Debut);
}

// ---------------------------------------------------------------------------------
// Clones.

void Groupe_Objet::Ajouter_Clone(CDbID id, PosInsertion position)
{
    if (id == Get_Num_ID() || id == CDbID::ID_Inconnu
        || (position != PosInsertion_Debut && position != PosInsertion_Fin))
        KIV_FAIL("Clone fail.");
    for (t_Elem<CDbID>* e = Clones.Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        if (e->Valeur == id)
            return;
    }
    if (position == PosInsertion_Debut)
        Clones.Ajouter_Debut(id);
    else
        Clones.Ajouter_Fin(id);
}

Groupe_Objet* Groupe_Objet::Avoir_Maitre() const
{
    if (!Est_Clone())
        return nullptr;
    return Trouve_Groupe_Selon_ID(Plan, Maitre);
}

short Groupe_Objet::Get_Statut_Clone() const
{
    if (Est_Clone()) {
        Groupe_Objet const* const maitre = Avoir_Maitre();
        if (maitre != nullptr)
            return maitre->Est_Clone() ? 3 : 2;
    }
    return Est_Maitre() ? 1 : 4;
}

namespace {

// From a group up its masters to the first that is no clone or whose master is not
// found: that group and the number of steps. More steps than the plan has groups
// can only come from a ring of masters.
std::pair<Groupe_Objet const*, short> remonterMaitres(Groupe_Objet const* groupe)
{
    short const limite = groupe->Plan != nullptr ? Gr_Nb_De_Groupes_Du_Plan(groupe->Plan, e_Iter_Tous_Groupes) : 0;
    short pas = 0;
    for (;;) {
        Groupe_Objet const* const maitre = groupe->Avoir_Maitre();
        if (maitre == nullptr)
            return {groupe, pas};
        if (pas >= limite)
            KIV_FAIL("Unexpected error.");
        ++pas;
        groupe = maitre;
    }
}

} // namespace

short Groupe_Objet::Avoir_Generation() const
{
    return remonterMaitres(this).second;
}

short Groupe_Objet::Avoir_Generation()
{
    return static_cast<Groupe_Objet const*>(this)->Avoir_Generation();
}

Groupe_Objet const* Groupe_Objet::Avoir_Racine() const
{
    return remonterMaitres(this).first;
}

Groupe_Objet* Groupe_Objet::Avoir_Racine()
{
    return const_cast<Groupe_Objet*>(static_cast<Groupe_Objet const*>(this)->Avoir_Racine());
}

// ---------------------------------------------------------------------------------
// Templates.

void Groupe_Objet::Set_Template(Groupe_Objet* modele)
{
    KIV_ASSERT(modele != nullptr && !Est_Template_De_Groupe);
    // A group cannot draw itself as its own template.
    KIV_ASSERT(modele != this);
    // Destroying the template held to put the same one back would keep a freed pointer.
    if (modele == Template)
        return;
    Purge_Template();
    Template = modele;
    modele->Set_Plan(Plan);
    modele->Purge_Template();
    modele->Est_Template_De_Groupe = true;
}

void Groupe_Objet::Purge_Template()
{
    if (Template != nullptr)
        Eliminer_Un_Groupe(&Template);
}

Groupe_Objet* Groupe_Objet::Detache_Template()
{
    Groupe_Objet* const modele = Template;
    if (modele == nullptr)
        return nullptr;
    Template = nullptr;
    modele->Est_Template_De_Groupe = false;
    modele->Set_Num_ID(CDbID());
    return modele;
}

t_Document_KIV* Groupe_Objet::Avoir_Document()
{
    KIV_ASSERT(Plan != nullptr);
    return Plan->Document;
}

// ---------------------------------------------------------------------------------
// Exchange and destruction.

void Remplacer_Groupe_Par(Groupe_Objet* a, Groupe_Objet* b)
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    // A template takes no template: checked before anything moves, so that neither
    // template is left without an owner.
    KIV_ASSERT(b->Template == nullptr || !a->Est_Template_De_Groupe);
    KIV_ASSERT(a->Template == nullptr || !b->Est_Template_De_Groupe);
    std::swap(a->Selectionne, b->Selectionne);
    std::swap(a->Lock, b->Lock);

    // Each template comes back to the other group as a template of its own again,
    // with that group's plan and the fresh identifier the detachment gave it.
    Groupe_Objet* const modele_a = a->Detache_Template();
    Groupe_Objet* const modele_b = b->Detache_Template();
    if (modele_b != nullptr)
        a->Set_Template(modele_b);
    if (modele_a != nullptr)
        b->Set_Template(modele_a);

    std::swap(a->Rect_Englobant, b->Rect_Englobant);
    a->Bornes_Calculees = true;
    b->Bornes_Calculees = true;
    std::swap(a->Premier_Gabarit, b->Premier_Gabarit);
    std::swap(a->Gabarit_Courant, b->Gabarit_Courant);
    std::swap(a->Premier_Vecteur, b->Premier_Vecteur);
    std::swap(a->Vecteur_Courant, b->Vecteur_Courant);
    std::swap(a->Premier_Lien, b->Premier_Lien);
    std::swap(a->Lien_Courant, b->Lien_Courant);
    std::swap(a->Premiere_Pince_Interne, b->Premiere_Pince_Interne);
    std::swap(a->Piece_Info, b->Piece_Info);
    std::swap(a->Couleur, b->Couleur);
    std::swap(a->Textes, b->Textes);
    t_NIntListe<CDbID> const clones_a(a->Clones);
    a->Clones = b->Clones;
    b->Clones = clones_a;
    std::swap(a->Fct_Transfert, b->Fct_Transfert);
    std::swap(a->Vues, b->Vues);
    std::swap(a->Echelle_X, b->Echelle_X);
    std::swap(a->Echelle_Y, b->Echelle_Y);
    std::swap(a->Arbres_Traits, b->Arbres_Traits);
    // A mirror accepts its new group only once that group holds it.
    std::swap(a->Miroir, b->Miroir);
    if (a->Miroir != nullptr)
        a->Miroir->Changer_Groupe(a);
    if (b->Miroir != nullptr)
        b->Miroir->Changer_Groupe(b);
    std::swap(a->Est_Piece, b->Est_Piece);
    std::swap(a->Maitre, b->Maitre);
}

void Groupe_Objet::Purger_Sans_Lever() noexcept
{
    try {
        Purger_Groupe(this);
    } catch (std::exception const& e) {
        try {
            KivSystem::DefaultLogger(2) << QStringLiteral("Pattern group: contents not destroyed properly: %1")
                                               .arg(QString::fromLocal8Bit(e.what()));
        } catch (...) {
        }
    } catch (...) {
        try {
            KivSystem::DefaultLogger(2) << QStringLiteral("Pattern group: contents not destroyed properly");
        } catch (...) {
        }
    }
}

void Detruire_Groupe(Groupe_Objet** groupe)
{
    KIV_ASSERT(groupe != nullptr && *groupe != nullptr);
    KIV_ASSERT(!estEncoreChaine(**groupe));
    delete *groupe;
    *groupe = nullptr;
}

void Eliminer_Un_Groupe(Groupe_Objet** groupe)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(*groupe != nullptr);
    Detruire_Groupe(groupe);
}
