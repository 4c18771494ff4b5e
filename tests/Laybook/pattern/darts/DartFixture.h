#pragma once

// Internal darts on the shared pattern fixture: a group whose free points the test
// makes, and the dart E1 (0, 0), E2 (0, 10), S2 (-2, 5), S3 (2, 5) among them. What
// the code under test hangs on the group (darts, links, punches, fold points) is
// taken apart when the fixture goes; the points the test made go with the pattern
// fixture. Also the kind of error a call raises, for tables of failures.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/PatternFixtures.h"

#include <algorithm>
#include <string>
#include <vector>

namespace LaybookTest {

class DartGroup
{
public:
    DartGroup() = default;
    DartGroup(DartGroup const&) = delete;
    DartGroup& operator=(DartGroup const&) = delete;

    ~DartGroup()
    {
        Groupe_Objet* g = group();
        while (t_Pince_Interne* pince = g->Premiere_Pince_Interne) {
            PII_Gr_Retirer_Pince(g, pince);
            PII_Detruire_Pince_Interne(pince);
        }
        while (Lien_Objet* lien = g->Premier_Lien)
            Retirer_Et_Detruire_Lien(g, &lien);
        for (t_Point_KIV* point : PatternFixture::chain(g)) {
            if (std::find(made.begin(), made.end(), point) == made.end()) {
                G_Retirer_Un_Vecteur_Groupe(g, point);
                Detruire_Vecteur_Objet(&point);
            }
        }
    }

    Groupe_Objet* group() const { return pattern.group(); }

    // A free point at the end of the group's point list.
    t_Point_KIV* point(double x, double y)
    {
        t_Point_KIV* p = pattern.freePoint(x, y);
        made.push_back(p);
        return p;
    }

    // A dart at the end of the group's chain with its shape vectors set.
    t_Pince_Interne* dart(t_Point_KIV* e1, t_Point_KIV* e2, t_Point_KIV* s2, t_Point_KIV* s3)
    {
        t_Pince_Interne* pince = PII_Nouvelle_Pince_Interne();
        PII_Set_Vecteur(pince, 1, 1, e1);
        PII_Set_Vecteur(pince, 1, 2, e2);
        PII_Set_Vecteur(pince, 2, 6, s2);
        PII_Set_Vecteur(pince, 3, 6, s3);
        PII_Gr_Ajouter_Pince_Fin(group(), pince);
        return pince;
    }

    short pointCount() const { return G_Nb_De_Vecteur_Groupe(group()); }

    PatternFixture pattern;

private:
    std::vector<t_Point_KIV*> made;
};

struct StandardDart : DartGroup
{
    StandardDart() : e1(point(0, 0)), e2(point(0, 10)), s2(point(-2, 5)), s3(point(2, 5)), pince(dart(e1, e2, s2, s3))
    {
    }

    t_Point_KIV* e1;
    t_Point_KIV* e2;
    t_Point_KIV* s2;
    t_Point_KIV* s3;
    t_Pince_Interne* pince;
};

// "io" for a reading error of code 0, "assert", the text of a FatalError, "none".
template <class Call>
std::string failure(Call&& call)
{
    try {
        call();
    } catch (t_Exception_IO_Semantique const& e) {
        return e.Code == 0 ? "io" : "io?";
    } catch (KivSystem::AssertionError const&) {
        return "assert";
    } catch (KivSystem::FatalError const& e) {
        return e.what();
    }
    return "none";
}

} // namespace LaybookTest
