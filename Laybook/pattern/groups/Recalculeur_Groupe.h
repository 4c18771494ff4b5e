#pragma once

// Rebuilding the derived objects of a whole group in a fixed order: internal darts,
// every outline through an outline recalculator of the variant's kind, curved links,
// trait trees, bounds, grain line, then the template with the standard variant.
// Group recalculators live on the caller's stack; the outline recalculators they
// create belong to the caller.

#include "Laybook/pattern/groups/Temoin_Groupe.h"


class Gabarit_Objet;
class Groupe_Objet;
class t_Gradation;
class t_Recalculeur_Gabarit;

class t_Recalculeur_Groupe
{
public:
    // AssertionError for a null group, then FatalError "Unexpected error." when
    // grading is asked without a nest.
    t_Recalculeur_Groupe(Groupe_Objet* groupe, bool avec_gradation, t_Gradation const* nid);
    virtual ~t_Recalculeur_Groupe() = default;

    // A new outline recalculator of the same kind for one outline of the group; the
    // caller owns it.
    virtual t_Recalculeur_Gabarit* Creer_Recalculeur_Gabarit(Gabarit_Objet* gabarit) const = 0;

    void Refais_Les_Objets() const;

    // Never null.
    Groupe_Objet* Groupe = nullptr;
    bool Avec_Gradation = false;
    // Required with grading, may be null otherwise.
    t_Gradation const* Nid = nullptr;

protected:
    t_Recalculeur_Groupe(t_Recalculeur_Groupe const&) = default;
    t_Recalculeur_Groupe& operator=(t_Recalculeur_Groupe const&) = default;
};

class t_Recalculeur_Groupe_Standard : public t_Recalculeur_Groupe
{
public:
    using t_Recalculeur_Groupe::t_Recalculeur_Groupe;

    t_Recalculeur_Gabarit* Creer_Recalculeur_Gabarit(Gabarit_Objet* gabarit) const override;
};

// Hands its witness to the outline recalculators it creates.
class t_Recalculeur_Groupe_Avec_Coutures : public t_Recalculeur_Groupe
{
public:
    using t_Recalculeur_Groupe::t_Recalculeur_Groupe;

    t_Recalculeur_Gabarit* Creer_Recalculeur_Gabarit(Gabarit_Objet* gabarit) const override;

    t_Temoin_Groupe Temoin;
};

class t_Recalculeur_Groupe_Clone : public t_Recalculeur_Groupe
{
public:
    using t_Recalculeur_Groupe::t_Recalculeur_Groupe;

    t_Recalculeur_Gabarit* Creer_Recalculeur_Gabarit(Gabarit_Objet* gabarit) const override;
};

class t_Recalculeur_Groupe_Modif_Globale : public t_Recalculeur_Groupe
{
public:
    using t_Recalculeur_Groupe::t_Recalculeur_Groupe;

    t_Recalculeur_Gabarit* Creer_Recalculeur_Gabarit(Gabarit_Objet* gabarit) const override;
};

class t_Recalculeur_Groupe_Sans_Capucin : public t_Recalculeur_Groupe
{
public:
    using t_Recalculeur_Groupe::t_Recalculeur_Groupe;

    t_Recalculeur_Gabarit* Creer_Recalculeur_Gabarit(Gabarit_Objet* gabarit) const override;
};

// Runs the standard group recalculator.
void Gr_Refait_Les_Objets(Groupe_Objet* groupe, bool avec_gradation, t_Gradation const* nid);
