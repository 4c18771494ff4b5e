#pragma once

// Rebuilding the derived objects of one outline after its geometry or grading
// changed: contour darts and pleats with their caps, curves, seams. The variant
// decides whether darts and pleats are redone for an outline whose seams are not
// external, and whether caps are recomputed with them. Recalculators are short-lived
// and hold no resources.

#include "Laybook/pattern/groups/Temoin_Groupe.h"

class Gabarit_Objet;
class Groupe_Objet;
class t_Gradation;

class t_Recalculeur_Gabarit
{
public:
    // AssertionError for a null outline, then FatalError "Unexpected error." when
    // grading is asked without a nest. The group is not tested.
    t_Recalculeur_Gabarit(Groupe_Objet* groupe, Gabarit_Objet* gabarit, bool avec_gradation,
                          t_Gradation const* nid);
    virtual ~t_Recalculeur_Gabarit() = default;

    virtual bool Dois_Refaire_Pinces_Et_Plis() = 0;
    virtual bool Dois_Recalculer_Capucins() = 0;
    // Run last when the outline's seams are internal.
    virtual void Recalcule_Les_Coutures_En_Interne() = 0;

    void Refais_Les_Objets();

    Groupe_Objet* Groupe = nullptr;
    Gabarit_Objet* Gabarit = nullptr;
    // Also recompute the grading of every rebuilt object for every size of the nest.
    bool Avec_Gradation = false;
    t_Gradation const* Nid = nullptr;

protected:
    t_Recalculeur_Gabarit(t_Recalculeur_Gabarit const&) = default;
    t_Recalculeur_Gabarit& operator=(t_Recalculeur_Gabarit const&) = default;
};

// Darts and pleats always, with caps.
class t_Recalculeur_Gab_Standard : public t_Recalculeur_Gabarit
{
public:
    using t_Recalculeur_Gabarit::t_Recalculeur_Gabarit;

    bool Dois_Refaire_Pinces_Et_Plis() override;
    bool Dois_Recalculer_Capucins() override;
    void Recalcule_Les_Coutures_En_Interne() override;
};

// As the standard one, carrying the witness of the group before the change.
class t_Recalculeur_Gab_Avec_Coutures : public t_Recalculeur_Gabarit
{
public:
    using t_Recalculeur_Gabarit::t_Recalculeur_Gabarit;

    bool Dois_Refaire_Pinces_Et_Plis() override;
    bool Dois_Recalculer_Capucins() override;
    void Recalcule_Les_Coutures_En_Interne() override;

    t_Temoin_Groupe Temoin;
};

// Darts and pleats only with external seams, without caps; an empty witness.
class t_Recalculeur_Gab_Clone : public t_Recalculeur_Gabarit
{
public:
    using t_Recalculeur_Gabarit::t_Recalculeur_Gabarit;

    bool Dois_Refaire_Pinces_Et_Plis() override;
    bool Dois_Recalculer_Capucins() override;
    void Recalcule_Les_Coutures_En_Interne() override;

    t_Temoin_Groupe Temoin;
};

// Darts and pleats only with external seams, with caps.
class t_Recalculeur_Gab_Modif_Globale : public t_Recalculeur_Gabarit
{
public:
    using t_Recalculeur_Gabarit::t_Recalculeur_Gabarit;

    bool Dois_Refaire_Pinces_Et_Plis() override;
    bool Dois_Recalculer_Capucins() override;
    void Recalcule_Les_Coutures_En_Interne() override;
};

// Darts and pleats always, without caps.
class t_Recalculeur_Gab_Sans_Capucin : public t_Recalculeur_Gabarit
{
public:
    using t_Recalculeur_Gabarit::t_Recalculeur_Gabarit;

    bool Dois_Refaire_Pinces_Et_Plis() override;
    bool Dois_Recalculer_Capucins() override;
    void Recalcule_Les_Coutures_En_Interne() override;
};
